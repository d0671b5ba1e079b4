/*
 * Turns Unicode text into 7-bit RTF for a code page, and carries finished documents to streams and
 * editors. TRTFSafeTextWriter does the escaping, with one shared writer for each code page: Append
 * goes through Write and its byte tables for single-byte code pages, and asks the encoding about
 * characters one at a time for the others. The Put helpers write to raw memory without checking
 * its size and return the new end, so each caller must provide room for the longest result. TRTF
 * holds the finished bytes.
 */
#include "URTFUtils.h"

#include "UEncodings.h"
#include "URTFDocReader.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QTextEdit>

#include <algorithm>
#include <bit>
#include <charconv>
#include <map>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// Indexed by the value of TRTFControl, so the two lists must keep the same order: a word put in
// the wrong place changes every control after it.
const char* const cControlWords[] = {
    "rtf",    "ansi",   "ansicpg", "deff",    "deflang", "fonttbl", "fprq",     "fcharset", "fnil",
    "froman", "fswiss", "fmodern", "fscript", "fdecor",  "ftech",   "colortbl", "red",      "green",
    "blue",   "info",   "title",   "pard",    "par",     "plain",   "f",        "cf",       "b",
    "i",      "ul",     "fs",      "sb",      "sa",      "u",       "upr",      "ud",       "*"};

// The encoding text is converted with; ASCII for a code page we have no table for.
TEncodingPtr EncodingFor(int codePage)
{
    try {
        return TEncoding::GetEncoding(RTFEffectiveCodePage(codePage));
    } catch (const ENotSupportedException&) {
        return TEncoding::ASCII();
    }
}

// Whether ASCII characters are encoded as their own byte values, which holds for the single-byte
// code pages and for UTF-8 (65001). For the rest even ASCII goes through the encoding.
bool AsciiCompatible(const TEncoding& encoding)
{
    return encoding.IsSingleByte() || encoding.CodePage() == 65001;
}

const char cHexDigits[] = "0123456789ABCDEF";

constexpr qsizetype cMaxSafeUnitLength = TRTFSafeTextWriter::cMaxUnitLength;

// One byte made safe at Out; the end of what was written.
inline char* PutSafeByte(char* out, uint8_t b)
{
    // Control characters are escaped like bytes above 126, so a tab becomes \'09 and 0xE9 becomes
    // \'E9. A line feed in the text therefore never turns into a paragraph here.
    if (b < 32 || b > 126) {
        *out++ = '\\';
        *out++ = '\'';
        *out++ = cHexDigits[b >> 4];
        *out++ = cHexDigits[b & 0xF];
    } else {
        if (b == '{' || b == '\\' || b == '}')
            *out++ = '\\';
        *out++ = char(b);
    }
    return out;
}

void AppendSafeByte(QByteArray& out, uint8_t b)
{
    // Room for the longest form: a backslash, a quote and two hex digits.
    char bytes[4];
    out.append(bytes, PutSafeByte(bytes, b) - bytes);
}

// A backslash, the control word and, when there is one, its parameter, at Out.
inline char* PutControl(char* out, TRTFControl ctrl)
{
    *out++ = '\\';
    for (const char* w = cControlWords[static_cast<int>(ctrl)]; *w != '\0'; ++w)
        *out++ = *w;
    return out;
}

inline char* PutControl(char* out, TRTFControl ctrl, int param)
{
    // RTF parameters are signed 16-bit numbers: 8364 stays as it is, while 65533 is written as -3.
    if (param > 32767)
        param -= 65536;
    out = PutControl(out, ctrl);
    return std::to_chars(out, out + 8, param).ptr; // at most "-32768"
}

// A character the code page cannot represent: its UTF-16 code and "?" for readers without
// Unicode.
inline char* PutUnicodeChar(char* out, char16_t ch)
{
    out = PutControl(out, TRTFControl::rcUnicodeChar, ch);
    *out++ = ' ';
    *out++ = '?';
    return out;
}

QByteArray Destination(TRTFControl destCtrl, const QString& text, const TRTFSafeTextWriter& writer)
{
    // The space keeps a text that starts with a letter or digit from being read as part of the
    // control word.
    QByteArray result = "{" + RTFControl(destCtrl) + " ";
    writer.Append(result, text);
    return result + "}";
}

} // namespace

QByteArray RTFControl(TRTFControl ctrl)
{
    // The longest words have 8 letters, so a backslash, the word and a parameter of up to 6
    // characters take 15 bytes, well within the limit.
    char bytes[cMaxRTFControlLength];
    return QByteArray(bytes, RTFWriteControl(bytes, ctrl) - bytes);
}

QByteArray RTFControl(TRTFControl ctrl, int param)
{
    char bytes[cMaxRTFControlLength];
    return QByteArray(bytes, RTFWriteControl(bytes, ctrl, param) - bytes);
}

