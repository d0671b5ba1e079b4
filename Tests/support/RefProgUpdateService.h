#pragma once

#include "RefServer.h"

// The program-update service: "stats", "version" and "downloadurl". It reports Version as the
// latest release and DownloadURL as its page (by default "/url/pelorin-download" on this server).
class TRefProgUpdateService : public TRefHandler
{
public:
    // Version defaults to the running program's release.
    TRefProgUpdateService();

    QString Prefix() const override { return QStringLiteral("/websvc/prog-update"); }
    TRefResponse Handle(const TRefRequest& request) override;

    void SetVersion(const QString& version) { fVersion = version; }
    const QString& Version() const { return fVersion; }
    // Empty: the download page of this server.
    void SetDownloadURL(const QString& url) { fDownloadURL = url; }
    const QString& LastCaller() const { return fLastCaller; }

private:
    QString fVersion;
    QString fDownloadURL;
    QString fLastCaller;
};
