#include "DBUpdateTestUtils.h"

#include "UDataBackupMgr.h"
#include "UFileUpdater.h"
#include "UFolderBackup.h"
#include "UUserDBBackup.h"

#include <QBuffer>

namespace
{
const QByteArray cBOM = "\xEF\xBB\xBF";
} // namespace

class FileUpdaterTest : public DBUpdateTest
{
};

TEST_F(FileUpdaterTest, GoodDownloadReplacesTheFilesWithTheirTimeStamps)
{
    // The same files sent in UTF-8 and in ISO-8859-1: byte counts follow the download's encoding
    // and the files are always written as UTF-8 with a byte-order mark.
    const QString name = QStringLiteral("caf\u00E9.ini");
    const QString text = QStringLiteral("Desc=Caf\u00E9 cr\u00E8me\r\nLine 2");
    const TEncodingType encodings[] = {TEncodingType::etUTF8, TEncodingType::etISO88591};
    for (const TEncodingType encType : encodings) {
        SCOPED_TRACE(int(encType));
        const TEncodingPtr enc = TEncodingHelper::GetEncoding(encType);
        const QList<TDLFile> files = {
            {enc->GetBytes(name), cStamp2015, enc->GetBytes(text)},
            {"categories.ini", cStamp2015 + 2, ""},
            {"run.sh", cStamp2010, "#!/bin/sh\r\ntouch pwned"},
        };
        TFileUpdater updater(MainDir(), TEncodedData(DownloadStream(files), encType));
        QList<std::pair<uint32_t, uint32_t>> progress;
        updater.SetOnProgress([&](TFileUpdater* sender, uint32_t done, uint32_t total) {
            EXPECT_EQ(sender, &updater);
            progress.append({done, total});
        });
        updater.Execute();

        const TFolderState expected = {
            {name, {cBOM + text.toUtf8(), DOSStampOf(cStamp2015)}},
            {QStringLiteral("categories.ini"), {cBOM, DOSStampOf(cStamp2015 + 2)}},
            {QStringLiteral("run.sh"), {cBOM + "#!/bin/sh\r\ntouch pwned", DOSStampOf(cStamp2010)}},
        };
        EXPECT_EQ(FolderState(MainDir()), expected);
        EXPECT_EQ(
            QFileInfo(MainDir() + QStringLiteral("/") + name).lastModified().toSecsSinceEpoch(),
            cStamp2015);
        // A downloaded file is text and nothing more: never made executable, never run.
        EXPECT_FALSE(QFileInfo(MainDir() + QStringLiteral("/run.sh")).isExecutable());
        EXPECT_FALSE(QFile::exists(MainDir() + QStringLiteral("/pwned")));
        EXPECT_TRUE(QFile::exists(MainDir() + QStringLiteral("/sub/keep.txt")));
        EXPECT_FALSE(QFile::exists(BackupFile()));
        EXPECT_EQ(progress, (QList<std::pair<uint32_t, uint32_t>>{{1, 3}, {2, 3}, {3, 3}}));
    }
}

