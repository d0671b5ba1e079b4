#include "URTFUtils.h"

#include "UEncodings.h"
#include "URTFDocReader.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QTextEdit>

namespace
{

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

bool AsciiCompatible(const TEncoding& encoding)
{
    return encoding.IsSingleByte() || encoding.CodePage() == 65001;
}

void AppendSafeByte(QByteArray& out, uint8_t b)
{
    static const char hex[] = "0123456789ABCDEF";
    if (b < 32 || b > 126) {
        out += "\\'";
        out += hex[b >> 4];
        out += hex[b & 0xF];
    } else {
        if (b == '{' || b == '\\' || b == '}')
            out += '\\';
        out += char(b);
    }
}

QByteArray SafeText(const QString& text, const TEncoding& encoding)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 4);
    const bool asciiFast = AsciiCompatible(encoding);
    for (const QChar ch : text) {
        if (asciiFast && ch.unicode() < 0x80) {
            AppendSafeByte(out, uint8_t(ch.unicode()));
            continue;
        }
        bool replaced = false;
        const QByteArray bytes = encoding.GetBytes(QString(ch), &replaced);
        if (replaced || bytes.isEmpty()) {
            out += RTFControl(TRTFControl::rcUnicodeChar, ch.unicode());
            out += " ?";
        } else
            for (const char b : bytes)
                AppendSafeByte(out, uint8_t(b));
    }
    return out;
}

QByteArray Destination(TRTFControl destCtrl, const QString& text, const TEncoding& encoding)
{
    return "{" + RTFControl(destCtrl) + " " + SafeText(text, encoding) + "}";
}

} // namespace

QByteArray RTFControl(TRTFControl ctrl)
{
    return QByteArray("\\") + cControlWords[static_cast<int>(ctrl)];
}

QByteArray RTFControl(TRTFControl ctrl, int param)
{
    if (param > 32767)
        param -= 65536;
    return RTFControl(ctrl) + QByteArray::number(param);
}

int RTFEffectiveCodePage(int codePage)
{
    return codePage == 0 ? TEncoding::ANSICodePage() : codePage;
}

QByteArray RTFMakeSafeText(const QString& text, int codePage)
{
    return SafeText(text, *EncodingFor(codePage));
}

QByteArray RTFUnicodeSafeDestination(TRTFControl destCtrl, const QString& destText, int codePage)
{
    const TEncodingPtr encoding = EncodingFor(codePage);
    if (EncodingSupportsString(destText, *encoding))
        return Destination(destCtrl, destText, *encoding);
    const QString approximated = encoding->GetString(encoding->GetBytes(destText));
    return "{" + RTFControl(TRTFControl::rcUnicodePair) +
           Destination(destCtrl, approximated, *encoding) + "{" +
           RTFControl(TRTFControl::rcIgnore) + RTFControl(TRTFControl::rcUnicodeDest) +
           Destination(destCtrl, destText, *encoding) + "}}";
}

TRTF::TRTF(const QByteArray& bytes) : fData(bytes) {}

TRTF::TRTF(const TEncodedData& data)
{
    if (data.EncodingType() == TEncodingType::etASCII) {
        fData = data.Data();
        return;
    }
    const QString text = data.ToString();
    for (const QChar ch : text)
        if (ch.unicode() > 0x7F)
            throw ERTF(QStringLiteral("Encoded data must contain only valid ASCII characters"));
    fData = text.toLatin1();
}

void TRTF::SaveToStream(QIODevice& stream, bool overwrite) const
{
    if (overwrite) {
        if (auto* file = qobject_cast<QFileDevice*>(&stream))
            file->resize(fData.size());
        else if (auto* buffer = qobject_cast<QBuffer*>(&stream))
            buffer->buffer().resize(fData.size());
        stream.seek(0);
    }
    if (stream.write(fData) != fData.size())
        throw ERTF(QStringLiteral("The RTF document could not be written: ") +
                   stream.errorString());
}

void LoadRTFIntoRichEdit(QTextEdit& richEdit, const TRTF& rtf)
{
    richEdit.setAcceptRichText(true);
    TRTFDocReader::Read(rtf.ToBytes(), *richEdit.document());
}
