/*
 * Answers the program-update calls from the parameters of the form body. A call must first pass
 * the check of api and key, and only then does cmd choose the answer. The stats command also
 * stores its caller, replacing the one before.
 */
#include "RefProgUpdateService.h"

#include "UAppInfo.h"

TRefProgUpdateService::TRefProgUpdateService() : fVersion(TAppInfo::ProgramReleaseVersion()) {}

TRefResponse TRefProgUpdateService::Handle(const TRefRequest& request)
{
    const QString cmd = request.Param("cmd");
    if (request.Param("api") != QLatin1String("2") || request.Param("key").size() != 32)
        return TRefResponse::StdError(3, QStringLiteral("Invalid API call"));
    if (cmd == QLatin1String("stats")) {
        fLastCaller = request.Param("caller");
        return TRefResponse::StdOk();
    }
    // With another channel or edition, version and downloadurl fall through to the end and are
    // reported as unknown commands.
    const bool stream = request.Param("channel") == QLatin1String("4") &&
                        request.Param("edition") == QLatin1String("standard");
    if (cmd == QLatin1String("version") && stream)
        return TRefResponse::StdOk({fVersion});
    if (cmd == QLatin1String("downloadurl") && stream) {
        const QString host = QString::fromLatin1(request.Headers.value("host"));
        return TRefResponse::StdOk({fDownloadURL.isEmpty()
                                        ? QStringLiteral("http://%1/url/pelorin-download").arg(host)
                                        : fDownloadURL});
    }
    return TRefResponse::StdError(1, QStringLiteral("Unknown command \"%1\"").arg(cmd));
}
