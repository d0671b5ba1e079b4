/*
 * Turns a list of snippet IDs into watermarked text lines and back. Reading loads the whole file,
 * keeps its trimmed, non-blank lines and parses them in order, stopping at the first bad one.
 * Writing builds the whole text in memory, checking each name against what the reader could give
 * back, and only then touches the file. File errors caught on either side are raised again as that
 * side's own exception class.
 */
#include "USnippetIDListIOHandler.h"

#include "UDelphiRTL.h"
#include "UFormat.h"
#include "UIOUtils.h"
#include "UStrUtils.h"

namespace
{
const QString cEOL = QStringLiteral("\r\n");
const QString cTab = QStringLiteral("\t");

// Raises the reader's exception with the message, a blank line and then the offending line in
// quotes.
[[noreturn]] void LineError(const char* text, const QString& line)
{
    throw ESnippetIDListFileReader(QString::fromLatin1(text) + cEOL + cEOL + QLatin1Char('"') +
                                   line + QLatin1Char('"'));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TSnippetIDListFileReader

TSnippetIDListFileReader::TSnippetIDListFileReader(const QString& watermark) : fWatermark(watermark)
{
}

ISnippetIDListPtr TSnippetIDListFileReader::ReadFile(const QString& fileName)
{
    QString text;
    try {
        text = TFileIO::ReadAllText(fileName, TEncoding::UTF8(), true);
    } catch (const EFileIOError& e) {
        throw ESnippetIDListFileReader(e);
    } catch (const EIOUtils& e) {
        throw ESnippetIDListFileReader(e);
    }
    // The reader can be used again: the lines of an earlier read go, and a new list is made, so
    // one already returned does not change.
    fLines.clear();
    for (const QString& line : text.split(cEOL)) {
        // The watermark line is trimmed too, so a watermark with white space at either end would
        // never match.
        const QString trimmed = StrTrim(line);
        if (!trimmed.isEmpty())
            fLines.append(trimmed);
    }
    fSnippetIDs = std::make_shared<TSnippetIDList>();
    Parse();
    return fSnippetIDs;
}

void TSnippetIDListFileReader::Parse()
{
    // A file holding nothing but the watermark is not a list either.
    if (fLines.size() < 2 || fLines.first() != fWatermark)
        throw ESnippetIDListFileReader(QStringLiteral("Invalid snippet ID list file format"));
    for (qsizetype i = 1; i < fLines.size(); ++i) {
        const QString& line = fLines[i];
        QString name;
        QString specifier;
        StrSplit(line, cTab, name, specifier);
        name = StrTrim(name);
        specifier = StrTrim(specifier);
        if (name.isEmpty())
            LineError("Snippet name missing on line", line);
        // Lines end only at CR LF, so a lone CR or LF would be read into the name: such a name
        // could never be written to a list again.
        if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
            LineError("Line break in snippet name on line", line);
        if (specifier.isEmpty())
            LineError("Snippet database specifier missing on line", line);
        // The specifier must be a number equal to 0 or 1; "2" and "x" are both refused.
        int flag = -1;
        if (!TryStrToInt(specifier, flag) || (flag != 0 && flag != 1))
            LineError("Unknown snippet database specifier on line", line);
        // Add does not look for duplicates, so a repeated line gives a repeated ID.
        fSnippetIDs->Add(TSnippetID(name, flag == 1));
    }
}

// ---------------------------------------------------------------------------------------------
// TSnippetIDListFileWriter

TSnippetIDListFileWriter::TSnippetIDListFileWriter(const QString& watermark) : fWatermark(watermark)
{
}

void TSnippetIDListFileWriter::WriteFile(const QString& fileName,
                                         const ISnippetIDListPtr& snippetIDs)
{
    // Assigned, not appended, so text left from an earlier call is dropped. A null or empty list
    // leaves the watermark alone, which the reader refuses.
    fBuilder = fWatermark + cEOL;
    if (snippetIDs) {
        for (const TSnippetID& id : *snippetIDs) {
            const QString& name = id.Name();
            // The reader trims names, so " Foo" would come back as "Foo", another ID; a TAB would
            // end the name early.
            if (name.isEmpty() || StrTrim(name) != name || name.contains(QLatin1Char('\t')) ||
                name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
                throw ESnippetIDListFileWriter(Format(
                    QStringLiteral("Snippet name \"%s\" cannot be written to the file"), {name}));
            // A user-defined Foo becomes Foo, a TAB, 1 and CR LF.
            fBuilder +=
                name + cTab + (id.UserDefined() ? QStringLiteral("1") : QStringLiteral("0")) + cEOL;
        }
    }
    try {
        TFileIO::WriteAllText(fileName, fBuilder, TEncoding::UTF8(), true);
    } catch (const EFileIOError& e) {
        throw ESnippetIDListFileWriter(e);
    }
}
