/*
 * Looks up string values in the text hives of a Wine prefix and turns Windows paths into paths on
 * this system. ReadString reads the whole hive on each call and walks its lines, remembering
 * whether the last key header was the wanted one. ReadEscaped decodes both headers and quoted
 * texts, and NormalKey gives keys one form for comparing. UnixPath works apart from that, on the
 * file system alone. The prefix folder is the only state, so nothing is cached between calls.
 */
#include "URegistryHives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace
{

bool IsOctal(QChar c)
{
    return c >= u'0' && c <= u'7';
}

int HexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// Reads a hive-escaped text starting at Pos up to the unescaped Terminator, leaving Pos just
// after it. False when the terminator never comes.
bool ReadEscaped(const QString& line, qsizetype& pos, QChar terminator, QString& text)
{
    text.clear();
    while (pos < line.size()) {
        const QChar c = line.at(pos++);
        if (c == terminator)
            return true;
        if (c != u'\\' || pos >= line.size()) {
            text += c;
            continue;
        }
        const QChar e = line.at(pos++);
        switch (e.unicode()) {
        case 'a':
            text += QChar(7);
            break;
        case 'b':
            text += QChar(8);
            break;
        case 'e':
            text += QChar(27);
            break;
        case 'f':
            text += QChar(12);
            break;
        case 'n':
            text += QChar(10);
            break;
        case 'r':
            text += QChar(13);
            break;
        case 't':
            text += QChar(9);
            break;
        case 'v':
            text += QChar(11);
            break;
        case 'x': {
            int value = 0;
            int digits = 0;
            // Up to four hex digits form one UTF-16 unit, so "\x00e9" gives é; a fifth digit would
            // be ordinary text.
            while (digits < 4 && pos < line.size() && HexValue(line.at(pos)) >= 0) {
                value = value * 16 + HexValue(line.at(pos++));
                ++digits;
            }
            text += digits > 0 ? QChar(value) : QChar(u'x');
            break;
        }
        default:
            // Up to three octal digits form a character: "\101" gives 1*64 + 0*8 + 1 = 65, an "A".
            // A character that is no escape letter stands for itself, which is how "\\", "\"" and
            // "\]" are read.
            if (IsOctal(e)) {
                int value = e.unicode() - '0';
                for (int digits = 1; digits < 3 && pos < line.size() && IsOctal(line.at(pos));
                     ++digits)
                    value = value * 8 + (line.at(pos++).unicode() - '0');
                text += QChar(value);
            } else
                text += e;
        }
    }
    return false;
}

// "\Software\Foo\" and "software\foo" both become "software\foo", so outer backslashes and case do
// not matter.
QString NormalKey(QString key)
{
    while (key.startsWith(u'\\'))
        key.remove(0, 1);
    while (key.endsWith(u'\\'))
        key.chop(1);
    return key.toCaseFolded();
}

} // namespace

TRegistryHives::TRegistryHives(const QString& prefixDir)
    : fPrefixDir(prefixDir.isEmpty() ? DefaultPrefixDir() : prefixDir)
{
}

QString TRegistryHives::DefaultPrefixDir()
{
    const QString fromEnv = qEnvironmentVariable("WINEPREFIX");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::homePath() + QStringLiteral("/.wine");
}

QString TRegistryHives::UnixPath(const QString& windowsPath) const
{
    QString rest = windowsPath;
    rest.replace(u'\\', u'/');
    if (rest.size() < 2 || rest.at(1) != u':' || !rest.at(0).isLetter())
        return rest;
    // Wine names its drive links in lower case, such as "c:", so the letter is lowered before the
    // lookup.
    QString path = fPrefixDir + QStringLiteral("/dosdevices/") + rest.left(2).toLower();
    const QStringList parts = rest.mid(2).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QString next = path + u'/' + part;
        // The folder is listed only when the exact spelling is missing. A part found under no
        // spelling is kept as given, and the parts after it then match nothing either.
        if (!QFileInfo::exists(next)) {
            const QStringList entries =
                QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& entry : entries)
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    next = path + u'/' + entry;
                    break;
                }
        }
        path = next;
    }
    // Splitting dropped the empty last part, so a trailing slash is put back.
    if (rest.endsWith(u'/'))
        path += u'/';
    return path;
}

QString TRegistryHives::ReadString(TRegistryRoot root, const QString& keyPath,
                                   const QString& valueName) const
{
    const QString hiveName = root == TRegistryRoot::LocalMachine ? QStringLiteral("system.reg")
                                                                 : QStringLiteral("user.reg");
    QFile hive(fPrefixDir + u'/' + hiveName);
    if (!hive.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(hive.readAll()).split(u'\n');

    const QString wantedKey = NormalKey(keyPath);
    const QString wantedValue =
        valueName == QStringLiteral("@") ? QString() : valueName.toCaseFolded();
    bool inKey = false;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'[')) {
            qsizetype pos = 1;
            QString key;
            // Whatever follows the closing bracket is ignored. A header that is broken or names
            // another key ends the wanted section.
            inKey = ReadEscaped(line, pos, u']', key) && NormalKey(key) == wantedKey;
            continue;
        }
        if (!inKey)
            continue;
        qsizetype pos = 0;
        QString name;
        // The default value has no quoted name: Pos lands on the "=" and Name stays empty,
        // matching the empty WantedValue.
        if (line.startsWith(QStringLiteral("@=")))
            pos = 1;
        else if (!line.startsWith(u'"') || !ReadEscaped(line, ++pos, u'"', name))
            continue;
        if (name.toCaseFolded() != wantedValue || pos >= line.size() || line.at(pos) != u'=')
            continue;
        ++pos;
        // Plain strings and expandable strings ("str(2):") are strings; anything else is not.
        if (line.mid(pos).startsWith(QStringLiteral("str(2):")))
            pos += 7;
        QString value;
        if (pos < line.size() && line.at(pos) == u'"' && ReadEscaped(line, ++pos, u'"', value))
            return value;
        // The name matched but the data is no string, or its closing quote is missing; the search
        // ends here instead of going on to later lines.
        return {};
    }
    return {};
}
