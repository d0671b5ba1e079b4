#pragma once

#include <QByteArray>

class QTextDocument;

// Reads the RTF that the program writes into a QTextDocument, so that documents can be shown,
// previewed and printed by Qt's text classes. It understands what TRTFBuilder writes:
// the font and colour tables, the info title (preferring the Unicode version of a \upr pair),
// paragraphs with spacing before and after, plain, bold, italic and underlined text, fonts,
// sizes, colours, \'hh bytes in the document's code page and \u escapes with their fallbacks.
// Other destinations are skipped and other control words ignored. It never fails: malformed
// input gives whatever text could be read.
class TRTFDocReader
{
public:
    // Replaces Doc's content by the document read from RTF; the title goes to the document's
    // title meta information.
    static void Read(const QByteArray& rtf, QTextDocument& doc);
};
