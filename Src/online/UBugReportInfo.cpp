/*
 * Finds the bug tracker's address and turns a caught exception into a text block for a report. An
 * exception passes through ErrorMessage, then the two BugInfo overloads, and CopyBugInfo puts the
 * result on the clipboard. Nothing is kept between calls.
 */
#include "UBugReportInfo.h"

#include "UAppInfo.h"
#include "UClipboardHelper.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "USettings.h"
#include "UStrUtils.h"
#include "USystemInfo.h"
#include "UWebHost.h"
#include "Web.UInfo.h"

QString TBugReportInfo::DefaultBugTrackerURL()
{
    return TWebHost::BugTrackerURL();
}

QString TBugReportInfo::BugTrackerURL()
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
    const QString url = StrTrim(section->GetString(QString::fromLatin1(BugTrackerItem)));
    // The value is trimmed first, so a setting of only spaces counts as missing and gives the
    // default address.
    return url.isEmpty() ? DefaultBugTrackerURL() : url;
}

QString TBugReportInfo::ErrorMessage(const std::exception_ptr& e)
{
    // Rethrowing a null pointer is undefined behaviour, so it must be caught here.
    if (!e)
        return QStringLiteral("no exception");
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it lets the catch clauses sort
        // it by type.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ExceptionMessage(ex);
    } catch (...) {
        return QStringLiteral("exception of unknown type");
    }
}

QString TBugReportInfo::BugInfo(const std::exception_ptr& e)
{
    return BugInfo(TAppInfo::ProgramFileVersion(), TOSInfo::Description(), ErrorMessage(e));
}

QString TBugReportInfo::BugInfo(const QString& version, const QString& os, const QString& message)
{
    return Format(QStringLiteral("----- BEGIN BUG INFO -----\r\n"
                                 "Version = %0:s\r\n"
                                 "OS = %1:s\r\n"
                                 "Exception = %2:s\r\n"
                                 "----- END BUG INFO -----\r\n\r\n"),
                  {version, os, message});
}

void TBugReportInfo::CopyBugInfo(const std::exception_ptr& e)
{
    TClipboardHelper clipboard;
    clipboard.Open();
    clipboard.AddUnicodeText(BugInfo(e));
    clipboard.Close();
}
