// Snippet ID list files as selection files use them.

#include "ExchangeTestHelpers.h"
#include "USnippetIDListIOHandler.h"

using namespace exchangetest;

namespace
{
// The arrows are outside ASCII, so the bytes in the file depend on its encoding: in UTF-8, U+25BA
// is E2 96 BA, the bytes spelled out in the wrong-version case of BadFilesGiveTheirErrors.
const QString cWatermark = QStringLiteral("\u25BA Pelorin Selections v1 \u25C4");

// A new fixture is made for each test, so each has a temporary folder of its own, removed with its
// content when fTmp is destroyed.
class SelectionFileTest : public ::testing::Test
{
protected:
    // Only joins the path and creates nothing, so a test can also name a file that does not exist.
    QString File(const QString& name = QStringLiteral("sel.plsel")) const
    {
        return QDir(fTmp.path()).filePath(name);
    }
    // The reader's error for a file of Content (UTF-8 with preamble unless told otherwise).
    QString ReadError(const QByteArray& content, bool preamble = true) const
    {
        WriteTestFile(File(), (preamble ? Utf8Bom() : QByteArray()) + content);
        try {
            // Just the reader's own exception type is caught. Anything else escapes and fails the
            // test, so a matching message also proves the type.
            TSnippetIDListFileReader(cWatermark).ReadFile(File());
        } catch (const ESnippetIDListFileReader& e) {
            return e.Message();
        }
        // Real words rather than an empty string, so a file accepted by mistake shows up plainly
        // in the failed comparison.
        return QStringLiteral("<no error>");
    }

    QTemporaryDir fTmp;
};

// Holds no preamble: tests that write a file themselves put Utf8Bom() in front, while ReadError
// adds it on request.
QByteArray Header()
{
    return cWatermark.toUtf8() + "\r\n";
}
} // namespace

TEST_F(SelectionFileTest, WritesExactBytesAndReadsThemBack)
{
    auto ids = std::make_shared<TSnippetIDList>();
    // Out of alphabetical order, so a writer or reader that sorted the list would fail below.
    ids->Add(TSnippetID("Zed", false));
    ids->Add(TSnippetID("Alpha", true));
    TSnippetIDListFileWriter(cWatermark).WriteFile(File(), ids);

    // One line per ID: the name, a tab, 1 for a user-defined snippet or 0 for a main one, then CR
    // LF, after the last line too.
    EXPECT_EQ(ReadTestFile(File()), Utf8Bom() + Header() + "Zed\t0\r\nAlpha\t1\r\n");

    const ISnippetIDListPtr read = TSnippetIDListFileReader(cWatermark).ReadFile(File());
    ASSERT_EQ(read->Count(), 2);
    EXPECT_EQ(read->GetItem(0).Name(), "Zed");
    EXPECT_FALSE(read->GetItem(0).UserDefined());
    EXPECT_EQ(read->GetItem(1).Name(), "Alpha");
    EXPECT_TRUE(read->GetItem(1).UserDefined());
}

TEST_F(SelectionFileTest, ReadsTrimmedLinesAndSkipsBlankOnes)
{
    // Spaces before the watermark and around name and digit, blank lines, and no line end after
    // the last ID must not change what is read.
    WriteTestFile(File(), Utf8Bom() + "  " + Header() + "\r\n  One \t 1 \r\n\r\nTwo\t0");
    const ISnippetIDListPtr read = TSnippetIDListFileReader(cWatermark).ReadFile(File());
    ASSERT_EQ(read->Count(), 2);
    EXPECT_EQ(read->GetItem(0).Name(), "One");
    EXPECT_TRUE(read->GetItem(0).UserDefined());
    EXPECT_EQ(read->GetItem(1).Name(), "Two");
}

