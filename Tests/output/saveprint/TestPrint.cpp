// Printing snippets and categories to PDF files through the print engine, the print options
// and margins in force, and the page-setup conversions.
#include "SavePrintTestDB.h"

#include "CIGuard.h"

#include "DB.UCategory.h"
#include "UColours.h"
#include "UPageSetupDlgMgr.h"
#include "UPreferences.h"
#include "UPrintDocuments.h"
#include "UPrintEngine.h"
#include "UPrintInfo.h"
#include "UPrintMgr.h"
#include "UQuery.h"
#include "URTFDocReader.h"
#include "USearch.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

using namespace saveprinttest;

namespace
{

// The text of a PDF file by pdftotext; a null string when the tool is not installed.
QString PdfText(const QString& fileName, const QStringList& extraArgs = {})
{
    // Null means that the tool is missing. Callers test isNull, so a document without text must
    // not look the same.
    if (!HaveProgram("pdftotext"))
        return {};
    QProcess p;
    // The final "-" sends the text to standard output instead of a file.
    p.start(QStringLiteral("pdftotext"), extraArgs + QStringList{fileName, QStringLiteral("-")});
    // A timeout gives a message and not null, so it fails the text checks and shows up in their
    // output instead of passing for a missing tool.
    if (!p.waitForFinished(60000))
        return QStringLiteral("pdftotext did not finish");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The title pdfinfo reads from the file; a null string without pdfinfo.
QString PdfTitle(const QString& fileName)
{
    if (!HaveProgram("pdfinfo"))
        return {};
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {fileName});
    if (!p.waitForFinished(60000))
        return QStringLiteral("pdfinfo did not finish");
    // The label takes six characters, so "Title:   ByteToHex" gives "ByteToHex" after trimming.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Title:")))
            return line.mid(6).trimmed();
    // Not null for the same reason as above: the tool ran, but the file has no title.
    return QStringLiteral("<no title>");
}

// Sends print jobs to a PDF file instead of a printer, with known margins, options and heading
// colour. The printer factory, the dialog runner and PrintInfo are shared beyond a single test, so
// TearDown resets them.
class PrintTest : public DBTest
{
protected:
    void SetUp() override
    {
        DBTest::SetUp();
        // A main-database heading colour that is not the text colour.
        Preferences()->SetDBHeadingColour(false, clMaroon);
        PrintInfo()->SetPageMargins(TPageMargins(25, 25, 25, 25));
        PrintInfo()->SetPrintOptions(TPrintOption::poSyntaxPrint | TPrintOption::poUseColor);
        // Print jobs become PDF files in the test folder, named after the job.
        TPrintEngine::SetPrinterFactory([this](const QString& jobName) {
            // The lambda uses the fixture through this, so it must be removed before the fixture
            // object is destroyed.
            JobNames.append(jobName);
            // Each job writes to the same path, so a second job in one test replaces the first.
            // The job name goes into the PDF title, where ExpectPdf looks for it.
            auto writer = std::make_unique<QPdfWriter>(PdfPath());
            writer->setTitle(jobName);
            writer->setPageSize(QPageSize(QPageSize::A4));
            return std::unique_ptr<QPagedPaintDevice>(std::move(writer));
        });
    }
    void TearDown() override
    {
        // An empty function takes away the test's factory; printing after this raises EPrintEngine
        // until another one is set.
        TPrintEngine::SetPrinterFactory({});
        TPageSetupDlgMgr::SetDialogRunner({});
        // Reads the preferences, so it comes before the base class takes the settings down.
        PrintInfo()->LoadDefaults();
        DBTest::TearDown();
    }
    QString PdfPath() const { return QDir(fDir.path()).filePath(QStringLiteral("job.pdf")); }
    // Checks the file signature first, which needs no outside tool, then the text and the title.
    // Each expected text must appear unbroken in the extracted text, so choose pieces short enough
    // not to wrap on the page.
    void ExpectPdf(const QStringList& texts, const QString& title)
    {
        QFile f(PdfPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        const QString text = PdfText(PdfPath());
        PELORIN_REQUIRE_TOOL(!text.isNull(), "pdftotext is not installed");
        for (const QString& t : texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << " in " << text.toStdString();
        const QString pdfTitle = PdfTitle(PdfPath());
        PELORIN_REQUIRE_TOOL(!pdfTitle.isNull(), "pdfinfo is not installed");
        EXPECT_EQ(pdfTitle, title);
    }

    // Filled by the printer factory, one name per device asked for; an empty list means that
    // printing never got that far.
    QStringList JobNames;
};

// The formats of the text runs of the printed RTF that hold Word.
QList<QTextCharFormat> FormatsOf(const TRTF& rtf, const QString& word)
{
    // Reads the generated RTF back into a document and walks its fragments, each a stretch of text
    // with one format. A word split between two formats is not found, so search for words that are
    // formatted as a whole. The formats are copies and outlive the document.
    QTextDocument doc;
    TRTFDocReader::Read(rtf.ToBytes(), doc);
    QList<QTextCharFormat> formats;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(word))
                formats.append(it.fragment().charFormat());
    return formats;
}

// Text without a foreground setting counts as black. Colour and weight are the only things
// compared; italics or underlining would still pass.
bool IsPlain(const QTextCharFormat& f)
{
    const bool black =
        !f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().color() == QColor(Qt::black);
    return black && f.fontWeight() <= QFont::Normal;
}

} // namespace

TEST_F(PrintTest, SnippetPrintsToPdfNamedAfterTheView)
{
    // Stops the test on failure, as there would be no file to inspect.
    ASSERT_TRUE(TPrintMgr::Print(SnippetView(QStringLiteral("ByteToHex"))));
    EXPECT_EQ(JobNames, QStringList{QStringLiteral("ByteToHex")});
    ExpectPdf({QStringLiteral("ByteToHex"), QStringLiteral("Snippet Type:"),
               QStringLiteral("Result := HexDigits[B shr 4]"), QStringLiteral("caf\u00e9")},
              QStringLiteral("ByteToHex"));
}

TEST_F(PrintTest, CategoryPrintsAllItsSnippetsWhateverTheSearch)
{
    const IViewPtr hex = CategoryView(QStringLiteral("hex"));
    // A search that shows none of the category's snippets.
    TSnippetList others;
    // Answer belongs to the category consts, so this search hides everything in hex. Printing must
    // still bring out all three hex snippets.
    others.Add(Snippet(QStringLiteral("Answer")));
    ASSERT_TRUE(
        Query()->ApplySearch(TSearchFactory::CreateSearch(
                                 TSearchFilterFactory::CreateManualSelectionSearchFilter(others)),
                             false));
    EXPECT_TRUE(TPrintMgr::CanPrint(hex));
    ASSERT_TRUE(TPrintMgr::Print(hex));
    ExpectPdf({QStringLiteral("Hex Utilities"), QStringLiteral("ByteToHex"),
               QStringLiteral("HexDigits"), QStringLiteral("Twice")},
              QStringLiteral("Hex Utilities"));
}

TEST_F(PrintTest, WhatCanBePrinted)
{
    // Even a freeform snippet can be printed, whereas a category needs at least one snippet.
    EXPECT_TRUE(TPrintMgr::CanPrint(SnippetView(QStringLiteral("Note"), true)));
    EXPECT_FALSE(TPrintMgr::CanPrint(CategoryView(QStringLiteral("empty"))));
    EXPECT_FALSE(TPrintMgr::CanPrint(TViewFactory::CreateStartPageView()));
    // Print requires a view that CanPrint accepts. The assertion comes before a device is
    // requested, as the empty JobNames shows.
    EXPECT_THROW(TPrintMgr::Print(CategoryView(QStringLiteral("empty"))), EAssertionFailed);
    EXPECT_THROW(TPrintMgr::Print(nullptr), EAssertionFailed);
    EXPECT_TRUE(JobNames.isEmpty());
}

TEST_F(PrintTest, NoPrinterOrNoRoomPrintsNothing)
{
    // A factory that returns no device makes Print return false, while having no factory at all
    // raises an exception.
    TPrintEngine::SetPrinterFactory([](const QString&) { return nullptr; });
    EXPECT_FALSE(TPrintMgr::Print(SnippetView(QStringLiteral("ByteToHex"))));
    TPrintEngine::SetPrinterFactory({});
    EXPECT_THROW(TPrintMgr::Print(SnippetView(QStringLiteral("ByteToHex"))), EPrintEngine);

    // Margins wider than A4.
    PrintInfo()->SetPageMargins(TPageMargins(150, 10, 150, 10));
    // This writer is handed straight to the engine, past the factory. Left and right margins of
    // 150 mm add up to 300, more than the 210 mm width of A4, so no printable area is left.
    QPdfWriter writer(PdfPath());
    TPrintEngine engine;
    // The name an engine has until it is given another.
    EXPECT_EQ(engine.JobName(), QStringLiteral("Pelorin document"));
    EXPECT_THROW(engine.Print(QByteArray("{\\rtf1 x}"), writer), EPrintEngine);

    // A file that cannot be written.
    PrintInfo()->SetPageMargins(TPageMargins(25, 25, 25, 25));
    // Usable margins were put back first, so the missing folder is the only reason for this error.
    QPdfWriter unwritable(QDir(fDir.path()).filePath(QStringLiteral("no/such/folder/x.pdf")));
    EXPECT_THROW(engine.Print(QByteArray("{\\rtf1 x}"), unwritable), EPrintEngine);
}

TEST_F(PrintTest, LongDocumentRunsOverSeveralPages)
{
    // Builds 200 short paragraphs, enough to need more than one page.
    QByteArray rtf("{\\rtf1\\ansi ");
    for (int i = 1; i <= 200; ++i)
        rtf += "Line " + QByteArray::number(i) + "\\par ";
    rtf += "}";
    {
        // The inner scope destroys the writer, and so releases the file, before pdftotext opens
        // it.
        QPdfWriter writer(PdfPath());
        TPrintEngine().Print(rtf, writer);
    }
    const QString text = PdfText(PdfPath());
    PELORIN_REQUIRE_TOOL(!text.isNull(), "pdftotext is not installed");
    EXPECT_TRUE(text.contains(QStringLiteral("Line 1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Line 200")));
    // pdftotext ends each page with a form feed, so two of them mean at least two pages.
    EXPECT_GE(text.count(u'\f'), 2) << "pages";
    // Nothing is lost or printed twice at a page break.
    for (int i = 1; i <= 200; ++i)
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("Line ") + QString::number(i) +
                                                QStringLiteral("\\b"))),
                  1)
            << i;
}