char* RTFWriteControl(char* out, TRTFControl ctrl)
{
    return PutControl(out, ctrl);
}

char* RTFWriteControl(char* out, TRTFControl ctrl, int param)
{
    return PutControl(out, ctrl, param);
}

int RTFEffectiveCodePage(int codePage)
{
    return codePage == 0 ? TEncoding::ANSICodePage() : codePage;
}

QByteArray RTFMakeSafeText(const QString& text, int codePage)
{
    QByteArray out;
    // One byte a character and a quarter more for escapes is only an estimate; Append enlarges the
    // array when the text needs more.
    out.reserve(text.size() + text.size() / 4);
    TRTFSafeTextWriter::ForCodePage(codePage).Append(out, text);
    return out;
}

QByteArray RTFUnicodeSafeDestination(TRTFControl destCtrl, const QString& destText, int codePage)
{
    const TRTFSafeTextWriter& writer = TRTFSafeTextWriter::ForCodePage(codePage);
    const TEncoding& encoding = writer.Encoding();
    if (EncodingSupportsString(destText, encoding))
        return Destination(destCtrl, destText, writer);
    const QString approximated = encoding.GetString(encoding.GetBytes(destText));
    return "{" + RTFControl(TRTFControl::rcUnicodePair) +
           Destination(destCtrl, approximated, writer) + "{" + RTFControl(TRTFControl::rcIgnore) +
           RTFControl(TRTFControl::rcUnicodeDest) + Destination(destCtrl, destText, writer) + "}}";
}

// ---- TRTFSafeTextWriter -------------------------------------------------------------------

const TRTFSafeTextWriter& TRTFSafeTextWriter::ForCodePage(int codePage)
{
    // Never freed: documents may still be written while the program ends.
    static std::mutex lock;
    static auto* writers = new std::map<int, std::unique_ptr<const TRTFSafeTextWriter>>();
    const int effective = RTFEffectiveCodePage(codePage);
    // The lock also covers construction, so two threads cannot both make a writer. Entries are
    // never removed or replaced, and the writers are const, so the returned reference stays valid
    // and is used without the lock.
    const std::lock_guard<std::mutex> guard(lock);
    // The key is the effective code page, so 0 and the ANSI code page's own number share a writer.
    // If the constructor throws, the entry stays null and the next call tries again.
    std::unique_ptr<const TRTFSafeTextWriter>& writer = (*writers)[effective];
    if (!writer)
        writer.reset(new TRTFSafeTextWriter(effective));
    return *writer;
}

// The two flags are worked out from fEncoding, so it must stay declared before them in the class.
TRTFSafeTextWriter::TRTFSafeTextWriter(int codePage)
    : fEncoding(EncodingFor(codePage)), fAsciiAsItIs(AsciiCompatible(*fEncoding)),
      fByteTable(fEncoding->IsSingleByte())
{
    fLatinBytes.fill(-1);
    if (!fByteTable)
        return;
    // Each character the code page has is what one of its bytes reads as, and that character
    // is written as that byte: both are asked of the encoding once, here.
    for (int b = 0x80; b < 0x100; ++b) {
        const QString decoded = fEncoding->GetString(QByteArray(1, char(b)));
        if (decoded.size() != 1 || decoded.at(0).unicode() < 0x80)
            continue;
        const char16_t ch = decoded.at(0).unicode();
        bool replaced = false;
        // Keeps a byte only if the encoding writes the character back as that same byte. When two
        // bytes read as the same character, just one is entered. In Windows-1252, 0x80 reads as
        // U+20AC and goes to fOtherBytes, while 0xE9 goes to fLatinBytes[0x69].
        if (fEncoding->GetBytes(decoded, &replaced) != QByteArray(1, char(b)) || replaced)
            continue;
        if (ch < 0x100)
            fLatinBytes[ch - 0x80] = int16_t(b);
        else
            fOtherBytes.emplace_back(ch, uint8_t(b));
    }
    // Write finds characters by binary search, which needs this order.
    std::sort(fOtherBytes.begin(), fOtherBytes.end());
}

TRTFSafeTextWriter::~TRTFSafeTextWriter() = default;

void TRTFSafeTextWriter::Append(QByteArray& out, QStringView text) const
{
    if (!fByteTable) {
        for (const QChar ch : text) {
            if (fAsciiAsItIs && ch.unicode() < 0x80)
                AppendSafeByte(out, uint8_t(ch.unicode()));
            else
                AppendOther(out, ch.unicode());
        }
        return;
    }
    // Written in steps into room made at the end of Out, so that no step asks for much more
    // room than it fills.
    constexpr qsizetype cStep = 1024;
    while (!text.isEmpty()) {
        const QStringView step = text.first(std::min<qsizetype>(text.size(), cStep));
        const qsizetype start = out.size();
        // Makes room for the worst case, 10240 bytes for a full step of 1024 units, and then cuts
        // the array back to the end that Write returns. Write does no bounds checks and relies on
        // this room.
        out.resize(start + step.size() * cMaxSafeUnitLength);
        out.resize(Write(out.data() + start, step) - out.constData());
        text = text.sliced(step.size());
    }
}

