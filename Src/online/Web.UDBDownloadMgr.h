#pragma once

#include "UEncodings.h"
#include "Web.UExceptions.h"
#include "Web.UStdWebService.h"

#include <QString>
#include <QVariantList>
#include <functional>

// An error of the database-update service in words fit for the user, with a short title.
class EDBDownloadMgr : public EWebService
{
    PELORIN_EXCEPTION_CLASS(EDBDownloadMgr, EWebService)
public:
    EDBDownloadMgr(const QString& shortMsg, const QString& msg);
    static EDBDownloadMgr CreateFmt(const QString& shortMsg, const QString& fmt,
                                    const QVariantList& args);

    // Copies message and title of another EDBDownloadMgr; any other class fails an assertion.
    void Assign(const std::exception& e) override;
    const QString& ShortMsg() const { return fShortMsg; }

private:
    QString fShortMsg;
};

// The client of the database-update web service. Each call blocks until the answer is in; the
// web errors of a call come out as EDBDownloadMgr.
class TDBDownloadMgr : public TStdWebService
{
public:
    static constexpr const char* cURLTplt = "http://%s/websvc/pelorin-updt";
    static constexpr const char* cUserAgent = "Corvane-Pelorin-Updater-v6";
    static constexpr const char* cMediaType = "text/*";

    // The service on the program's web host.
    TDBDownloadMgr();
    // The service at another address (a test server).
    explicit TDBDownloadMgr(const TWebServiceInfo& serviceInfo);

    void LogOn(const QString& caller, bool wantProgress);
    void LogOff(bool wantProgress);
    // The number of files of the current main database. EWebServiceFailure, untranslated, when
    // the answer is not an integer.
    int FileCount(bool wantProgress);
    // The time of the latest change of the main database: a decimal Unix time stamp.
    QString LastUpdate(bool wantProgress);
    // The whole main database as the service sends it after the status line, in the response's
    // character set, with every line break as CR LF: the form its byte counts are made for.
    TEncodedData GetDatabase(bool wantProgress);

private:
    // Posts Cmd with the parameters every command carries and those of Params; the payload
    // lines are left in Response.
    void PostStdCommand(const QString& cmd, const QStringList& params, QStringList& response);
    // The same through Post, which sends the command it is given: the web errors it raises come
    // out as EDBDownloadMgr.
    void PostStdCommand(const QString& cmd, const QStringList& params,
                        const std::function<void(const QString& cmd, TURIParams& params)>& post);
};
