/*
 * Checks small text, number, date, file and timing helpers against literal results, and a stream
 * wrapper against a real QBuffer. The tests share no fixture; those that need files build them in
 * a QTemporaryDir, which removes its content when it goes out of scope. Inside the folder test the
 * steps build on one another, because the files and links made at its start are what the later
 * listings and deletions work on. The beep handler is set through a free function rather than on
 * an object, so the test that installs one also takes it away.
 */
#include "QvStreamWrapper.h"
#include "UDelphiRTL.h"
#include "UUtils.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// A failed ASSERT_TRUE leaves only this helper, so the calling test runs on without the file.
void Touch(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}
} // namespace

TEST(Utils, TextAndNumberRoutines)
{
    // The result is what follows the last slash: the whole text when there is none, and nothing
    // when the slash ends it.
    EXPECT_EQ(URIBaseName("x/a/b/c.html"), "c.html");
    EXPECT_EQ(URIBaseName("abc"), "abc");
    EXPECT_EQ(URIBaseName("a/"), "");
    EXPECT_EQ(URIBaseName("res://prog/detail.css"), "detail.css");

    struct TCardinalCase
    {
        const char* Text;
        bool Ok;
        uint32_t Value;
    };
    const TCardinalCase cases[] = {
        {"4294967295", true, 4294967295u},
        {"0", true, 0},
        {"$FFFFFFFF", true, 4294967295u},
        {"0x10", true, 16},
        {"4294967296", false, 0},
        {"-1", false, 0},
        {"", false, 0},
        {" 1", false, 0},
        {"1.0", false, 0},
    };
    for (const TCardinalCase& c : cases) {
        // The odd starting value shows that a failed conversion leaves the output as it was.
        uint32_t v = 12345;
        EXPECT_EQ(TryStrToCardinal(QString::fromLatin1(c.Text), v), c.Ok) << c.Text;
        EXPECT_EQ(v, c.Ok ? c.Value : 12345u) << c.Text;
    }

    for (QChar ch : QStringLiteral("azAZ"))
        EXPECT_TRUE(IsAlphaChar(ch));
    // These are the neighbours of the ranges: @ and [ enclose A to Z, ` and { enclose a to z. The
    // last two bytes are an accented e in UTF-8, a letter outside ASCII.
    for (QChar ch : QString::fromUtf8("09_@[`{\xC3\xA9"))
        EXPECT_FALSE(IsAlphaChar(ch)) << int(ch.unicode());
    for (QChar ch : QStringLiteral("09afAF"))
        EXPECT_TRUE(IsHexDigit(ch));
    for (QChar ch : QStringLiteral("gG/:@`"))
        EXPECT_FALSE(IsHexDigit(ch)) << int(ch.unicode());

    EXPECT_TRUE(IsBaseFileName("a.txt"));
    EXPECT_TRUE(IsBaseFileName(".hidden"));
    // Backslashes and drive prefixes are refused on every platform, not just slashes.
    for (const char* bad : {"", "dir/a.txt", "/a", "a\\b", "C:\\x"})
        EXPECT_FALSE(IsBaseFileName(QString::fromLatin1(bad))) << bad;
}

TEST(Utils, RoundToIntTakesHalvesAwayFromZero)
{
    // Rounding halves to even would give 2 and -2 here, whereas 3.5 gives 4 under either rule.
    EXPECT_EQ(RoundToInt(2.5), 3);
    EXPECT_EQ(RoundToInt(-2.5), -3);
    EXPECT_EQ(RoundToInt(3.5), 4);
    EXPECT_EQ(RoundToInt(1.4999), 1);
    EXPECT_EQ(RoundToInt(-0.4), 0);
    EXPECT_THROW(RoundToInt(std::nan("")), EInvalidOp);
    // 3e9 is above 2147483647, the highest 32-bit signed value.
    EXPECT_THROW(RoundToInt(3e9), EInvalidOp);
}

