/*
 * Backs up a three-file user database, restores it in various states and compares the folder's
 * files and stamps with the snapshot taken at set-up. Real backups come from Backup(), while
 * MakeV4 writes the ones a real backup cannot give, such as a wrong file ID or a name with a path
 * in it. The failure tests share one rule: a restore that throws must leave the database files as
 * they were, whether it is refused on reading or breaks off while writing.
 */
#include "UserDBTestEnv.h"

#include "QvMD5.h"
#include "UDataStreamIO.h"
#include "UFolderBackup.h"
#include "UUserDBBackup.h"

#include <QBuffer>
#include <QFile>
#include <vector>

namespace
{
struct Record
{
    QString name;
    QByteArray content;
};

// A version 4 backup written field by field, for IDs and names that a backup never holds.
QByteArray MakeV4(quint16 fileID, const std::vector<Record>& records)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        TBinaryStreamWriter w(&out, false);
        w.WriteBytes("FFFF000400000000");
        // ID and record count take two bytes each, so 0xDBAC is stored as AC DB, the same mark a
        // real backup carries.
        w.WriteInt16(qint16(fileID));
        w.WriteInt16(qint16(records.size()));
        for (const Record& r : records) {
            w.WriteSizedString16(r.name);
            w.WriteInt32(0x52CF645C);
            // The checksum comes from this same content, so a refusal of one of these backups is
            // never due to a checksum error.
            w.WriteBytes(TQvMD5::Calculate(r.content).ToBytes());
            w.WriteSizedBytes32(r.content);
        }
    }
    return out.data();
}

class UserDBBackupTest : public UserDBTest
{
protected:
    QString Backup()
    {
        const QString bak = Path("user.bak");
        TUserDBBackup(bak).Backup();
        return bak;
    }
};

TEST_F(UserDBBackupTest, RoundTripRestoresNamesContentsAndStamps)
{
    const QString bak = Backup();
    // The owner's mark follows the version 4 watermark, little-endian.
    EXPECT_TRUE(TFileIO::ReadAllBytes(bak).startsWith("FFFF000400000000\xAC\xDB"));

    // Two kinds of damage: 1.dat has new bytes and a later stamp, so it must be overwritten, and
    // 2.dat is gone, so it must be made again.
    WriteFile(fSource + "/1.dat", "changed", cStamp2);
    ASSERT_TRUE(QFile::remove(fSource + "/2.dat"));
    TUserDBBackup(bak).Restore();
    EXPECT_EQ(ReadFolder(fSource), fOriginal);

    // The restore goes to whichever folder is the user data folder when it runs.
    const QString other = Path("other db");
    TAppInfo::ChangeUserDataDir(other);
    TUserDBBackup(bak).Restore();
    EXPECT_EQ(ReadFolder(other), fOriginal);
}

TEST_F(UserDBBackupTest, DamagedOrForeignBackupIsRefusedAndNothingIsWritten)
{
    const QByteArray good = TFileIO::ReadAllBytes(Backup());
    const QString bak = Path("bad.bak");
    QByteArray flipped = good;
    flipped[flipped.size() - 1] = char(flipped.back() ^ 0x01); // last byte of database.xml
    QByteArray unknown = good;
    // Only the 16 watermark characters change, so the refusal comes from the watermark alone.
    unknown.replace(0, 16, "FFFF000900000000");

    // Both cases with a path in a name put a good 1.dat first. Its content "x" differs from the
    // stored file, so a restore that wrote records before checking every name would show up in the
    // folder comparison.
    const std::pair<QByteArray, QString> cases[] = {
        {flipped, "Backup file is corrupt. Checksum error in file database.xml"},
        {good.left(good.size() - 5), "Error reading backup file: "},
        {MakeV4(0xCBAC, {{"1.dat", "main"}}), "Invalid file ID for file \"" + bak + "\""},
        {unknown, "Unsupported backup file format"},
        // an older backup, whose numbers are hex text, with a digit that is not hex
        {"000G", "Backup file is corrupt. Bad hexadecimal number ending at byte 4"},
        {MakeV4(0xDBAC, {{"1.dat", "x"}, {"../outside.dat", "x"}}),
         "Backup file \"" + bak +
             "\" holds the file name \"../outside.dat\", which is not a plain file name: nothing "
             "was restored"},
        {MakeV4(0xDBAC, {{"1.dat", "x"}, {"/tmp/abs.dat", "x"}}),
         "Backup file \"" + bak +
             "\" holds the file name \"/tmp/abs.dat\", which is not a plain file name: nothing "
             "was restored"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        TFileIO::WriteAllBytes(bak, bytes);
        try {
            TUserDBBackup(bak).Restore();
            ADD_FAILURE() << "restored";
        } catch (const EBackupFileLoader& e) {
            // Only the start is compared, because the message for the cut-off backup may go on
            // after its colon.
            EXPECT_TRUE(e.Message().startsWith(message)) << e.Message().toStdString();
        }
        EXPECT_EQ(ReadFolder(fSource), fOriginal);
    }
    // "../outside.dat" joined to fSource lands in the parent folder, which ReadFolder(fSource)
    // does not see.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(fSource).path() + "/outside.dat"));
    EXPECT_FALSE(QFileInfo::exists("/tmp/abs.dat"));
}

TEST_F(UserDBBackupTest, RestoreThatFailsPartWayPutsThePreviousDatabaseBack)
{
    const QString bak = Path("user.bak");
    TFileIO::WriteAllBytes(bak, MakeV4(0xDBAC, {{"1.dat", "restored one"},
                                                {"3.dat", "new file"},
                                                {"4.dat", "cannot be written"},
                                                {"database.xml", "<restored/>"}}));
    // Written in file order: 1.dat and 3.dat land, then 4.dat meets a folder of that name.
    ASSERT_TRUE(QDir().mkpath(fSource + "/4.dat"));

    EXPECT_ANY_THROW(TUserDBBackup(bak).Restore());

    // Equality needs every step undone: 1.dat has its old bytes and stamp again and 3.dat is gone.
    // The folder 4.dat does not count, as ReadFolder lists files only.
    EXPECT_EQ(ReadFolder(fSource), fOriginal);
    EXPECT_TRUE(QFileInfo(fSource + "/4.dat").isDir());
}
} // namespace
