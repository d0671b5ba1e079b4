#include "UDOSDateTime.h"
#include "UFolderBackup.h"
#include "UIOUtils.h"
#include "UPlatformErrors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <signal.h>
#include <sys/resource.h>

namespace
{
constexpr quint16 cUserDB = 0xDBAC;
constexpr quint16 cMainDB = 0xCBAC;
constexpr int32_t cCafeStamp = 0x279FBF7D;   // 1999-12-31 23:59:58
constexpr int32_t cReadmeStamp = 0x52CF645C; // 2021-06-15 12:34:56

struct FileState
{
    QByteArray content;
    int32_t stamp;
    bool operator==(const FileState& o) const { return content == o.content && stamp == o.stamp; }
};
using Folder = std::map<QString, FileState>;

Folder ReadFolder(const QString& dir)
{
    Folder result;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        result[name] = {TFileIO::ReadAllBytes(dir + "/" + name),
                        TDOSDateTimeFactory::CreateFromFile(dir + "/" + name)->DateStamp()};
    return result;
}

void WriteFile(const QString& path, const QByteArray& content, int32_t stamp)
{
    TFileIO::WriteAllBytes(path, content);
    TDOSDateTimeFactory::CreateFromDOSTimeStamp(stamp)->ApplyToFile(path);
}

QString Fixture(const char* name)
{
    return QStringLiteral(PELORIN_FIXTURES_DIR "/backup/") + QLatin1String(name);
}

// What every fixture holds.
const Folder& FixtureFolder()
{
    static const Folder folder = {
        {QStringLiteral("caf\u00E9.txt"),
         {QByteArray("\x00\x01\xff"
                     "binary",
                     9),
          cCafeStamp}},
        {QStringLiteral("readme.txt"), {QByteArray("Hello\r\n"), cReadmeStamp}},
    };
    return folder;
}

struct Record
{
    QString name;
    QByteArray content;
    int32_t stamp = cReadmeStamp;
};

// A version 4 backup written field by field, for names and IDs that Backup would never write.
QByteArray MakeV4(qint16 fileID, const std::vector<Record>& records)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        TBinaryStreamWriter w(&out, false);
        w.WriteBytes("FFFF000400000000");
        w.WriteInt16(fileID);
        w.WriteInt16(qint16(records.size()));
        for (const Record& r : records) {
            w.WriteSizedString16(r.name);
            w.WriteInt32(r.stamp);
            w.WriteBytes(TQvMD5::Calculate(r.content).ToBytes());
            w.WriteSizedBytes32(r.content);
        }
    }
    return out.data();
}

class FolderBackupTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(fDir.isValid()); }
    QString Path(const QString& name) const { return fDir.filePath(name); }

    // Restores Bytes into a new folder under owner ID and expects EBackupFileLoader with Message;
    // nothing may be written.
    void ExpectRefused(const QByteArray& bytes, quint16 id, const QString& message)
    {
        const QString bak = Path(QStringLiteral("refused.bak"));
        TFileIO::WriteAllBytes(bak, bytes);
        const QString target = Path(QStringLiteral("refused"));
        try {
            TFolderBackup(target, bak, id).Restore();
            ADD_FAILURE() << "restored: " << message.toStdString();
        } catch (const EBackupFileLoader& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_FALSE(QFileInfo::exists(target));
    }

    QTemporaryDir fDir;
};

