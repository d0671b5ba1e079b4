#pragma once

#include "DB.UCategory.h"
#include "DB.USnippet.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Shared by the database file tests: fixture paths and small files written on the fly.

inline QString DBIOFixture(const QString& name)
{
    return QStringLiteral(PELORIN_FIXTURES_DIR "/dbio/") + name;
}

inline void WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray ReadTestFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies every file of fixture folder Name into Dest.
inline void CopyFixture(const QString& name, const QString& dest)
{
    QDir src(DBIOFixture(name));
    QDir().mkpath(dest);
    for (const QString& f : src.entryList(QDir::Files))
        QFile::copy(src.filePath(f), QDir(dest).filePath(f));
}

inline const QByteArray& Utf8Bom()
{
    static const QByteArray bom("\xEF\xBB\xBF");
    return bom;
}
