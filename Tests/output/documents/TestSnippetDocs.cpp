// The RTF and plain-text documents of snippets and categories, checked against reference files in
// the fixtures, read back by an RTF reader, and for the plain-text layout line by line. The
// references are written on purpose, never by a normal run: PELORIN_REGENERATE=1 makes the golden
// test write them instead of comparing, and the changes are then read in the diff before they are
// committed.
#include "DocsTestDB.h"

#include "../../foundation/settings/SettingsTestEnv.h"
#include "CIGuard.h"
#include "Compilers.UCompilers.h"
#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "Hiliter.UAttrs.h"
#include "UPreferences.h"
#include "URTFCategoryDoc.h"
#include "URTFDocReader.h"
#include "URTFSnippetDoc.h"
#include "UTextSnippetDoc.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextDocument>

namespace
{

const QString cDir = QStringLiteral(PELORIN_FIXTURES_DIR "/documents");
const QString cEOL = QStringLiteral("\r\n");

// The RTF header names the user's language, which is no part of what is checked.
QByteArray Stable(const QByteArray& rtf)
{
    static const QRegularExpression lang(QStringLiteral("\\\\deflang\\d+"));
    return QString::fromLatin1(rtf).replace(lang, QStringLiteral("\\deflang0")).toLatin1();
}

void CheckGolden(const QString& name, const QByteArray& actual)
{
    const QString path = cDir + u'/' + name;
    if (RegeneratingReferences()) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(actual);
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly))
        << path.toStdString() << " is missing: run the test with PELORIN_REGENERATE=1";
    EXPECT_EQ(actual.toStdString(), in.readAll().toStdString()) << name.toStdString();
}

// Headings in dark red for the main and green for the user database, so the references do not
// hang on the palette.
constexpr TColor cMainHeading = clMaroon;
constexpr TColor cUserHeading = clGreen;

class DocumentTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        Preferences()->SetDBHeadingColour(false, cMainHeading);
        Preferences()->SetDBHeadingColour(true, cUserHeading);
        doctest::LoadDocsDatabase();
    }
    void TearDown() override
    {
        doctest::ClearDocsDatabase();
        SettingsTest::TearDown();
    }

    static TEncodedData
    RTFDoc(const TSnippet* snippet, bool useColour = true,
           const std::shared_ptr<IHiliteAttrs>& attrs = THiliteAttrsFactory::CreateDefaultAttrs())
    {
        return TRTFSnippetDoc(attrs, useColour).Generate(snippet);
    }
    static QString TextDoc(const TSnippet* snippet)
    {
        const TEncodedData data = TTextSnippetDoc().Generate(snippet);
        EXPECT_EQ(data.EncodingType(), TEncodingType::etUnicode);
        return data.ToString();
    }
    static TEncodedData CategoryDoc(const QString& id, bool useColour = true)
    {
        return TRTFCategoryDoc(useColour).Generate(Category(id));
    }
    // The document's text as the program's own reader shows it.
    static QString ReadBack(const TEncodedData& rtf)
    {
        QTextDocument doc;
        TRTFDocReader::Read(rtf.Data(), doc);
        return doc.toPlainText();
    }
    // The document's text as an independent RTF reader shows it.
    static QString Unrtf(const TEncodedData& rtf)
    {
        QTemporaryFile file;
        EXPECT_TRUE(file.open());
        file.write(rtf.Data());
        file.close();
        QProcess unrtf;
        unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), file.fileName()});
        EXPECT_TRUE(unrtf.waitForFinished(30000));
        EXPECT_EQ(unrtf.exitCode(), 0) << unrtf.readAllStandardError().toStdString();
        // unrtf writes the document's own 8-bit text and a banner before a rule.
        const QString out = QString::fromLatin1(unrtf.readAllStandardOutput());
        return out.mid(out.indexOf(QStringLiteral("-----------------\n")) + 18);
    }
};

// Every compiler of the program in ID order, as documents name them.
const QStringList cCompilerNames = {
    "Delphi 2",           "Delphi 3",    "Delphi 4",    "Delphi 5",    "Delphi 6",
    "Delphi 7",           "Delphi 2005", "Delphi 2006", "Delphi 2007", "Delphi 2009",
    "Delphi 2010",        "Delphi XE",   "Delphi XE2",  "Delphi XE3",  "Delphi XE4",
    "Delphi XE5",         "Delphi XE6",  "Delphi XE7",  "Delphi XE8",  "Delphi 10 Seattle",
    "Delphi 10.1 Berlin", "Free Pascal"};

