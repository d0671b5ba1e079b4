#pragma once

#include "../web/WebTestServer.h"

#include "UAppInfo.h"
#include "UDOSDateTime.h"
#include "UUtils.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>

// One file of a database download, name and content already in the download's encoding.
struct TDLFile
{
    QByteArray Name;
    qint64 UnixStamp;
    QByteArray Content;
};

inline QByteArray Hex(quint64 value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

// The "getdatabase" stream of Files.
inline QByteArray DownloadStream(const QList<TDLFile>& files)
{
    QByteArray s = Hex(quint64(files.size()), 4);
    for (const TDLFile& f : files) {
        s += Hex(quint64(f.Name.size()), 4) + f.Name;
        s += Hex(quint64(f.UnixStamp) >> 32, 8) + Hex(quint64(f.UnixStamp) & 0xFFFFFFFFu, 8);
        s += Hex(quint64(f.Content.size()), 8) + f.Content;
    }
    return s;
}

// What a file looked like: its bytes and DOS date stamp.
struct TFileState
{
    QByteArray Bytes;
    int32_t Stamp;
    bool operator==(const TFileState&) const = default;
};
using TFolderState = QMap<QString, TFileState>;

inline void PrintTo(const TFolderState& state, std::ostream* os)
{
    for (auto it = state.cbegin(); it != state.cend(); ++it)
        *os << it.key().toStdString() << "(" << it.value().Bytes.size() << " bytes, "
            << it.value().Stamp << ") ";
}

// The files directly inside Dir.
inline TFolderState FolderState(const QString& dir)
{
    TFolderState state;
    QStringList names;
    ListFiles(dir, QStringLiteral("*.*"), &names, false, true);
    for (const QString& name : names) {
        QFile f(dir + QLatin1Char('/') + name);
        f.open(QIODevice::ReadOnly);
        state[name] = {f.readAll(), FileDOSDateStamp(dir + QLatin1Char('/') + name)};
    }
    return state;
}

// Jan 2010 and Jun 2015, even seconds so that a DOS stamp holds them exactly.
constexpr qint64 cStamp2010 = 1263384000;
constexpr qint64 cStamp2015 = 1434542400;

inline int32_t DOSStampOf(qint64 unixStamp)
{
    return TDOSDateTimeFactory::CreateFromUnixTimeStamp(unixStamp)->DateStamp();
}

// Each test gets a main-database folder of its own, holding an old database: two files with
// known times and a sub-folder that an update must leave alone.
class DBUpdateTest : public WebTest
{
protected:
    void SetUp() override
    {
        WebTest::SetUp();
        QDir().mkpath(MainDir() + QStringLiteral("/sub"));
        WriteOld(QStringLiteral("old1.ini"), "[Cat]\r\nDesc=Old\r\n", cStamp2010);
        WriteOld(QStringLiteral("old2.dat"), "begin end;", cStamp2010 + 86400);
        WriteOld(QStringLiteral("sub/keep.txt"), "kept", cStamp2010);
        fOld = FolderState(MainDir());
    }

    static QString MainDir() { return TAppInfo::AppDataDir(); }
    static QString BackupFile() { return TAppInfo::UserAppDir() + QStringLiteral("/main-db.bak"); }

    static void WriteOld(const QString& name, const QByteArray& bytes, qint64 unixStamp)
    {
        const QString path = MainDir() + QLatin1Char('/') + name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TDOSDateTimeFactory::CreateFromUnixTimeStamp(unixStamp)->ApplyToFile(path);
    }

    TFolderState fOld;
};
