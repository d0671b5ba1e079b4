#pragma once

#include "UVersionInfo.h"
#include "Web.UInfo.h"

#include <QString>
#include <optional>

// Asks the program-update service for the latest release and compares it with the running one.
class TProgramUpdateChecker
{
public:
    // CallerInfo tells the service who asks ("Manual" from the dialog, "Auto" from the background
    // check). ServiceInfo points the checker at another server (a test server).
    explicit TProgramUpdateChecker(const QString& callerInfo,
                                   std::optional<TWebServiceInfo> serviceInfo = std::nullopt);

    // Signs on, learns the latest release and, when it is newer than the running one, its
    // download URL. True when an update is available. Web errors pass unchanged; a version that
    // is not dotted text raises EConvertError; a download URL that is not an absolute http or
    // https URL raises EWebServiceFailure, since it would be handed to the user's browser.
    bool Execute();
    bool IsUpdateAvailable() const;

    const TVersionNumber& CurrentVersion() const { return fCurrentVersion; }
    const TVersionNumber& LatestVersion() const { return fLatestVersion; }
    // Empty when no update is available.
    const QString& DownloadURL() const { return fDownloadURL; }

private:
    TVersionNumber fCurrentVersion;
    TVersionNumber fLatestVersion;
    QString fDownloadURL;
    QString fCallerInfo;
    std::optional<TWebServiceInfo> fServiceInfo;
};
