#include "DBIOTestHelpers.h"

#include "DBIO.UIniDataReader.h"
#include "DBIO.UNulDataReader.h"
#include "UIOUtils.h"
#include "UIniDataLoader.h"
#include "UMainDBFileReader.h"

#include <QFileInfo>
#include <map>

namespace
{
std::shared_ptr<IStringList> Lines(const QStringList& lines)
{
    return std::make_shared<TIStringList>(lines);
}

QStringList PreProcess(const QStringList& lines, const TVersionNumber& version)
{
    return TDatabasePreprocessor(version).PreProcess(Lines(lines))->ToArray();
}

QString ActiveTextString(const IActiveTextPtr& text)
{
    return text ? text->ToString() : QStringLiteral("<null>");
}

// A UTF-8 main database with one category file and the given files besides.
void WriteMiniDB(const QString& dir, const QByteArray& catIni, const QByteArray& snippetsIni)
{
    WriteTestFile(dir + "/categories.ini", Utf8Bom() + catIni);
    WriteTestFile(dir + "/cat.ini", Utf8Bom() + snippetsIni);
}
} // namespace

TEST(DatabasePreprocessor, VersionBlocksAgainstProgramVersion)
{
    const TVersionNumber v(4, 13, 0, 0);
    struct TCase
    {
        QString Directive;
        bool Taken;
    } cases[] = {
        {";#if-ver-lt 4.14", true},
        {";#if-ver-lt 4.13", false},
        {";#if-ver-gt 4.12.9", true},
        {";#if-ver-gt 4.13.0.0", false},
        {";#if-ver-eq 4.13", true},
        {";#if-ver-eq 4.13.0.1", false},
        {";#if-ver-neq 4.13", false},
        {";#if-ver-neq 5", true},
        {";#if-ver-inrange 4.0 4.12.9", false},
        {";#if-ver-inrange 4.0 4.13", true},
        {";#if-ver-inrange 4.0", false}, // no upper bound: never
        {"  ;#if-ver-lt   5.0  ", true}, // trimmed, several blanks between words
        {";#if-ver-gt", true},           // missing version reads as 0.0.0.0
    };
    for (const TCase& c : cases) {
        const QStringList out =
            PreProcess({"before", c.Directive, "  kept untrimmed", ";#end-if", "after"}, v);
        const QStringList expected = c.Taken ? QStringList{"before", "  kept untrimmed", "after"}
                                             : QStringList{"before", "after"};
        EXPECT_EQ(out, expected) << c.Directive.toStdString();
    }
}

TEST(DatabasePreprocessor, LinesOutsideBlocksAndUnclosedBlocks)
{
    const TVersionNumber v(4, 0, 0, 0);
    // Other ";#" lines vanish, ordinary lines are trimmed, directives inside a block are copied
    // as they stand, and an unclosed block runs to the end.
    EXPECT_EQ(PreProcess({"  a = 1  ", ";#anything", "; comment", ";#if-ver-lt 5", " ;#if-ver-gt 9",
                          "x", " ;#end-if ", "b"},
                         v),
              (QStringList{"a = 1", "; comment", " ;#if-ver-gt 9", "x", "b"}));
    EXPECT_EQ(PreProcess({";#if-ver-gt 5", "dropped", "also dropped"}, v), QStringList{});
    EXPECT_THROW(PreProcess({";#if-ver-lt 4.x"}, v), EDatabaseIniFile);
}

