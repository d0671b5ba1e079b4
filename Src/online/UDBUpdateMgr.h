#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TDBDownloadMgr;
class TEncodedData;
struct TWebServiceInfo;

// Checks the database-update service for new data and, in Execute, downloads and installs it
// into the main-database folder, reporting each stage through OnStatus. Any handler may ask to
// cancel through its Cancel argument; the work then stops at the next stage. Serves one Execute
// or one CheckForUpdates.
class TDBUpdateMgr
{
public:
    enum class TStatus
    {
        usLogOn,
        usCheckForUpdates,
        usDownloadStart,
        usDownloadEnd,
        usUpdating,
        usNoUpdate,
        usLogOff,
        usCompleted,
        usCancelled
    };
    enum class TUpdateResult
    {
        urUpdated,
        urNoUpdate,
        urCancelled,
        urError
    };
    enum class TUpdateQueryResult
    {
        uqUpToDate,
        uqUpdateAvailable,
        uqError
    };

    using TStatusEvent = std::function<void(TDBUpdateMgr* sender, TStatus status, bool& cancel)>;
    using TDownloadEvent = std::function<void(TDBUpdateMgr* sender, int64_t bytesHandled,
                                              int64_t totalBytes, bool& cancel)>;
    // Progress is a percentage.
    using TProgressEvent =
        std::function<void(TDBUpdateMgr* sender, uint8_t progress, bool& cancel)>;

    // LocalDir is the main-database folder; it is created with any missing parents. CallerInfo
    // names who started the work and is sent to the service at log-on.
    TDBUpdateMgr(const QString& localDir, const QString& callerInfo);
    // The same against the service at another address (a test server).
    TDBUpdateMgr(const QString& localDir, const QString& callerInfo,
                 const TWebServiceInfo& serviceInfo);
    virtual ~TDBUpdateMgr();
    TDBUpdateMgr(const TDBUpdateMgr&) = delete;
    TDBUpdateMgr& operator=(const TDBUpdateMgr&) = delete;

    // Logs on, checks, downloads and installs new data when there is any, logs off. Errors of
    // the program's classes become urError with LongError and ShortError set; others propagate.
    TUpdateResult Execute();
    // Logs on, checks and logs off, without status reports for the log-off.
    TUpdateQueryResult CheckForUpdates();

    const QString& LongError() const { return fLongError; }
    const QString& ShortError() const { return fShortError; }
    const TStatusEvent& OnStatus() const { return fOnStatus; }
    void SetOnStatus(TStatusEvent handler) { fOnStatus = std::move(handler); }
    const TDownloadEvent& OnDownloadProgress() const { return fOnDownloadProgress; }
    void SetOnDownloadProgress(TDownloadEvent handler) { fOnDownloadProgress = std::move(handler); }
    const TProgressEvent& OnFileUpdateProgress() const { return fOnFileUpdateProgress; }
    void SetOnFileUpdateProgress(TProgressEvent handler)
    {
        fOnFileUpdateProgress = std::move(handler);
    }

protected:
    // Fires OnStatus with Cancel preset to the cancel state, keeps what the handler left, and
    // answers whether the work may go on.
    virtual bool ReportStatus(TStatus status);

private:
    bool LogOnStage();
    // True when the service has data newer than the local files. A cancelled check finds none.
    bool CheckStage();
    bool DownloadStage(TEncodedData& data);
    void UpdateStage(const TEncodedData& data);
    void LogOffStage();
    void HandleError(const std::exception& e);

    bool fCancelled = false;
    std::unique_ptr<TDBDownloadMgr> fDownloadMgr;
    QString fLocalDir;
    QString fLongError;
    QString fShortError;
    TStatusEvent fOnStatus;
    TDownloadEvent fOnDownloadProgress;
    TProgressEvent fOnFileUpdateProgress;
    QString fCallerInfo;
};