// "name<tab>result" lines as the RTF shows them, every compiler "Not tested" unless listed.
QString RTFCompilerLines(const QMap<QString, QString>& results)
{
    QString lines;
    for (const QString& name : cCompilerNames)
        lines += name + u'\t' + results.value(name, QStringLiteral("Not tested")) + u'\n';
    return lines;
}

QString CollapseSpaces(QString text)
{
    static const QRegularExpression spaces(QStringLiteral(" +"));
    return text.replace(spaces, QStringLiteral(" "));
}

// The lines of a plain-text document.
QStringList Lines(const QString& text)
{
    QStringList lines = text.split(cEOL);
    EXPECT_EQ(lines.takeLast(), QString()) << "the last line has a line break";
    return lines;
}

const QString cLicence =
    QStringLiteral("This snippet is from the Pelorin online database "
                   "(http://pelorin.example/url/pelorin-database). It is licensed under the "
                   "MIT License (https://opensource.org/licenses/MIT).");

} // namespace

// The documents of a main and a user snippet and of a main and a user category, in colour and
// without, byte for byte as the references hold them. Each object generates twice alike: every
// document starts afresh.
TEST_F(DocumentTest, GoldenDocuments)
{
    const TSnippet* mainSnippet = Snippet(QStringLiteral("ArrayToString"));
    const TSnippet* userSnippet = Snippet(QStringLiteral("MyHelper"), true);
    const auto mono =
        THiliteAttrsFactory::CreatePrintAttrs(THiliteAttrsFactory::CreateDefaultAttrs(), false);
    TRTFSnippetDoc colourDoc(THiliteAttrsFactory::CreateDefaultAttrs(), true);
    TRTFSnippetDoc monoDoc(mono, false);
    TTextSnippetDoc textDoc;

    const struct
    {
        const char* File;
        std::function<TEncodedData()> Make;
    } cases[] = {
        {"main-snippet.rtf", [&] { return colourDoc.Generate(mainSnippet); }},
        {"main-snippet-mono.rtf", [&] { return monoDoc.Generate(mainSnippet); }},
        {"main-snippet.txt", [&] { return textDoc.Generate(mainSnippet); }},
        {"user-snippet.rtf", [&] { return colourDoc.Generate(userSnippet); }},
        {"user-snippet.txt", [&] { return textDoc.Generate(userSnippet); }},
        {"category-main.rtf", [&] { return CategoryDoc(QStringLiteral("arrays")); }},
        {"category-user-mono.rtf", [&] { return CategoryDoc(QStringLiteral("mine"), false); }},
    };
    for (const auto& c : cases) {
        const QString file = QString::fromLatin1(c.File);
        SCOPED_TRACE(c.File);
        const TEncodedData doc = c.Make();
        const bool isText = file.endsWith(QStringLiteral(".txt"));
        EXPECT_EQ(doc.EncodingType(), isText ? TEncodingType::etUnicode : TEncodingType::etASCII);
        if (!isText) {
            for (const char b : doc.Data())
                ASSERT_TRUE(uchar(b) < 128) << "RTF is 7-bit ASCII";
        }
        EXPECT_EQ(c.Make().Data(), doc.Data()) << "a second document is the same";
        // Text references are kept as UTF-8 so that their diffs read as text.
        CheckGolden(file, isText ? doc.ToString().toUtf8() : Stable(doc.Data()));
    }
}

// The plain-text layout line by line: heading, description, source between empty lines, titled
// texts indented by two, no compiler section for freeform code, nothing for empty notes and no
// licence for a user snippet.
TEST_F(DocumentTest, PlainTextLayoutOfAFreeformUserSnippet)
{
    EXPECT_EQ(Lines(TextDoc(Snippet(QStringLiteral("AddOne"), true))),
              (QStringList{"AddOne", "", "Adds one.", "", "Inc(X);", "", "Snippet Type:",
                           "  Freeform", "Category:", "  My Snippets", "Required units:", "  None.",
                           "Required snippets:", "  None.", "See also:", "  None."}));
}

