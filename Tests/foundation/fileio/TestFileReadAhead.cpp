#include "UFileReadAhead.h"
#include "UIOUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
const QByteArray cBom("\xEF\xBB\xBF");

class FileReadAheadTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(fDir.isValid()); }
    QString Path(const QString& name) const { return fDir.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    TFileReadAhead::TFile Utf8(const QString& name) const
    {
        return {Path(name), TEncoding::UTF8(), true};
    }
    // What the ordinary reading gives: the text, or "error".
    QString Plain(const TFileReadAhead::TFile& file) const
    {
        try {
            return TFileIO::ReadAllText(file.FileName, file.Encoding, file.HasPreamble);
        } catch (const EPelorin&) {
            return QStringLiteral("error");
        }
    }
    QTemporaryDir fDir;
};

// The read-ahead's answer, or the ordinary reading's when it has none, as the reader uses it.
QString TakeOrRead(TFileReadAhead& ahead, const TFileReadAhead::TFile& file)
{
    if (std::optional<QString> text = ahead.Take(file))
        return *text;
    try {
        return TFileIO::ReadAllText(file.FileName, file.Encoding, file.HasPreamble);
    } catch (const EPelorin&) {
        return QStringLiteral("error");
    }
}

TEST_F(FileReadAheadTest, TryReadAllTextReadsWhatReadAllTextReadsOrLeavesItToIt)
{
    Write("empty", "");
    Write("bom", cBom);
    Write("text", cBom + "caf\xC3\xA9 \xFF broken\r\n");
    Write("nobom", "caf\xC3\xA9");
    Write("ansi", "caf\xE9");
    Write("big", cBom + QByteArray(5000, 'x'));
    QDir(fDir.path()).mkdir("folder");
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    const struct
    {
        const char* Name;
        TEncodingPtr Encoding;
        bool HasPreamble;
        bool Read; // else left to ReadAllText
    } cases[] = {
        {"empty", TEncoding::UTF8(), false, true},
        {"empty", TEncoding::UTF8(), true, false}, // no mark
        {"empty", TEncoding::Default(), true, true},
        {"bom", TEncoding::UTF8(), true, true},
        {"bom", TEncoding::UTF8(), false, true}, // the mark is the text
        {"text", TEncoding::UTF8(), true, true},
        {"nobom", TEncoding::UTF8(), true, false},
        {"nobom", TEncoding::UTF8(), false, true},
        {"ansi", TEncoding::Default(), false, true},
        {"big", TEncoding::UTF8(), true, false}, // over the limit
        {"missing", TEncoding::UTF8(), true, false},
        {"folder", TEncoding::UTF8(), true, false},
        {"fifo", TEncoding::UTF8(), true, false}, // and no wait for a writer
    };
    for (const auto& c : cases) {
        const QString path = Path(c.Name);
        QString text = QStringLiteral("unchanged");
        const bool read = TFileIO::TryReadAllText(path, c.Encoding, c.HasPreamble, 4096, text);
        EXPECT_EQ(read, c.Read) << c.Name;
        if (read)
            EXPECT_EQ(text, TFileIO::ReadAllText(path, c.Encoding, c.HasPreamble)) << c.Name;
        else
            EXPECT_EQ(text, QStringLiteral("unchanged")) << c.Name;
    }
}

