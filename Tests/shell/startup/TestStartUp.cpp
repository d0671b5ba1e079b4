/*
 * Checks whether the program may start, how a refusal is reported, and what stands ready before
 * the main window. The table test feeds invented facts to RefusalOf, whose result is the refusal
 * text or an empty string, while CheckCanStart takes facts and a callback that receives that text.
 * Tests on the SettingsTest fixture look for UserFile() and CommonFile() to see whether the
 * configuration was created.
 */
#include "../../foundation/settings/SettingsTestEnv.h"

#include "FmSplash.h"
#include "UStartUp.h"
#include "USystemInfo.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{
using StartUpTest = SettingsTest;
} // namespace

TEST(StartUpCheck, RefusesOnlyUnsuitableSystems)
{
    struct TCase
    {
        const char* Name;
        bool NT;
        uint32_t Windows;
        int Browser;
        const char* Refusal; // empty: may start
    };
    // Major 5, minor 0 is the lowest version accepted, so 4.90 is refused although its minor
    // number is higher.
    const uint32_t w2000 = TOSInfo::PackVersion(5, 0);
    const TCase cases[] = {
        {"Windows 2000 with browser 6", true, w2000, 6, ""},
        {"later version, later browser", true, TOSInfo::PackVersion(6, 1), 120, ""},
        {"version 4.90", true, TOSInfo::PackVersion(4, 90), 6, "Windows 2000 or later is required"},
        {"not of the NT family", false, TOSInfo::PackVersion(10, 0), 120,
         "Windows 2000 or later is required"},
        {"browser 5", true, w2000, 5, "Internet Explorer v6 or later is required."},
        {"the system is checked before the browser", false, w2000, 5,
         "Windows 2000 or later is required"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // An empty expected text also matches a null QString, because QString's comparison treats
        // the two as equal.
        EXPECT_EQ(TStartUp::RefusalOf({c.NT, c.Windows, c.Browser}), QString::fromUtf8(c.Refusal));
    }
}

// The check as the program runs it, on this machine: whatever the kernel's version, it passes
// and the configuration is created.
TEST_F(StartUpTest, ThisSystemMayStartAndGetsItsConfiguration)
{
    const TStartUpFacts facts = TStartUpFacts::System();
    EXPECT_TRUE(facts.NTFamily);
    EXPECT_GT(facts.BrowserMajorVersion, 5) << "the browser engine's version is not known";
    EXPECT_EQ(TStartUp::RefusalOf(facts), QString());

    // Stays empty unless the callback is given a text, so it shows that no refusal was reported.
    QString reported;
    EXPECT_TRUE(TStartUp::CheckCanStart(facts, [&](const QString& r) { reported = r; }));
    EXPECT_EQ(reported, QString());
    EXPECT_TRUE(QFileInfo::exists(UserFile()));
    EXPECT_TRUE(QFileInfo::exists(CommonFile()));
}

TEST_F(StartUpTest, AnUnsuitableSystemIsToldWhyAndNothingIsCreated)
{
    QString reported;
    TStartUpFacts facts = TStartUpFacts::System();
    // The other facts are this machine's own, so 5, one below the accepted 6, is the sole ground
    // for refusal.
    facts.BrowserMajorVersion = 5;
    EXPECT_FALSE(TStartUp::CheckCanStart(facts, [&](const QString& r) { reported = r; }));
    EXPECT_EQ(reported, QStringLiteral("Internet Explorer v6 or later is required."));
    EXPECT_FALSE(QFileInfo::exists(UserFile()));
    EXPECT_FALSE(QFileInfo::exists(CommonFile()));
    EXPECT_EQ(TSplashForm::Instance(), nullptr);
}

TEST(StartUpCheck, TheFatalMessageHasNoOwnerNoIconAndOnlyOK)
{
    QString text, title;
    bool noIcon = false, onlyOk = false, noOwner = false;
    // Queued before ShowStartupError because that call blocks in the box's modal loop, which is
    // where the timer fires.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 3000));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The properties are copied out before the click, since the box may not outlive its
        // closing.
        text = box->text();
        title = box->windowTitle();
        noIcon = box->icon() == QMessageBox::NoIcon;
        onlyOk = box->buttons().size() == 1 && box->button(QMessageBox::Ok) != nullptr;
        noOwner = box->parentWidget() == nullptr;
        box->button(QMessageBox::Ok)->click();
    });
    TStartUp::ShowStartupError(QStringLiteral("Windows 2000 or later is required"));
    EXPECT_EQ(text, QStringLiteral("PELORIN CANNOT START!\n\nWindows 2000 or later is required"));
    EXPECT_EQ(title, QStringLiteral("Pelorin"));
    EXPECT_TRUE(noIcon);
    EXPECT_TRUE(onlyOk);
    EXPECT_TRUE(noOwner);
}

// The steps before the main window, as the program runs them: the check passes here, the
// configuration exists and the splash is on screen, waiting for the main window.
TEST_F(StartUpTest, TheProgramsStartUpLeavesTheSplashWaitingForTheMainWindow)
{
    ASSERT_TRUE(TStartUp::Run());
    EXPECT_TRUE(QFileInfo::exists(UserFile()));
    // QPointer turns null when the splash is destroyed, so the final wait detects deletion and not
    // merely hiding.
    QPointer<TSplashForm> splash = TSplashForm::Instance();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->CloseRequested());
    splash->RequestClose();
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 4000))
        << "the splash did not close after the main window's request";
}
