// Saving generated source: the file types and their encodings, the dialog's checks, and the
// bytes written for every type and encoding.
#include "SavePrintTestDB.h"

#include "DB.USnippet.h"
#include "UFileDlgHooks.h"
#include "UPreferences.h"
#include "USaveSnippetMgr.h"
#include "USaveUnitMgr.h"
#include "USourceGen.h"
#include "XmlLint.h"

#include <QDir>
#include <QFile>

using namespace saveprinttest;

namespace
{

// Drives the saving of generated source from a view or snippet list down to the bytes on disk,
// with a lambda in place of the file dialog. A test installs the lambda with SetDialogRunner,
// calls Execute on the snippet or unit manager, then checks the file, the questions and the
// errors. The lambda gets the parameters the manager prepared, edits name, filter and encoding in
// place, and its result tells the manager to go on or stop. The runner is static and stays until
// replaced, so the fixture clears it after each test. The first three tests need neither dialog
// nor fixture.
const TSourceFileType cTypes[] = {TSourceFileType::sfText, TSourceFileType::sfPascal,
                                  TSourceFileType::sfHTML, TSourceFileType::sfRTF};

// A manager whose output can be asked for directly.
class TTestSnippetMgr : public TSaveSnippetMgr
{
public:
    explicit TTestSnippetMgr(const IViewPtr& view) : TSaveSnippetMgr(view) {}
};

class SaveSourceTest : public DBTest
{
protected:
    void SetUp() override
    {
        DBTest::SetUp();
        // Fixed here because the dialog test expects these values back: Pascal as default type,
        // for instance, must arrive as filter index 2.
        Preferences()->SetSourceCommentStyle(TCommentStyle::csAfter);
        Preferences()->SetTruncateSourceComments(false);
        Preferences()->SetSourceSyntaxHilited(true);
        Preferences()->SetSourceDefaultFileType(TSourceFileType::sfPascal);
    }
    void TearDown() override
    {
        // The installed lambda captures this fixture or a test's locals, so it must be gone before
        // they are destroyed or another test runs.
        TSaveSourceMgr::SetDialogRunner({});
        DBTest::TearDown();
    }

    // Installs a dialog that chooses Name with the filter of FileType and Encoding, asking the
    // manager whether it may close like the real one does.
    void ChooseOnOK(const QString& name, TSourceFileType fileType, TEncodingType encoding)
    {
        // Name, type and encoding are captured by value because the lambda runs after ChooseOnOK
        // has returned. Shown is copied before the edits below, so it holds what the manager
        // proposed, not what was chosen.
        TSaveSourceMgr::SetDialogRunner([=, this](TSaveSourceDlgParams& params) {
            Shown = params;
            // Filter indexes count from 1 and the enum from 0, so the cast works only while the
            // enum follows the order of the filter string: sfPascal gives 2, sfHTML gives 3.
            params.FilterIndex = int(fileType) + 1;
            params.FileName = name;
            params.SelectedEncoding = encoding;
            // A manager that sets no CanClose is taken to agree. When CanClose refuses, the result
            // is the same false as for a cancelled dialog, so Execute must write nothing.
            return !params.CanClose || params.CanClose(UI, name, params.FilterIndex);
        });
    }
    QString Path(const QString& name) const { return QDir(fDir.path()).filePath(name); }

    // Stands in for message boxes: it answers questions with Answer and records the questions,
    // errors and previews it was given.
    TFakeDlgUI UI;
    TSaveSourceDlgParams Shown;
};

} // namespace

