/*
 * Compares the running program's version, parsed once in the constructor, with the one the update
 * service reports. Execute must sign on before it queries the service, and it keeps the version
 * and URL for the accessors to answer later.
 */
#include "UProgramUpdateChecker.h"

#include "UAppInfo.h"
#include "Web.UExceptions.h"
#include "Web.UProgramUpdateMgr.h"

#include <QUrl>

namespace
{
bool IsWebPageURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}
} // namespace

TProgramUpdateChecker::TProgramUpdateChecker(const QString& callerInfo,
                                             std::optional<TWebServiceInfo> serviceInfo)
    : fCurrentVersion(TVersionNumber::Parse(TAppInfo::ProgramReleaseVersion())),
      fCallerInfo(callerInfo), fServiceInfo(std::move(serviceInfo))
{
}

bool TProgramUpdateChecker::Execute()
{
    TProgramUpdateMgr mgr(fServiceInfo ? *fServiceInfo : TProgramUpdateMgr::DefaultServiceInfo());
    mgr.SignOn(fCallerInfo);
    // Cleared before anything is fetched, so a run that fails or finds no update cannot leave an
    // earlier run's URL behind.
    fDownloadURL.clear();
    fLatestVersion = TVersionNumber::Parse(mgr.LatestProgramVersion());
    if (IsUpdateAvailable()) {
        const QString url = mgr.DownloadURL();
        // Tested before it is stored, so fDownloadURL only ever holds a checked URL or nothing.
        if (!IsWebPageURL(url))
            throw EWebServiceFailure("Web service returned an invalid download URL");
        fDownloadURL = url;
    }
    return IsUpdateAvailable();
}

bool TProgramUpdateChecker::IsUpdateAvailable() const
{
    return fCurrentVersion < fLatestVersion;
}
