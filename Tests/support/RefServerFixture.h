#pragma once

#include "RefServer.h"

#include "Web.UInfo.h"

#include <gtest/gtest.h>
#include <memory>

// The standard reference server, listening, with every web request of the program sent to it
// while this object lives (as --test-server does for the program).
class TRefServerSession
{
public:
    explicit TRefServerSession(const QString& databaseFolder = QString())
        : fServer(TRefServer::CreateStandard(databaseFolder))
    {
        fListening = fServer->Listen();
        if (fListening)
            TWebInfo::SetTestServerHost(fServer->Host());
    }
    ~TRefServerSession() { TWebInfo::SetTestServerHost(QString()); }
    TRefServerSession(const TRefServerSession&) = delete;
    TRefServerSession& operator=(const TRefServerSession&) = delete;

    bool Listening() const { return fListening; }
    TRefServer& Server() const { return *fServer; }
    TRefServer* operator->() const { return fServer.get(); }

private:
    std::unique_ptr<TRefServer> fServer;
    bool fListening = false;
};