TEST_F(SelectionFileTest, BadFilesGiveTheirErrors)
{
    const QString invalid = QStringLiteral("Invalid snippet ID list file format");
    const struct
    {
        QByteArray content;
        // Lines end at CR LF only. A lone CR or LF stays inside its line, so "A\nB\t0" is quoted
        // whole and refused for its name, not read as two lines.
        QString message;
    } cases[] = {
        {"\xE2\x96\xBA Pelorin Selections v2 \xE2\x97\x84\r\nA\t0\r\n", invalid},
        {"> Pelorin Selections v1 <\r\nA\t0\r\n", invalid},
        {Header(), invalid}, // the watermark alone
        {"", invalid},
        {Header() + "A\t2\r\n", "Unknown snippet database specifier on line\r\n\r\n\"A\t2\""},
        {Header() + "A\tuser\r\n", "Unknown snippet database specifier on line\r\n\r\n\"A\tuser\""},
        {Header() + "A\t-0x1\r\n", "Unknown snippet database specifier on line\r\n\r\n\"A\t-0x1\""},
        {Header() + "B\t1\r\nA\r\n", "Snippet database specifier missing on line\r\n\r\n\"A\""},
        {Header() + "A\nB\t0\r\n", "Line break in snippet name on line\r\n\r\n\"A\nB\t0\""},
        {Header() + "A\rB\t1\r\n", "Line break in snippet name on line\r\n\r\n\"A\rB\t1\""},
    };
    // The preamble is added here, so the empty case is a file of those bytes alone and must fail
    // for its format, not its preamble.
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(c.content), c.message) << c.content.toStdString();
}

TEST_F(SelectionFileTest, FileWithoutPreambleFailsWithTheReadersMessage)
{
    const QString message = ReadError(Header() + "A\t0\r\n", false);
    EXPECT_TRUE(message.startsWith("Preamble of file")) << message.toStdString();
}

TEST_F(SelectionFileTest, MissingFileIsAReaderError)
{
    EXPECT_THROW(TSnippetIDListFileReader(cWatermark).ReadFile(File("none.plsel")),
                 ESnippetIDListFileReader);
}

TEST_F(SelectionFileTest, EmptyListIsWrittenButRefusedOnReading)
{
    // The rule is one-sided: the writer takes an empty list and leaves the bare watermark, which
    // the reader refuses.
    TSnippetIDListFileWriter(cWatermark).WriteFile(File(), std::make_shared<TSnippetIDList>());
    EXPECT_EQ(ReadTestFile(File()), Utf8Bom() + Header());
    EXPECT_THROW(TSnippetIDListFileReader(cWatermark).ReadFile(File()), ESnippetIDListFileReader);
}

TEST_F(SelectionFileTest, NameThatWouldBreakTheFileIsRefusedAndTheOldFileKept)
{
    auto good = std::make_shared<TSnippetIDList>();
    good->Add(TSnippetID("Good", true));
    TSnippetIDListFileWriter(cWatermark).WriteFile(File(), good);
    const QByteArray before = ReadTestFile(File());

    // These names would not read back as written: a tab ends the name, CR LF ends the line, and a
    // leading space is trimmed off.
    for (const QString& bad : {QStringLiteral("Tab\tName"), QStringLiteral("Two\r\nLines"),
                               QStringLiteral(" Padded"), QString()}) {
        auto ids = std::make_shared<TSnippetIDList>();
        // The sound ID comes first, so a writer that checked names while writing would have
        // replaced the old file before meeting the bad one.
        ids->Add(TSnippetID("Fine", false));
        ids->Add(TSnippetID(bad, false));
        EXPECT_THROW(TSnippetIDListFileWriter(cWatermark).WriteFile(File(), ids),
                     ESnippetIDListFileWriter);
        EXPECT_EQ(ReadTestFile(File()), before);
    }
}

TEST_F(SelectionFileTest, WriteToMissingFolderIsAWriterError)
{
    EXPECT_THROW(TSnippetIDListFileWriter(cWatermark)
                     .WriteFile(File("no/such/dir/sel.plsel"), std::make_shared<TSnippetIDList>()),
                 ESnippetIDListFileWriter);
}

TEST_F(SelectionFileTest, NamesAreOnlyIDsNeverPaths)
{
    WriteTestFile(File(), Utf8Bom() + Header() + "../../escaped\t1\r\n/tmp/abs\t0\r\n");
    // Listed after the selection file is written, so a difference later could only come from
    // reading it.
    const QStringList before = QDir(fTmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const ISnippetIDListPtr read = TSnippetIDListFileReader(cWatermark).ReadFile(File());
    ASSERT_EQ(read->Count(), 2);
    EXPECT_EQ(read->GetItem(0).Name(), "../../escaped");
    EXPECT_EQ(QDir(fTmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // This path lies outside the temporary folder, where the listing above would not show it.
    EXPECT_FALSE(QFileInfo::exists(QDir(fTmp.path()).filePath("../../escaped")));
}