TEST(Utils, SQLDateTimesReadFromFixedPositions)
{
    const QDateTime t = ParseSQLDateTime("2024-02-29 23:59:58");
    EXPECT_EQ(t.date(), QDate(2024, 2, 29));
    EXPECT_EQ(t.time(), QTime(23, 59, 58));
    // Separators are not looked at, only the positions.
    EXPECT_EQ(ParseSQLDateTime("2024/03/31T01:02:03"),
              QDateTime(QDate(2024, 3, 31), QTime(1, 2, 3), Qt::UTC));
    // The first three have digits in the right places but name no real day or hour; the others are
    // too short or have a letter where a digit belongs.
    for (const char* bad : {"2023-02-29 00:00:00", "2024-13-01 00:00:00", "2024-01-01 24:00:00",
                            "20x4-01-01 00:00:00", "2024-01-01", "", "2024-01-01 00:00:6x"})
        EXPECT_THROW(ParseSQLDateTime(QString::fromLatin1(bad)), EConvertError) << bad;
    EXPECT_EQ(NowGMT().timeSpec(), Qt::UTC);
    EXPECT_LE(std::abs(NowGMT().secsTo(QDateTime::currentDateTimeUtc())), 2);
}

TEST(Utils, FolderHelpers)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    const QString deep = root + "/a/b/c";
    EnsureFolders(deep);
    EXPECT_TRUE(IsDirectory(deep));
    EnsureFolders(QString()); // nothing happens
    Touch(root + "/one.txt");
    Touch(root + "/two.pas");
    Touch(root + "/noext");
    Touch(root + "/.hidden");
    // The first argument is the target and the second the link. The target of "dangling" is never
    // created.
    ASSERT_TRUE(QFile::link(root + "/a", root + "/linkdir"));
    ASSERT_TRUE(QFile::link(root + "/one.txt", root + "/linkfile"));
    ASSERT_TRUE(QFile::link(root + "/missing", root + "/dangling"));
    EXPECT_TRUE(IsDirectory(root + "/linkdir"));
    EXPECT_FALSE(IsDirectory(root + "/one.txt"));
    EXPECT_FALSE(IsDirectory(root + "/missing"));

    // The entry already there shows that a failed call leaves the list alone and a successful one
    // appends to it.
    QStringList list{"kept"};
    EXPECT_FALSE(ListFiles(root + "/missing", "*.*", &list));
    EXPECT_FALSE(ListFiles(root + "/one.txt", "*.*", &list));
    EXPECT_EQ(list, QStringList{"kept"});

    // The first flag lets folders in and the second gives bare names. Here "*.*" also matches
    // names without a dot, such as "noext".
    EXPECT_TRUE(ListFiles(root, "*.*", &list, true, true));
    EXPECT_EQ(list, (QStringList{"kept", ".hidden", "a", "dangling", "linkdir", "linkfile", "noext",
                                 "one.txt", "two.pas"}));
    list.clear();
    // Without folders "a" and "linkdir" drop out, but "dangling" stays, as it leads to no folder.
    EXPECT_TRUE(ListFiles(root, "", &list, false, true));
    EXPECT_EQ(list,
              (QStringList{".hidden", "dangling", "linkfile", "noext", "one.txt", "two.pas"}));
    list.clear();
    // With bare names off the folder is put in front, and its trailing slash is not doubled.
    EXPECT_TRUE(ListFiles(root + "/", "*.pas", &list, true, false));
    EXPECT_EQ(list, QStringList{root + "/two.pas"});
    list.clear();
    // Patterns are matched with regard to case, for listing and deleting alike.
    EXPECT_TRUE(ListFiles(root, "*.PAS", &list, false, true));
    EXPECT_TRUE(list.isEmpty()) << list.join(", ").toStdString();
    EXPECT_EQ(DeleteFiles(root, "TWO.*"), 0);
    try {
        ListFiles(root, "*", nullptr);
        ADD_FAILURE();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "ListFiles: List is nil");
    }

    // Files and links to files go; folders, links to folders and links that lead nowhere stay.
    EXPECT_EQ(DeleteFiles(root, "*.*"), 5);
    list.clear();
    ListFiles(root, "*", &list, true, true);
    // The five deleted were ".hidden", "linkfile", "noext", "one.txt" and "two.pas".
    EXPECT_EQ(list, (QStringList{"a", "dangling", "linkdir"}));
    EXPECT_TRUE(IsDirectory(deep));
    EXPECT_EQ(DeleteFiles(root + "/missing", "*"), 0);

    EXPECT_TRUE(LongToShortFilePath(root).isEmpty());
}

