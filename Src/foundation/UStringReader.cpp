#include "UStringReader.h"

namespace
{
constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
} // namespace

TStringReader::TStringReader(const QString& str) : fBuffer(str), fIdx(1) {}

QChar TStringReader::Ch() const
{
    if (fIdx > fBuffer.size())
        return QChar(u'\0');
    const QChar c = fBuffer[fIdx - 1];
    return c == QChar(CR) ? QChar(LF) : c;
}

QChar TStringReader::NextChar()
{
    if (fIdx <= fBuffer.size()) {
        const bool crlf =
            fBuffer[fIdx - 1] == QChar(CR) && fIdx < fBuffer.size() && fBuffer[fIdx] == QChar(LF);
        fIdx += crlf ? 2 : 1;
    }
    return Ch();
}

void TStringReader::PutBackChar()
{
    if (fIdx <= 1)
        return;
    --fIdx;
    // Landing on the LF of a CR LF pair means the pair's start is one further back.
    if (fIdx > 1 && fIdx <= fBuffer.size() && fBuffer[fIdx - 1] == QChar(LF) &&
        fBuffer[fIdx - 2] == QChar(CR))
        --fIdx;
}