TEST_F(FileReadAheadTest, AnswersAsTheOrdinaryReadingInAnyOrderOfAsking)
{
    // Good and bad files, empty and non-ASCII, one named twice; each asked for in order, out of
    // order, twice, never, or in another encoding: every answer is the ordinary one.
    Write("a", cBom + "first \xC3\xBC");
    Write("b", cBom + "second");
    Write("empty", cBom);
    Write("nobom", "no mark");
    Write("c", cBom + "\xE2\x82\xAC third");
    QDir(fDir.path()).mkdir("folder");
    const QStringList added = {"a", "missing", "folder", "empty", "nobom", "b", "a", "c", "b"};
    const struct
    {
        const char* What;
        QStringList Asked;
    } orders[] = {
        {"in order", added},
        {"skipping", {"b", "a", "c"}},
        {"backwards", {"c", "b", "a", "empty"}},
        {"twice", {"a", "a", "a", "b", "b", "b", "c"}},
        {"not added", {"x", "a", "Folder"}},
    };
    for (const auto& order : orders) {
        for (const int threads : {0, 1, 3}) {
            TFileReadAhead ahead(threads, 4, 1024 * 1024, 1024 * 1024);
            std::vector<TFileReadAhead::TFile> files;
            for (const QString& name : added)
                files.push_back(Utf8(name));
            ahead.Add(files);
            for (const QString& name : order.Asked)
                EXPECT_EQ(TakeOrRead(ahead, Utf8(name)), Plain(Utf8(name)))
                    << order.What << " " << threads << " " << name.toStdString();
            // In another encoding the text read ahead is not the answer.
            EXPECT_EQ(ahead.Take({Path("c"), TEncoding::Default(), false}), std::nullopt);
        }
    }
}

TEST_F(FileReadAheadTest, ReadsNoFurtherAheadThanItsWindow)
{
    // Once the workers have filled the window, every file is changed: those read ahead answer
    // as they were, the others as they are now, which shows where the reading stopped.
    const int count = 12;
    const struct
    {
        int Threads;
        int Window;
        qint64 WindowBytes;
        int Held;
    } cases[] = {
        {2, 4, 1024 * 1024, 4},
        {2, 1, 1024 * 1024, 1},
        {1, 8, 1, 1}, // the bytes of one text fill it (each worker may start one more)
    };
    for (const auto& c : cases) {
        std::vector<TFileReadAhead::TFile> files;
        for (int i = 0; i < count; ++i) {
            Write(QString::number(i), cBom + "old");
            files.push_back(Utf8(QString::number(i)));
        }
        TFileReadAhead ahead(c.Threads, c.Window, c.WindowBytes, 1024 * 1024);
        ahead.Add(files);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ahead.ReadCount() == c.Held; }, 5000));
        for (int i = 0; i < count; ++i)
            Write(QString::number(i), cBom + "new");
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(TakeOrRead(ahead, files[std::size_t(i)]), i < c.Held ? "old" : "new")
                << c.Window << "/" << c.WindowBytes << ": " << i;
    }
    // Taking files moves the window on: the workers read those after them.
    TFileReadAhead ahead(1, 2, 1024 * 1024, 1024 * 1024);
    std::vector<TFileReadAhead::TFile> files;
    for (int i = 0; i < count; ++i)
        files.push_back(Utf8(QString::number(i)));
    ahead.Add(files);
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return ahead.ReadCount() == std::min(2, count - i); }, 5000))
            << i;
        EXPECT_EQ(ahead.Take(files[std::size_t(i)]), QStringLiteral("new")) << i;
    }
    EXPECT_EQ(ahead.ReadCount(), 0);
}

TEST_F(FileReadAheadTest, StopsCleanlyWhateverItsWorkersAreDoing)
{
    // Destroyed before, while and after its workers read, and after Clear: each ends at once,
    // with no file left half-taken (the sanitizer builds watch the rest).
    std::vector<TFileReadAhead::TFile> files;
    for (int i = 0; i < 400; ++i) {
        Write(QString::number(i), cBom + QByteArray(i, 'x'));
        files.push_back(Utf8(QString::number(i)));
    }
    for (int taken : {0, 1, 50, 400}) {
        TFileReadAhead ahead(3, 64, 1024 * 1024, 1024 * 1024);
        ahead.Add(files);
        for (int i = 0; i < taken; ++i)
            EXPECT_EQ(TakeOrRead(ahead, files[std::size_t(i)]), QString(i, 'x'));
    }
    TFileReadAhead ahead(2, 64, 1024 * 1024, 1024 * 1024);
    ahead.Add(files);
    ahead.Clear();
    EXPECT_EQ(ahead.ReadCount(), 0);
    EXPECT_EQ(ahead.Take(files[0]), std::nullopt);
    ahead.Add({files[7]});
    EXPECT_EQ(TakeOrRead(ahead, files[7]), QString(7, 'x'));
}
} // namespace
