/*
 * Tests reading and writing of files as bytes, text and lines, then a few small helpers for URI
 * parameters, script literals and key handling. Most file tests write known bytes into a temporary
 * directory, read them back through TFileIO and compare with a result worked out separately. The
 * central rule is that every way of reading gives the same answer as decoding the whole file at
 * once, wherever its pieces end. Some tests change process-wide state, namely the default locale,
 * a resource limit or a signal handler, and put it back before they end.
 */
#include "UDelphiRTL.h"
#include "UIOUtils.h"
#include "UJavaScriptUtils.h"
#include "UKeysHelper.h"
#include "UURIParams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>

namespace
{
// Each test gets its own fixture object and thus a fresh, empty directory, so file names can be
// reused between tests without clashes.
class FileIOTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(fDir.isValid()); }
    QString Path(const char* name) const { return fDir.filePath(QLatin1String(name)); }
    QTemporaryDir fDir;
};

TEST_F(FileIOTest, TextRoundTripsInEveryEncodingWithItsByteOrderMark)
{
    const QString text = QStringLiteral("caf\u00E9\r\nline 2");
    const struct
    {
        TEncodingPtr encoding;
        // What the encoding writes in front of the text. It is empty for the default encoding, so
        // asking for a mark there adds nothing and reading with one expected still succeeds.
        QByteArray mark;
    } cases[] = {
        {TEncoding::UTF8(), QByteArray("\xEF\xBB\xBF")},
        {TEncoding::Unicode(), QByteArray("\xFF\xFE")},
        {TEncoding::BigEndianUnicode(), QByteArray("\xFE\xFF")},
        {TEncoding::Default(), QByteArray()},
    };
    for (const auto& c : cases) {
        const QString f = Path("t.txt");
        TFileIO::WriteAllText(f, text, c.encoding, true);
        const QByteArray bytes = TFileIO::ReadAllBytes(f);
        EXPECT_EQ(bytes, c.mark + c.encoding->GetBytes(text))
            << c.encoding->EncodingName().toStdString();
        EXPECT_EQ(TFileIO::ReadAllText(f, c.encoding, true), text);
        TFileIO::WriteAllText(f, text, c.encoding, false);
        // The same file is overwritten, so for encodings with a mark this also shows that no tail
        // of the longer earlier content remains.
        EXPECT_EQ(TFileIO::ReadAllBytes(f), c.encoding->GetBytes(text));
        EXPECT_EQ(TFileIO::ReadAllText(f, c.encoding, false), text);
    }
}

TEST_F(FileIOTest, PreambleMustMatchWhenExpectedAndIsKeptWhenNot)
{
    const QString f = Path("u8.txt");
    TFileIO::WriteAllText(f, QStringLiteral("abc"), TEncoding::UTF8(), true);
    EXPECT_EQ(TFileIO::ReadAllText(f, TEncoding::UTF8(), true), QStringLiteral("abc"));
    // A mark that the caller does not expect is decoded like any other bytes and turns up as
    // U+FEFF at the start of the text.
    EXPECT_EQ(TFileIO::ReadAllText(f, TEncoding::UTF8(), false), QStringLiteral("\uFEFFabc"));
    // The file begins with EF BB BF while this encoding expects FF FE, so the read must fail
    // instead of returning garbled text.
    try {
        TFileIO::ReadAllText(f, TEncoding::Unicode(), true);
        FAIL() << "no error";
    } catch (const EIOUtils& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Preamble of file %1 does not match expected encoding").arg(f));
    }
    EXPECT_THROW(TFileIO::ReadAllText(f, nullptr, true), EAssertionFailed);
    // The message must name the method that was called, even where the methods share code for the
    // check.
    try {
        TFileIO::ReadAllLines(f, nullptr, true);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TFileIO.ReadAllLines: Encoding is nil"));
    }
}

