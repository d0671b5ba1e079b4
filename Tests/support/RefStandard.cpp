// The server with every protocol: the one place that knows them all.
#include "RefCodeSubmission.h"
#include "RefDBUpdateService.h"
#include "RefNewsFeed.h"
#include "RefProgUpdateService.h"
#include "RefSWAGService.h"
#include "RefServer.h"

// The path is put together at compile time from PELORIN_SOURCE_DIR, so the source tree must still
// be there when the program runs.
QString TRefServer::ExampleDatabaseFolder()
{
    return QStringLiteral(PELORIN_SOURCE_DIR "/Data/example-db");
}

std::unique_ptr<TRefServer> TRefServer::CreateStandard(const QString& databaseFolder)
{
    // The server is returned without listening; the caller has to call Listen. Single handlers can
    // be reached later with Find, or replaced by adding another with the same prefix.
    auto server = std::make_unique<TRefServer>();
    server->Add(std::make_unique<TRefDBUpdateService>(
        databaseFolder.isEmpty() ? ExampleDatabaseFolder() : databaseFolder));
    server->Add(std::make_unique<TRefProgUpdateService>());
    server->Add(std::make_unique<TRefNewsFeed>());
    server->Add(std::make_unique<TRefSWAGService>());
    server->Add(std::make_unique<TRefCodeSubmission>());
    server->Add(std::make_unique<TRefURLPages>());
    return server;
}
