#pragma once

// The example main database that ships in Data/example-db: where it is, the helper script that
// copies it into a folder, its ini files as raw text (to compare with what the reader made of
// them), and loading it as the program does, from the program's main-database folder.

#include "DB.UMain.h"
#include "UAppInfo.h"
#include "UDatabaseLoader.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline QString ExampleDBDir()
{
    return QStringLiteral(PELORIN_SOURCE_DIR "/Data/example-db");
}

// Runs scripts/example-db with Args; returns its exit code, its output in Output.
inline int RunExampleDBScript(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(PELORIN_SOURCE_DIR "/scripts/example-db"), args);
    if (!p.waitForFinished(30000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// One ini file as written: section name to its keys and values, without any interpretation.
using TRawSection = QMap<QString, QString>;
using TRawIni = QMap<QString, TRawSection>;

inline TRawIni ReadRawIni(const QString& path)
{
    TRawIni ini;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ini;
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            ini[section];
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) {
            ini[section][line.left(eq)] = line.mid(eq + 1);
        }
    }
    return ini;
}

// Every snippet section of the example, by snippet name, from every category file.
inline TRawIni RawExampleSnippets()
{
    TRawIni all;
    const TRawIni cats = ReadRawIni(ExampleDBDir() + QStringLiteral("/categories.ini"));
    for (const TRawSection& cat : cats) {
        const TRawIni file = ReadRawIni(ExampleDBDir() + QLatin1Char('/') + cat.value("Ini"));
        for (auto it = file.begin(); it != file.end(); ++it)
            all.insert(it.key(), it.value());
    }
    return all;
}

// Copies the example into the program's main-database folder with the helper script and loads
// the whole database through the program's loader. XDG_DATA_HOME and XDG_CONFIG_HOME must point
// to private folders.
inline void LoadExampleDB()
{
    const QString dir = TAppInfo::AppDataDir();
    if (!QFile::exists(dir + QStringLiteral("/categories.ini"))) {
        QString output;
        ASSERT_EQ(RunExampleDBScript({dir}, &output), 0) << output.toStdString();
    }
    const TDatabaseIOHooks saved = TDatabase::IOHooks();
    TDatabase::SetIOHooks({});
    UDatabaseLoader::TDatabaseLoader::Load();
    TDatabase::SetIOHooks(saved);
}