// Keys and values are held compactly, and a file of many sections finds keys through the
// matches it works out for each key asked for: every lookup must read as it would from the lines
// themselves, in a small file and in a large one.
TEST(MemIniFile, KeysAndValuesReadAsWritten)
{
    QStringList filler;
    for (int i = 0; i < 20; ++i)
        filler << QStringLiteral("[F%1]").arg(i) << "KEY=filler"
               << "Zed=z";
    for (const QStringList& more : {QStringList(), filler}) {
        const TMemIniFile ini(more + QStringList{"orphan=before any section",
                                                 "[S]",
                                                 "  Key  =  spaced value  ",
                                                 "key=second of its name",
                                                 "KEY=third",
                                                 "=no name",
                                                 "empty=",
                                                 "\u00DCmlaut=\u00FC",
                                                 "\u00FCMLAUT=second of its name",
                                                 "no equals sign",
                                                 "; k=comment",
                                                 "dup=1",
                                                 "[s]",
                                                 "dup=2",
                                                 "later=from the second [s]",
                                                 "edge=" + QString(64, 'y'),
                                                 "long=" + QString(65, 'x') + "\u00FC",
                                                 "longer=" + QString(65, 'x'),
                                                 "[T]",
                                                 "Key=T's",
                                                 "[W]",
                                                 "a=1",
                                                 "A=2",
                                                 "[X]",
                                                 "a=3",
                                                 "A=4",
                                                 "[MixedCase]",
                                                 "k=mixed",
                                                 "[\u00C4rger Z]",
                                                 "k=wide"});
        const struct
        {
            const char* Section;
            const char* Key;
            const char* Expected; // null: the default is answered
        } cases[] = {
            {"S", "Key", "spaced value"},
            {"S", "key", "spaced value"}, // a key is kept once: the first, ignoring case
            {"S", "kEY", "spaced value"},
            {"S", "", "no name"},
            {"S", "empty", ""},
            {"S", "\u00FCMLAUT", "\u00FC"},
            {"S", "dup", "1"},
            {"s", "later", "from the second [s]"},
            {"T", "key", "T's"},
            {"S", "orphan", nullptr},
            {"S", "no equals sign", nullptr},
            {"S", "; k", nullptr},
            {"U", "Key", nullptr},
            // keys in the same places as in the section before
            {"W", "A", "1"},
            {"X", "A", "3"},
            {"X", "a", "3"},
            {"S", "Zed", nullptr}, // a key of other sections only
            {"T", "nowhere", nullptr},
            // section names ignoring case, ASCII and not
            {"mIXEDcASE", "k", "mixed"},
            {"mixedcase", "k", "mixed"},
            {"MIXEDCASE", "k", "mixed"},
            {"\u00E4RGER z", "k", "wide"},
            {"MixedCas", "k", nullptr},
            // keys that hold or are held in one that is there, in another case
            {"S", "KE", nullptr},
            {"S", "keys", nullptr},
            {"S", "\u00FCMLAUTS", nullptr},
        };
        for (const auto& c : cases)
            EXPECT_EQ(
                ini.ReadString(QString::fromUtf8(c.Section), QString::fromUtf8(c.Key), "(none)"),
                c.Expected ? QString::fromUtf8(c.Expected) : QStringLiteral("(none)"))
                << c.Section << "/" << c.Key;
        // A value peeked at reads as the value read: short, at and beyond the room for it,
        // wide, empty and missing.
        TMemIniFile::TPeekBuffer buffer;
        std::vector<std::pair<QString, QString>> peeked;
        for (const auto& c : cases)
            peeked.emplace_back(QString::fromUtf8(c.Section), QString::fromUtf8(c.Key));
        for (const char* key : {"edge", "long", "longer"})
            peeked.emplace_back("S", key);
        for (const auto& [section, key] : peeked)
            EXPECT_EQ(ini.PeekString(section, key, "(none)", buffer),
                      ini.ReadString(section, key, "(none)"))
                << section.toStdString() << "/" << key.toStdString();
        EXPECT_EQ(ini.ReadString("S", "edge", ""), QString(64, 'y'));
        EXPECT_EQ(ini.ReadString("S", "longer", ""), QString(65, 'x'));
        EXPECT_EQ(ini.ReadSections().mid(more.size() / 3),
                  (QStringList{"S", "T", "W", "X", "MixedCase", "\u00C4rger Z"}));
    }
}

