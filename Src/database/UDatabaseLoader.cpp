#include "UDatabaseLoader.h"

#include "DB.UDatabaseIO.h"
#include "DB.UMain.h"
#include "UQuery.h"

void UDatabaseLoader::TDatabaseLoader::Load()
{
    // The real file hooks, every time and all of them: whatever was installed before, what the
    // program loads comes from the database files and what it saves reaches them. Tests with
    // fake hooks load the database object directly.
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
