// The print dialog driven as a user drives it: the printers listed with the default one marked,
// the print options and the printer chosen on OK and kept on Cancel, and a print job through
// the dialog onto a printer that prints to a PDF file.
#include "../../output/saveprint/SavePrintTestDB.h"
#include "FindChild.h"

#include "CIGuard.h"
#include "FmPrintDlg.h"
#include "FrPrefsBase.h"
#include "ModalDialogs.h"
#include "UPageSetupDialogEx.h"
#include "UPreferencePages.h"
#include "UPreferences.h"
#include "UPrintEngine.h"
#include "UPrintInfo.h"
#include "UPrintMgr.h"
#include "UPrinterFactory.h"

#include <QLabel>
#include <QTabWidget>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace saveprinttest;

namespace
{

// ASSERT_NE returns from this helper alone, so a missing button is reported without a null click,
// but the calling test carries on.
void Click(QWidget* dlg, const char* name)
{
    auto* btn = Child<QPushButton>(dlg, name);
    ASSERT_NE(btn, nullptr);
    QTest::mouseClick(btn, Qt::LeftButton);
}

// Keeps row order, so comparing the result checks the order and number of entries as well as their
// names.
QStringList Items(QComboBox* cb)
{
    QStringList items;
    for (int i = 0; i < cb->count(); ++i)
        items.append(cb->itemText(i));
    return items;
}

using O = TPrintOption;

// The setters used here are static, so what a test sets outlives it; SetUp puts in known printers
// and options, and TearDown takes them out again.
class PrintDlgTest : public DBTest
{
protected:
    void SetUp() override
    {
        DBTest::SetUp();
        TPrinterService::SetCurrentPrinterName(QString());
        // The lambda reads Printers at each call, so a test can still replace the list after
        // SetUp.
        TPrinterService::SetSource([this] { return Printers; });
        // Both options start on, so clearing either one shows as a change.
        PrintInfo()->SetPrintOptions(O::poSyntaxPrint | O::poUseColor);
    }
    void TearDown() override
    {
        // The source holds this fixture's pointer, and a test's printer factory may refer to
        // locals that are already gone, so both must be dropped before anything else lists
        // printers or prints.
        TPrinterService::SetSource({});
        TPrinterService::SetCurrentPrinterName(QString());
        TPrintEngine::SetPrinterFactory({});
        TPageSetupDlgMgr::SetDialogRunner({});
        PrintInfo()->LoadDefaults();
        DBTest::TearDown();
    }
    QString PdfPath() const { return QDir(fDir.path()).filePath(QStringLiteral("job.pdf")); }

    // The names in list order, then the default printer's name. Tests pick printers by row: 0 is
    // the default, 1 prints to PDF, 2 is Label Writer.
    TPrinterListing Printers{{QStringLiteral("Office Laser"), QStringLiteral("Print to PDF"),
                              QStringLiteral("Label Writer")},
                             QStringLiteral("office laser")};
};

} // namespace

TEST_F(PrintDlgTest, ListsThePrintersAndMarksTheDefaultOne)
{
    WithModal(
        "TPrintDlg", [] { TPrintDlg::Execute(nullptr); },
        [](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Print"));
            auto* cb = Child<QComboBox>(dlg, "cbPrinters");
            EXPECT_EQ(Items(cb),
                      (QStringList{QStringLiteral("Office Laser"), QStringLiteral("Print to PDF"),
                                   QStringLiteral("Label Writer")}));
            // The default printer (named in another case by the system) is chosen.
            EXPECT_EQ(cb->currentIndex(), 0);
            // The dialog keeps the default mark as a boolean in the item role after Qt::UserRole.
            const auto isDefault = [cb](int i) {
                return cb->itemData(i, Qt::UserRole + 1).toBool();
            };
            EXPECT_TRUE(isDefault(0));
            EXPECT_FALSE(isDefault(1));
            EXPECT_FALSE(isDefault(2));
            // Copies of one QIcon share a cache key, so this checks that row 0 has its own icon
            // while rows 1 and 2 share another.
            EXPECT_NE(cb->itemIcon(0).cacheKey(), cb->itemIcon(1).cacheKey());
            EXPECT_EQ(cb->itemIcon(1).cacheKey(), cb->itemIcon(2).cacheKey());
            EXPECT_TRUE(Child<QCheckBox>(dlg, "chkSyntaxPrint")->isChecked());
            EXPECT_TRUE(Child<QCheckBox>(dlg, "chkUseColor")->isChecked());
            // The preferences button sits at the left, level with OK.
            auto* prefs = Child<QPushButton>(dlg, "btnPreferences");
            auto* ok = Child<QPushButton>(dlg, "btnOK");
            // Both positions are relative to the parent widget, so the comparison means something
            // only while the two buttons have the same parent.
            EXPECT_EQ(prefs->geometry().topLeft(), QPoint(8, ok->y()));
            EXPECT_LT(prefs->geometry().right(), ok->x());
        });
}