// Compile results in two columns, titled texts wrapped at 78 behind two spaces, active text and
// the licence line wrapped at 80, links followed by their addresses.
TEST_F(DocumentTest, PlainTextLayoutOfAMainSnippet)
{
    const QStringList lines = Lines(TextDoc(Snippet(QStringLiteral("ArrayToString"))));
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80) << line.toStdString();

    const QStringList head = lines.mid(0, 7);
    EXPECT_EQ(head,
              (QStringList{"ArrayToString", "",
                           "Converts an array of integers to a string, joining the items "
                           "with commas, as",
                           "described in the docs (https://pelorin.example/docs).", "",
                           QString::fromUtf8("Slow for large arrays; caf\u00e9 {braces}."), ""}));
    const qsizetype units = lines.indexOf(QStringLiteral("Required units:"));
    ASSERT_GT(units, 0);
    EXPECT_EQ(lines.mid(units + 1, 2),
              (QStringList{"  SysUtils, Classes, Windows, Generics.Collections, System.Math, "
                           "StrUtils,",
                           "  Types, Variants."}));

    const qsizetype comp = lines.indexOf(QStringLiteral("Supported compilers:"));
    ASSERT_GT(comp, 0);
    EXPECT_EQ(lines.at(comp - 1), QString());
    QStringList expected;
    for (const QString& name : cCompilerNames)
        expected << name.leftJustified(20) + (name == QStringLiteral("Delphi 7")
                                                  ? QStringLiteral("Compiles OK")
                                              : name == QStringLiteral("Free Pascal")
                                                  ? QStringLiteral("Compiles with warnings")
                                                  : QStringLiteral("Not tested"));
    EXPECT_EQ(lines.mid(comp + 1, 22), expected);
    EXPECT_EQ(lines.mid(comp + 23),
              (QStringList{"", "This snippet is from the Pelorin online database",
                           "(http://pelorin.example/url/pelorin-database). It is licensed "
                           "under the MIT",
                           "License (https://opensource.org/licenses/MIT)."}));
}

// What the RTF of a user snippet says, as the program's own reader and unrtf read it: every
// part in order, "None." for no units, no full stop after a list ending in "?", all compilers
// with their results, the notes, and no licence line.
TEST_F(DocumentTest, UserSnippetRTFReadsBack)
{
    const TEncodedData rtf = RTFDoc(Snippet(QStringLiteral("MyHelper"), true));
    const QString expected =
        QStringLiteral("MyHelper\nMy own helper.\nprocedure MyHelper;\nbegin\n  WriteLn('Hi');\n"
                       "end;\nSnippet Type: Routine\nCategory: My Snippets\n"
                       "Required units: None.\nRequired snippets: AddOne, ArrayToString.\n"
                       "See also: Join strings, What if?\nSupported compilers:\n") +
        RTFCompilerLines({{"Delphi 7", "Compiles OK"},
                          {"Delphi 2009", "Compiles with warnings"},
                          {"Free Pascal", "Does not compile"}}) +
        QStringLiteral("Notes\nRead this first: notes (https://pelorin.example/n).\n");
    EXPECT_EQ(ReadBack(rtf), expected);
    EXPECT_EQ(CollapseSpaces(Unrtf(rtf)).trimmed(), CollapseSpaces(expected).trimmed());
}

// A main snippet's RTF ends with the licence line; escaped braces and a character outside ASCII
// come back as they were.
TEST_F(DocumentTest, MainSnippetRTFReadsBack)
{
    const TEncodedData rtf = RTFDoc(Snippet(QStringLiteral("ArrayToString")));
    const QString text = ReadBack(rtf);
    EXPECT_TRUE(text.startsWith(QStringLiteral("ArrayToString\nConverts an array of integers")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("\nSlow for large arrays; caf\u00e9 {braces}.\n")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("\nRequired units: SysUtils, Classes, Windows, Generics.Collections, "
                       "System.Math, StrUtils, Types, Variants.\nRequired snippets: Join "
                       "strings.\nSee also: What if?\nSupported compilers:\n") +
        RTFCompilerLines({{"Delphi 7", "Compiles OK"}, {"Free Pascal", "Compiles with warnings"}}) +
        cLicence + u'\n'));
    EXPECT_TRUE(text.endsWith(cLicence + u'\n'));
    EXPECT_EQ(CollapseSpaces(Unrtf(rtf)).trimmed(), CollapseSpaces(text).trimmed());
}