TEST_F(FileUpdaterTest, DownloadThatIsNotAWholeDatabaseChangesNothing)
{
    // An earlier backup is there too: it must survive as it is.
    EnsureFolders(TAppInfo::UserAppDir());
    TFolderBackup(MainDir(), BackupFile(), TDataBackupMgr::cFileID).Backup();
    const auto backupBytes = [&] {
        QFile f(BackupFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray oldBackup = backupBytes();
    ASSERT_FALSE(oldBackup.isEmpty());

    const TDLFile master = {"categories.ini", cStamp2015, "[A]\r\nIni=a.ini"};
    const TDLFile other = {"a.ini", cStamp2015, "[S]"};
    const QByteArray one = DownloadStream({master});
    struct
    {
        const char* Title;
        QByteArray Stream;
        const char* MessagePart;
    } cases[] = {
        {"no files declared", "0000", "it holds no files"},
        {"no master file", DownloadStream({other}), "it holds no \"categories.ini\""},
        // The database folder is read by exact name, as the loader opens it.
        {"master in other case", DownloadStream({{"Categories.ini", cStamp2015, "[A]"}}),
         "it holds no \"categories.ini\""},
        {"0 declared, 1 held", "0000" + one.mid(4), "holds 56 bytes beyond the files it declares"},
        {"1 declared, 2 held", Hex(1, 4) + DownloadStream({master, other}).mid(4),
         "holds 36 bytes beyond"},
        {"a trailing byte", one + "x", "holds 1 byte beyond"},
        // The one line break that may end the web answer reaches the updater as CR LF.
        {"two final line breaks", one + "\r\n\r\n", "holds 4 bytes beyond"},
        {"more after the final line break", one + "\r\nx", "holds 3 bytes beyond"},
        {"a line break not CR LF", one + "\n", "holds 1 byte beyond"},
        // The later "a.ini" would overwrite the earlier one on disk.
        {"a name twice", DownloadStream({other, master, {"a.ini", cStamp2010, "[T]"}}),
         "it holds \"a.ini\" twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        try {
            TFileUpdater(MainDir(), TEncodedData(c.Stream, TEncodingType::etUTF8)).Execute();
            ADD_FAILURE() << "no error";
        } catch (const EFileUpdater& e) {
            EXPECT_TRUE(e.Message().startsWith(
                QStringLiteral("The downloaded database is not in the expected format: ")))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.MessagePart)))
                << e.Message().toStdString();
        }
        EXPECT_EQ(FolderState(MainDir()), fOld);
        EXPECT_TRUE(QFile::exists(MainDir() + QStringLiteral("/sub/keep.txt")));
        EXPECT_EQ(backupBytes(), oldBackup);
    }

    // The line break that may end the web answer is not data: the master file alone installs.
    TFileUpdater(MainDir(), TEncodedData(one + "\r\n", TEncodingType::etUTF8)).Execute();
    EXPECT_EQ(FolderState(MainDir()).keys(), QStringList({QStringLiteral("categories.ini")}));
}

TEST_F(FileUpdaterTest, MalformedDownloadIsRefusedBeforeAnythingIsWritten)
{
    const TDLFile good = {"good.ini", cStamp2015, "[A]\r\nB=C"};
    const QByteArray goodStream = DownloadStream({good});
    QByteArray badDigit = goodStream;
    badDigit[6] = 'G'; // inside the first name length
    struct
    {
        const char* Title;
        QByteArray Stream;
        const char* MessagePart;
    } cases[] = {
        // The bad name comes second: a first file must not have been written either.
        {"parent", DownloadStream({good, {"../x", cStamp2015, "x"}}), "\"../x\" is not the name"},
        {"absolute", DownloadStream({good, {"/etc/x", cStamp2015, "x"}}), "\"/etc/x\" is not"},
        {"folder", DownloadStream({good, {"a/b", cStamp2015, "x"}}), "\"a/b\" is not"},
        {"backslash", DownloadStream({good, {"a\\b", cStamp2015, "x"}}), "\"a\\b\" is not"},
        {"dotdot", DownloadStream({good, {"..", cStamp2015, "x"}}), "\"..\" is not"},
        {"empty name", DownloadStream({good, {"", cStamp2015, "x"}}), "\"\" is not"},
        {"NUL", DownloadStream({good, {QByteArray("a\0b", 3), cStamp2015, "x"}}), "\"a?b\" is not"},
        {"before 1980", DownloadStream({good, {"old.ini", 0, "x"}}), "time stamp of \"old.ini\""},
        {"huge length", goodStream.left(goodStream.size() - 16) + "F0000000" + "[A]\r\nB=C",
         "longer than"},
        {"no count", "", "ends too early"},
        {"count too high", Hex(2, 4) + goodStream.mid(4), "ends too early"},
        {"cut in a name", goodStream.left(10), "ends too early"},
        {"cut in a stamp", goodStream.left(20), "ends too early"},
        {"cut in content", goodStream.left(goodStream.size() - 1), "ends too early"},
        {"bad hex digit", badDigit, "not in the expected format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        try {
            TFileUpdater(MainDir(), TEncodedData(c.Stream, TEncodingType::etUTF8)).Execute();
            ADD_FAILURE() << "no error";
        } catch (const EFileUpdater& e) {
            EXPECT_TRUE(e.Message().startsWith(
                QStringLiteral("The downloaded database is not in the expected format: ")))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.MessagePart)))
                << e.Message().toStdString();
        }
        EXPECT_EQ(FolderState(MainDir()), fOld);
        EXPECT_FALSE(QFile::exists(BackupFile()));
        EXPECT_FALSE(QFile::exists(MainDir() + QStringLiteral("/../x")));
    }
}

