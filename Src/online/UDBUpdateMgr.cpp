/*
 * Runs a database update as a chain of stages: log on, check, download, install, log off. Each
 * stage reports its status first and goes ahead only if no cancel is pending, except that
 * installation is guarded by Execute. The handlers share one cancel flag, which is read between
 * stages and interrupts none of them. Execute and CheckForUpdates turn the program's exceptions
 * into a result and two error texts.
 */
#include "UDBUpdateMgr.h"

#include "UDOSDateTime.h"
#include "UDelphiRTL.h"
#include "UFileUpdater.h"
#include "UUtils.h"
#include "Web.UDBDownloadMgr.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace
{
QStringList LocalFiles(const QString& dir)
{
    QStringList files;
    ListFiles(dir, QStringLiteral("*.*"), &files, false);
    return files;
}

// The stamp of the newest local file; files whose time a stamp cannot hold are passed over, so
// that one odd file date cannot hide every later update.
IDOSDateTimePtr NewestFileStamp(const QStringList& files)
{
    // Starting from stamp 0 means the caller gets a stamp to compare with even when the folder is
    // empty or no file has a usable time.
    IDOSDateTimePtr newest = TDOSDateTimeFactory::CreateFromDOSTimeStamp(0);
    for (const QString& file : files) {
        const IDOSDateTimePtr stamp = TDOSDateTimeFactory::CreateFromFile(file);
        if (stamp->DateStamp() != -1 && stamp->CompareTo(*newest) > 0)
            newest = stamp;
    }
    return newest;
}
} // namespace

TDBUpdateMgr::TDBUpdateMgr(const QString& localDir, const QString& callerInfo)
    : fDownloadMgr(std::make_unique<TDBDownloadMgr>()), fLocalDir(localDir), fCallerInfo(callerInfo)
{
    // This runs outside Execute, so an error raised here reaches whoever constructs the object and
    // does not become urError.
    EnsureFolders(fLocalDir);
}

TDBUpdateMgr::TDBUpdateMgr(const QString& localDir, const QString& callerInfo,
                           const TWebServiceInfo& serviceInfo)
    : fDownloadMgr(std::make_unique<TDBDownloadMgr>(serviceInfo)), fLocalDir(localDir),
      fCallerInfo(callerInfo)
{
    EnsureFolders(fLocalDir);
}

// Defined here because the unique_ptr needs the complete TDBDownloadMgr to delete it, and the
// header only declares that class.
TDBUpdateMgr::~TDBUpdateMgr() = default;

bool TDBUpdateMgr::ReportStatus(TStatus status)
{
    if (fOnStatus) {
        bool cancel = fCancelled;
        fOnStatus(this, status, cancel);
        // The handler's answer replaces the flag, so a later handler that sets Cancel to false
        // withdraws an earlier request.
        fCancelled = cancel;
    }
    return !fCancelled;
}

bool TDBUpdateMgr::LogOnStage()
{
    if (!ReportStatus(TStatus::usLogOn))
        return false;
    fDownloadMgr->LogOn(fCallerInfo, false);
    return true;
}

bool TDBUpdateMgr::CheckStage()
{
    if (!ReportStatus(TStatus::usCheckForUpdates))
        return false;
    const int remoteCount = fDownloadMgr->FileCount(false);
    const QStringList files = LocalFiles(fLocalDir);
    // A different number of files, say 5 on the service and 4 here, is an update whatever the
    // dates, and the date is then not requested.
    if (remoteCount != files.size())
        return true;
    // The service's answer must be a whole number; anything else is an answer outside the
    // protocol, reported as such rather than left to escape as a conversion error.
    qint64 unixStamp = 0;
    if (!TryStrToInt64(fDownloadMgr->LastUpdate(false), unixStamp))
        throw EWebServiceFailure(
            QStringLiteral("Web service returned an invalid value for the lastupdate command"));
    const IDOSDateTimePtr remoteStamp = TDOSDateTimeFactory::CreateFromUnixTimeStamp(unixStamp);
    // Equal stamps mean up to date; only a strictly later remote stamp counts as an update.
    return remoteStamp->CompareTo(*NewestFileStamp(files)) > 0;
}