TEST(SourceFileInfo, FilterTypesAndDefaultNames)
{
    TSourceFileInfo info;
    info.SetFileTypeInfo(TSourceFileType::sfText, {".txt", "Plain text file", {}});
    info.SetFileTypeInfo(TSourceFileType::sfPascal, {".pas", "Pascal unit", {}});
    info.SetFileTypeInfo(TSourceFileType::sfHTML, {".html", "HTML file", {}});
    info.SetFileTypeInfo(TSourceFileType::sfRTF, {".rtf", "Rich text file", {}});
    // Entries come out in type order, each as description, pattern in brackets, bar, pattern. The
    // bars also separate entries, so a filter index n means the nth pair.
    EXPECT_EQ(info.FilterString(),
              QStringLiteral("Plain text file (*.txt)|*.txt|Pascal unit (*.pas)|*.pas|"
                             "HTML file (*.html)|*.html|Rich text file (*.rtf)|*.rtf"));
    // Extensions are matched whatever their letter case. Unknown ones, here ".htm" and the empty
    // string, fall back to plain text instead of failing.
    EXPECT_EQ(info.FileTypeFromExt(QStringLiteral(".PAS")), TSourceFileType::sfPascal);
    EXPECT_EQ(info.FileTypeFromExt(QStringLiteral(".rtf")), TSourceFileType::sfRTF);
    EXPECT_EQ(info.FileTypeFromExt(QStringLiteral(".htm")), TSourceFileType::sfText);
    EXPECT_EQ(info.FileTypeFromExt(QString()), TSourceFileType::sfText);

    // Each word gets a capital, the spaces go, and characters that cannot stand in an identifier
    // become underscores. So "my 2nd  unit!" turns into "My2ndUnit_", while in "3D stuff" the
    // leading digit is replaced because an identifier cannot start with one.
    const struct
    {
        const char* Value;
        const char* Name;
    } names[] = {{"Hex Utilities", "HexUtilities"},
                 {"my 2nd  unit!", "My2ndUnit_"},
                 {"3D stuff", "_DStuff"},
                 {"caf\u00e9 au lait", "Caf_AuLait"}};
    for (const auto& n : names) {
        info.SetDefaultFileName(QString::fromUtf8(n.Value));
        EXPECT_EQ(info.DefaultFileName(), QString::fromUtf8(n.Name)) << n.Value;
    }
    // An empty name breaks a precondition and asserts; no default is made up for it.
    EXPECT_THROW(info.SetDefaultFileName(QString()), EAssertionFailed);
}

TEST(SourceFileInfo, EncodingChoiceWhenTheTypeChanges)
{
    using I = TSourceFileInfo;
    const TSourceFileEncodings text = {I::AnsiEncoding(), I::UTF8Encoding(), I::UTF16LEEncoding(),
                                       I::UTF16BEEncoding()};
    const TSourceFileEncodings html = {I::UTF8Encoding()};
    // The result is a position in the list given, so the same encoding can have different indexes.
    // UTF-16 LE is third in the text list, hence 2; the HTML list lacks it, and the choice falls
    // back to 0.
    EXPECT_EQ(I::EncodingIndexToSelect(text, TEncodingType::etUTF16LE), 2);
    EXPECT_EQ(I::EncodingIndexToSelect(html, TEncodingType::etUTF16LE), 0);
    EXPECT_EQ(I::EncodingIndexToSelect(text, TEncodingType::etUTF8), 1);
    // A type registered without encodings still offers one, ANSI, so code that takes the first
    // entry has something to take.
    const TSourceFileEncodings none = I::OfferedEncodings({});
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.first().DisplayName, QStringLiteral("ANSI (Default)"));
}