TEST(DatabaseIniFile, QuotesSectionsAndAlternates)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    WriteTestFile(dir + "/categories.ini", "[c]\n");
    WriteTestFile(dir + "/x.4.ini", "[S]\nq=\"abc\"\none=\"\nin=a\"b\"\nempty=\"\"\n");
    WriteTestFile(dir + "/y.ini", "[S]\nk=first\n[T]\n");
    WriteTestFile(dir + "/y.3.ini", "[s]\r\nk=second\rn=3\r\n\r\n");

    // The alternates of a name, in order, only those that exist.
    EXPECT_EQ(TDatabaseFileMapper::GetRelatedFiles(dir + "/y.ini")->ToArray(),
              (QStringList{dir + "/y.ini", dir + "/y.3.ini"}));
    EXPECT_EQ(TDatabaseFileMapper::AlternateName("a.b/c", ".3"), "a.b/c.3");

    const TMainDBFileReader reader(dir + "/categories.ini");
    for (const char* name : {"x", "y", "z"})
        EXPECT_EQ(
            TDatabaseFileMapper::GetRelatedFiles(dir + "/" + name + ".ini", reader)->ToArray(),
            TDatabaseFileMapper::GetRelatedFiles(dir + "/" + name + ".ini")->ToArray())
            << name;
    const TDatabaseIniFile x(reader, dir + "/x.ini"); // only x.4.ini exists
    EXPECT_EQ(x.ReadString("S", "q", ""), "abc");
    EXPECT_EQ(x.ReadString("S", "one", ""), "\"");
    EXPECT_EQ(x.ReadString("s", "IN", ""), "a\"b\"");
    EXPECT_EQ(x.ReadString("S", "empty", "def"), "");
    // Peeked at, the same; a default is unquoted too, as a value is.
    TMemIniFile::TPeekBuffer buffer;
    for (const char* key : {"q", "one", "IN", "empty", "missing"})
        EXPECT_EQ(x.PeekString("s", key, "\"def\"", buffer), x.ReadString("s", key, "\"def\""))
            << key;
    EXPECT_EQ(x.PeekString("S", "missing", "\"def\"", buffer), "def");

    // A section continued in an alternate reads as one; the first value of a key counts.
    const TDatabaseIniFile y(reader, dir + "/y.ini");
    EXPECT_EQ(y.ReadSections(), (QStringList{"S", "T"}));
    EXPECT_EQ(y.ReadString("S", "k", ""), "first");
    EXPECT_EQ(y.ReadInteger("S", "n", 0), 3);

    try {
        TDatabaseIniFile missing(reader, dir + "/none.ini");
        FAIL() << "no file, no error";
    } catch (const EDatabaseIniFile& e) {
        EXPECT_EQ(e.Message(), "Neither category file \"none.ini\" nor its alternate exists.");
    }
}

TEST(MainDBFileReader, IsFileAnswersAsFileInfo)
{
    // The reader looks the database folder's names up in one listing of the folder: every
    // kind of entry, and names spelt otherwise, must answer as the file system does.
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    WriteTestFile(dir + "/categories.ini", "[c]\n");
    WriteTestFile(dir + "/a.ini", "");
    WriteTestFile(dir + "/.hidden.ini", "");
    WriteTestFile(dir + "/\u00E9t\u00E9.ini", "");
    QDir(dir).mkpath("folder.3.ini");
    QDir(dir).mkpath("sub");
    WriteTestFile(dir + "/sub/inner.ini", "");
    QFile::link(dir + "/a.ini", dir + "/link.ini");
    QFile::link(dir + "/none.ini", dir + "/dangling.ini");
    QFile::link(dir + "/sub", dir + "/folderlink.ini");
    const QStringList names = {"a.ini",
                               "A.INI",
                               ".hidden.ini",
                               "\u00E9t\u00E9.ini",
                               "\u00C9T\u00C9.ini",
                               "folder.3.ini",
                               "sub",
                               "sub/inner.ini",
                               "inner.ini",
                               "link.ini",
                               "dangling.ini",
                               "folderlink.ini",
                               "none.ini",
                               "./a.ini",
                               "sub/../a.ini",
                               "categories.ini",
                               ""};
    const TMainDBFileReader reader(dir + "/categories.ini");
    for (const QString& name : names) {
        const QString path = dir + "/" + name;
        EXPECT_EQ(reader.IsFile(path), QFileInfo(path).isFile()) << name.toStdString();
    }
    EXPECT_EQ(reader.IsFile(dir + "//a.ini"), true); // another spelling of the folder

    // A reader made from a bare name lists the current folder.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir));
    const TMainDBFileReader local("categories.ini");
    for (const QString& name : names)
        EXPECT_EQ(local.IsFile(name), QFileInfo(name).isFile()) << "bare: " << name.toStdString();
    QDir::setCurrent(saved);
}