bool TDBUpdateMgr::DownloadStage(TEncodedData& data)
{
    if (!ReportStatus(TStatus::usDownloadStart))
        return false;
    fDownloadMgr->SetOnProgress([this](TBaseWebService*, qint64 received, qint64 expected) {
        if (!fOnDownloadProgress)
            return;
        bool cancel = fCancelled;
        fOnDownloadProgress(this, received, expected, cancel);
        // The request is only noted here; it takes effect when usDownloadEnd is reported after the
        // data has arrived.
        fCancelled = cancel;
    });
    data = fDownloadMgr->GetDatabase(true);
    fDownloadMgr->SetOnProgress(nullptr);
    return ReportStatus(TStatus::usDownloadEnd);
}

void TDBUpdateMgr::UpdateStage(const TEncodedData& data)
{
    TFileUpdater updater(fLocalDir, data);
    updater.SetOnProgress([this](TFileUpdater*, uint32_t handled, uint32_t total) {
        if (!fOnFileUpdateProgress)
            return;
        const double whole = total == 0 ? 1.0 : double(total);
        // Halves round to even.
        const auto percent = uint8_t(std::nearbyint(100.0 * std::min(handled, total) / whole));
        // Half a database is worse than either: the files go on being written whatever the
        // handler asks, and the cancel request only stops what comes after.
        bool cancel = fCancelled;
        fOnFileUpdateProgress(this, percent, cancel);
        fCancelled = cancel;
    });
    // Execute reads and checks the whole download before it replaces any file, so progress starts
    // only with the first file written.
    updater.Execute();
}

void TDBUpdateMgr::LogOffStage()
{
    // With a cancel still pending the log-off call is skipped, but usCompleted is reported all the
    // same.
    if (ReportStatus(TStatus::usLogOff))
        fDownloadMgr->LogOff(false);
    ReportStatus(TStatus::usCompleted);
}

void TDBUpdateMgr::HandleError(const std::exception& e)
{
    // Only a download manager error carries a short message of its own; the rest share a fixed
    // one.
    if (const auto* dl = dynamic_cast<const EDBDownloadMgr*>(&e)) {
        fLongError = dl->Message();
        fShortError = dl->ShortMsg();
    } else {
        fLongError = ExceptionMessage(e);
        fShortError = QStringLiteral("Update Error");
    }
}

TDBUpdateMgr::TUpdateResult TDBUpdateMgr::Execute()
{
    TUpdateResult result = TUpdateResult::urCancelled;
    try {
        if (LogOnStage()) {
            if (CheckStage()) {
                TEncodedData data;
                if (DownloadStage(data) && ReportStatus(TStatus::usUpdating)) {
                    UpdateStage(data);
                    // The new files are in place even when a cancel was asked for meanwhile.
                    result = TUpdateResult::urUpdated;
                    LogOffStage();
                }
            } else if (ReportStatus(TStatus::usNoUpdate)) {
                result = TUpdateResult::urNoUpdate;
                LogOffStage();
            }
        }
    } catch (const EPelorin& e) {
        HandleError(e);
        result = TUpdateResult::urError;
    }
    // This comes last and does not alter the result: a cancel during installation can give
    // urUpdated and still report usCancelled.
    if (fCancelled)
        ReportStatus(TStatus::usCancelled);
    return result;
}

TDBUpdateMgr::TUpdateQueryResult TDBUpdateMgr::CheckForUpdates()
{
    try {
        bool available = false;
        if (LogOnStage()) {
            available = CheckStage();
            fDownloadMgr->LogOff(false);
        }
        // A cancel at either stage leaves available false and so answers uqUpToDate.
        return available ? TUpdateQueryResult::uqUpdateAvailable : TUpdateQueryResult::uqUpToDate;
    } catch (const EPelorin& e) {
        HandleError(e);
        return TUpdateQueryResult::uqError;
    }
}
