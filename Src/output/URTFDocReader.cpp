/*
 * Turns RTF code into formatted text in a QTextDocument in one forward pass. Run sorts the bytes
 * into braces, controls and text, while a stack of group states holds the destination and formats,
 * copied at an opening brace and dropped at a closing one. Code-page bytes wait in fPendingBytes,
 * are decoded into fPending and reach the document through Flush. Flush must run before a format
 * changes, so that text gets the formats that were in force when it was read. The fonts, colours
 * and title belong to the whole reader, not to a group.
 */
#include "URTFDocReader.h"

#include "UColours.h"
#include "UEncodings.h"
#include "URTFUtils.h"
#include "UStrUtils.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace
{

// Where a group's text goes. Info text is dropped, but a title group inside it switches to Title
// and is kept.
enum class TDest
{
    Body,
    FontTable,
    ColourTable,
    Info,
    Title
};

// OpenGroup copies the outer state for an inner group, then clears the three flags that concern
// one group only.
struct TGroupState
{
    TDest Dest = TDest::Body;
    bool Skipped = false; // nothing in this group is read; inherited by inner groups
    QTextCharFormat CharFmt;
    QTextBlockFormat BlockFmt;
    bool UnicodePair = false;   // a \upr group: its first destination is the code-page copy
    bool PairSeenFirst = false; // that copy has been met (and skipped)
    bool IgnorableNext = false; // \* was just read: an unknown destination here is skipped
};

// A reader serves one Run: the fonts, colours and title it gathers are not reset. It keeps
// references to the RTF and the document, so both must outlive it.
class TReader
{
public:
    TReader(const QByteArray& rtf, QTextDocument& doc) : fRTF(rtf), fDoc(doc), fCursor(&doc) {}

    void Run()
    {
        fDoc.clear();
        fCursor = QTextCursor(&fDoc);
        // The base state lies below the outermost brace and is never popped, so State() is valid
        // even with unmatched closing braces.
        fStack.push_back(TGroupState());
        const qsizetype n = fRTF.size();
        while (fPos < n) {
            const char c = fRTF.at(fPos);
            if (c == '{') {
                ++fPos;
                OpenGroup();
            } else if (c == '}') {
                ++fPos;
                CloseGroup();
            } else if (c == '\\') {
                ++fPos;
                ReadControl();
            } else if (c == '\r' || c == '\n') {
                ++fPos; // line breaks of the RTF code are not text
            } else {
                ++fPos;
                AddByte(uint8_t(c));
            }
        }
        // Picks up text still waiting when the input ends with groups left open.
        Flush();
        ApplyBlockFormat();
        if (!fTitle.isEmpty())
            fDoc.setMetaInformation(QTextDocument::DocumentTitle, fTitle);
    }

private:
    const QByteArray& fRTF;
    QTextDocument& fDoc;
    QTextCursor fCursor;
    qsizetype fPos = 0;
    std::vector<TGroupState> fStack;
    TEncodingPtr fEncoding = TEncoding::Default();
    // Only the number is kept, because \deff may come before the font table; Flush looks up the
    // name.
    int fDefaultFont = 0;
    int fSkipFallback = 0; // characters still to skip after a \u escape
    QHash<int, QString> fFonts;
    int fFontIdx = -1;      // the font being read into the table
    QString fFontName;      // its name so far
    QList<QColor> fColours; // an invalid colour stands for the automatic one
    int fRed = 0, fGreen = 0, fBlue = 0;
    QString fTitle;
    QByteArray fPendingBytes; // code-page bytes not yet decoded
    QString fPending;         // text not yet inserted, in the current formats

    TGroupState& State() { return fStack.back(); }

    void OpenGroup()
    {
        // AppendText files text by the state on top, so waiting bytes must be decoded before the
        // inner state is pushed. fPending can wait: the inner group starts with the same formats,
        // and BodyControl flushes before changing them.
        FlushBytes();
        TGroupState inner = State();
        inner.UnicodePair = false;
        inner.PairSeenFirst = false;
        inner.IgnorableNext = false;
        TGroupState& outer = State();
        if (outer.UnicodePair && !outer.PairSeenFirst) {
            // The first group of a \upr pair is the code-page copy of the Unicode version.
            outer.PairSeenFirst = true;
            inner.Skipped = true;
        }
        if (inner.Dest == TDest::FontTable) {
            fFontIdx = -1;
            fFontName.clear();
        }
        // This may move the stack's storage, so the reference outer must not be used afterwards.
        fStack.push_back(inner);
    }

    void CloseGroup()
    {
        FlushBytes();
        if (fStack.size() <= 1)
            return; // an unmatched closing brace
        const TGroupState closed = State();
        // StoreFont sets fFontIdx back to -1, so when the table's own group closes after the last
        // font's group, nothing is stored twice.
        if (closed.Dest == TDest::FontTable && fFontIdx >= 0)
            StoreFont();
        if (closed.Dest == TDest::Body)
            Flush(); // the group's text, in the group's formats
        fStack.pop_back();
    }

    void StoreFont()
    {
        // "Tahoma;" is stored as "Tahoma". A font number met again replaces the earlier name.
        QString name = StrTrim(fFontName);
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        fFonts.insert(fFontIdx, name);
        fFontIdx = -1;
        fFontName.clear();
    }

    void ReadControl()
    {
        if (fPos >= fRTF.size())
            return;
        const char c = fRTF.at(fPos);
        // The cast to uchar matters: bytes from 0x80 up may be negative as char, which isalpha
        // does not accept.
        if (!std::isalpha(uchar(c))) {
            ++fPos;
            ReadControlSymbol(c);
            return;
        }
        const qsizetype start = fPos;
        while (fPos < fRTF.size() && std::isalpha(uchar(fRTF.at(fPos))))
            ++fPos;
        const QByteArray word = fRTF.mid(start, fPos - start);
        bool hasParam = false;
        int param = 0;
        const qsizetype numStart = fPos;
        if (fPos < fRTF.size() && fRTF.at(fPos) == '-')
            ++fPos;
        while (fPos < fRTF.size() && std::isdigit(uchar(fRTF.at(fPos))))
            ++fPos;
        // \fs20 gives the word fs and the number 20. A minus sign with no digits after it is not a
        // parameter, so the position goes back and the sign is read as text. A number too large
        // for int becomes 0.
        if (fPos > numStart && !(fPos == numStart + 1 && fRTF.at(numStart) == '-')) {
            hasParam = true;
            param = fRTF.mid(numStart, fPos - numStart).toInt();
        } else
            fPos = numStart;
        if (fPos < fRTF.size() && fRTF.at(fPos) == ' ')
            ++fPos; // the delimiting space belongs to the control word
        Control(word, hasParam, param);
    }

    void ReadControlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            // At the end of the input this can be shorter than two characters. Whatever was taken
            // is passed over, even when it is not a valid hex pair.
            const QByteArray hex = fRTF.mid(fPos, 2);
            fPos += hex.size();
            bool ok = false;
            const int b = hex.toInt(&ok, 16);
            if (ok && hex.size() == 2)
                AddByte(uint8_t(b), true);
            break;
        }
        case '*':
            State().IgnorableNext = true;
            break;
        case '~':
            AddChar(QChar(0x00A0));
            break;
        case '\r':
        case '\n':
            Control("par", false, 0);
            break;
        case '_':
            AddChar(QChar(0x2011)); // non-breaking hyphen
            break;
        case '{':
        case '}':
        case '\\':
            AddByte(uint8_t(c), true);
            break;
        default:
            break; // optional hyphens, index marks and the like show nothing
        }
    }

    void Control(const QByteArray& word, bool hasParam, int param)
    {
        TGroupState& st = State();
        const bool ignorable = st.IgnorableNext;
        // \* affects just the next control word, so the flag is cleared whatever that word is.
        st.IgnorableNext = false;
        if (word != "u")
            fSkipFallback = 0;
        if (st.Skipped)
            return;
        if (ignorable && word != "ud") {
            st.Skipped = true; // an optional destination we do not know
            return;
        }
        if (word == "fonttbl")
            st.Dest = TDest::FontTable;
        else if (word == "colortbl") {
            st.Dest = TDest::ColourTable;
            fColours.clear();
        } else if (word == "info")
            st.Dest = TDest::Info;
        else if (word == "title")
            st.Dest = TDest::Title;
        else if (word == "upr")
            st.UnicodePair = true;
        else if (word == "ansicpg" && hasParam)
            SetCodePage(param);
        else if (word == "deff" && hasParam)
            fDefaultFont = param;
        else if (word == "u" && hasParam) {
            AddChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
            fSkipFallback = 1;
        } else if (st.Dest == TDest::FontTable && word == "f" && hasParam) {
            // Fonts may be listed without a group each; the next \f then ends the previous entry.
            if (fFontIdx >= 0)
                StoreFont();
            fFontIdx = param;
        } else if (st.Dest == TDest::ColourTable) {
            if (word == "red")
                fRed = param;
            else if (word == "green")
                fGreen = param;
            else if (word == "blue")
                fBlue = param;
        } else if (st.Dest == TDest::Body)
            BodyControl(word, hasParam, param, !hasParam || param != 0);
    }

    void BodyControl(const QByteArray& word, bool hasParam, int param, bool on)
    {
        TGroupState& st = State();
        if (word == "par") {
            // The formats are applied even when there is no text, so that an empty paragraph keeps
            // its spacing too.
            Flush();
            ApplyBlockFormat();
            fCursor.insertBlock(st.BlockFmt);
            return;
        }
        if (word == "line") {
            AddChar(QChar(QChar::LineSeparator));
            return;
        }
        if (word == "tab") {
            AddChar(QChar(u'\t'));
            return;
        }
        // Everything below changes a format, so the text read so far goes in first. Line and tab
        // above are text themselves and need no flush.
        Flush();
        // Sizes are in half points and spacing in twentieths of a point: \fs20 is 10 points and
        // \sb240 is 240 / 20 = 12.
        if (word == "pard")
            st.BlockFmt = QTextBlockFormat();
        else if (word == "plain")
            st.CharFmt = QTextCharFormat();
        else if (word == "b")
            st.CharFmt.setFontWeight(on ? QFont::Bold : QFont::Normal);
        else if (word == "i")
            st.CharFmt.setFontItalic(on);
        else if (word == "ul")
            st.CharFmt.setFontUnderline(on);
        else if (word == "ulnone")
            st.CharFmt.setFontUnderline(false);
        else if (word == "strike")
            st.CharFmt.setFontStrikeOut(on);
        else if (word == "fs" && hasParam && param > 0)
            st.CharFmt.setFontPointSize(param / 2.0);
        else if (word == "f" && hasParam) {
            if (fFonts.contains(param))
                st.CharFmt.setFontFamilies({fFonts.value(param)});
        } else if (word == "cf" && hasParam) {
            // Number 0, a number outside the table and the automatic colour all go back to the
            // document's own text colour.
            if (param > 0 && param < fColours.size() && fColours.at(param).isValid())
                st.CharFmt.setForeground(fColours.at(param));
            else
                st.CharFmt.clearForeground();
        } else if (word == "sb" && hasParam)
            st.BlockFmt.setTopMargin(param / 20.0);
        else if (word == "sa" && hasParam)
            st.BlockFmt.setBottomMargin(param / 20.0);
    }

    void SetCodePage(int codePage)
    {
        try {
            fEncoding = TEncoding::GetEncoding(codePage);
        } catch (const ENotSupportedException&) {
            // An unsupported code page must not stop the reading, so the default encoding stands
            // in.
            fEncoding = TEncoding::Default();
        }
    }

    void AddByte(uint8_t b, bool escaped = false)
    {
        if (fSkipFallback > 0) {
            --fSkipFallback;
            return;
        }
        if (State().Skipped)
            return;
        const TDest dest = State().Dest;
        if (dest == TDest::ColourTable) {
            // Each semicolon ends an entry. In ;\red255\green0\blue0; the first makes entry 0, the
            // automatic colour, and the second makes entry 1, red, which \cf1 selects.
            if (b == ';') {
                // The first entry stands for the automatic colour when it holds no values.
                fColours.append(fColours.isEmpty() && fRed == 0 && fGreen == 0 && fBlue == 0
                                    ? QColor()
                                    : QColor(fRed & 0xFF, fGreen & 0xFF, fBlue & 0xFF));
                // Without the reset, an entry that leaves out a component would take it from the
                // one before.
                fRed = fGreen = fBlue = 0;
            }
            return;
        }
        // Escaped bytes wait even below 0x80, as they may be the second byte of a character: in
        // code page 932, \'83\'41 is one character and must be decoded as a pair.
        if (b < 0x80 && !escaped) {
            FlushBytes();
            AddChar(QChar(char16_t(b)));
        } else
            fPendingBytes += char(b);
    }

    void FlushBytes()
    {
        if (fPendingBytes.isEmpty())
            return;
        const QString text = fEncoding->GetString(fPendingBytes);
        fPendingBytes.clear();
        AppendText(text);
    }

    void AddChar(QChar c)
    {
        // Bytes read earlier must be decoded first to keep the text in order.
        FlushBytes();
        AppendText(QString(c));
    }

    void AppendText(const QString& text)
    {
        if (State().Skipped)
            return;
        switch (State().Dest) {
        case TDest::Body:
            fPending += text;
            break;
        case TDest::FontTable:
            fFontName += text;
            break;
        case TDest::Title:
            fTitle += text;
            break;
        default:
            break;
        }
    }

    void Flush()
    {
        FlushBytes();
        if (fPending.isEmpty())
            return;
        // Spacing controls change only the group state; this is where they reach the paragraph
        // being filled.
        ApplyBlockFormat();
        TGroupState& st = State();
        QTextCharFormat fmt = st.CharFmt;
        // The default font goes into the copy, not the group state, so the state still shows that
        // no font was chosen.
        if (!fmt.hasProperty(QTextFormat::FontFamilies) && fFonts.contains(fDefaultFont))
            fmt.setFontFamilies({fFonts.value(fDefaultFont)});
        fCursor.insertText(fPending, fmt);
        fPending.clear();
    }

    void ApplyBlockFormat() { fCursor.setBlockFormat(State().BlockFmt); }
};

} // namespace

void TRTFDocReader::Read(const QByteArray& rtf, QTextDocument& doc)
{
    TReader(rtf, doc).Run();
}
