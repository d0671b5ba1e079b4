#include "UUtils.h"

#include "UDelphiRTL.h"
#include "UFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <limits>
#include <mutex>

int32_t FileDOSDateStamp(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.isDir())
        return -1;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QDateTime t = f.fileTime(QFileDevice::FileModificationTime).toLocalTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    if (!t.isValid() || d.year() < 1980 || d.year() > 2107)
        return -1;
    const uint32_t stamp = (uint32_t(d.year() - 1980) << 25) | (uint32_t(d.month()) << 21) |
                           (uint32_t(d.day()) << 16) | (uint32_t(tm.hour()) << 11) |
                           (uint32_t(tm.minute()) << 5) | uint32_t(tm.second() / 2);
    return int32_t(stamp);
}

int DeleteFiles(const QString& dir, const QString& wildcard)
{
    QStringList entries;
    if (!ListFiles(dir, wildcard, &entries, true, false))
        return 0;
    int count = 0;
    for (const QString& entry : entries) {
        // Links are followed: a link to a folder counts as a folder and is kept, and so is a link
        // whose target cannot be read.
        const QFileInfo target(entry);
        if (!target.exists() || target.isDir())
            continue;
        if (QFile::remove(entry))
            ++count;
    }
    return count;
}

void EnsureFolders(const QString& path)
{
    if (path.isEmpty())
        return;
    QDir().mkpath(path);
}

bool IsDirectory(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool ListFiles(const QString& dir, const QString& wildcard, QStringList* list, bool includeDirs,
               bool namesOnly)
{
    Assert(list != nullptr, "ListFiles: List is nil");
    if (!IsDirectory(dir))
        return false;
    // "*.*" is how the program asks for every file; on Linux names need not contain a dot.
    QString pattern = wildcard;
    if (pattern.isEmpty() || pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    // Names are case-sensitive here, so a wildcard must be too: "*.O" must not pick up, or let
    // DeleteFiles remove, a file named "x.o".
    QDir::Filters filters =
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::CaseSensitive;
    if (includeDirs)
        filters |= QDir::Dirs;
    const QDir d(dir);
    QString prefix = dir;
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    for (const QString& name : d.entryList({pattern}, filters, QDir::Name))
        list->append(namesOnly ? name : prefix + name);
    return true;
}

QString LongToShortFilePath(const QString& path)
{
    return QString();
}

int RoundToInt(double x)
{
    // Unlike Round (halves to even) this rounds halves away from zero, which is what callers of
    // this routine rely on.
    if (!std::isfinite(x))
        throw EInvalidOp("Invalid floating point operation");
    const double r = std::round(x);
    if (r < double(std::numeric_limits<int>::min()) || r > double(std::numeric_limits<int>::max()))
        throw EInvalidOp("Invalid floating point operation");
    return int(r);
}

QDateTime NowGMT()
{
    return QDateTime::currentDateTimeUtc();
}

QDateTime ParseSQLDateTime(const QString& str)
{
    // Positions as written "YYYY-MM-DD hh:mm:ss", counted from 1.
    auto part = [&str](int pos1, int len) { return StrToInt(str.mid(pos1 - 1, len)); };
    const int year = part(1, 4);
    const int month = part(6, 2);
    const int day = part(9, 2);
    const int hour = part(12, 2);
    const int minute = part(15, 2);
    const int second = part(18, 2);
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid date"), {str}));
    const QTime time(hour, minute, second);
    if (!time.isValid())
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid time"), {str}));
    return QDateTime(date, time, Qt::UTC);
}

bool IsBaseFileName(const QString& fileName)
{
    return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) &&
           !fileName.contains(QLatin1Char('\\'));
}

bool IsBareFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String("..")) &&
           !name.contains(QChar(0));
}

void Pause(int milliseconds)
{
    if (milliseconds <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    // A nested event loop that a timer ends: events are handled while we wait, and an
    // application-wide quit also ends this loop, leaving the quit to the main loop.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool IsAlphaChar(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsHexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

namespace
{
std::mutex gBeepLock;
std::function<void()>& BeepHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void SetKeyErrorBeepHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(gBeepLock);
    BeepHandler() = std::move(handler);
}

void KeyErrorBeep()
{
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> lock(gBeepLock);
        handler = BeepHandler();
    }
    if (handler)
        handler();
}

QString URIBaseName(const QString& uri)
{
    const qsizetype slash = uri.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? uri : uri.mid(slash + 1);
}

bool TryStrToCardinal(const QString& str, uint32_t& value)
{
    qint64 v = 0;
    if (!TryStrToInt64(str, v) || v < 0 || v > qint64(0xFFFFFFFF))
        return false;
    value = uint32_t(v);
    return true;
}
