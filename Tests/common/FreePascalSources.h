#pragma once

// The Free Pascal sources (Debian's fpc-source, under /usr/share/fpcsrc/<version>): a large body
// of real Pascal, for the tests that must hold on every file of it and for the benchmarks.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVersionNumber>
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The folder of the newest version of the sources; empty when they are not installed.
inline QString FreePascalSourcesDir()
{
    const QDir root(QStringLiteral("/usr/share/fpcsrc"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber version = QVersionNumber::fromString(name);
        if (!version.isNull() && version > bestVersion) {
            bestVersion = version;
            best = root.filePath(name);
        }
    }
    return best;
}

// Every Pascal file of the sources (units, programs and include files), sorted; empty when they
// are not installed.
inline QStringList FreePascalSourceFiles()
{
    const QString dir = FreePascalSourcesDir();
    QStringList files;
    if (dir.isEmpty())
        return files;
    QDirIterator it(dir, {QStringLiteral("*.pas"), QStringLiteral("*.pp"), QStringLiteral("*.inc")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// So many files that a partial install shows: the sources hold several thousand.
constexpr qsizetype cFreePascalSourceFilesAtLeast = 1000;

// Every unit of the compiler (compiler/*.pas, in name order) joined into one text, about 9 MB:
// the text the lexer and highlighter benchmarks time. Empty when the sources are not installed.
inline QString FreePascalCompilerSource()
{
    const QString dir = FreePascalSourcesDir();
    QString all;
    if (dir.isEmpty())
        return all;
    const QDir compiler(dir + QStringLiteral("/compiler"));
    for (const QString& name :
         compiler.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name)) {
        // Latin-1 maps every byte to one character, whatever the file's real encoding.
        QFile f(compiler.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromLatin1(f.readAll());
    }
    return all;
}

// Runs Check over every file of Files on every core and answers the failures, sorted. Check gets
// the file's index and path, its text read as Latin-1 (which maps every byte to one character,
// whatever the file's real encoding) and Fail, which records a failure; Check may be called from
// several threads at once. A file that cannot be read, and an exception out of Check, are failures
// of that file.
using TFreePascalFailFn = std::function<void(const QString& message)>;
using TFreePascalCheckFn = std::function<void(
    qsizetype index, const QString& path, const QString& source, const TFreePascalFailFn& fail)>;

inline QStringList CheckFreePascalSources(const QStringList& files, const TFreePascalCheckFn& check)
{
    std::atomic<qsizetype> next{0};
    std::mutex lock;
    QStringList failures;
    const TFreePascalFailFn fail = [&](const QString& message) {
        std::lock_guard guard(lock);
        failures << message;
    };
    auto worker = [&] {
        for (qsizetype i = next++; i < files.size(); i = next++) {
            const QString& path = files.at(i);
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                fail(path + QStringLiteral(": cannot be read"));
                continue;
            }
            try {
                check(i, path, QString::fromLatin1(f.readAll()), fail);
            } catch (const std::exception& e) {
                fail(path + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            }
        }
    };
    std::vector<std::thread> threads;
    const unsigned count = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back(worker);
    for (auto& t : threads)
        t.join();
    failures.sort();
    return failures;
}