TEST_F(FolderBackupTest, BackupAndRestoreGiveTheSameFiles)
{
    const QString src = Path(QStringLiteral("src"));
    QDir().mkpath(src + "/sub");
    const Folder files = {
        {QStringLiteral("caf\u00E9.txt"), {QByteArray("\xC3\xA9t\xC3\xA9", 6), cCafeStamp}},
        {QStringLiteral(".hidden"), {QByteArray("h"), cReadmeStamp}},
        {QStringLiteral("empty"), {QByteArray(), 0x00210000}},
        {QStringLiteral("bin.dat"), {QByteArray(70000, '\0') + "\xFF\r\n", cReadmeStamp + 1}},
    };
    for (const auto& [name, state] : files)
        WriteFile(src + "/" + name, state.content, state.stamp);
    TFileIO::WriteAllBytes(src + "/sub/skipped", "in a sub-folder");

    const QString bak = Path(QStringLiteral("backup.bak"));
    TFolderBackup(src + "/", bak, cUserDB).Backup();

    // Into a folder that does not exist yet: it is made, with the stored times.
    const QString dest = Path(QStringLiteral("a/b/dest"));
    TFolderBackup(dest, bak, cUserDB).Restore();
    EXPECT_EQ(ReadFolder(dest), files);
    EXPECT_FALSE(QFileInfo::exists(dest + "/sub"));

    // Over an existing folder: files in the backup are replaced, others stay.
    WriteFile(src + "/empty", "changed", cCafeStamp);
    TFileIO::WriteAllBytes(src + "/extra", "mine");
    TFolderBackup(src, bak, cUserDB).Restore();
    Folder expected = files;
    expected[QStringLiteral("extra")] = ReadFolder(src)[QStringLiteral("extra")];
    EXPECT_EQ(ReadFolder(src), expected);
}

TEST_F(FolderBackupTest, BackupIsTheVersion4LayoutByteForByte)
{
    const QString src = Path(QStringLiteral("src"));
    QDir().mkpath(src);
    for (const auto& [name, state] : FixtureFolder())
        WriteFile(src + "/" + name, state.content, state.stamp);
    TFolderBackup(src, Path(QStringLiteral("b.bak")), cUserDB).Backup();
    EXPECT_EQ(TFileIO::ReadAllBytes(Path(QStringLiteral("b.bak"))),
              TFileIO::ReadAllBytes(Fixture("v4.bak")));

    // An empty folder: watermark, file ID and a count of 0.
    const QString empty = Path(QStringLiteral("empty"));
    QDir().mkpath(empty);
    TFolderBackup(empty, Path(QStringLiteral("e.bak")), cMainDB).Backup();
    EXPECT_EQ(TFileIO::ReadAllBytes(Path(QStringLiteral("e.bak"))),
              QByteArray("FFFF000400000000\xAC\xCB\x00\x00", 20));
}

TEST_F(FolderBackupTest, EveryFormatVersionRestores)
{
    // Versions 1 and 2 carry no file ID and restore under any owner; 3 and 4 carry 0xDBAC.
    const struct
    {
        const char* file;
        quint16 owner;
    } cases[] = {{"v1.bak", cUserDB}, {"v1.bak", cMainDB}, {"v2.bak", cUserDB},
                 {"v2.bak", cMainDB}, {"v3.bak", cUserDB}, {"v4.bak", cUserDB}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString dest = Path(QString::number(++n));
        TFolderBackup(dest, Fixture(c.file), c.owner).Restore();
        EXPECT_EQ(ReadFolder(dest), FixtureFolder());
    }
}

TEST_F(FolderBackupTest, WrongFileIDIsRefused)
{
    for (const char* file : {"v3.bak", "v4.bak"}) {
        const QString dest = Path(QStringLiteral("dest"));
        try {
            TFolderBackup(dest, Fixture(file), cMainDB).Restore();
            ADD_FAILURE() << file;
        } catch (const EBackupFileLoader& e) {
            EXPECT_EQ(e.Message(),
                      EAssignable::Fmt(QStringLiteral("Invalid file ID for file \"%s\""),
                                       {Fixture(file)}));
        }
        EXPECT_FALSE(QFileInfo::exists(dest));
    }
    // An ID of 0 is accepted by every owner.
    TFileIO::WriteAllBytes(Path(QStringLiteral("z.bak")), MakeV4(0, {{"a", "1"}}));
    TFolderBackup(Path(QStringLiteral("zero")), Path(QStringLiteral("z.bak")), cMainDB).Restore();
    EXPECT_EQ(TFileIO::ReadAllBytes(Path(QStringLiteral("zero/a"))), QByteArray("1"));
}