TEST(DatabaseIniFile, LongFilesReadAsShortOnes)
{
    // A long file is read a piece at a time, a short one in one piece: the same lines, breaks
    // and blocks read the same either way.
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    WriteTestFile(dir + "/categories.ini", "[c]\n");
    const QByteArray content = "[S]\r\nk=1\rv= spaced \n;#if-ver-lt 99\r\n  [T]\r\nt=taken\r\n"
                               ";#end-if\r\n;#if-ver-gt 99\n[U]\nu=no\n;#end-if\n[s]\nk=2\nw=\xFC";
    QByteArray filler;
    while (filler.size() < 300 * 1024)
        filler += "; a comment line of the category file\r\n";
    WriteTestFile(dir + "/short.ini", content);
    WriteTestFile(dir + "/long.ini", filler + content);
    const TMainDBFileReader reader(dir + "/categories.ini");
    for (const char* name : {"short", "long"}) {
        const TDatabaseIniFile ini(reader, dir + "/" + name + ".ini", TVersionNumber(4, 0, 0, 0));
        EXPECT_EQ(ini.ReadSections(), (QStringList{"S", "T"})) << name;
        EXPECT_EQ(ini.ReadString("S", "k", ""), "1") << name;
        EXPECT_EQ(ini.ReadString("S", "v", ""), "spaced") << name;
        EXPECT_EQ(ini.ReadString("T", "t", ""), "taken") << name;
        EXPECT_EQ(ini.ReadString("S", "w", ""), QStringLiteral("\u00FC")) << name;
        EXPECT_FALSE(ini.SectionExists("U")) << name;
    }
}

