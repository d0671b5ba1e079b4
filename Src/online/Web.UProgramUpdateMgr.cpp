/*
 * Builds the parameters of three service commands and posts them through the inherited
 * PostCommand. Each command starts from StdParams; the two that ask about a release add the update
 * stream parameters. PostCommandText then reduces the answer to one trimmed string.
 */
#include "Web.UProgramUpdateMgr.h"

#include "UAppInfo.h"
#include "UExceptions.h"
#include "USettings.h"
#include "UStrUtils.h"
#include "USystemInfo.h"
#include "UURIParams.h"

#include <QRegularExpression>

TProgramUpdateMgr::TProgramUpdateMgr() : TProgramUpdateMgr(DefaultServiceInfo()) {}

TProgramUpdateMgr::TProgramUpdateMgr(const TWebServiceInfo& serviceInfo)
    : TStdWebService(serviceInfo)
{
}

TWebServiceInfo TProgramUpdateMgr::DefaultServiceInfo()
{
    return TWebServiceInfo::Create(QString::fromLatin1(cURLTplt), QString::fromLatin1(cUserAgent),
                                   QString::fromLatin1(cMediaType));
}

// The settings are read on each call, so a changed key counts from the next command. A key of 31
// digits, or with a letter beyond F, is replaced by the built-in one.
QString TProgramUpdateMgr::APIKey()
{
    // Static, so the pattern is compiled only once.
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
    const QString key = StrTrim(section->GetString(QString::fromLatin1(cAPIKeyItem)));
    return hex32.match(key).hasMatch() ? key.toUpper() : QString::fromLatin1(cDefaultAPIKey);
}

TURIParams TProgramUpdateMgr::StdParams()
{
    TURIParams params;
    params.Add(QStringLiteral("api"), QStringLiteral("2"));
    params.Add(QStringLiteral("key"), APIKey());
    params.Add(QStringLiteral("prog-id"), TAppInfo::ProgramKey());
    return params;
}

void TProgramUpdateMgr::AddUpdateStreamParams(TURIParams* params)
{
    Assert(params != nullptr, ".AddUpdateStreamParams: Params is nil");
    params->Add(QStringLiteral("channel"), QStringLiteral("4"));
    params->Add(QStringLiteral("edition"), QStringLiteral("standard"));
}

QString TProgramUpdateMgr::PostCommandText(const QString& cmd, TURIParams& params)
{
    QStringList response;
    PostCommand(cmd, params, response);
    // An answer of several lines stays one string with line breaks; an empty answer gives an empty
    // string.
    return StrTrim(response.join(QStringLiteral("\r\n")));
}

void TProgramUpdateMgr::SignOn(const QString& caller)
{
    TURIParams params = StdParams();
    params.Add(QStringLiteral("prog-ver"), TAppInfo::ProgramReleaseVersion());
    // The system description and the caller's name are free text, so both pass through
    // MakeSafeParamValue first.
    params.Add(QStringLiteral("os"), MakeSafeParamValue(TOSInfo::Description()));
    params.Add(QStringLiteral("ie-ver"), QString::number(TIEInfo::MajorVersion()));
    params.Add(QStringLiteral("caller"), MakeSafeParamValue(caller));
    // The answer text is ignored; only an exception tells the caller that signing on failed.
    PostCommandText(QStringLiteral("stats"), params);
}

QString TProgramUpdateMgr::LatestProgramVersion()
{
    TURIParams params = StdParams();
    AddUpdateStreamParams(&params);
    return PostCommandText(QStringLiteral("version"), params);
}

QString TProgramUpdateMgr::DownloadURL()
{
    TURIParams params = StdParams();
    AddUpdateStreamParams(&params);
    return PostCommandText(QStringLiteral("downloadurl"), params);
}