TEST_F(PrintTest, OptionsDecideColourAndHighlighting)
{
    const TSnippet* snippet = Snippet(QStringLiteral("ByteToHex"));
    // The lambdas generate the document anew on each call, so they see the print options set just
    // before.
    const auto sourceFormats = [snippet] {
        return FormatsOf(TSnippetPrintDocument(snippet).Generate(), QStringLiteral("function"));
    };
    const auto headingFormats = [snippet] {
        // The name also occurs in the source code, so the runs found are not limited to the
        // heading.
        return FormatsOf(TSnippetPrintDocument(snippet).Generate(), QStringLiteral("ByteToHex"));
    };
    // True for an empty list as well, which is why the test first asserts that the source formats
    // are not empty.
    const auto allPlain = [](const QList<QTextCharFormat>& formats) {
        return std::all_of(formats.begin(), formats.end(), IsPlain);
    };
    // False for an empty list. Only an explicit foreground other than black counts as colour.
    const auto anyColour = [](const QList<QTextCharFormat>& formats) {
        return std::any_of(formats.begin(), formats.end(), [](const QTextCharFormat& f) {
            return f.hasProperty(QTextFormat::ForegroundBrush) &&
                   f.foreground().color() != QColor(Qt::black);
        });
    };

    ASSERT_FALSE(sourceFormats().isEmpty());
    EXPECT_FALSE(allPlain(sourceFormats())); // the keyword is highlighted
    EXPECT_TRUE(anyColour(headingFormats()));

    // Highlighting without colour: neither the source nor the heading may be coloured. Bold is not
    // checked here, since syntax printing may still use it.
    PrintInfo()->SetPrintOptions(TPrintOption::poSyntaxPrint);
    EXPECT_FALSE(anyColour(sourceFormats()));
    EXPECT_FALSE(anyColour(headingFormats()));

    // Colour without highlighting: the source has to come out black and in normal weight.
    PrintInfo()->SetPrintOptions(TPrintOption::poUseColor);
    EXPECT_TRUE(allPlain(sourceFormats()));

    // A snippet that does not ask for highlighting is plain whatever the options.
    PrintInfo()->SetPrintOptions(TPrintOption::poSyntaxPrint | TPrintOption::poUseColor);
    // MyPlain is defined with its highlighting flag off, and that flag wins although both options
    // are set again.
    EXPECT_TRUE(allPlain(
        FormatsOf(TSnippetPrintDocument(Snippet(QStringLiteral("MyPlain"), true)).Generate(),
                  QStringLiteral("procedure"))));

    const auto catHeading = [] {
        return FormatsOf(TCategoryPrintDocument(Category(QStringLiteral("hex"))).Generate(),
                         QStringLiteral("Hex Utilities"));
    };
    // The colour option governs category headings in the same way; it is still on from the step
    // before.
    EXPECT_TRUE(anyColour(catHeading()));
    PrintInfo()->SetPrintOptions(TPrintOption::poSyntaxPrint);
    EXPECT_FALSE(anyColour(catHeading()));
}