TEST(IniDataReader, ReadsEverySnippetOfTheUtf8Database)
{
    TIniDataReader r(DBIOFixture("main-utf8"));
    ASSERT_TRUE(r.DatabaseExists());
    // "never" is in a block that the program version skips; "later" has only a ".4" file.
    EXPECT_EQ(r.GetAllCatIDs()->ToArray(), (QStringList{"arrays", "strings", "later"}));
    EXPECT_EQ(r.GetCatProps("strings").Desc, "String Routines");
    EXPECT_EQ(r.GetCatProps("later").Desc, "Later Additions");
    // The ".3" file's conditional block adds ArraySum, its other block is dropped.
    EXPECT_EQ(r.GetCatSnippets("arrays")->ToArray(),
              (QStringList{"ArrayMax", "ArrayMin", "ArraySum"}));
    EXPECT_EQ(r.GetCatSnippets("later")->ToArray(), QStringList{"LaterClass"});

    const TSnippetData max = r.GetSnippetProps("arraymax"); // names ignore case
    EXPECT_EQ(max.Kind, TSnippetKind::skRoutine);
    EXPECT_EQ(max.Cat, "arrays");
    EXPECT_EQ(ActiveTextString(max.Desc), "Returns the largest value.\r\n");
    EXPECT_FALSE(max.Desc->IsPlainText()); // the mono run survives
    EXPECT_EQ(max.DisplayName, "Array Max");
    EXPECT_TRUE(max.SourceCode.contains(QStringLiteral("// ünï")));
    EXPECT_TRUE(max.HiliteSource);
    EXPECT_EQ(max.TestInfo, TSnippetTestInfo::stiAdvanced);
    TCompileResults expected;
    expected[TCompilerID::ciD7] = TCompileResult::crSuccess; // "W" is a success here
    expected[TCompilerID::ciFPC] = TCompileResult::crError;  // "y" in lower case stays unknown
    EXPECT_EQ(max.CompilerResults, expected);
    EXPECT_TRUE(max.Extra->IsEmpty());
    EXPECT_EQ(r.GetSnippetDepends("ArrayMax")->ToArray(),
              (QStringList{"ArrayMin", "ArraySum", "NoSuchSnippet"}));
    EXPECT_EQ(r.GetSnippetUnits("ArrayMax")->ToArray(), (QStringList{"SysUtils", "Math"}));
    EXPECT_EQ(r.GetSnippetXRefs("ArrayMax")->ToArray(), QStringList{"ArrayMin"});

    const TSnippetData min = r.GetSnippetProps("ArrayMin");
    EXPECT_EQ(min.Kind, TSnippetKind::skFreeform); // StandardFormat=0, no Kind
    EXPECT_EQ(ActiveTextString(min.Desc),
              QStringLiteral("Smallest value of an array, ünïcode.\r\n"));
    EXPECT_TRUE(min.Desc->IsPlainText());
    EXPECT_TRUE(ActiveTextString(min.Extra).contains("See the manual"));
    EXPECT_TRUE(ActiveTextString(min.Extra).contains("example.com"));
    EXPECT_EQ(min.CompilerResults[TCompilerID::ciD2010], TCompileResult::crSuccess);
    EXPECT_EQ(min.CompilerResults[TCompilerID::ciD7], TCompileResult::crError);
    EXPECT_EQ(min.TestInfo, TSnippetTestInfo::stiBasic); // the default
    EXPECT_TRUE(r.GetSnippetDepends("ArrayMin")->ToArray().isEmpty());

    const TSnippetData sum = r.GetSnippetProps("ArraySum");
    EXPECT_EQ(sum.Kind, TSnippetKind::skRoutine); // neither Kind nor StandardFormat
    EXPECT_TRUE(sum.Desc->IsEmpty());
    EXPECT_EQ(ActiveTextString(sum.Extra), "Sums & totals.\r\n");
    EXPECT_EQ(sum.DisplayName, "");

    const TSnippetData quoted = r.GetSnippetProps("StrQuoted");
    EXPECT_EQ(quoted.Kind, TSnippetKind::skConstant);
    EXPECT_EQ(ActiveTextString(quoted.Desc), "abc\r\n");
    EXPECT_EQ(quoted.DisplayName, "\"");
    EXPECT_EQ(quoted.TestInfo, TSnippetTestInfo::stiNone);
    EXPECT_TRUE(quoted.Extra->IsEmpty()); // bad notes are dropped, not an error

    EXPECT_EQ(r.GetSnippetProps("LaterClass").Kind, TSnippetKind::skClass);

    try {
        r.GetSnippetProps("Nothing");
        FAIL();
    } catch (const EDataIO& e) {
        EXPECT_EQ(e.Message(), "Snippet \"Nothing\" not found in database.");
    }
}