TEST_F(FileUpdaterTest, UTF16DataIsRefusedWhenTheUpdaterIsCreated)
{
    const TEncodingType encodings[] = {TEncodingType::etUnicode, TEncodingType::etUTF16LE,
                                       TEncodingType::etUTF16BE};
    for (const TEncodingType encType : encodings) {
        EXPECT_THROW(TFileUpdater(MainDir(), TEncodedData(QStringLiteral("0000"), encType)),
                     EFileUpdater);
    }
    EXPECT_EQ(FolderState(MainDir()), fOld);
}

TEST_F(FileUpdaterTest, FailedWriteRestoresTheBackupMadeFirst)
{
    // "sub" is a folder of the main database, so the second file cannot be written.
    const QByteArray stream =
        DownloadStream({{"categories.ini", cStamp2015, "new"}, {"sub", cStamp2015, "blocked"}});
    TFileUpdater updater(MainDir(), TEncodedData(stream, TEncodingType::etUTF8));
    bool sawBackup = false;
    updater.SetOnProgress([&](TFileUpdater*, uint32_t, uint32_t) {
        // By the first file written the old files are gone and the backup holds them all.
        EXPECT_FALSE(QFile::exists(MainDir() + QStringLiteral("/old1.ini")));
        QFile bak(BackupFile());
        ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
        const auto loader = TBackupFileLoaderFactory::Create(&bak);
        loader->Load();
        EXPECT_EQ(quint16(loader->FileID()), TDataBackupMgr::cFileID);
        QStringList names;
        for (const auto& info : *loader)
            names.append(info.Name);
        EXPECT_EQ(names, QStringList({QStringLiteral("old1.ini"), QStringLiteral("old2.dat")}));
        sawBackup = true;
    });
    EXPECT_THROW(updater.Execute(), EPelorin);
    EXPECT_TRUE(sawBackup);
    EXPECT_EQ(FolderState(MainDir()), fOld);
    EXPECT_TRUE(QFile::exists(MainDir() + QStringLiteral("/sub/keep.txt")));
    EXPECT_FALSE(QFile::exists(BackupFile()));
}

TEST_F(FileUpdaterTest, FailedRestoreKeepsTheBackupAndRaisesItsError)
{
    const QByteArray stream =
        DownloadStream({{"categories.ini", cStamp2015, "new"}, {"sub", cStamp2015, "blocked"}});
    TFileUpdater updater(MainDir(), TEncodedData(stream, TEncodingType::etUTF8));
    QByteArray damaged;
    updater.SetOnProgress([&](TFileUpdater*, uint32_t, uint32_t) {
        // Flip a byte of the last file's content so that its digest no longer matches.
        QFile bak(BackupFile());
        ASSERT_TRUE(bak.open(QIODevice::ReadWrite));
        damaged = bak.readAll();
        damaged[damaged.size() - 1] = damaged[damaged.size() - 1] ^ 0x20;
        bak.seek(0);
        bak.write(damaged);
    });
    EXPECT_THROW(updater.Execute(), EBackupFileLoader);
    EXPECT_TRUE(QFile::exists(BackupFile()));
    // The damaged backup was refused before anything more was deleted.
    EXPECT_TRUE(QFile::exists(MainDir() + QStringLiteral("/categories.ini")));
}

TEST_F(FileUpdaterTest, RestoreRefusesABackupOfAnotherOwner)
{
    // The main database's files, but marked as a backup of the user database.
    EnsureFolders(TAppInfo::UserAppDir());
    TFolderBackup(MainDir(), BackupFile(), TUserDBBackup::cFileID).Backup();
    EXPECT_THROW(TDataBackupMgr::RestoreBackup(), EBackupFileLoader);
    EXPECT_EQ(FolderState(MainDir()), fOld);
}