TEST(FileDlgHelper, ExtensionsOfFilters)
{
    const QString filter = QStringLiteral("HTML file (*.html)|*.html|All files (*.*)|*.*");
    // Indexes count from 1 here too. Index 3 lies past the two entries of this filter and gives an
    // empty string rather than an error.
    EXPECT_EQ(TFileDlgHelper::FilterExtension(filter, 1), QStringLiteral(".html"));
    EXPECT_EQ(TFileDlgHelper::FilterExtension(filter, 2), QStringLiteral(".*"));
    EXPECT_EQ(TFileDlgHelper::FilterExtension(filter, 3), QString());
    EXPECT_EQ(TFileDlgHelper::FilterIndexOfExtension(filter, QStringLiteral(".HTML")), 1);
    // An extension that no entry has selects the first filter, which is also the result for a real
    // match on entry 1.
    EXPECT_EQ(TFileDlgHelper::FilterIndexOfExtension(filter, QStringLiteral(".pas")), 1);
    // The filter's extension is added only to a name that has none. The ".*" of entry 2 adds
    // nothing, ".txt" is kept although the filter says HTML, and the dot in the folder "/d.x" does
    // not count as an extension of "page".
    const struct
    {
        const char* Name;
        int Index;
        const char* Result;
    } cases[] = {{"/d/page", 1, "/d/page.html"},
                 {"/d/page", 2, "/d/page"},
                 {"/d/page.txt", 1, "/d/page.txt"},
                 {"/d.x/page", 1, "/d.x/page.html"}};
    for (const auto& c : cases)
        EXPECT_EQ(
            TFileDlgHelper::FileNameWithFilterExt(QString::fromLatin1(c.Name), filter, c.Index),
            QString::fromLatin1(c.Result))
            << c.Name;
}

TEST_F(SaveSourceTest, DialogIsSetUpFromTheViewAndPreferences)
{
    using E = TEncodingType;
    QList<bool> canHilite;
    QList<QList<E>> encodings;
    QString utf16BEName;
    // The queries have to be called inside the runner, where the parameters are at hand; their
    // answers are collected in locals and compared after Execute returns. Returning false cancels,
    // so no file is made.
    TSaveSourceMgr::SetDialogRunner([&](TSaveSourceDlgParams& params) {
        Shown = params;
        // The queries the dialog makes while it is open.
        for (const char* ext : {".txt", ".pas", ".html", ".rtf"}) {
            canHilite.append(params.HiliteQuery(QString::fromLatin1(ext)));
            QList<E> types;
            for (const TSourceFileEncoding& e : params.EncodingQuery(QString::fromLatin1(ext)))
                types.append(e.EncodingType);
            encodings.append(types);
        }
        // The fourth text encoding is UTF-16 BE, as the list expected below shows.
        utf16BEName = params.EncodingQuery(QStringLiteral(".txt")).at(3).DisplayName;
        return false;
    });
    EXPECT_FALSE(TSaveSnippetMgr::Execute(CategoryView(QStringLiteral("hex"))));
    // Both title and file name come from the category's description; the name is the identifier
    // form of it.
    EXPECT_EQ(Shown.Title, QStringLiteral("Save Hex Utilities Snippet"));
    EXPECT_EQ(Shown.HelpKeyword, QStringLiteral("SaveSnippetDlg"));
    EXPECT_EQ(Shown.FileName, QStringLiteral("HexUtilities"));
    EXPECT_EQ(Shown.FilterIndex, 2); // Pascal, the preferences' default type
    // The snippet manager calls ".pas" an include file, whereas the unit manager further down
    // calls the same extension a Pascal unit.
    EXPECT_TRUE(Shown.Filter.startsWith(
        QStringLiteral("Plain text file (*.txt)|*.txt|Pascal include file (*.pas)|*.pas|")));
    EXPECT_EQ(Shown.CommentStyle, TCommentStyle::csAfter);
    EXPECT_TRUE(Shown.UseSyntaxHiliting);
    // One answer per extension in the order of the loop above: text and Pascal cannot be
    // highlighted, HTML and RTF can.
    EXPECT_EQ(canHilite, (QList<bool>{false, false, true, true}));
    EXPECT_EQ(encodings, (QList<QList<E>>{{E::etSysDefault, E::etUTF8, E::etUTF16LE, E::etUTF16BE},
                                          {E::etSysDefault, E::etUTF8},
                                          {E::etUTF8},
                                          {E::etSysDefault}}));
    EXPECT_EQ(utf16BEName, QStringLiteral("Unicode (Big Endian)"));

    // A list of snippets has no description to name the file after, so the unit manager proposes
    // fixed texts for title and name. This runner only records and cancels.
    TSaveSourceMgr::SetDialogRunner([this](TSaveSourceDlgParams& params) {
        Shown = params;
        return false;
    });
    TSnippetList snips;
    snips.Add(Snippet(QStringLiteral("ByteToHex")));
    EXPECT_FALSE(TSaveUnitMgr::Execute(&snips));
    EXPECT_EQ(Shown.Title, QStringLiteral("Save Unit"));
    EXPECT_EQ(Shown.FileName, QStringLiteral("Snippets"));
    EXPECT_TRUE(Shown.Filter.contains(QStringLiteral("|Pascal unit (*.pas)|*.pas|")));
}

