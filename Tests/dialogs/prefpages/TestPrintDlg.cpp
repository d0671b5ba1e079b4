// The print dialog driven as a user drives it: the printers listed with the default one marked,
// the print options and the printer chosen on OK and kept on Cancel, and a print job through
// the dialog onto a printer that prints to a PDF file.
#include "../../output/saveprint/SavePrintTestDB.h"

#include "CIGuard.h"
#include "FmPrintDlg.h"
#include "ModalDialogs.h"
#include "UPageSetupDialogEx.h"
#include "UPrintEngine.h"
#include "UPrintInfo.h"
#include "UPrintMgr.h"
#include "UPrinterFactory.h"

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

template <typename T> T* Child(QWidget* dlg, const char* name)
{
    auto* w = dlg->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void Click(QWidget* dlg, const char* name)
{
    auto* btn = Child<QPushButton>(dlg, name);
    ASSERT_NE(btn, nullptr);
    QTest::mouseClick(btn, Qt::LeftButton);
}

QStringList Items(QComboBox* cb)
{
    QStringList items;
    for (int i = 0; i < cb->count(); ++i)
        items.append(cb->itemText(i));
    return items;
}

using O = TPrintOption;

class PrintDlgTest : public DBTest
{
protected:
    void SetUp() override
    {
        DBTest::SetUp();
        TPrinterService::SetCurrentPrinterName(QString());
        TPrinterService::SetSource([this] { return Printers; });
        PrintInfo()->SetPrintOptions(O::poSyntaxPrint | O::poUseColor);
    }
    void TearDown() override
    {
        TPrinterService::SetSource({});
        TPrinterService::SetCurrentPrinterName(QString());
        TPrintEngine::SetPrinterFactory({});
        TPageSetupDlgMgr::SetDialogRunner({});
        PrintInfo()->LoadDefaults();
        DBTest::TearDown();
    }
    QString PdfPath() const { return QDir(fDir.path()).filePath(QStringLiteral("job.pdf")); }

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
            const auto isDefault = [cb](int i) {
                return cb->itemData(i, Qt::UserRole + 1).toBool();
            };
            EXPECT_TRUE(isDefault(0));
            EXPECT_FALSE(isDefault(1));
            EXPECT_FALSE(isDefault(2));
            EXPECT_NE(cb->itemIcon(0).cacheKey(), cb->itemIcon(1).cacheKey());
            EXPECT_EQ(cb->itemIcon(1).cacheKey(), cb->itemIcon(2).cacheKey());
            EXPECT_TRUE(Child<QCheckBox>(dlg, "chkSyntaxPrint")->isChecked());
            EXPECT_TRUE(Child<QCheckBox>(dlg, "chkUseColor")->isChecked());
            // The preferences button sits at the left, level with OK.
            auto* prefs = Child<QPushButton>(dlg, "btnPreferences");
            auto* ok = Child<QPushButton>(dlg, "btnOK");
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
    const TCase cases[] = {
        {false, false, TPrintOptions()},
        {true, false, TPrintOptions(O::poSyntaxPrint)},
        {false, true, TPrintOptions(O::poUseColor)},
        {true, true, O::poSyntaxPrint | O::poUseColor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Syntax << c.Colour);
        PrintInfo()->SetPrintOptions(O::poSyntaxPrint | O::poUseColor);
        TPrinterService::SetCurrentPrinterName(QString());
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
    Printers = {};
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
    InstallPageSetupDlg();
    bool setupShown = false;
    WhenModalUp("TPrintDlg", [&](QDialog* dlg) {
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
    TPrintEngine::SetPrinterFactory([&](const QString& jobName) {
        std::unique_ptr<QPrinter> printer = NewJobPrinter(jobName);
        jobPrinter = TPrinterService::CurrentPrinterName();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(PdfPath());
        return std::unique_ptr<QPagedPaintDevice>(std::move(printer));
    });
    WhenModalUp("TPrintDlg", [&](QDialog* dlg) {
        Child<QComboBox>(dlg, "cbPrinters")->setCurrentIndex(1);
        Child<QCheckBox>(dlg, "chkSyntaxPrint")->setChecked(false);
        Click(dlg, "btnOK");
    });
    ASSERT_TRUE(TPrintDlg::Execute(nullptr));
    ASSERT_TRUE(TPrintMgr::Print(SnippetView(QStringLiteral("ByteToHex"))));
    EXPECT_EQ(jobPrinter, QStringLiteral("Print to PDF"));

    PELORIN_REQUIRE_TOOL(HaveProgram("pdftotext"), "pdftotext is not installed");
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), PdfPath(), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("ByteToHex"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("HexDigits"))) << text.toStdString();
}