TEST_F(FolderBackupTest, DamagedAndUnknownFilesAreRefusedBeforeAnythingIsWritten)
{
    const QByteArray v4 = TFileIO::ReadAllBytes(Fixture("v4.bak"));
    QByteArray badByte = v4;
    badByte[badByte.size() - 1] = 'X'; // last content byte of readme.txt
    ExpectRefused(badByte, cUserDB,
                  QStringLiteral("Backup file is corrupt. Checksum error in file readme.txt"));
    ExpectRefused(v4.left(v4.size() - 1), cUserDB,
                  QStringLiteral("Error reading backup file: Stream read error"));
    ExpectRefused("FFFF0009" + v4.mid(8), cUserDB,
                  QStringLiteral("Unsupported backup file format"));
    ExpectRefused("FFFF", cUserDB, QStringLiteral("Unsupported backup file format"));
    // Shorter than the longest watermark, but version 2's: read as version 2, which ends early.
    ExpectRefused("FFFF0002", cUserDB,
                  QStringLiteral("Error reading backup file: Stream read error"));
    // Anything else is read as version 1.
    ExpectRefused("00", cUserDB, QStringLiteral("Error reading backup file: Stream read error"));
    ExpectRefused(
        "not a backup at all", cUserDB,
        QStringLiteral("Backup file is corrupt. Bad hexadecimal number ending at byte 4"));

    // A damaged backup leaves the files already in the folder as they were.
    const QString dest = Path(QStringLiteral("dest"));
    QDir().mkpath(dest);
    WriteFile(dest + "/readme.txt", "good", cCafeStamp);
    TFileIO::WriteAllBytes(Path(QStringLiteral("bad.bak")), badByte);
    EXPECT_THROW(TFolderBackup(dest, Path(QStringLiteral("bad.bak")), cUserDB).Restore(),
                 EBackupFileLoader);
    EXPECT_EQ(ReadFolder(dest), (Folder{{QStringLiteral("readme.txt"), {"good", cCafeStamp}}}));
}

// Versions 1 to 3 keep every number as hex digits: anything else in any of them is a corrupt
// backup, as is a file count the writer never writes.
TEST_F(FolderBackupTest, NumbersThatAreNotHexOrNegativeCountsAreRefusedAsCorrupt)
{
    const QByteArray record = "0001"      // count
                              "0001a"     // name
                              "00000021"; // stamp
    const QByteArray digest = TQvMD5::Calculate("").ToBytes().toHex();
    const std::pair<QByteArray, int> cases[] = {
        {"000G", 4},                           // v1 count
        {"0001-001a", 8},                      // v1 name size
        {"00010001a0000002 ", 17},             // v1 stamp
        {record + "g" + digest.mid(1), 19},    // v1 digest, its first byte
        {record + digest + "00.0", 53},        // v1 content size
        {"FFFF000200G0", 12},                  // v2 count
        {"FFFF0003DBAG0000", 12},              // v3 file ID
        {"FFFF0003DBAC00010001a0000002x", 29}, // v3 stamp
    };
    for (const auto& [bytes, end] : cases)
        ExpectRefused(bytes, cUserDB,
                      QStringLiteral("Backup file is corrupt. Bad hexadecimal number ending at "
                                     "byte %1")
                          .arg(end));
    // The same file with sound digits restores: the digits above were all that was wrong.
    const QString bak = Path(QStringLiteral("sound.bak"));
    TFileIO::WriteAllBytes(bak, record + digest + "0000");
    TFolderBackup(Path(QStringLiteral("sound")), bak, cUserDB).Restore();
    EXPECT_EQ(TFileIO::ReadAllBytes(Path(QStringLiteral("sound/a"))), QByteArray());

    ExpectRefused("8000", cUserDB,
                  QStringLiteral("Backup file is corrupt. Invalid file count -32768"));
    ExpectRefused(QByteArray("FFFF000400000000\xAC\xDB\xFF\xFF", 20), cUserDB,
                  QStringLiteral("Backup file is corrupt. Invalid file count -1"));
}

