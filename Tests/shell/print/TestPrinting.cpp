// Printing snippets and categories on a real printer that prints to a PDF file, read back with
// the poppler tools: page size, title, where the text lies, colour and highlighting.
#include "../../output/saveprint/SavePrintTestDB.h"

#include "CIGuard.h"
#include "ModalDriver.h"

#include "UColours.h"
#include "UPreferences.h"
#include "UPrintEngine.h"
#include "UPrintInfo.h"
#include "UPrintMgr.h"
#include "UPrinterFactory.h"
#include "UQuery.h"
#include "USearch.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace saveprinttest;

namespace
{

// What a poppler tool writes for Args; a null string when the tool is missing.
QString Poppler(const char* tool, const QStringList& args)
{
    // Callers test the result with isNull() to tell a missing tool from one that ran.
    if (!HaveProgram(tool))
        return {};
    QProcess p;
    p.start(QString::fromLatin1(tool), args);
    // A tool that hangs gives a text that is not null, so the test fails on its content and is not
    // taken for a missing tool.
    if (!p.waitForFinished(60000))
        return QStringLiteral("%1 did not finish").arg(QString::fromLatin1(tool));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The value of a "Name: value" line of pdfinfo.
QString InfoField(const QString& info, const QString& name)
{
    // The colon is part of the match, so a longer field name with the same start does not fit.
    // "Title:   ByteToHex" gives "ByteToHex", and an absent field gives "<no Title>", which then
    // shows up in the failed comparison.
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(name + u':'))
            return line.mid(name.size() + 1).trimmed();
    return QStringLiteral("<no %1>").arg(name);
}

// The box round every word on the first page, in points from the page's top left.
QRectF TextBounds(const QString& bbox)
{
    // The four captures are the left, top, right and bottom of one word as pdftotext -bbox writes
    // them.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)")re"));
    QRectF bounds;
    const QString firstPage = bbox.section(QStringLiteral("</page>"), 0, 0);
    for (auto it = word.globalMatch(firstPage); it.hasNext();) {
        const auto m = it.next();
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        bounds = bounds.isNull() ? box : bounds.united(box);
    }
    // A page without words gives a null rectangle, which the caller must rule out before it
    // compares edges.
    return bounds;
}

// A point is 1/72 inch and an inch 25.4 mm, so a 25 mm margin is 70.87 points.
constexpr double cPointsPerMM = 72.0 / 25.4;

class PrintingTest : public DBTest
{
protected:
    void SetUp() override
    {
        DBTest::SetUp();
        // Fixes a heading colour that is clearly not a grey, so a page printed in colour but
        // without highlighting still has coloured pixels to find.
        Preferences()->SetDBHeadingColour(false, clMaroon);
        PrintInfo()->SetPageMargins(TPageMargins(25, 25, 25, 25));
        PrintInfo()->SetPrintOptions(TPrintOption::poSyntaxPrint | TPrintOption::poUseColor);
        // The factory reads Paper and the path when a job starts, not here, so a test can change
        // Paper between jobs.
        TPrintEngine::SetPrinterFactory([this](const QString& jobName) {
            std::unique_ptr<QPrinter> printer = NewJobPrinter(jobName);
            // The .pdf ending makes QPrinter write a PDF file instead of sending the job to a
            // device.
            printer->setOutputFileName(PdfPath());
            printer->setPageSize(Paper);
            return std::unique_ptr<QPagedPaintDevice>(std::move(printer));
        });
    }
    void TearDown() override
    {
        // The installed factory holds a pointer to this fixture, so it must be removed before the
        // fixture is destroyed.
        TPrintEngine::SetPrinterFactory({});
        PrintInfo()->LoadDefaults();
        DBTest::TearDown();
    }
    // Each job of a test writes to this same path, so its result has to be read before the next
    // Print.
    QString PdfPath() const { return QDir(fDir.path()).filePath(QStringLiteral("job.pdf")); }
    QString Info() const { return Poppler("pdfinfo", {PdfPath()}); }
    QString Text() const
    {
        // -layout keeps the words placed as on the page, and the final "-" sends the text to
        // standard output, where Poppler reads it.
        return Poppler("pdftotext", {QStringLiteral("-layout"), PdfPath(), QStringLiteral("-")});
    }

    // The first page at 40 dots an inch.
    QImage FirstPage() const
    {
        // With -singlefile, pdftoppm adds just ".png" to the stem and no page number, which is the
        // name loaded below. If nothing was written the image is null.
        const QString stem = QDir(fDir.path()).filePath(QStringLiteral("page"));
        Poppler("pdftoppm",
                {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                 QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                 QStringLiteral("-singlefile"), QStringLiteral("-png"), PdfPath(), stem});
        return QImage(stem + QStringLiteral(".png"));
    }

    QPageSize Paper = QPageSize(QPageSize::A4);
};

// Pixels whose colour is clearly not a grey.
int ColouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // A grey has equal channels, so the gap between the largest and smallest measures
            // colour. (120, 120, 120) gives 0 and (128, 0, 0) gives 128, which counts. A faint
            // tint such as (255, 230, 220) gives 35 and does not.
            const QColor c = image.pixelColor(x, y);
            if (qMax(qMax(c.red(), c.green()), c.blue()) -
                    qMin(qMin(c.red(), c.green()), c.blue()) >
                40)
                ++count;
        }
    return count;
}

} // namespace

