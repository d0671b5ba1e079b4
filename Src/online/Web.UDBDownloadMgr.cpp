/*
 * Sends the commands of the database-update service and turns web errors into EDBDownloadMgr, with
 * a title and a message for the user. Each command method sets the progress flag, then calls
 * PostStdCommand, whose overload with a procedure adds the common parameters and holds the only
 * list of error translations. Commands answered in lines reach it through the other overload,
 * while GetDatabase hands it a procedure of its own to get the payload as bytes.
 */
#include "Web.UDBDownloadMgr.h"

#include "UAppInfo.h"
#include "UDelphiRTL.h"
#include "UStrUtils.h"
#include "USystemInfo.h"
#include "UURIParams.h"
#include "Web.UCharEncodings.h"

EDBDownloadMgr::EDBDownloadMgr(const QString& shortMsg, const QString& msg)
    : EWebService(msg), fShortMsg(shortMsg)
{
}

EDBDownloadMgr EDBDownloadMgr::CreateFmt(const QString& shortMsg, const QString& fmt,
                                         const QVariantList& args)
{
    return EDBDownloadMgr(shortMsg, Fmt(fmt, args));
}

void EDBDownloadMgr::Assign(const std::exception& e)
{
    const auto* src = dynamic_cast<const EDBDownloadMgr*>(&e);
    Assert(src != nullptr, QStringLiteral("EDBDownloadMgr.Assign: E must be EDBDownloadMgr"));
    // The base copies its own part; the title is known only to this class and has to be copied
    // separately.
    EWebService::Assign(e);
    fShortMsg = src->fShortMsg;
}

TDBDownloadMgr::TDBDownloadMgr()
    : TDBDownloadMgr(TWebServiceInfo::Create(QString::fromLatin1(cURLTplt),
                                             QString::fromLatin1(cUserAgent),
                                             QString::fromLatin1(cMediaType)))
{
}

TDBDownloadMgr::TDBDownloadMgr(const TWebServiceInfo& serviceInfo) : TStdWebService(serviceInfo) {}

void TDBDownloadMgr::PostStdCommand(const QString& cmd, const QStringList& params,
                                    QStringList& response)
{
    // Response is captured by reference, which holds because the procedure is called before this
    // function returns.
    PostStdCommand(cmd, params, [&](const QString& command, TURIParams& uriParams) {
        PostCommand(command, uriParams, response);
    });
}

void TDBDownloadMgr::PostStdCommand(
    const QString& cmd, const QStringList& params,
    const std::function<void(const QString& cmd, TURIParams& params)>& post)
{
    TURIParams uriParams;
    uriParams.Add(QStringLiteral("progid"), TAppInfo::ProgramKey());
    uriParams.Add(QStringLiteral("version"), TAppInfo::ProgramReleaseVersion());
    // Params is a flat list of names and values in turn: {"os", "X", "caller", "Y"} adds os=X and
    // caller=Y. Testing i + 1 keeps the loop inside the list when its length is odd; a last name
    // without a value is left out.
    for (qsizetype i = 0; i + 1 < params.size(); i += 2)
        uriParams.Add(params[i], params[i + 1]);
    // The first handler that fits wins, so EWebError, the base of the others, must stay last;
    // further up it would take their errors and the specific titles would be lost. Exceptions that
    // are not web errors pass through unchanged.
    try {
        post(cmd, uriParams);
    } catch (const EHTTPError& e) {
        throw EDBDownloadMgr(QStringLiteral("HTTP Error"),
                             QStringLiteral("The web server returned the following error: \"") +
                                 e.Message() + QLatin1Char('"'));
    } catch (const EWebConnectionError& e) {
        throw EDBDownloadMgr(QStringLiteral("Connection Error"), e.Message());
    } catch (const EWebTransmissionError& e) {
        throw EDBDownloadMgr(QStringLiteral("Transmission Error"), e.Message());
    } catch (const EWebServiceFailure& e) {
        throw EDBDownloadMgr::CreateFmt(
            QStringLiteral("Web Service Failure"),
            QStringLiteral("The database update web service failed with the following "
                           "error:\r\n%0:s"),
            {e.Message()});
    } catch (const EWebServiceError& e) {
        // The numbers in the format are positions in the argument list: code 3 with the message
        // "Busy" gives "Error 3: Busy" on the second line.
        throw EDBDownloadMgr::CreateFmt(
            QStringLiteral("Download Error"),
            QStringLiteral("The database update web service returned the following "
                           "error\r\nError %0:d: %1:s"),
            {e.ErrorCode(), e.Message()});
    } catch (const EWebError& e) {
        // An answer that could not be taken in at all: too large, not HTTP, or in a character
        // set the program cannot read.
        throw EDBDownloadMgr(QStringLiteral("Download Error"), e.Message());
    }
}

void TDBDownloadMgr::LogOn(const QString& caller, bool wantProgress)
{
    // The flag keeps its value after a call, so each command sets it before posting; otherwise it
    // would run with the choice made for the command before.
    SetWantProgress(wantProgress);
    QStringList response;
    PostStdCommand(QStringLiteral("logon"),
                   {QStringLiteral("os"), MakeSafeParamValue(TOSInfo::Description()),
                    QStringLiteral("browser"), QString::number(TIEInfo::MajorVersion()),
                    QStringLiteral("caller"), MakeSafeParamValue(caller)},
                   response);
}

void TDBDownloadMgr::LogOff(bool wantProgress)
{
    SetWantProgress(wantProgress);
    QStringList response;
    // The payload is dropped, but an error in the exchange still reaches the caller as an
    // exception.
    PostStdCommand(QStringLiteral("logoff"), {}, response);
}

int TDBDownloadMgr::FileCount(bool wantProgress)
{
    SetWantProgress(wantProgress);
    QStringList response;
    PostStdCommand(QStringLiteral("filecount"), {}, response);
    int count = 0;
    // The whole payload must be one integer: "123" gives 123, while the two lines "12" and "3" are
    // joined with CR LF between them and are refused. The error is raised after PostStdCommand has
    // returned, outside its handlers, which is why it keeps its own class.
    if (!TryStrToInt(StrTrim(response.join(QStringLiteral("\r\n"))), count))
        throw EWebServiceFailure(
            QStringLiteral("Web service returned an invalid value for the filecount command"));
    return count;
}

QString TDBDownloadMgr::LastUpdate(bool wantProgress)
{
    SetWantProgress(wantProgress);
    QStringList response;
    PostStdCommand(QStringLiteral("lastupdate"), {}, response);
    // The text is trimmed but not checked to be a number, unlike in FileCount; a caller that needs
    // one must convert it and deal with a failure.
    return StrTrim(response.join(QStringLiteral("\r\n")));
}

TEncodedData TDBDownloadMgr::GetDatabase(bool wantProgress)
{
    SetWantProgress(wantProgress);
    // The stream's byte counts take every line break in it as CR LF, whatever breaks the server
    // sent, and they cover the very end of the last file: so the line breaks are made CR LF, but
    // nothing is trimmed, lest a last file ending in blank lines or spaces come up short.
    QByteArray payload;
    PostStdCommand(QStringLiteral("getdatabase"), {},
                   [&](const QString& command, TURIParams& uriParams) {
                       payload = PostStreamCommand(command, uriParams);
                   });
    // ResponseCharSet describes the latest response, so it has to be read after the post and
    // before another request is sent through this object.
    return TEncodedData(payload, TWebCharEncodings::GetEncodingType(ResponseCharSet()));
}