TEST_F(FileIOTest, LinesSplitAtAnyBreakWithoutAnEmptyLastLine)
{
    const QString f = Path("lines.txt");
    // Gives a, b, c, an empty line and d: CR LF is one break, CR alone is one, and the two LFs
    // enclose the empty line. The last CR LF ends d and does not start a sixth line.
    TFileIO::WriteAllBytes(f, QByteArray("a\r\nb\rc\n\nd\r\n"));
    EXPECT_EQ(TFileIO::ReadAllLines(f, TEncoding::ASCII(), false),
              (QStringList{"a", "b", "c", "", "d"}));
    TFileIO::WriteAllLines(f, {"x", "y"}, TEncoding::Unicode(), true);
    // The length is passed because the data contains zero bytes: 2 for the mark plus 6 UTF-16
    // characters of 2 bytes each make 14. Each line, the last included, is followed by CR LF.
    EXPECT_EQ(TFileIO::ReadAllBytes(f), QByteArray("\xFF\xFEx\0\r\0\n\0y\0\r\0\n\0", 14));
    EXPECT_EQ(TFileIO::ReadAllLines(f, TEncoding::Unicode(), true), (QStringList{"x", "y"}));
    // An empty file has no lines at all, not one empty line.
    TFileIO::WriteAllBytes(f, QByteArray());
    EXPECT_TRUE(TFileIO::ReadAllLines(f, TEncoding::UTF8(), false).isEmpty());
    // A file holding just a break has one empty line. "\r\r\n" is a lone CR followed by a CR LF
    // pair, so it gives two.
    const std::pair<const char*, QStringList> cases[] = {
        {"\n", {""}},
        {"a\r", {"a"}},
        {"\r\r\n", {"", ""}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"\xC3\xBC\r\n\xC3\x9F\n\n", {"\u00FC", "\u00DF", ""}},
    };
    for (const auto& [bytes, lines] : cases) {
        TFileIO::WriteAllBytes(f, QByteArray(bytes));
        EXPECT_EQ(TFileIO::ReadAllLines(f, TEncoding::UTF8(), false), lines) << bytes;
    }
}

TEST_F(FileIOTest, FilesReadInPiecesReadAsTheirWholeText)
{
    // Files of several pieces, made of everything that could go wrong where a piece ends: CR
    // LF, broken and cut-short UTF-8 sequences, byte-order marks within the text, a line longer
    // than a piece and a run of non-ASCII bytes as long. Each is read as decoding the whole of
    // it and splitting that text reads it.
    const QByteArray tokens[] = {"a",
                                 "text ",
                                 "\r",
                                 "\n",
                                 "\r\n",
                                 "\xC3\xBC",
                                 "\xE2\x82\xAC",
                                 "\xF0\x9F\x98\x80",
                                 "\xEF\xBB\xBF",
                                 "\x80",
                                 "\xC3",
                                 "\xE2\x82",
                                 "\xFF",
                                 "\xC0\x8D",
                                 "\xED\xA0\x80",
                                 "\r\r\n"};
    // A deliberately simple splitter that sees the whole text at once, so piece boundaries cannot
    // affect it. Its results are what the line readers are measured against.
    auto plainLines = [](const QString& text) {
        QStringList lines;
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != u'\r' && text[i] != u'\n')
                continue;
            lines.append(text.mid(start, i - start));
            // Steps over the LF of a pair so that it is not taken for a second break.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        // Text after the last break is a line of its own; if the text ends with a break, nothing
        // is added.
        if (start < text.size())
            lines.append(text.mid(start));
        return lines;
    };
    constexpr qsizetype cPiece = 32 * 1024; // the reader's piece size, where the cuts fall
    // The first byte of each string becomes the last byte of a piece. "\r\n" is thus split between
    // its two characters and "\xC3\xBC" in the middle of a letter, while "x\r" puts the CR first
    // in the next piece.
    const char* const atCut[] = {"\r\n", "\xE2\x82\r", "\xC3\xBC", "x\r", "\r\r"};
    // The fixed seed makes every run build the same files, so a failure can be repeated. The
    // generator is not reset between cuts, so each file still gets its own sequence.
    std::mt19937 random(16);
    const QString f = Path("pieces.txt");
    for (const char* cut : atCut) {
        QByteArray bytes("\xEF\xBB\xBF");
        while (bytes.size() < 6 * cPiece) {
            bytes += tokens[random() % std::size(tokens)];
            // Across the end of the first piece, and near that of the second.
            for (const qsizetype end : {cPiece, 2 * cPiece}) {
                // Tokens are at most 5 bytes long, so the size cannot jump over this window of 9
                // values. Padding brings the size to end - 1, and the cut then carries it past
                // end, so the branch runs once for each boundary.
                if (bytes.size() > end - 10 && bytes.size() < end) {
                    bytes.append(end - 1 - bytes.size(), 'y');
                    bytes += cut;
                }
            }
            // Runs once, shortly after the third piece. Each run is longer than a piece and so
            // must cross a boundary, and no break separates them, which makes one line of more
            // than two pieces. Every \xC3 here is the start of a sequence that is never completed.
            if (bytes.size() > 3 * cPiece && bytes.size() < 3 * cPiece + 10)
                bytes += QByteArray(cPiece + 100, 'z') + QByteArray(cPiece + 100, '\xC3') + "\r";
        }
        TFileIO::WriteAllBytes(f, bytes);
        const struct
        {
            TEncodingPtr encoding;
            bool hasPreamble;
            // The number of mark bytes to leave out before decoding the whole. It has to match
            // hasPreamble: 3 when the reader strips the mark, 0 when the mark stays in the text.
            qsizetype skip;
        } cases[] = {
            {TEncoding::UTF8(), true, 3},
            {TEncoding::UTF8(), false, 0},
            {TEncoding::Default(), false, 0},
            {TEncoding::Unicode(), false, 0}, // decoded whole
        };
        for (const auto& c : cases) {
            const QString text = c.encoding->GetString(bytes.mid(c.skip));
            const std::string what = c.encoding->EncodingName().toStdString() + " " + cut;
            EXPECT_EQ(TFileIO::ReadAllText(f, c.encoding, c.hasPreamble), text) << what;
            QString tried; // decoded whole, and the same
            // The limit equals the file's size exactly, which must still be accepted.
            EXPECT_TRUE(TFileIO::TryReadAllText(f, c.encoding, c.hasPreamble, bytes.size(), tried))
                << what;
            EXPECT_EQ(tried, text) << what;
            const QStringList lines = plainLines(text);
            EXPECT_EQ(TFileIO::ReadAllLines(f, c.encoding, c.hasPreamble), lines) << what;
            QStringList viewed;
            // The callback receives a view, which is copied at once so that the comparison does
            // not depend on how long the viewed characters stay valid.
            TFileIO::ReadLines(f, c.encoding, c.hasPreamble,
                               [&viewed](QStringView line) { viewed.append(line.toString()); });
            EXPECT_EQ(viewed, lines) << what;
        }
    }
    // A file that reports no size is read in pieces to its end.
    const QStringList status = TFileIO::ReadAllLines("/proc/self/status", TEncoding::UTF8(), false);
    EXPECT_TRUE(status.size() > 5 && status.first().startsWith("Name:")) << status.size();
    // A wrong mark is found before the rest of a long file is read.
    TFileIO::WriteAllBytes(f, QByteArray(3 * cPiece, 'a'));
    EXPECT_THROW(TFileIO::ReadAllText(f, TEncoding::UTF8(), true), EIOUtils);
    EXPECT_THROW(TFileIO::ReadLines(f, TEncoding::UTF8(), true, [](QStringView) {}), EIOUtils);
}