// A category lists its snippets in ID order, each display name over its description.
TEST_F(DocumentTest, CategoryRTFReadsBack)
{
    const TEncodedData rtf = CategoryDoc(QStringLiteral("arrays"));
    const QString expected = QString::fromUtf8(
        "Arrays\nArrayToString\nConverts an array of integers to a string, joining the items "
        "with commas, as described in the docs (https://pelorin.example/docs).\n"
        "Slow for large arrays; caf\u00e9 {braces}.\nJoin strings\nJoins strings.\nWhat if?\n"
        "A constant, see this (https://pelorin.example/c).\n");
    EXPECT_EQ(ReadBack(rtf), expected);
    EXPECT_EQ(Unrtf(rtf).trimmed(), expected.trimmed());
    EXPECT_EQ(ReadBack(CategoryDoc(QStringLiteral("mine"))),
              QStringLiteral("My Snippets\nAddOne\nAdds one.\nMyHelper\nMy own helper.\n"));
}

// Without colour no heading, link, variable or warning changes colour; with colour each does.
TEST_F(DocumentTest, WithoutColourNothingIsColoured)
{
    const auto nul = THiliteAttrsFactory::CreateNulAttrs();
    const TSnippet* mainSnippet = Snippet(QStringLiteral("ArrayToString"));
    const TSnippet* userSnippet = Snippet(QStringLiteral("MyHelper"), true);
    const struct
    {
        const char* Name;
        std::function<TEncodedData(bool)> Make;
    } cases[] = {
        {"main snippet", [&](bool colour) { return RTFDoc(mainSnippet, colour, nul); }},
        {"user snippet", [&](bool colour) { return RTFDoc(userSnippet, colour, nul); }},
        {"category", [&](bool colour) { return CategoryDoc(QStringLiteral("arrays"), colour); }},
    };
    static const QRegularExpression colourChange(QStringLiteral("\\\\cf\\d"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(QString::fromLatin1(c.Make(true).Data()).contains(colourChange));
        const TEncodedData mono = c.Make(false);
        EXPECT_FALSE(QString::fromLatin1(mono.Data()).contains(colourChange));
        QTextDocument doc;
        TRTFDocReader::Read(mono.Data(), doc);
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                EXPECT_FALSE(it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush))
                    << it.fragment().text().toStdString();
    }
}

// Compilers the user hides from the display are still listed, each with its result.
TEST_F(DocumentTest, HiddenCompilersAreListed)
{
    const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateCompilers();
    compilers->GetCompiler(TCompilerID::ciD2)->SetDisplayable(false);
    compilers->GetCompiler(TCompilerID::ciFPC)->SetDisplayable(false);
    TPersistCompilers().Save(compilers);
    ASSERT_FALSE(TCompilersFactory::CreateAndLoadCompilers()
                     ->GetCompiler(TCompilerID::ciFPC)
                     ->GetDisplayable());

    const QStringList lines = Lines(TextDoc(Snippet(QStringLiteral("MyHelper"), true)));
    const qsizetype comp = lines.indexOf(QStringLiteral("Supported compilers:"));
    ASSERT_GT(comp, 0);
    EXPECT_EQ(lines.at(comp + 1), QStringLiteral("Delphi 2            Not tested"));
    EXPECT_EQ(lines.at(comp + 22), QStringLiteral("Free Pascal         Does not compile"));
    EXPECT_EQ(lines.at(comp + 23), QString());
}

// Snippets made outside the database: a category the database does not hold is shown by its ID,
// notes with no elements leave no section, and no snippet at all is refused.
TEST_F(DocumentTest, SnippetsOutsideTheDatabase)
{
    TSnippetData props;
    props.Kind = TSnippetKind::skConstant;
    props.Cat = QStringLiteral("nosuch");
    props.Desc = TActiveTextFactory::CreateActiveText();
    props.Extra = TActiveTextFactory::CreateActiveText();
    props.SourceCode = QStringLiteral("const X = 1;");
    const TTempSnippet temp(QStringLiteral("Temp"), props, true);

    const QStringList lines = Lines(TextDoc(&temp));
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"Temp", "", "", "", "const X = 1;"}));
    const qsizetype cat = lines.indexOf(QStringLiteral("Category:"));
    ASSERT_GT(cat, 0);
    EXPECT_EQ(lines.at(cat + 1), QStringLiteral("  nosuch"));
    EXPECT_EQ(lines.last(), QStringLiteral("Free Pascal         Not tested"));
    EXPECT_TRUE(ReadBack(RTFDoc(&temp)).endsWith(QStringLiteral("Free Pascal\tNot tested\n")));

    try {
        TTextSnippetDoc().Generate(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TTextSnippetDoc.Create: Snippet is nil"));
    }
    EXPECT_THROW(RTFDoc(nullptr), EAssertionFailed);
}