TEST_F(PrintTest, PrintInfoStartsFromThePreferences)
{
    // Four different margins would reveal any two sides being swapped.
    Preferences()->SetPrinterOptions(TPrintOption::poUseColor);
    Preferences()->SetPrinterPageMargins(TPageMargins(10, 20, 30, 40));
    // Preferences reach PrintInfo only through this call; the fixture's values were in force until
    // now.
    PrintInfo()->LoadDefaults();
    EXPECT_EQ(PrintInfo()->GetPrintOptions(), TPrintOptions(TPrintOption::poUseColor));
    EXPECT_EQ(PrintInfo()->GetPageMargins(), TPageMargins(10, 20, 30, 40));
    // Changes last for the run and do not reach the preferences.
    PrintInfo()->SetPageMargins(TPageMargins(1, 2, 3, 4));
    EXPECT_EQ(Preferences()->GetPrinterPageMargins(), TPageMargins(10, 20, 30, 40));
}

TEST_F(PrintTest, PageSetupShowsMarginsInTheUsersUnits)
{
    using U = TMeasurementUnits;
    // Inches are passed to the dialog in thousandths: 25 / 25.4 * 1000 = 984.25, rounded to 984.
    // Millimetres are passed in hundredths, so 25 becomes 2500.
    EXPECT_EQ(TPageSetupDlgMgr::MMToDlgUnits(25, U::muInches), 984);
    EXPECT_EQ(TPageSetupDlgMgr::MMToDlgUnits(25, U::muMillimeters), 2500);
    // The way back does not restore the rounding: 984 thousandths of an inch are 24.9936 mm, not
    // 25.
    EXPECT_NEAR(TPageSetupDlgMgr::DlgUnitsToMM(984, U::muInches), 24.9936, 1e-9);
    EXPECT_DOUBLE_EQ(TPageSetupDlgMgr::DlgUnitsToMM(2500, U::muMillimeters), 25.0);
    // 7 is not one of the units, and both directions must refuse it instead of falling back to a
    // default.
    EXPECT_THROW(TPageSetupDlgMgr::MMToDlgUnits(25, static_cast<U>(7)), EBug);
    EXPECT_THROW(TPageSetupDlgMgr::DlgUnitsToMM(25, static_cast<U>(7)), EBug);

    TPageSetupDlgParams shown;
    bool ok = true;
    // Stands in for the dialog: it records what would be shown and answers with ok. Both locals
    // are captured by reference, so changing ok later changes the answer, and the runner must not
    // be called once the test body has ended.
    TPageSetupDlgMgr::SetDialogRunner([&](TPageSetupDlgParams& params) {
        shown = params;
        return ok;
    });
    Preferences()->SetMeasurementUnits(U::muInches);
    ASSERT_TRUE(TPageSetupDlgMgr::Execute());
    EXPECT_EQ(shown.Left, 984);
    EXPECT_EQ(shown.HelpKeyword, QStringLiteral("PageSetupDlg"));
    EXPECT_FALSE(shown.PrinterButtonEnabled);
    // Accepting writes the margins back even though nothing was edited, so the rounded value
    // replaces the 25 set by the fixture.
    EXPECT_NEAR(PrintInfo()->GetPageMargins().Left, 24.9936, 1e-9);

    ok = false;
    // The accepted run changed the margins, so they are set again to give a clean 25 to compare
    // with.
    PrintInfo()->SetPageMargins(TPageMargins(25, 25, 25, 25));
    Preferences()->SetMeasurementUnits(U::muMillimeters);
    EXPECT_FALSE(TPageSetupDlgMgr::Execute());
    // The cancelled dialog was still shown the converted values, but the margins in PrintInfo stay
    // as they were.
    EXPECT_EQ(shown.Top, 2500);
    EXPECT_EQ(PrintInfo()->GetPageMargins(), TPageMargins(25, 25, 25, 25));
}
