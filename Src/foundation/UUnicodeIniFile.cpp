/*
 * Parses ini text into a preamble and a list of sections that keep their lines as read, edits
 * those lines in memory and joins them again for writing. Items are not stored apart: reads and
 * edits split the lines anew with SplitItem, so trimming and quote removal affect what is read but
 * not what is kept, and comments survive a change to the items around them. Changes reach the disk
 * when UpdateFile is called. FindSection answers the first section of a name, while reading,
 * deleting and erasing cover repeated ones.
 */
#include "UUnicodeIniFile.h"

#include <QFileInfo>

namespace
{
// The profile functions trim blanks and tabs only, so do we.
QString IniTrim(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString Unquote(const QString& value)
{
    // A lone quotation mark is both first and last character, so it needs the length check to stay
    // as it is.
    if (value.size() >= 2) {
        const QChar q = value.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool IsSectionHeader(const QString& trimmed, QString& name)
{
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    // Text after the closing bracket plays no part in the name: [ab] ;x has close = 3, so two
    // characters from index 1 are taken.
    name = IniTrim(trimmed.mid(1, close - 1));
    return true;
}

// Splits an item line into its name and raw value; False for blank lines, comments and lines
// without "=".
bool SplitItem(const QString& line, QString& name, QString& value)
{
    const QString trimmed = IniTrim(line);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return false;
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    name = IniTrim(trimmed.left(eq));
    if (name.isEmpty())
        return false;
    value = Unquote(IniTrim(trimmed.mid(eq + 1)));
    return true;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString DecodeFileText(const QByteArray& bytes)
{
    // Written files are always UTF-16 LE; files made by hand may carry another byte-order mark or
    // none, in which case they are read as UTF-8.
    TEncodingPtr encoding;
    const qsizetype markLength = TEncoding::GetBufferEncoding(bytes, encoding, TEncoding::UTF8());
    return encoding->GetString(bytes.mid(markLength));
}

const QByteArray kBom("\xFF\xFE", 2);
} // namespace

TUnicodeIniFile::TUnicodeIniFile(const QString& fileName) : fFileName(fileName)
{
    if (QFileInfo::exists(fileName))
        Parse(DecodeFileText(TFileIO::ReadAllBytes(fileName)));
}

void TUnicodeIniFile::Parse(const QString& text)
{
    QString normal = text;
    // CR LF must go first; replacing lone CR before it would turn each CR LF into two line breaks.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normal.split(QLatin1Char('\n'));
    // Text ending in a line break splits into an extra empty last piece. Kept, it would be written
    // by ToBytes as one more blank line on each load and save.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        QString name;
        if (IsSectionHeader(IniTrim(line), name))
            fSections.push_back(TSection{name, line, {}});
        else if (fSections.empty())
            fPreamble.append(line);
        else
            fSections.back().Lines.append(line);
    }
}

const TUnicodeIniFile::TSection* TUnicodeIniFile::FindSection(const QString& section) const
{
    for (const TSection& s : fSections)
        if (SameName(s.Name, section))
            return &s;
    return nullptr;
}

TUnicodeIniFile::TSection* TUnicodeIniFile::FindSection(const QString& section)
{
    // Reuses the const search; const may be cast away because this overload is called on a
    // non-const object.
    return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

bool TUnicodeIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

// A section that a hand-edited file repeats reads as one, its copies in file order: a reader
// that rewrites the section (erasing every copy) then keeps all of its items.
QStringList TUnicodeIniFile::ReadSectionValues(const QString& section) const
{
    QStringList result;
    for (const TSection& s : fSections) {
        if (!SameName(s.Name, section))
            continue;
        for (const QString& line : s.Lines) {
            QString name, value;
            if (SplitItem(line, name, value))
                result.append(name + QLatin1Char('=') + value);
        }
    }
    return result;
}

QString TUnicodeIniFile::ReadString(const QString& section, const QString& key,
                                    const QString& def) const
{
    for (const QString& item : ReadSectionValues(section)) {
        // SplitItem cuts at the first equals sign, so a name never contains one and this cut
        // returns the whole value.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (SameName(item.left(eq), key))
            return item.mid(eq + 1);
    }
    return def;
}

void TUnicodeIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // With a repeated section this searches the first copy alone. A key held just by a later copy
    // is added to the first, and ReadString, going in file order, then finds the new value first.
    TSection* s = FindSection(section);
    if (!s) {
        fSections.push_back(TSection{section, QLatin1Char('[') + section + QLatin1Char(']'), {}});
        // Points into the vector, so nothing may be added to fSections while s is in use.
        s = &fSections.back();
    }
    const QString newLine = key + QLatin1Char('=') + value;
    for (QString& line : s->Lines) {
        QString name, old;
        if (SplitItem(line, name, old) && SameName(name, key)) {
            line = newLine;
            return;
        }
    }
    // New items go after the last item, ahead of any blank lines that separate sections.
    qsizetype at = s->Lines.size();
    // Lines of item, blank, blank start with at = 3 and stop at 1, so the new line lands right
    // after the item.
    while (at > 0 && IniTrim(s->Lines[at - 1]).isEmpty())
        --at;
    s->Lines.insert(at, newLine);
}

void TUnicodeIniFile::DeleteKey(const QString& section, const QString& key)
{
    for (TSection& s : fSections) {
        if (!SameName(s.Name, section))
            continue;
        // Lines that SplitItem rejects, such as comments, stay even if they mention the key.
        s.Lines.removeIf([&key](const QString& line) {
            QString name, value;
            return SplitItem(line, name, value) && SameName(name, key);
        });
    }
}

void TUnicodeIniFile::EraseSection(const QString& section)
{
    std::erase_if(fSections, [&section](const TSection& s) { return SameName(s.Name, section); });
}

QByteArray TUnicodeIniFile::ToBytes() const
{
    QStringList lines = fPreamble;
    for (const TSection& s : fSections) {
        lines.append(s.Header);
        lines.append(s.Lines);
    }
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1String("\r\n");
    return kBom + TEncoding::Unicode()->GetBytes(text);
}

void TUnicodeIniFile::UpdateFile() const
{
    TFileIO::WritePrivateFile(fFileName, ToBytes());
}

void TUnicodeIniFile::CreateEmptyFile(const QString& fileName)
{
    TFileIO::WritePrivateFile(fileName, kBom);
}