TEST_F(PrintingTest, MarginsAndPaperOfThePrinterAreInForce)
{
    struct TCase
    {
        QPageSize::PageSizeId Paper;
        TPageMargins Margins;
        QString PdfPageSize;
    };
    // The Letter row has four different margins, given as left, top, right and bottom, so two
    // sides swapped on the way to the printer would show.
    const TCase cases[] = {
        {QPageSize::A4, TPageMargins(25, 25, 25, 25), QStringLiteral("595 x 842 pts (A4)")},
        {QPageSize::Letter, TPageMargins(10, 40, 60, 20), QStringLiteral("612 x 792 pts (letter)")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.PdfPageSize.toStdString());
        Paper = QPageSize(c.Paper);
        PrintInfo()->SetPageMargins(c.Margins);
        ASSERT_TRUE(TPrintMgr::Print(SnippetView(QStringLiteral("ByteToHex"))));

        const QString info = Info();
        PELORIN_REQUIRE_TOOL(!info.isNull(), "pdfinfo is not installed");
        EXPECT_EQ(InfoField(info, QStringLiteral("Page size")), c.PdfPageSize);
        EXPECT_EQ(InfoField(info, QStringLiteral("Title")), QStringLiteral("ByteToHex"));

        const QRectF text = TextBounds(
            Poppler("pdftotext", {QStringLiteral("-bbox"), PdfPath(), QStringLiteral("-")}));
        ASSERT_FALSE(text.isNull());
        const QSizeF page = QPageSize(c.Paper).size(QPageSize::Point);
        // The heading starts at the left and top margins: its glyphs a little inside the line.
        EXPECT_NEAR(text.left(), c.Margins.Left * cPointsPerMM, 3.0);
        EXPECT_NEAR(text.top(), c.Margins.Top * cPointsPerMM, 6.0);
        // Tightens the upper edge. For 25 mm the check above accepts 64.9 to 76.9 points, and this
        // one raises the lower limit to 70.4, so the text may start a little below the margin but
        // not above it.
        EXPECT_GE(text.top(), c.Margins.Top * cPointsPerMM - 0.5);
        // On A4 with 25 mm the limit is 595 - 70.87 + 0.5 = 524.6 points. On Letter with 60 mm it
        // is 612 - 170.08 + 0.5 = 442.4.
        EXPECT_LE(text.right(), page.width() - c.Margins.Right * cPointsPerMM + 0.5);

        const QString layout = Text();
        EXPECT_TRUE(layout.contains(QStringLiteral("Result := HexDigits[B shr 4]")))
            << layout.toStdString();
    }
}

TEST_F(PrintingTest, HiddenCategoryStillPrintsAllItsSnippets)
{
    // The search is narrowed to the snippet Answer, which does not belong to the hex category, so
    // a print that followed the search result would leave the category's snippets out.
    TSnippetList others;
    others.Add(Snippet(QStringLiteral("Answer")));
    ASSERT_TRUE(
        Query()->ApplySearch(TSearchFactory::CreateSearch(
                                 TSearchFilterFactory::CreateManualSelectionSearchFilter(others)),
                             false));
    ASSERT_TRUE(TPrintMgr::Print(CategoryView(QStringLiteral("hex"))));
    const QString info = Info();
    PELORIN_REQUIRE_TOOL(!info.isNull(), "pdfinfo is not installed");
    EXPECT_EQ(InfoField(info, QStringLiteral("Title")), QStringLiteral("Hex Utilities"));
    const QString text = Text();
    for (const char* name : {"Hex Utilities", "ByteToHex", "HexDigits", "Twice"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(name)))
            << name << " in " << text.toStdString();
    // Answer is the one snippet the search found, so its absence shows that the category, not the
    // search, decides what is printed.
    EXPECT_FALSE(text.contains(QStringLiteral("Answer")));
}

TEST_F(PrintingTest, ColourAndSyntaxOptionsReachThePaper)
{
    struct TCase
    {
        TPrintOptions Options;
        bool Coloured;
        bool BoldSource;
    };
    using O = TPrintOption;
    // The four combinations of the two options show that they work apart: colour follows
    // poUseColor alone, and bold keywords follow poSyntaxPrint alone.
    const TCase cases[] = {
        {O::poSyntaxPrint | O::poUseColor, true, true},
        {TPrintOptions(O::poSyntaxPrint), false, true},
        {TPrintOptions(O::poUseColor), true, false},
        {TPrintOptions(), false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Options.toInt());
        PrintInfo()->SetPrintOptions(c.Options);
        ASSERT_TRUE(TPrintMgr::Print(SnippetView(QStringLiteral("ByteToHex"))));
        const QString fonts = Poppler("pdffonts", {PdfPath()});
        PELORIN_REQUIRE_TOOL(!fonts.isNull(), "pdffonts is not installed");
        const QImage page = FirstPage();
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(ColouredPixels(page) > 0, c.Coloured);
        // Keywords of highlighted source are the only bold text in the fixed-pitch font.
        static const QRegularExpression boldMono(QStringLiteral("(Mono|Cour)[\\w-]*Bold"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // pdffonts lists the fonts used in the file. A name like "DejaVuSansMono-Bold" matches,
        // while "DejaVuSans-Bold", which a heading could use, does not.
        EXPECT_EQ(fonts.contains(boldMono), c.BoldSource) << fonts.toStdString();
    }
}

TEST_F(PrintingTest, ProgramAsksForThePrinterAndCancelPrintsNothing)
{
    // Replaces the fixture's PDF factory with the program's own, which asks through a print
    // dialog. TearDown clears whichever factory is installed.
    InstallPrinterFactory();
    QString shown;
    WhenModal([&](QWidget* dlg) {
        shown = dlg->objectName();
        // The driver gets a plain QWidget, which has no reject(), so the slot is called by name.
        QMetaObject::invokeMethod(dlg, "reject");
    });
    EXPECT_FALSE(TPrintMgr::Print(SnippetView(QStringLiteral("ByteToHex"))));
    EXPECT_EQ(shown, QStringLiteral("PrintDialog"));
    EXPECT_FALSE(QFile::exists(PdfPath()));
}
