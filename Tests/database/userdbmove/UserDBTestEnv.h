/*
 * Gives database tests a known starting folder and a way to compare folders by value. SetUp writes
 * three files with fixed stamps and keeps a snapshot in fOriginal; a test then acts on the folder
 * and compares a fresh ReadFolder with it, so a change in a name, a byte or a stamp makes the two
 * differ.
 */
#pragma once

#include "../../foundation/settings/SettingsTestEnv.h"

#include "UAppInfo.h"
#include "UDOSDateTime.h"
#include "UIOUtils.h"

#include <QDir>
#include <QFileInfo>
#include <map>

// One file of a folder as the user database cares about it.
struct FileState
{
    QByteArray content;
    int32_t stamp;
    bool operator==(const FileState& o) const { return content == o.content && stamp == o.stamp; }
};
using Folder = std::map<QString, FileState>;

inline void PrintTo(const FileState& f, std::ostream* os)
{
    *os << '"' << f.content.toStdString() << "\" @" << f.stamp;
}

// The per-user and common folders in a temporary folder, and a user database of three files in
// the default user data folder.
class UserDBTest : public SettingsTest
{
protected:
    // DOS stamps count seconds in twos, so both times use an even second and lose nothing when
    // stored.
    static constexpr int32_t cStamp1 = 0x279FBF7D; // 1999-12-31 23:59:58
    static constexpr int32_t cStamp2 = 0x52CF645C; // 2021-06-15 12:34:56

    void SetUp() override
    {
        SettingsTest::SetUp();
        fSource = TAppInfo::DefaultUserDataDir();
        ASSERT_TRUE(QDir().mkpath(fSource));
        WriteFile(fSource + "/1.dat", "begin end;", cStamp1);
        // The explicit length keeps the leading zero byte, where a C string would end.
        WriteFile(fSource + "/2.dat", QByteArray("\x00\xff caf\xc3\xa9", 9), cStamp2);
        WriteFile(fSource + "/database.xml", "<pelorin-data version=\"6\"/>", cStamp2);
        fOriginal = ReadFolder(fSource);
        ASSERT_EQ(fOriginal.size(), 3u);
    }

    QString Path(const QString& name) const { return fDir.filePath(name); }

    static void WriteFile(const QString& path, const QByteArray& content, int32_t stamp)
    {
        TFileIO::WriteAllBytes(path, content);
        // Comes after the write, which would itself renew the file's time.
        TDOSDateTimeFactory::CreateFromDOSTimeStamp(stamp)->ApplyToFile(path);
    }

    static Folder ReadFolder(const QString& dir)
    {
        Folder result;
        // Sub-folders are left out, and a folder that does not exist gives an empty map.
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            result[name] = {TFileIO::ReadAllBytes(dir + "/" + name),
                            TDOSDateTimeFactory::CreateFromFile(dir + "/" + name)->DateStamp()};
        return result;
    }

    QString fSource;
    Folder fOriginal;
};