TEST_F(PrintDlgTest, OKSetsTheOptionsAndPrinterAndCancelKeepsThem)
{
    struct TCase
    {
        bool Syntax;
        bool Colour;
        TPrintOptions Options;
    };
    // All four combinations of the boxes. The last equals the starting options, so there only the
    // printer shows that OK took effect.
    const TCase cases[] = {
        {false, false, TPrintOptions()},
        {true, false, TPrintOptions(O::poSyntaxPrint)},
        {false, true, TPrintOptions(O::poUseColor)},
        {true, true, O::poSyntaxPrint | O::poUseColor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Syntax << c.Colour);
        // The OK of the previous round left its own options and Label Writer behind, so each round
        // starts afresh.
        PrintInfo()->SetPrintOptions(O::poSyntaxPrint | O::poUseColor);
        TPrinterService::SetCurrentPrinterName(QString());
        // Must be called before Execute, which blocks until the dialog closes. The callback runs
        // after drive has returned, so button is captured by value, while c lives for the whole
        // round.
        const auto drive = [&](const char* button) {
            WhenModalUp("TPrintDlg", [&, button](QDialog* dlg) {
                Child<QCheckBox>(dlg, "chkSyntaxPrint")->setChecked(c.Syntax);
                Child<QCheckBox>(dlg, "chkUseColor")->setChecked(c.Colour);
                Child<QComboBox>(dlg, "cbPrinters")->setCurrentIndex(2);
                Click(dlg, button);
            });
        };
        drive("btnCancel");
        EXPECT_FALSE(TPrintDlg::Execute(nullptr));
        EXPECT_EQ(PrintInfo()->GetPrintOptions(), O::poSyntaxPrint | O::poUseColor);
        // With no name set, the current printer falls back to the default and comes back in the
        // list's spelling, not as "office laser"; row 2, picked before Cancel, leaves no trace.
        EXPECT_EQ(TPrinterService::CurrentPrinterName(), QStringLiteral("Office Laser"));

        drive("btnOK");
        EXPECT_TRUE(TPrintDlg::Execute(nullptr));
        EXPECT_EQ(PrintInfo()->GetPrintOptions(), c.Options);
        EXPECT_EQ(TPrinterService::CurrentPrinterName(), QStringLiteral("Label Writer"));
        // The next time the chosen printer is selected.
        WithModal(
            "TPrintDlg", [] { TPrintDlg::Execute(nullptr); },
            [](QDialog* dlg) {
                EXPECT_EQ(Child<QComboBox>(dlg, "cbPrinters")->currentText(),
                          QStringLiteral("Label Writer"));
            });
    }
}

TEST_F(PrintDlgTest, WithoutPrintersOKChangesOnlyTheOptions)
{
    // Empties both the list and the default name, so there is nothing to fall back on.
    Printers = {};
    // Set inside the callback and checked after Execute, so the test also fails if the callback
    // never runs.
    bool emptyAndUnselected = false;
    WhenModalUp("TPrintDlg", [&](QDialog* dlg) {
        auto* cb = Child<QComboBox>(dlg, "cbPrinters");
        emptyAndUnselected = cb->count() == 0 && cb->currentIndex() == -1;
        Child<QCheckBox>(dlg, "chkUseColor")->setChecked(false);
        Click(dlg, "btnOK");
    });
    EXPECT_TRUE(TPrintDlg::Execute(nullptr));
    EXPECT_TRUE(emptyAndUnselected);
    EXPECT_EQ(PrintInfo()->GetPrintOptions(), TPrintOptions(O::poSyntaxPrint));
    EXPECT_EQ(TPrinterService::CurrentPrinterName(), QString());
}

TEST_F(PrintDlgTest, PageSetupOpensFromTheDialog)
{
    // TearDown clears the page setup runner, so a test that needs this dialog installs it itself.
    InstallPageSetupDlg();
    bool setupShown = false;
    WhenModalUp("TPrintDlg", [&](QDialog* dlg) {
        // Queued before the click on btnSetup, because that click returns only once the setup
        // dialog has closed; the print dialog is cancelled after that.
        WhenModalUp("TPageSetupDialogEx", [&](QDialog* setup) {
            setupShown = true;
            Click(setup, "btnCancel");
        });
        Click(dlg, "btnSetup");
        Click(dlg, "btnCancel");
    });
    EXPECT_FALSE(TPrintDlg::Execute(nullptr));
    EXPECT_TRUE(setupShown);
}

