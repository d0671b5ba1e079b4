#pragma once
// What every fuzz target shares: a private environment (temporary folder, XDG folders pointed
// into it, the offscreen platform, the application object), the rule for exceptions, and the
// unpacking of inputs that stand for several files.
//
// The rule for exceptions: bad input must end in one of the program's errors for bad input, an
// EPelorin descendant. Anything else that escapes a parser (EConvertError, EListError,
// EAssertionFailed, std::out_of_range, ...) is a programming fault, so the target aborts and
// libFuzzer keeps the input.

#include "UExceptions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>
#include <utility>

namespace fuzz
{
// The process's private folder, made by Init; everything a target writes goes below it.
inline QTemporaryDir*& TempRootDir()
{
    static QTemporaryDir* dir = nullptr;
    return dir;
}

inline QString TempPath(const QString& name)
{
    return QDir(TempRootDir()->path()).filePath(name);
}

// An empty folder of that name below the private folder, emptied first if it is there.
inline QString FreshDir(const QString& name)
{
    const QString path = TempPath(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

enum class TAppKind
{
    Core,
    Gui
};

// Called from LLVMFuzzerInitialize: no run may touch the user's own settings or data, so the
// XDG folders point into the private folder before anything reads them.
inline void Init(int* argc, char*** argv, TAppKind kind)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings about what it was handed would drown libFuzzer's report.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false;*.info=false");
    TempRootDir() = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pelorin-fuzz-XXXXXX"));
    if (!TempRootDir()->isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder\n");
        std::abort();
    }
    const QString config = TempPath(QStringLiteral("config"));
    const QString data = TempPath(QStringLiteral("data"));
    const QString cache = TempPath(QStringLiteral("cache"));
    for (const QString& d : {config, data, cache})
        QDir().mkpath(d);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    qputenv("HOME", QFile::encodeName(TempRootDir()->path()));
    // The application object lives for the whole process; libFuzzer never returns from its loop.
    static int appArgc = 1;
    static char appName[] = "pelorin-fuzz";
    static char* appArgv[] = {appName, nullptr};
    (void)argc;
    (void)argv;
    if (kind == TAppKind::Gui)
        new QGuiApplication(appArgc, appArgv);
    else
        new QCoreApplication(appArgc, appArgv);
}

[[noreturn]] inline void Fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "\n*** fuzz: %s\n%s\n", what, detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool condition, const char* what, const QString& detail = QString())
{
    if (!condition)
        Fail(what, detail);
}

// Runs Op; the program's errors for bad input end the run quietly, anything else aborts with
// the exception's class and message. Answers whether Op ran to its end.
template <class F> bool Guard(F&& op)
{
    try {
        op();
        return true;
    } catch (const EPelorin&) {
        return false;
    } catch (const EAssignable& e) {
        Fail("an exception outside the program's input errors escaped",
             QString::fromUtf8(e.ClassName()) + QStringLiteral(": ") + e.Message());
    } catch (const std::exception& e) {
        Fail("a standard exception escaped", QString::fromUtf8(typeid(e).name()) +
                                                 QStringLiteral(": ") +
                                                 QString::fromUtf8(e.what()));
    } catch (...) {
        Fail("an exception of no known type escaped");
    }
}

// For parsers that never fail: any exception at all is a fault.
template <class F> void NeverThrows(F&& op)
{
    try {
        op();
    } catch (const EAssignable& e) {
        Fail("a parser that never fails raised an exception",
             QString::fromUtf8(e.ClassName()) + QStringLiteral(": ") + e.Message());
    } catch (const std::exception& e) {
        Fail("a parser that never fails raised a standard exception",
             QString::fromUtf8(typeid(e).name()) + QStringLiteral(": ") +
                 QString::fromUtf8(e.what()));
    } catch (...) {
        Fail("a parser that never fails raised an exception of no known type");
    }
}

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// An input that stands for a folder: each file starts with a line "@@file NAME" and runs up to
// the line break before the next such line (or the end). scripts/fuzz packs fixture folders the
// same way, so the seeds are the fixtures themselves.
struct TPackedFile
{
    QByteArray Name;
    QByteArray Content;
};

inline QList<TPackedFile> UnpackFiles(const QByteArray& input)
{
    static const QByteArray marker("@@file ");
    // Where each header line starts: at the very start or just after a line break.
    QList<qsizetype> heads;
    for (qsizetype p = input.startsWith(marker) ? 0 : input.indexOf("\n" + marker); p >= 0;
         p = input.indexOf("\n" + marker, p + 1)) {
        heads.append(input.at(p) == '\n' ? p + 1 : p);
    }
    QList<TPackedFile> files;
    for (qsizetype i = 0; i < heads.size(); ++i) {
        const qsizetype nameStart = heads[i] + marker.size();
        const qsizetype limit = i + 1 < heads.size() ? heads[i + 1] - 1 : input.size();
        qsizetype nameEnd = input.indexOf('\n', nameStart);
        if (nameEnd < 0 || nameEnd > limit)
            nameEnd = limit;
        const qsizetype contentStart = qMin(nameEnd + 1, limit);
        files.append({input.mid(nameStart, nameEnd - nameStart),
                      input.mid(contentStart, limit - contentStart)});
    }
    return files;
}

// Writes the packed files into Dir. Names that are not plain names inside the folder are
// skipped: the fuzzer should fuzz the parsers, not the file system.
inline void WriteFiles(const QString& dir, const QList<TPackedFile>& files)
{
    for (const TPackedFile& f : files) {
        const QString name = QString::fromUtf8(f.Name);
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral(".") ||
            name == QStringLiteral("..") || name.contains(QChar(0)))
            continue;
        QFile out(QDir(dir).filePath(name));
        if (out.open(QIODevice::WriteOnly))
            out.write(f.Content);
    }
}

inline QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        Fail("cannot write a file of the private folder", path);
    f.write(bytes);
}

// Shows text with its control and non-ASCII characters escaped, for failure reports.
inline QString Escaped(const QString& text, qsizetype limit = 2000)
{
    QString out;
    for (QChar ch : text.left(limit)) {
        const ushort u = ch.unicode();
        if (u == '\\')
            out += QStringLiteral("\\\\");
        else if (u >= 32 && u < 127)
            out += ch;
        else
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    if (text.size() > limit)
        out += QStringLiteral("...");
    return out;
}
} // namespace fuzz