TEST_F(FileIOTest, MissingFilesAndUnwritablePathsRaise)
{
    EXPECT_THROW(TFileIO::ReadAllBytes(Path("missing")), EFileIOError);
    EXPECT_THROW(TFileIO::ReadAllBytes(Path(".")), EFileIOError); // a folder
    // A file whose size is not known beforehand is read to its end.
    EXPECT_TRUE(TFileIO::ReadAllBytes("/proc/self/status").contains("Pid:"));
    EXPECT_THROW(TFileIO::WriteAllBytes(Path("no/such/dir/f"), "x"), EFileIOError);
    const QString src = Path("src");
    // A zero byte and a byte that is not valid UTF-8 show that copying treats the content as raw
    // data.
    TFileIO::WriteAllBytes(src, QByteArray("\x00\x01\xFF", 3));
    TFileIO::CopyFile(src, Path("dest"));
    EXPECT_EQ(TFileIO::ReadAllBytes(Path("dest")), QByteArray("\x00\x01\xFF", 3));
    TFileIO::WritePrivateFile(Path("private"), "p");
    // Masks out all but the read bits for group and others, and expects neither to be set.
    EXPECT_EQ(QFileInfo(Path("private")).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST(URIParams, QueryKeepsTheOrderOfAdding)
{
    TURIParams p;
    EXPECT_TRUE(p.IsEmpty());
    p.Add(QStringLiteral("q"), QStringLiteral("a b"));
    // A null value yields the bare name without an equals sign.
    p.Add(QStringLiteral("flag"), QString());
    EXPECT_EQ(p.EncodedQueryString(), QStringLiteral("q=a+b&flag"));
    // The names are not in alphabetical order, so a container that sorts its keys would be noticed
    // here.
    TURIParams many(QStringList{"zeta=1", "alpha=2", "mid=\u00FC/&", "beta=3"});
    EXPECT_EQ(many.EncodedQueryString(), QStringLiteral("zeta=1&alpha=2&mid=%C3%BC%2F%26&beta=3"));
    // Names are compared without regard to case, so "Q" repeats "q". The refused addition must
    // leave the existing parameters unchanged.
    EXPECT_THROW(p.Add(QStringLiteral("Q"), QStringLiteral("again")), EListError);
    EXPECT_EQ(p.EncodedQueryString(), QStringLiteral("q=a+b&flag"));
}

TEST(JavaScript, LiteralFuncWritesScriptLiterals)
{
    EXPECT_EQ(TJavaScript::LiteralFunc(QStringLiteral("f"), {1, true, QStringLiteral("\"")}),
              QStringLiteral("f(1, true, \"\\\"\")"));
    EXPECT_EQ(TJavaScript::LiteralFunc(QStringLiteral("g"), {}), QStringLiteral("g()"));
    // CR LF and a lone CR both come out as a single \n escape. A single character is written as a
    // string in quotes.
    EXPECT_EQ(TJavaScript::LiteralFunc(QStringLiteral("h"),
                                       {QStringLiteral("a\r\nb\rc'\\\t\f\b"), QChar(u'x'), false}),
              QStringLiteral("h(\"a\\nb\\nc\\'\\\\\\t\\f\\b\", \"x\", false)"));
    // A default-constructed QLocale takes the current default, which is kept here so that it can
    // be restored. German is used because it writes 2.5 with a comma.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString withFloat = TJavaScript::LiteralFunc(QStringLiteral("k"), {2.5, -7});
    QLocale::setDefault(old);
    EXPECT_EQ(withFloat, QStringLiteral("k(2.5, -7)"))
        << "a decimal comma would make two arguments";
    // Values without ordinary digits must use the names that JavaScript knows, NaN and Infinity.
    EXPECT_EQ(TJavaScript::LiteralFunc(QStringLiteral("n"), {qQNaN(), -qInf(), 1e20}),
              QStringLiteral("n(NaN, -Infinity, 1E20)"));
    // A list has no literal form here and counts as a programming error, while a script that is
    // not found raises a resource error.
    EXPECT_THROW(TJavaScript::LiteralFunc(QStringLiteral("f"), {QVariant(QStringList())}), EBug);
    EXPECT_THROW(TJavaScript::LoadScript(QStringLiteral("no-such.js"), TEncodingType::etUTF8),
                 EResNotFound);
}

TEST(KeysHelper, DecimalKeysAndShiftStates)
{
    const QLocale old;
    // Under this locale the comma is the decimal separator: it is accepted once, refused when the
    // text already has one, and a point is refused. Backspace passes because it is an editing key.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct
    {
        const char* text;
        QChar key;
        bool ok;
    } cases[] = {{"12", u'5', true},   {"12", u'\b', true}, {"12", u',', true},
                 {"1,2", u',', false}, {"12", u'.', false}, {"", u'a', false}};
    for (auto& c : cases) {
        // Works on a copy because the function takes the key by reference and changes it; the
        // original is needed for the comparison below.
        QChar key = c.key;
        EXPECT_EQ(IsValidDecimalNumberKey(QLatin1String(c.text), key), c.ok) << c.text;
        // A refused key is replaced by the null character, and an accepted one comes back
        // unchanged.
        EXPECT_EQ(key, c.ok ? c.key : QChar(u'\0'));
    }
    QLocale::setDefault(old);
    // Meta and the keypad flag do not count as shift keys and are filtered out. IsKeyCombination
    // likewise treats Ctrl+F with the keypad flag as plain Ctrl+F.
    EXPECT_EQ(ExtractShiftKeys(Qt::ShiftModifier | Qt::MetaModifier | Qt::KeypadModifier),
              Qt::KeyboardModifiers(Qt::ShiftModifier));
    EXPECT_FALSE(HasShiftKeys(Qt::MetaModifier));
    EXPECT_TRUE(IsKeyCombination(Qt::Key_F, Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_F,
                                 Qt::ControlModifier));
    EXPECT_FALSE(IsKeyCombination(Qt::Key_F, Qt::ControlModifier, Qt::Key_F, Qt::AltModifier));
}
} // namespace

// A write that the file system refuses as the data is flushed (disk full, a size limit) must fail
// and leave the old file whole, never put a truncated copy in its place.
TEST(FileIO, WriteThatCannotBeFlushedFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.bin"));
    const QByteArray old(4096, 'o');
    TFileIO::WriteAllBytes(file, old);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write exceeds the size limit. Ignored, it lets
    // the write fail with an error that the code under test can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, since a process may raise that again up to its hard limit.
    // The old file of 4096 bytes was written before this; the new one of 8000 cannot fit into
    // 2048.
    small.rlim_cur = 2048;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Small enough to sit in the file's buffer, so the failure shows only when it is flushed.
    EXPECT_THROW(TFileIO::WriteAllBytes(file, QByteArray(8000, 'n')), EFileIOError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The handler comes back only after the limit has been lifted, so no write in between can
    // trigger the default action.
    std::signal(SIGXFSZ, oldHandler);

    // Reads with QFile directly, so the check does not rely on the class being tested.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // No temporary or partial file may remain beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.bin")});
}