TEST_F(SaveSourceTest, EveryTypeAndEncodingWritesItsBytes)
{
    // The eight rows are the pairs the previous test shows as offered: four for text, two for
    // Pascal, one each for HTML and RTF. Preamble is the byte order mark expected at the start,
    // and Decoder reads the bytes after it.
    const struct
    {
        TSourceFileType Type;
        TEncodingType Encoding;
        const char* Name;
        QByteArray Preamble;
        TEncodingPtr Decoder;
    } cases[] = {
        {TSourceFileType::sfText, TEncodingType::etSysDefault, "a.txt", {}, TEncoding::Default()},
        {TSourceFileType::sfText, TEncodingType::etUTF8, "b.txt", "\xEF\xBB\xBF",
         TEncoding::UTF8()},
        {TSourceFileType::sfText, TEncodingType::etUTF16LE, "c.txt", "\xFF\xFE",
         TEncoding::Unicode()},
        {TSourceFileType::sfText, TEncodingType::etUTF16BE, "d.txt", "\xFE\xFF",
         TEncoding::BigEndianUnicode()},
        {TSourceFileType::sfPascal, TEncodingType::etSysDefault, "e.pas", {}, TEncoding::Default()},
        {TSourceFileType::sfPascal, TEncodingType::etUTF8, "f.pas", "\xEF\xBB\xBF",
         TEncoding::UTF8()},
        {TSourceFileType::sfHTML, TEncodingType::etUTF8, "g.html", "\xEF\xBB\xBF",
         TEncoding::UTF8()},
        {TSourceFileType::sfRTF, TEncodingType::etSysDefault, "h.rtf", {}, TEncoding::Default()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Path(QString::fromLatin1(c.Name));
        // Each row has a file name of its own, so no question about replacing a file comes up.
        ChooseOnOK(path, c.Type, c.Encoding);
        ASSERT_TRUE(TSaveSnippetMgr::Execute(SnippetView(QStringLiteral("ByteToHex"))));
        const QByteArray bytes = Bytes(path);
        // Fatal on failure, because the decoding below skips this many bytes and would garble the
        // text if they were something else.
        ASSERT_TRUE(bytes.startsWith(c.Preamble));
        // With an empty preamble the check above holds for whatever was written, so the absence of
        // a UTF-8 mark needs its own check.
        if (c.Preamble.isEmpty()) {
            EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        }
        const QString text = c.Decoder->GetString(bytes.mid(c.Preamble.size()));
        // A mark left after the preamble was cut off would mean it had been written twice.
        EXPECT_FALSE(text.startsWith(QChar(0xFEFF)));
        switch (c.Type) {
        case TSourceFileType::sfHTML:
            // The linter gets the raw bytes, mark included, as a reader of the file would.
            EXPECT_EQ(XmlLintErrors(bytes), QString());
            EXPECT_TRUE(text.contains(QStringLiteral("caf\u00e9")));
            // A double quote in element text may be written as an entity or as itself; both are
            // valid, so either is accepted.
            EXPECT_TRUE(text.contains(QStringLiteral("<title>&quot;ByteToHex&quot; routine")) ||
                        text.contains(QStringLiteral("<title>\"ByteToHex\" routine")))
                << text.toStdString();
            break;
        case TSourceFileType::sfRTF:
            EXPECT_TRUE(text.startsWith(QStringLiteral("{\\rtf1")));
            // Whether plain char is signed depends on the platform. As signed char, a byte from
            // 0x80 up is negative, for example 0xE9 is -23, so this finds non-ASCII bytes
            // everywhere.
            for (char ch : bytes)
                ASSERT_GE(static_cast<signed char>(ch), 0) << "RTF is ASCII";
            break;
        default:
            // The description comment carries the non-ASCII text in the file's encoding; the
            // arrow has no ANSI form and becomes "?" there.
            EXPECT_TRUE(text.startsWith(QStringLiteral("{\r\n * This include file")));
            EXPECT_TRUE(text.contains(QStringLiteral("function ByteToHex(const B: Byte)")));
            EXPECT_TRUE(text.contains(QStringLiteral("caf\u00e9")));
            EXPECT_TRUE(text.contains(c.Encoding == TEncodingType::etSysDefault
                                          ? QStringLiteral("? caf")
                                          : QStringLiteral("\u2192 caf")));
        }
    }
}

TEST_F(SaveSourceTest, HighlightingOnlyForHTMLAndRTF)
{
    TTestSnippetMgr mgr(SnippetView(QStringLiteral("ByteToHex")));
    for (TSourceFileType type : cTypes) {
        // The two calls differ only in the last argument, which asks for highlighting.
        const TEncodedData plain = mgr.GenerateOutput(type, TCommentStyle::csNone, false, false);
        const TEncodedData hilited = mgr.GenerateOutput(type, TCommentStyle::csNone, false, true);
        // The header's time stamp may tick between the two.
        const auto body = [](const TEncodedData& d) {
            const QString s = d.ToString();
            return s.mid(s.indexOf(QStringLiteral("function")));
        };
        // The expectation is taken from IsHilitingSupported, so the query the dialog relies on and
        // the output are held to the same answer.
        if (TFileHiliter::IsHilitingSupported(type))
            EXPECT_NE(body(plain), body(hilited)) << int(type);
        else
            EXPECT_EQ(body(plain), body(hilited)) << int(type);
    }
}

TEST_F(SaveSourceTest, EncodingNotOfferedForTheTypeWrittenIsReplaced)
{
    // A name typed with ".html" while the text filter and UTF-16 are chosen.
    const QString path = Path(QStringLiteral("typed.html"));
    // The extension typed decides the type, so HTML is written. UTF-16 LE is not offered for HTML,
    // and the first encoding offered, UTF-8, takes its place.
    ChooseOnOK(path, TSourceFileType::sfText, TEncodingType::etUTF16LE);
    ASSERT_TRUE(TSaveSnippetMgr::Execute(SnippetView(QStringLiteral("ByteToHex"))));
    const QByteArray bytes = Bytes(path);
    // The "<" right after the mark shows that markup was written, not plain text under an HTML
    // name.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<"));
    EXPECT_EQ(XmlLintErrors(bytes), QString());
}

TEST_F(SaveSourceTest, NameWithoutExtensionGetsTheFiltersOne)
{
    ChooseOnOK(Path(QStringLiteral("page")), TSourceFileType::sfHTML, TEncodingType::etUTF8);
    ASSERT_TRUE(TSaveSnippetMgr::Execute(SnippetView(QStringLiteral("ByteToHex"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("page.html"))));
    // The bare name must not be left behind beside the completed one.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("page"))));
}

TEST_F(SaveSourceTest, ExistingFileIsReplacedOnlyWhenConfirmed)
{
    // The inner block closes the file, so its three bytes are on disk before the manager looks at
    // it.
    const QString path = Path(QStringLiteral("old.pas"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    UI.Answer = false;
    ChooseOnOK(path, TSourceFileType::sfPascal, TEncodingType::etUTF8);
    EXPECT_FALSE(TSaveSnippetMgr::Execute(SnippetView(QStringLiteral("ByteToHex"))));
    // Comparing the whole list also shows that the question was asked once.
    EXPECT_EQ(UI.Questions,
              QStringList{path + QStringLiteral(" already exists.\r\nDo you want to replace it?")});
    EXPECT_EQ(Bytes(path), QByteArray("old"));

    // The runner installed above is still in place and reads UI when called, so changing Answer is
    // enough for the second attempt.
    UI.Answer = true;
    EXPECT_TRUE(TSaveSnippetMgr::Execute(SnippetView(QStringLiteral("ByteToHex"))));
    EXPECT_TRUE(Bytes(path).startsWith("\xEF\xBB\xBF{"));
}

TEST_F(SaveSourceTest, UnitIsNamedAfterItsFile)
{
    TSnippetList snips;
    snips.Add(Snippet(QStringLiteral("ByteToHex")));
    // The second argument picks the snippet from the user database, so the unit mixes both
    // databases.
    snips.Add(Snippet(QStringLiteral("Twice"), true));

    // The file name becomes the unit's name, and a space cannot occur in an identifier. CanClose
    // reports the error through UI and refuses, so Execute returns false and no file appears.
    ChooseOnOK(Path(QStringLiteral("My Unit.pas")), TSourceFileType::sfPascal,
               TEncodingType::etSysDefault);
    EXPECT_FALSE(TSaveUnitMgr::Execute(&snips));
    EXPECT_EQ(UI.Errors, QStringList{QStringLiteral("Filename is not valid for a Pascal unit")});
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("My Unit.pas"))));

    const QString path = Path(QStringLiteral("MyUnit.pas"));
    ChooseOnOK(path, TSourceFileType::sfPascal, TEncodingType::etSysDefault);
    ASSERT_TRUE(TSaveUnitMgr::Execute(&snips));
    const QString text = TEncoding::Default()->GetString(Bytes(path));
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\r\n * This unit was generated automatically.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nunit MyUnit;\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(" * Generated on : ")));
    EXPECT_TRUE(text.contains(QStringLiteral(" GMT.\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("function Twice(X: Integer): Integer;")));
}

TEST_F(SaveSourceTest, FailedGenerationWritesNothing)
{
    TSnippetList snips;
    snips.Add(Snippet(QStringLiteral("Broken"), true));
    bool dialogShown = false;
    // The runner would accept at once, so dialogShown staying false proves that the unit is
    // generated, and fails, before the user is asked for a name.
    TSaveSourceMgr::SetDialogRunner([&](TSaveSourceDlgParams&) {
        dialogShown = true;
        return true;
    });
    EXPECT_THROW(TSaveUnitMgr::Execute(&snips), EPelorin);
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(QDir(fDir.path()).entryList(QStringList{QStringLiteral("*.pas")}, QDir::Files),
              QStringList());
}

TEST_F(SaveSourceTest, PreviewShowsWhatTheSelectedFilterWouldWrite)
{
    TSaveSourceMgr::SetDialogRunner([this](TSaveSourceDlgParams& params) {
        // The preview gets a changed copy, as if the user had picked another filter while the
        // dialog stayed open; the manager's own parameters keep their filter.
        TSaveSourceDlgParams current = params;
        current.FilterIndex = 3; // HTML
        params.Preview(UI, current);
        return false;
    });
    EXPECT_FALSE(TSaveSnippetMgr::Execute(SnippetView(QStringLiteral("ByteToHex"))));
    EXPECT_EQ(UI.PreviewType, TPreviewDocType::dtHTML);
    EXPECT_EQ(UI.PreviewTitle, QStringLiteral("\"ByteToHex\" routine"));
    // HTML offers UTF-8 alone, so the preview has that encoding without one being chosen here.
    EXPECT_EQ(UI.PreviewDoc.EncodingType(), TEncodingType::etUTF8);
    EXPECT_EQ(XmlLintErrors(UI.PreviewDoc.Data()), QString());
}