TEST(IniDataReader, AnsiDatabaseAndEmptyFolder)
{
    TIniDataReader ansi(DBIOFixture("main-ansi"));
    EXPECT_EQ(ansi.GetCatProps("misc").Desc, QStringLiteral("Divers éléments"));
    const TSnippetData cafe = ansi.GetSnippetProps(QStringLiteral("CAFÉ"));
    EXPECT_EQ(cafe.Kind, TSnippetKind::skFreeform);
    EXPECT_EQ(cafe.SourceCode, QStringLiteral("// Café\r\nconst X = 1;\r\n"));
    EXPECT_EQ(cafe.CompilerResults[TCompilerID::ciFPC], TCompileResult::crSuccess);

    QTemporaryDir empty;
    TIniDataReader none(empty.path());
    EXPECT_FALSE(none.DatabaseExists());
    EXPECT_EQ(none.GetAllCatIDs()->Count(), 0);

    TNulDataReader nul;
    EXPECT_TRUE(nul.DatabaseExists());
    EXPECT_EQ(nul.GetAllCatIDs()->Count(), 0);
    EXPECT_EQ(nul.GetCatSnippets("x")->Count(), 0);
    EXPECT_EQ(nul.GetSnippetUnits("x")->Count(), 0);
}

TEST(IniDataReader, DamagedDatabasesFailWithEDataIO)
{
    const QByteArray cat = "[c]\nDesc=C\nIni=cat.ini\n";
    struct TCase
    {
        const char* Name;
        QByteArray CatIni;
        QByteArray SnippetsIni; // null: written without a byte-order mark as "[A]"
        const char* Message;    // part of the message
    } cases[] = {
        {"category file without preamble", cat, QByteArray(), "Preamble"},
        {"duplicate snippet", "[c]\nIni=cat.ini\n[d]\nIni=cat.ini\n", "[Twice]\n",
         "Snippet \"Twice\" is defined in both category \"c\" and category \"d\""},
        {"missing category file", "[c]\nIni=gone.ini\n", "", "Neither category file \"gone.ini\""},
        {"category file outside", "[c]\nIni=../cat.ini\n", "", "\"../cat.ini\""},
        {"category file in a folder", "[c]\nIni=sub/cat.ini\n", "", "\"sub/cat.ini\""},
        {"backslash", "[c]\nIni=sub\\cat.ini\n", "", "\"sub\\cat.ini\""},
        {"no category file name", "[c]\nDesc=x\n", "", "\"\", which is not a plain file name"},
    };
    for (const TCase& c : cases) {
        QTemporaryDir tmp;
        WriteTestFile(tmp.path() + "/categories.ini", Utf8Bom() + c.CatIni);
        if (c.SnippetsIni.isNull())
            WriteTestFile(tmp.path() + "/cat.ini", "[A]\n");
        else
            WriteTestFile(tmp.path() + "/cat.ini", Utf8Bom() + c.SnippetsIni);
        try {
            TIniDataReader r(tmp.path());
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EDataIO& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Message)))
                << c.Name << ": " << e.Message().toStdString();
        }
    }
}

TEST(IniDataReader, SourceFileNamesMustBeBareNames)
{
    QTemporaryDir outside;
    WriteTestFile(outside.path() + "/secret.dat", "secret");
    const QString badNames[] = {"../secret.dat",
                                outside.path() + "/secret.dat",
                                "a\\b.dat",
                                "..",
                                "",
                                QStringLiteral("a") + QChar(0) + "b.dat"};
    for (const QString& bad : badNames) {
        QTemporaryDir tmp;
        WriteMiniDB(tmp.path(), "[c]\nIni=cat.ini\n",
                    "[A]\nSnip=" + bad.toUtf8().replace('\0', "\\0") + "\n");
        // Written through the byte array so the NUL case holds a real NUL.
        if (bad.contains(QChar(0)))
            WriteTestFile(tmp.path() + "/cat.ini",
                          Utf8Bom() + QByteArray("[A]\nSnip=a\0b.dat\n", 17));
        TIniDataReader r(tmp.path());
        try {
            r.GetSnippetProps("A");
            ADD_FAILURE() << "accepted " << bad.toStdString();
        } catch (const EDataIO& e) {
            EXPECT_TRUE(e.Message().contains("not a plain file name")) << e.Message().toStdString();
        }
    }
    // A missing source file is the reader's error, with the file layer's message.
    QTemporaryDir tmp;
    WriteMiniDB(tmp.path(), "[c]\nIni=cat.ini\n", "[A]\nSnip=gone.dat\n");
    TIniDataReader r(tmp.path());
    EXPECT_THROW(r.GetSnippetProps("A"), EDataIO);
    // A fault in the description mark-up is the parser's own error.
    WriteMiniDB(tmp.path(), "[c]\nIni=cat.ini\n", "[A]\nDescEx=<p>open\nSnip=x.dat\n");
    WriteTestFile(tmp.path() + "/x.dat", Utf8Bom() + "x");
    TIniDataReader r2(tmp.path());
    EXPECT_THROW(r2.GetSnippetProps("A"), EActiveTextParserError);
}