char* TRTFSafeTextWriter::Write(char* out, QStringView text) const
{
    Assert(fByteTable, "TRTFSafeTextWriter.Write: no table for the code page");
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
#if defined(__SSE2__)
        // Runs of ASCII that stands as it is go eight characters at a time.
        while (end - p >= 8) {
            // The comparisons are signed, so units from 0x8000 up count as negative and fail the
            // first test. They are left to the code below like other non-ASCII characters.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(31)),
                                                    _mm_cmplt_epi16(v, _mm_set1_epi16(127)));
            const __m128i escaped =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('{')),
                                          _mm_cmpeq_epi16(v, _mm_set1_epi16('}'))),
                             _mm_cmpeq_epi16(v, _mm_set1_epi16('\\')));
            const unsigned plain =
                unsigned(_mm_movemask_epi8(_mm_andnot_si128(escaped, printable)));
            // All eight bytes are stored before it is known how many are wanted. Only the first
            // count are kept and the next write covers the rest; the room of cMaxUnitLength bytes
            // a unit makes this fit.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
            // The mask has two bits for each character, so the run of ones from the bottom is
            // halved. For "abc{defg" the lowest 6 bits are set and count is 3; the brace is then
            // handled below, and the outer loop comes back here for the rest.
            const int count = std::countr_one(plain) / 2;
            p += count;
            out += count;
            if (count < 8)
                break;
        }
        // The fast loop may have used up the text, and the next read would then go past its end.
        if (p == end)
            break;
#endif
        const char16_t ch = *p++;
        if (ch < 0x80) {
            // Every 8-bit code page here writes ASCII as it stands.
            out = PutSafeByte(out, uint8_t(ch));
            continue;
        }
        int b = -1;
        if (ch < 0x100)
            b = fLatinBytes[ch - 0x80];
        else {
            // Pairs sort by character and then by byte, so searching with byte 0 finds the entry
            // for ch if there is one.
            const auto it = std::lower_bound(fOtherBytes.begin(), fOtherBytes.end(),
                                             std::pair<char16_t, uint8_t>(ch, 0));
            if (it != fOtherBytes.end() && it->first == ch)
                b = it->second;
        }
        out = b >= 0 ? PutSafeByte(out, uint8_t(b)) : PutUnicodeChar(out, ch);
    }
    return out;
}

void TRTFSafeTextWriter::AppendOther(QByteArray& out, char16_t ch) const
{
    bool replaced = false;
    // A character may give several bytes, and each is escaped by itself, so one that equals a
    // brace or backslash cannot upset the group structure.
    const QByteArray bytes = fEncoding->GetBytes(QString(QChar(ch)), &replaced);
    if (replaced || bytes.isEmpty()) {
        char unicode[cMaxSafeUnitLength];
        out.append(unicode, PutUnicodeChar(unicode, ch) - unicode);
    } else
        for (const char b : bytes)
            AppendSafeByte(out, uint8_t(b));
}

TRTF::TRTF(const QByteArray& bytes) : fData(bytes) {}

TRTF::TRTF(const TEncodedData& data)
{
    if (data.EncodingType() == TEncodingType::etASCII) {
        fData = data.Data();
        return;
    }
    const QString text = data.ToString();
    // Checked before toLatin1, which cannot keep characters above 0xFF and would lose them without
    // an error.
    for (const QChar ch : text)
        if (ch.unicode() > 0x7F)
            throw ERTF(QStringLiteral("Encoded data must contain only valid ASCII characters"));
    fData = text.toLatin1();
}

void TRTF::SaveToStream(QIODevice& stream, bool overwrite) const
{
    // Files and QBuffers are resized to the new length; another kind of device is only moved to
    // its start. Without overwrite, the bytes go in at the current position.
    if (overwrite) {
        if (auto* file = qobject_cast<QFileDevice*>(&stream))
            file->resize(fData.size());
        else if (auto* buffer = qobject_cast<QBuffer*>(&stream))
            buffer->buffer().resize(fData.size());
        stream.seek(0);
    }
    // A partial write counts as a failure as well, and the bytes already written stay in the
    // stream.
    if (stream.write(fData) != fData.size())
        throw ERTF(QStringLiteral("The RTF document could not be written: ") +
                   stream.errorString());
}

void LoadRTFIntoRichEdit(QTextEdit& richEdit, const TRTF& rtf)
{
    richEdit.setAcceptRichText(true);
    TRTFDocReader::Read(rtf.ToBytes(), *richEdit.document());
}
