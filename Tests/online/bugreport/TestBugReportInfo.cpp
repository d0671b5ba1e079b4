/*
 * Checks the text block that goes into a bug report, the address of the bug tracker and the copy
 * on the clipboard. Caught turns a throwing lambda into an exception_ptr, the form in which
 * ErrorMessage, BugInfo and CopyBugInfo take an error, and SetApplicationItem prepares the stored
 * settings that the address is built from. Saved settings outlast a single test, so the tracker
 * test sets the items it depends on and removes them at its end.
 */
#include "UBugReportInfo.h"

#include "UAppInfo.h"
#include "UExceptions.h"
#include "USettings.h"
#include "USystemInfo.h"
#include "Web.UInfo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
std::exception_ptr Caught(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

// A null value deletes the item, while a blank one is stored, so a test can tell a missing setting
// from a blank one. The section is saved at once, before the code under test looks the item up.
void SetApplicationItem(const char* name, const QString& value)
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
    if (value.isNull())
        section->DeleteItem(QString::fromLatin1(name));
    else
        section->SetString(QString::fromLatin1(name), value);
    section->Save();
}

TEST(BugReportInfo, BlockIsLaidOutWithWindowsLineBreaks)
{
    EXPECT_EQ(TBugReportInfo::BugInfo("4.1.0.7", "Debian GNU/Linux 12 (bookworm)", "50% lost"),
              "----- BEGIN BUG INFO -----\r\n"
              "Version = 4.1.0.7\r\n"
              "OS = Debian GNU/Linux 12 (bookworm)\r\n"
              "Exception = 50% lost\r\n"
              "----- END BUG INFO -----\r\n\r\n");
}

// The block names this program's version and system, and the message of any kind of exception.
TEST(BugReportInfo, BlockOfAnExceptionCarriesVersionSystemAndMessage)
{
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        QString message;
    };
    // The "%s" must come through as plain text, and 42, which is no std::exception, carries no
    // message and gets a fixed text.
    const Case cases[] = {
        {"program", [] { throw EPelorin("Bad \"%s\" input"); }, "Bad \"%s\" input"},
        {"bug", [] { Assert(false, "never nil"); }, "never nil"},
        {"standard", [] { throw std::runtime_error("caf\xc3\xa9"); },
         QString::fromUtf8("caf\xc3\xa9")},
        {"unknown", [] { throw 42; }, "exception of unknown type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::exception_ptr e = Caught(c.raise);
        EXPECT_EQ(TBugReportInfo::ErrorMessage(e), c.message);
        EXPECT_EQ(TBugReportInfo::BugInfo(e),
                  TBugReportInfo::BugInfo(TAppInfo::ProgramFileVersion(), TOSInfo::Description(),
                                          c.message));
    }
    // The comparison above would also hold if both sides had blank values, so these two checks
    // rule that out.
    EXPECT_FALSE(TAppInfo::ProgramFileVersion().isEmpty());
    EXPECT_FALSE(TOSInfo::Description().isEmpty());
}

// The tracker is on the program's web host unless the settings name another address.
TEST(BugReportInfo, TrackerAddressIsASettingWithTheWebHostsPageAsDefault)
{
    SetApplicationItem(TWebInfo::WebHostItem, "host.example");
    struct Case
    {
        QString stored; // null: no such item
        QString expected;
    };
    const Case cases[] = {
        {QString(), "http://host.example/url/pelorin-bugs"},
        {"  ", "http://host.example/url/pelorin-bugs"},
        {"https://bugs.example/new", "https://bugs.example/new"},
        {" https://bugs.example/x ", "https://bugs.example/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        SetApplicationItem(TBugReportInfo::BugTrackerItem, c.stored);
        EXPECT_EQ(TBugReportInfo::BugTrackerURL(), c.expected);
    }
    // With both items gone the built-in host shows in the address, and later tests find no
    // leftover values.
    SetApplicationItem(TBugReportInfo::BugTrackerItem, QString());
    SetApplicationItem(TWebInfo::WebHostItem, QString());
    EXPECT_EQ(TBugReportInfo::BugTrackerURL(),
              QStringLiteral("http://%1/url/pelorin-bugs").arg(TWebInfo::DefaultWebHost));
}

TEST(BugReportInfo, CopyReplacesTheClipboardWithTheBlock)
{
    QGuiApplication::clipboard()->setText("before");
    const std::exception_ptr e = Caught([] { throw std::runtime_error("lost"); });
    TBugReportInfo::CopyBugInfo(e);
    // If the text were added to the clipboard instead of replacing it, this second copy would show
    // up as a doubled block.
    TBugReportInfo::CopyBugInfo(e);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), TBugReportInfo::BugInfo(e));
}
} // namespace