// A category file is let go once every snippet in it has had its properties read; the
// references asked for afterwards must be those the file gives, whatever the order of the
// questions, and a file asked for again is read again.
TEST(IniDataReader, ReferencesAreTheSameWhetherAskedBeforeOrAfterTheProperties)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    WriteTestFile(d + "/categories.ini", Utf8Bom() + "[one]\r\nDesc=One\r\nIni=one.ini\r\n\r\n"
                                                     "[two]\r\nDesc=Two\r\nIni=two.ini\r\n");
    // Empty, missing and version-conditional lists, a key in another case, and an alternate
    // key that differs from the main one.
    WriteTestFile(d + "/one.ini", Utf8Bom() +
                                      "[Alpha]\r\nSnip=a.dat\r\nDepends=Beta, Gamma\r\nSeeAlso=\r\n"
                                      "Units=SysUtils\r\n\r\n"
                                      "[Beta]\r\nSnip=b.dat\r\nDEPENDS=Gamma\r\n"
                                      ";#if-ver-lt 1.0\r\nUnits=Old\r\n;#end-if\r\n");
    WriteTestFile(d + "/two.ini", Utf8Bom() + "[Gamma]\r\nSnip=c.dat\r\nSeeAlso=Alpha,,Beta\r\n"
                                              "Units=Classes, Windows\r\n");
    for (const char* f : {"/a.dat", "/b.dat", "/c.dat"})
        WriteTestFile(d + f, Utf8Bom() + "begin end;");
    const QStringList snippets{"Alpha", "Beta", "Gamma", "alpha"};

    auto refs = [&](TIniDataReader& reader, const QString& snippet) {
        return QStringList{reader.GetSnippetDepends(snippet)->ToArray().join('|'),
                           reader.GetSnippetXRefs(snippet)->ToArray().join('|'),
                           reader.GetSnippetUnits(snippet)->ToArray().join('|')};
    };
    // The plain answers: every file still held.
    TIniDataReader before(d);
    std::map<QString, QStringList> expected;
    for (const QString& s : snippets)
        expected[s] = refs(before, s);
    EXPECT_EQ(expected["Alpha"], (QStringList{"Beta|Gamma", "", "SysUtils"}));
    EXPECT_EQ(expected["Beta"], (QStringList{"Gamma", "", ""}));
    EXPECT_EQ(expected["Gamma"], (QStringList{"", "Alpha|Beta", "Classes|Windows"}));
    EXPECT_EQ(expected["alpha"], expected["Alpha"]);

    TIniDataReader after(d);
    for (const QString& s : snippets)
        after.GetSnippetProps(s);
    // Every file has been let go: the references come from what was taken with the properties.
    const QByteArray one = ReadTestFile(d + "/one.ini");
    const QByteArray two = ReadTestFile(d + "/two.ini");
    ASSERT_TRUE(QFile::remove(d + "/one.ini") && QFile::remove(d + "/two.ini"));
    for (const QString& s : snippets)
        EXPECT_EQ(refs(after, s), expected[s]) << qPrintable(s);
    // Asked again, the reader reads the file again.
    WriteTestFile(d + "/one.ini", one);
    WriteTestFile(d + "/two.ini", two);
    EXPECT_EQ(after.GetSnippetProps("Beta").SourceCode, QStringLiteral("begin end;"));
    EXPECT_EQ(after.GetCatSnippets("one")->ToArray(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(after.GetCatProps("two").Desc, QStringLiteral("Two"));
    EXPECT_THROW(after.GetSnippetDepends("Delta"), EDataIO);
}

// The source files are read ahead of the loader on worker threads: a database reads the same
// with and without them, and a bad source file fails the same snippet with the same error.
TEST(IniDataReader, ReadsTheSameWithTheSourcesReadAhead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    // Three categories, asked for out of their order; sources empty, non-ASCII, shared by two
    // snippets, named in another case than the file, and with a bad name.
    QByteArray master = Utf8Bom();
    for (int c = 0; c < 3; ++c) {
        master += QStringLiteral("[c%1]\r\nIni=c%1.ini\r\n").arg(c).toUtf8();
        QByteArray ini = Utf8Bom();
        for (int i = 0; i < 50; ++i) {
            const QString name = QStringLiteral("S%1_%2").arg(c).arg(i);
            QString snip = name + ".dat";
            if (i == 7)
                snip = QStringLiteral("S%1_6.dat").arg(c); // shared
            if (i == 8)
                snip = QStringLiteral("s%1_8.DAT").arg(c); // no such file: the name differs
            ini += QStringLiteral("[%1]\r\nSnip=%2\r\n").arg(name, snip).toUtf8();
            WriteTestFile(d + "/" + name + ".dat",
                          Utf8Bom() + (i == 3 ? QByteArray() : "// \xC3\xBC " + name.toUtf8()));
        }
        WriteTestFile(d + QStringLiteral("/c%1.ini").arg(c), ini);
    }
    WriteTestFile(d + "/categories.ini", master);

    // Every snippet's properties as the loader asks for them, or the first error and where.
    auto load = [&](int threads, const QStringList& skipped) {
        QStringList out;
        TIniDataReader r(d, TVersionInfo::ProductVerNum(), threads);
        try {
            for (const char* cat : {"c2", "c0", "c1"}) {
                for (const QString& s : r.GetCatSnippets(cat)->ToArray()) {
                    if (skipped.contains(s))
                        continue;
                    const TSnippetData p = r.GetSnippetProps(s);
                    out << s + "|" + p.Cat + "|" + p.SourceCode;
                }
            }
        } catch (const EDataIO& e) {
            out << "error after " + QString::number(out.size()) + ": " + e.Message();
        }
        return out;
    };
    const QStringList unnamed = {"S2_8", "S0_8", "S1_8"};
    struct TCase
    {
        const char* What;
        std::function<void()> Damage;
        QStringList Skipped;
        bool Fails;
    } cases[] = {
        {"whole", [] {}, unnamed, false},
        {"some skipped", [] {}, unnamed + QStringList{"S2_0", "S0_9", "S0_10", "S1_49"}, false},
        {"missing file", [] {}, {}, true},
        {"file without mark", [&] { WriteTestFile(d + "/S0_20.dat", "no mark"); }, unnamed, true},
        {"file made a folder",
         [&] {
             QFile::remove(d + "/S2_30.dat");
             QDir(d).mkdir("S2_30.dat");
         },
         unnamed, true},
    };
    for (const TCase& c : cases) {
        c.Damage();
        const QStringList plain = load(0, c.Skipped);
        ASSERT_GT(plain.size(), 8) << c.What;
        EXPECT_EQ(plain.last().startsWith("error after "), c.Fails) << c.What;
        EXPECT_EQ(load(TIniDataReader::cReadAheadThreads, c.Skipped), plain) << c.What;
        EXPECT_EQ(load(3, c.Skipped), plain) << c.What;
    }
}
