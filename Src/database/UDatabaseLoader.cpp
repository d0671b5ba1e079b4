#include "UDatabaseLoader.h"

#include "DB.UDatabaseIO.h"
#include "DB.UMain.h"
#include "UQuery.h"

void UDatabaseLoader::TDatabaseLoader::Load()
{
    // Installing the file hooks here keeps every program that loads the database through this
    // entry point on the real files; a test that installs its own hooks bypasses it.
    if (!TDatabase::IOHooks().LoadMain)
        TDatabaseIOFactory::InstallDatabaseHooks();
    Database()->Load();
    Query()->Reset();
}

TDatabaseLoaderThread::TDatabaseLoaderThread(QObject* parent) : QThread(parent) {}

void TDatabaseLoaderThread::RethrowFatalException() const
{
    if (fFatalException)
        std::rethrow_exception(fFatalException);
}

void TDatabaseLoaderThread::run()
{
    // Nothing may escape a thread: the waiting thread reports the error.
    fFatalException = nullptr;
    try {
        UDatabaseLoader::TDatabaseLoader::Load();
    } catch (...) {
        fFatalException = std::current_exception();
    }
}
