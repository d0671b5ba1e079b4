// The page-setup dialog through the page-setup command: the margins shown in the user's units,
// OK without edits keeping them, edits and Cancel, and margins that leave no paper.
#include "../../output/saveprint/SavePrintTestDB.h"

#include "ModalDriver.h"
#include "UHelpMgr.h"
#include "UPageSetupDialogEx.h"
#include "UPreferences.h"
#include "UPrintInfo.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace saveprinttest;

namespace
{

// A wrong name counts as a failure but does not end the test, because the ASSERT macros need a
// function that returns nothing. The caller gets null in that case.
QDoubleSpinBox* Edit(QWidget* dlg, const char* name)
{
    auto* edit = dlg->findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

// ASSERT_NE leaves this function alone on a missing button, so the caller carries on with its next
// line.
void Click(QWidget* dlg, const char* name)
{
    auto* button = dlg->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Stands in for the real help manager and keeps the topics asked for, in order, so a test can see
// what the Help button requested.
class TFakeHelpMgr : public IHelpMgr
{
public:
    void ShowHelp(const QString& keyword) override { Topics.append(keyword); }
    void ShowContents() override {}
    QStringList Topics;
};

class PageSetupDlgTest : public DBTest
{
protected:
    void SetUp() override
    {
        DBTest::SetUp();
        InstallPageSetupDlg();
        RegisterHelpMgr(Help);
        // The tests compare against these 25 mm margins, so each starts from them whatever ran
        // before.
        PrintInfo()->SetPageMargins(TPageMargins(25, 25, 25, 25));
    }
    void TearDown() override
    {
        // An empty runner undoes InstallPageSetupDlg, and the margins go back to their defaults,
        // so later tests do not inherit either.
        TPageSetupDlgMgr::SetDialogRunner({});
        PrintInfo()->LoadDefaults();
        DBTest::TearDown();
    }
    std::shared_ptr<TFakeHelpMgr> Help = std::make_shared<TFakeHelpMgr>();
};

} // namespace

TEST_F(PageSetupDlgTest, OKWithoutEditsKeepsTheMarginsInEitherUnit)
{
    struct TCase
    {
        TMeasurementUnits Units;
        double Shown;
        const char* Suffix;
        const char* Title;
        double MM;
    };
    // The box holds three decimals, so inches lose a little on the way: 25 / 25.4 = 0.98425 is
    // shown as 0.984, and OK stores 0.984 * 25.4 = 24.9936 mm. Millimetres come back as exactly
    // 25.
    const TCase cases[] = {
        {TMeasurementUnits::muInches, 0.984, " in", "Margins (inches)", 24.9936},
        {TMeasurementUnits::muMillimeters, 25.0, " mm", "Margins (millimetres)", 25.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        Preferences()->SetMeasurementUnits(c.Units);
        // The inches round leaves 24.9936 behind, so the margins are set again for each case.
        PrintInfo()->SetPageMargins(TPageMargins(25, 25, 25, 25));
        bool driven = false;
        // The driver must be queued before Execute, which does not return until the dialog closes.
        // The poll then runs from the dialog's own event loop.
        WhenModal([&](QWidget* dlg) {
            driven = true;
            EXPECT_EQ(dlg->objectName(), QStringLiteral("PageSetupDialogEx"));
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Page Setup"));
            EXPECT_EQ(dlg->findChild<QGroupBox*>(QStringLiteral("gbMargins"))->title(),
                      QString::fromLatin1(c.Title));
            auto* help = dlg->findChild<QPushButton*>(QStringLiteral("btnHelp"));
            EXPECT_TRUE(help && help->isVisible());
            for (const char* name : {"edLeft", "edTop", "edRight", "edBottom"}) {
                QDoubleSpinBox* edit = Edit(dlg, name);
                if (!edit)
                    continue;
                EXPECT_DOUBLE_EQ(edit->value(), c.Shown) << name;
                EXPECT_EQ(edit->suffix(), QString::fromLatin1(c.Suffix));
            }
            // Help shows the dialog's topic and leaves it open.
            Click(dlg, "btnHelp");
            EXPECT_TRUE(dlg->isVisible());
            Click(dlg, "btnOK");
        });
        // The list is compared whole below, so a topic left from the round before would break the
        // second case.
        Help->Topics.clear();
        EXPECT_TRUE(TPageSetupDlgMgr::Execute());
        EXPECT_TRUE(driven);
        EXPECT_EQ(Help->Topics, QStringList{QStringLiteral("PageSetupDlg")});
        const TPageMargins m = PrintInfo()->GetPageMargins();
        for (double v : {m.Left, m.Top, m.Right, m.Bottom})
            EXPECT_NEAR(v, c.MM, 1e-9);
    }
}

TEST_F(PageSetupDlgTest, EditsReachThePrintInfoOnlyOnOK)
{
    Preferences()->SetMeasurementUnits(TMeasurementUnits::muMillimeters);
    // The button name is captured by value because the inner function runs later, inside Execute,
    // when this call has already returned.
    const auto editAndClick = [](const char* button) {
        WhenModal([button](QWidget* dlg) {
            Edit(dlg, "edLeft")->setValue(12.5);
            Edit(dlg, "edBottom")->setValue(40.25);
            Click(dlg, button);
        });
    };
    editAndClick("btnCancel");
    EXPECT_FALSE(TPageSetupDlgMgr::Execute());
    EXPECT_EQ(PrintInfo()->GetPageMargins(), TPageMargins(25, 25, 25, 25));

    editAndClick("btnOK");
    EXPECT_TRUE(TPageSetupDlgMgr::Execute());
    // Left and bottom take the edits, while top and right, which nobody touched, stay at 25.
    EXPECT_EQ(PrintInfo()->GetPageMargins(), TPageMargins(12.5, 25, 25, 40.25));

    // Switching to inches shows the same margins in thousandths of an inch.
    Preferences()->SetMeasurementUnits(TMeasurementUnits::muInches);
    WhenModal([](QWidget* dlg) {
        // 12.5 / 25.4 = 0.49213 shows as 0.492, and 40.25 / 25.4 = 1.58465 shows as 1.585.
        EXPECT_DOUBLE_EQ(Edit(dlg, "edLeft")->value(), 0.492);
        EXPECT_DOUBLE_EQ(Edit(dlg, "edBottom")->value(), 1.585);
        Edit(dlg, "edTop")->setValue(1.0);
        Click(dlg, "btnOK");
    });
    EXPECT_TRUE(TPageSetupDlgMgr::Execute());
    const TPageMargins m = PrintInfo()->GetPageMargins();
    // Left was not edited, yet OK stores what the box showed: 0.492 * 25.4 = 12.4968 mm.
    EXPECT_NEAR(m.Left, 12.4968, 1e-9);
    EXPECT_NEAR(m.Top, 25.4, 1e-9);
}

TEST_F(PageSetupDlgTest, MarginsThatMeetKeepTheDialogOpen)
{
    Preferences()->SetMeasurementUnits(TMeasurementUnits::muMillimeters);
    QString message;
    bool stayedOpen = false;
    WhenModal([&](QWidget* dlg) {
        Edit(dlg, "edLeft")->setValue(150);
        Edit(dlg, "edRight")->setValue(150);
        // This driver is queued before OK is clicked, since that click does not return while the
        // message box is up. Passing dlg as notThis keeps the poll from taking the page-setup
        // dialog, which is still the active modal widget until the box appears.
        WhenModal(
            [&, dlg](QWidget* box) {
                EXPECT_EQ(box->objectName(), QStringLiteral("MessageBoxForm"));
                for (const QLabel* line : box->findChildren<QLabel*>())
                    if (line->objectName().startsWith(QLatin1String("Label")))
                        message += line->text();
                Click(box, "Button0");
                // The zero timer lets the message box finish closing before the dialog is looked
                // at. With dlg as its context, the call is dropped if the dialog has gone.
                QTimer::singleShot(0, dlg, [&, dlg] {
                    stayedOpen = dlg->isVisible();
                    EXPECT_EQ(dlg->focusWidget(), Edit(dlg, "edLeft"));
                    Click(dlg, "btnCancel");
                });
            },
            dlg);
        Click(dlg, "btnOK");
    });
    EXPECT_FALSE(TPageSetupDlgMgr::Execute());
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(message.contains(QStringLiteral("no room"))) << message.toStdString();
    EXPECT_EQ(PrintInfo()->GetPageMargins(), TPageMargins(25, 25, 25, 25));
}
