#pragma once

// Generated databases for the benchmarks: a main database in its ini files, one source file per
// snippet, 100 snippets to a category, and a user database written by the real writer.
#include "DB.UDatabaseIO.h"
#include "DB.UMain.h"
#include "DBIO.UXMLDataIO.h"
#include "UAppInfo.h"
#include "UDatabaseLoader.h"
#include "UQuery.h"
#include "USnippetExtraHelper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace BenchDB
{
constexpr int cSnippetsPerCategory = 100;

inline QString MainName(int i)
{
    return QStringLiteral("MainSnippet%1").arg(i);
}

inline QString UserName(int i)
{
    return QStringLiteral("UserSnippet%1").arg(i);
}

inline QString Source(const QString& name, int i)
{
    return QStringLiteral(
               "function %1(const Values: array of Integer): Integer;\r\n"
               "var\r\n  I: Integer;\r\nbegin\r\n  Result := %2;\r\n"
               "  for I := Low(Values) to High(Values) do\r\n"
               "    if Values[I] > Result then\r\n      Result := Values[I];\r\nend;\r\n")
        .arg(name)
        .arg(i);
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A main database of MainCount snippets, 100 to a category, each with a source file,
// references to its neighbours and compile results.
inline void GenerateMainDB(const QString& dir, int mainCount)
{
    QDir().mkpath(dir);
    const QByteArray bom("\xEF\xBB\xBF");
    QByteArray master = bom;
    const int cats = (mainCount + cSnippetsPerCategory - 1) / cSnippetsPerCategory;
    for (int c = 0; c < cats; ++c) {
        const QString catIni = QStringLiteral("cat%1.ini").arg(c);
        master += QStringLiteral("[cat%1]\r\nDesc=Category number %1\r\nIni=%2\r\n\r\n")
                      .arg(c)
                      .arg(catIni)
                      .toUtf8();
        QByteArray ini = bom;
        for (int i = c * cSnippetsPerCategory;
             i < std::min(mainCount, (c + 1) * cSnippetsPerCategory); ++i) {
            const QString name = MainName(i);
            ini +=
                QStringLiteral("[%1]\r\nKind=routine\r\n"
                               "DescEx=<p>Returns the <mono>largest</mono> value of set %2.</p>\r\n"
                               "Extra=<p>Notes on snippet %2.</p>\r\n"
                               "Snip=%1.dat\r\nDisplayName=Snippet %2\r\n"
                               "Delphi7=Y\r\nDelphiXE=W\r\nFPC=N\r\n"
                               "Depends=%3\r\nSeeAlso=%4\r\nUnits=SysUtils, Classes\r\n\r\n")
                    .arg(name)
                    .arg(i)
                    .arg(MainName(std::max(0, i - 1)))
                    .arg(MainName(std::max(0, i - 2)))
                    .toUtf8();
            WriteFile(QDir(dir).filePath(name + ".dat"), bom + Source(name, i).toUtf8());
        }
        WriteFile(QDir(dir).filePath(catIni), ini);
    }
    WriteFile(QDir(dir).filePath("categories.ini"), master);
}

// A user database of UserCount snippets in the "user" category, written by the real writer.
inline void GenerateUserDB(const QString& dir, int userCount, int mainCount)
{
    TXMLDataWriter w(dir);
    w.Initialise();
    auto names = std::make_shared<TIStringList>();
    for (int i = 0; i < userCount; ++i)
        names->Add(UserName(i));
    w.WriteCatProps("user", TCategoryData{"User snippets"});
    w.WriteCatSnippets("user", names);
    for (int i = 0; i < userCount; ++i) {
        TSnippetData props;
        props.Kind = TSnippetKind::skRoutine;
        props.Cat = "user";
        props.Desc = TSnippetExtraHelper::BuildActiveText(
            QStringLiteral("<p>User snippet <strong>%1</strong> of the test.</p>").arg(i));
        props.SourceCode = Source(UserName(i), i);
        props.CompilerResults[TCompilerID::ciFPC] = TCompileResult::crSuccess;
        w.WriteSnippetProps(UserName(i), props);
        w.WriteSnippetUnits(UserName(i), std::make_shared<TIStringList>(QStringList{"SysUtils"}));
        w.WriteSnippetDepends(
            UserName(i), std::make_shared<TIStringList>(
                             QStringList{MainName(i % mainCount), UserName(std::max(0, i - 1))}));
        w.WriteSnippetXRefs(UserName(i), std::make_shared<TIStringList>());
    }
    w.Finalise();
}

struct TGenerated
{
    QTemporaryDir Root;
    QString MainDir, UserDir;
};

// One generated pair of databases per size, kept for the whole run.
inline const TGenerated& Databases(int mainCount, int userCount)
{
    static std::map<std::pair<int, int>, std::unique_ptr<TGenerated>> made;
    auto& slot = made[{mainCount, userCount}];
    if (!slot) {
        slot = std::make_unique<TGenerated>();
        slot->MainDir = slot->Root.path() + "/main";
        slot->UserDir = slot->Root.path() + "/user";
        GenerateMainDB(slot->MainDir, mainCount);
        GenerateUserDB(slot->UserDir, userCount, mainCount);
        ::sync(); // no file still being written back while the loads are timed
    }
    return *slot;
}

// Generates the databases where the program looks for them and loads them as it does, once per
// run.
inline void LoadProgramDatabase(int mainCount, int userCount)
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    GenerateMainDB(TAppInfo::AppDataDir(), mainCount);
    GenerateUserDB(TAppInfo::UserDataDir(), userCount, mainCount);
    UDatabaseLoader::TDatabaseLoader::Load();
    Query()->Reset();
    if (Database()->GetSnippets()->Count() != mainCount + userCount)
        qFatal("the generated database did not load whole");
}

// The peak memory of this process so far.
inline double PeakRSSMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}
} // namespace BenchDB