TEST_F(FolderBackupTest, NamesThatAreNotPlainFileNamesAreRefused)
{
    const QString bad[] = {QStringLiteral("../evil"),
                           QStringLiteral("a/b"),
                           QStringLiteral("/abs"),
                           QStringLiteral("a\\b"),
                           QStringLiteral(".."),
                           QStringLiteral("."),
                           QStringLiteral("x..y"),
                           QString(),
                           QStringLiteral("a") + QChar(0) + "b"};
    for (const QString& name : bad) {
        SCOPED_TRACE(name.toStdString());
        // A good file first: it must not be written either.
        const QByteArray bytes = MakeV4(qint16(cUserDB), {{"good.txt", "ok"}, {name, "evil"}});
        ExpectRefused(
            bytes, cUserDB,
            EAssignable::Fmt(QStringLiteral("Backup file \"%s\" holds the file name \"%s\", "
                                            "which is not a plain file name: nothing was "
                                            "restored"),
                             {Path(QStringLiteral("refused.bak")),
                              QString(name).replace(QChar(0), QStringLiteral("\\0"))}));
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("evil"))));
    }
}

// Limits the size of any file the process writes, so that writes beyond it fail (with EFBIG
// rather than the signal) as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &fOld);
        fOldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit lim = fOld;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &fOld);
        signal(SIGXFSZ, fOldHandler);
    }

private:
    rlimit fOld;
    sighandler_t fOldHandler;
};

TEST_F(FolderBackupTest, FailedWritesLeaveTheOldFilesInPlace)
{
    const QByteArray big(256 * 1024, 'b');

    // Restore: the good file is replaced only by a complete new one.
    const QString dest = Path(QStringLiteral("dest"));
    QDir().mkpath(dest);
    WriteFile(dest + "/data.bin", "good old content", cCafeStamp);
    TFileIO::WriteAllBytes(Path(QStringLiteral("big.bak")),
                           MakeV4(qint16(cUserDB), {{"data.bin", big}}));
    {
        const FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(TFolderBackup(dest, Path(QStringLiteral("big.bak")), cUserDB).Restore(),
                     EFileIOError);
    }
    EXPECT_EQ(ReadFolder(dest),
              (Folder{{QStringLiteral("data.bin"), {"good old content", cCafeStamp}}}));

    // Backup: an earlier backup stays whole when the new one cannot be written.
    const QString src = Path(QStringLiteral("src"));
    QDir().mkpath(src);
    TFileIO::WriteAllBytes(src + "/big", big);
    const QString bak = Path(QStringLiteral("old.bak"));
    TFileIO::WriteAllBytes(bak, "earlier backup");
    {
        const FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(TFolderBackup(src, bak, cUserDB).Backup(), EFileIOError);
    }
    EXPECT_EQ(TFileIO::ReadAllBytes(bak), QByteArray("earlier backup"));
    EXPECT_EQ(QDir(fDir.path()).entryList(QDir::Files), QStringList({"big.bak", "old.bak"}));
}

TEST_F(FolderBackupTest, MoreFilesThanTheCountHoldsAreRefused)
{
    const QString file = Path(QStringLiteral("f"));
    TFileIO::WriteAllBytes(file, "x");
    const QStringList files(32768, file);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_THROW(TBackupFileWriter(files, &out, 0).Generate(), EBackupFileWriter);
    EXPECT_TRUE(out.data().isEmpty());
}

TEST_F(FolderBackupTest, StampsThatHoldNoTimeStillRestoreTheFile)
{
    // A file older than 1980 is backed up with the stamp -1; its content must come back.
    TFileIO::WriteAllBytes(Path(QStringLiteral("old.bak")),
                           MakeV4(qint16(cUserDB), {{"old.txt", "ancient", -1}}));
    TFolderBackup(Path(QStringLiteral("dest")), Path(QStringLiteral("old.bak")), cUserDB).Restore();
    EXPECT_EQ(TFileIO::ReadAllBytes(Path(QStringLiteral("dest/old.txt"))), QByteArray("ancient"));
}
} // namespace