TEST(Utils, DOSDateStampOfAFile)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("f.dat");
    Touch(path);
    {
        QFile f(path);
        // setFileTime needs an open file, and ReadWrite opens it without emptying it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2021, 7, 14), QTime(13, 45, 31)),
                                  QFileDevice::FileModificationTime));
    }
    // 2021-07-14 13:45:30 (seconds in steps of two).
    const uint32_t expected =
        (41u << 25) | (7u << 21) | (14u << 16) | (13u << 11) | (45u << 5) | 15u;
    // Years count from 1980, so 2021 is stored as 41; 31 seconds halve to 15, which reads back as
    // 30.
    EXPECT_EQ(uint32_t(FileDOSDateStamp(path)), expected);
    EXPECT_EQ(FileDOSDateStamp(tmp.path()), -1);
    EXPECT_EQ(FileDOSDateStamp(tmp.filePath("missing")), -1);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(1975, 1, 1), QTime(0, 0)),
                                  QFileDevice::FileModificationTime));
    }
    // 1975 lies before 1980, where the format's years begin, so there is no stamp to give.
    EXPECT_EQ(FileDOSDateStamp(path), -1);
}

TEST(Utils, PauseKeepsHandlingEvents)
{
    bool fired = false;
    // This can fire only if Pause runs the event loop while it waits.
    QTimer::singleShot(10, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    Pause(60);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.elapsed(), 59);

    int beeps = 0;
    KeyErrorBeep(); // no handler: nothing happens
    SetKeyErrorBeepHandler([&beeps] { ++beeps; });
    KeyErrorBeep();
    // The handler refers to a local variable, so it has to be removed before the test returns.
    SetKeyErrorBeepHandler(nullptr);
    KeyErrorBeep();
    EXPECT_EQ(beeps, 1);
}

TEST(StreamWrapper, PassesEverythingToTheBaseStream)
{
    // QPointer turns null when its object is deleted, which makes the wrapper's ownership visible
    // at the end.
    QPointer<QBuffer> base = new QBuffer();
    ASSERT_TRUE(base->open(QIODevice::ReadWrite));
    {
        TQvStreamWrapper w(base, true);
        EXPECT_EQ(w.write("hello world"), 11);
        EXPECT_EQ(base->pos(), 11);
        EXPECT_EQ(w.size(), 11);
        ASSERT_TRUE(w.seek(6));
        EXPECT_EQ(w.read(5), "world");
        // The offset counts from the end: 11 - 5 = 6.
        ASSERT_TRUE(w.SeekFromEnd(-5));
        EXPECT_EQ(base->pos(), 6);
        EXPECT_EQ(w.read(2), "wo");
        EXPECT_EQ(base->pos(), w.pos());
        // The position was 8 after the last read; cutting the stream to 5 bytes pulls it back to
        // the new end.
        ASSERT_TRUE(w.SetSize(5));
        EXPECT_EQ(base->data(), "hello");
        EXPECT_EQ(w.pos(), 5);
        EXPECT_TRUE(w.atEnd());
    }
    EXPECT_TRUE(base.isNull()); // the wrapper owned it

    QBuffer kept;
    kept.setData("abc");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    {
        // With false the caller keeps the base stream, which is essential here because it lives on
        // the stack.
        TQvStreamWrapper w(&kept, false);
        EXPECT_EQ(w.readAll(), "abc");
    }
    EXPECT_TRUE(kept.isOpen());
}