TEST_F(PrintDlgTest, PrintsThroughTheDialogOnAPdfPrinter)
{
    QString jobPrinter;
    // Takes the normal job printer and turns its output into a PDF file. The printer name is noted
    // at the moment the job's printer is made, which shows whether the dialog's choice had reached
    // the service by then.
    TPrintEngine::SetPrinterFactory([&](const QString& jobName) {
        std::unique_ptr<QPrinter> printer = NewJobPrinter(jobName);
        jobPrinter = TPrinterService::CurrentPrinterName();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(PdfPath());
        return std::unique_ptr<QPagedPaintDevice>(std::move(printer));
    });
    WhenModalUp("TPrintDlg", [&](QDialog* dlg) {
        // Row 1 is not the default, so finding its name in jobPrinter proves that the choice was
        // used.
        Child<QComboBox>(dlg, "cbPrinters")->setCurrentIndex(1);
        Child<QCheckBox>(dlg, "chkSyntaxPrint")->setChecked(false);
        Click(dlg, "btnOK");
    });
    ASSERT_TRUE(TPrintDlg::Execute(nullptr));
    ASSERT_TRUE(TPrintMgr::Print(SnippetView(QStringLiteral("ByteToHex"))));
    EXPECT_EQ(jobPrinter, QStringLiteral("Print to PDF"));

    // Comes after the printer check, so that check is made even where the tool is not installed.
    PELORIN_REQUIRE_TOOL(HaveProgram("pdftotext"), "pdftotext is not installed");
    QProcess p;
    // The final "-" sends the text to standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), PdfPath(), QStringLiteral("-")});
    // False if the program did not start or did not finish within 60 seconds.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("ByteToHex"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("HexDigits"))) << text.toStdString();
}

TEST_F(PrintDlgTest, PreferencesOpenThePrintingPageAndApplyNowOrLater)
{
    RegisterPreferencePages();
    // ApplyNow is the answer given to the question, SyntaxShown the state of the print dialog's
    // box afterwards, and Message the text of the follow-up box, empty when none is expected.
    struct TCase
    {
        bool ApplyNow;
        bool SyntaxShown;
        QString Message;
    };
    const TCase cases[] = {
        {true, false, QString()},
        {false, true,
         QStringLiteral("Your preferences will take effect the next time you start the "
                        "application.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ApplyNow);
        // The first round turns syntax printing off in the preferences and the print info, so both
        // are reset; LoadDefaults comes second to pick up the options just stored.
        Preferences()->SetPrinterOptions(O::poSyntaxPrint | O::poUseColor);
        PrintInfo()->LoadDefaults();
        QStringList tabs;
        QString question;
        QString message;
        // Starts as the opposite of the expected value, so a callback that never runs fails the
        // check.
        bool syntaxShown = !c.SyntaxShown;
        // Up to four dialogs are nested here: print, preferences, question and notice. Each inner
        // callback is queued before the click that opens its dialog, since that click returns only
        // when the dialog has closed.
        WhenModalUp("TPrintDlg", [&](QDialog* dlg) {
            WhenModalUp("TPreferencesDlg", [&](QDialog* prefs) {
                // Without a tab widget the loop is skipped and tabs stays empty, so the comparison
                // below fails instead of the test crashing.
                auto* pc = prefs->findChild<QTabWidget*>();
                for (int i = 0; pc && i < pc->count(); ++i)
                    tabs.append(pc->tabText(i));
                // This box belongs to the preferences dialog; the print dialog has one of the same
                // name, read further down.
                Child<QCheckBox>(prefs, "chkSyntaxPrint")->setChecked(false);
                WhenModalUp("TMessageBoxForm", [&](QDialog* box) {
                    for (const QLabel* lbl : box->findChildren<QLabel*>())
                        if (lbl->objectName().startsWith(QLatin1String("Label")))
                            question += lbl->text() + u'\n';
                    // The notice appears only when the preferences are put off, so its callback is
                    // queued only then and none is left waiting in the other round.
                    if (!c.ApplyNow)
                        WhenModalUp("TMessageBoxForm", [&](QDialog* info) {
                            for (const QLabel* lbl : info->findChildren<QLabel*>())
                                if (lbl->objectName().startsWith(QLatin1String("Label")))
                                    message += lbl->text();
                            Click(info, "Button0");
                        });
                    Click(box, c.ApplyNow ? "Button0" : "Button1");
                });
                Click(prefs, "btnOK");
            });
            Click(dlg, "btnPreferences");
            // Read after the preferences have closed but before Cancel: applying now has unticked
            // the box, applying later leaves it ticked.
            syntaxShown = Child<QCheckBox>(dlg, "chkSyntaxPrint")->isChecked();
            Click(dlg, "btnCancel");
        });
        EXPECT_FALSE(TPrintDlg::Execute(nullptr));
        EXPECT_EQ(tabs, QStringList{QStringLiteral("Printing")});
        EXPECT_TRUE(
            question.startsWith(QStringLiteral("Do you want to apply these preferences now?\n\n"
                                               "Click Yes to apply your preferences now.")))
            << question.toStdString();
        EXPECT_EQ(syntaxShown, c.SyntaxShown);
        EXPECT_EQ(message, c.Message);
        // The stored preferences change with either answer, and cancelling the print dialog does
        // not undo them.
        EXPECT_EQ(Preferences()->GetPrinterOptions(), TPrintOptions(O::poUseColor));
        // Applied now, the next print job uses the new options; later, it keeps the old ones.
        EXPECT_EQ(PrintInfo()->GetPrintOptions().testFlag(O::poSyntaxPrint), !c.ApplyNow);
    }
}
