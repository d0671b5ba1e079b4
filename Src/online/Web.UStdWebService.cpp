#include "Web.UStdWebService.h"

#include "UDelphiRTL.h"
#include "UStrUtils.h"
#include "UURIParams.h"
#include "Web.UCharEncodings.h"
#include "Web.UExceptions.h"
#include "Web.UHTTPEx.h"

namespace
{
// Text with every line break (CR LF, lone CR, lone LF) as CR LF and every other byte as it was.
// It is scanned in code units of the width of a CR in Encoding: in each character set the web
// layer reads, a unit that equals CR or LF is that character and never part of another, so no
// byte is decoded and encoded again, and bytes the encoding cannot decode keep their count.
QByteArray CRLFLineBreaks(const QByteArray& text, const TEncoding& encoding)
{
    const QByteArray cr = encoding.GetBytes(QStringLiteral("\r"));
    const QByteArray lf = encoding.GetBytes(QStringLiteral("\n"));
    const QByteArray crlf = cr + lf;
    const qsizetype unit = cr.size();
    QByteArray result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QByteArrayView at = QByteArrayView(text).sliced(i, qMin(unit, text.size() - i));
        i += at.size();
        if (at == cr) {
            result += crlf;
            if (QByteArrayView(text).sliced(i).startsWith(lf))
                i += lf.size();
        } else if (at == lf) {
            result += crlf;
        } else {
            result += at;
        }
    }
    return result;
}
} // namespace

QString TStdWebService::MakeSafeParamValue(const QString& value)
{
    QString result = value;
    for (QChar& ch : result) {
        if (ch.unicode() < 32 || ch.unicode() == 127)
            ch = QLatin1Char(' ');
    }
    return result;
}

void TStdWebService::PostCommand(const QString& cmd, TURIParams& params, QStringList& response)
{
    params.Add(QStringLiteral("cmd"), cmd);
    PostStdQuery(params, response);
}

QByteArray TStdWebService::PostStreamCommand(const QString& cmd, TURIParams& params)
{
    params.Add(QStringLiteral("cmd"), cmd);
    QByteArray body = PostRaw(params);
    const TEncodingPtr encoding = TWebCharEncodings::GetEncoding(ResponseCharSet());
    // A successful answer in a character set whose white space, digits and line breaks are
    // single bytes: only its status line is decoded and the payload stays as it came. A database
    // is megabytes long, and its text decoded and split into lines would take several times
    // that. Anything else goes the way of every other answer.
    if (encoding->GetBytes(QStringLiteral("\n")).size() == 1) {
        qsizetype start = 0;
        while (start < body.size() && uchar(body[start]) <= ' ')
            ++start;
        qsizetype end = start;
        while (end < body.size() && body[end] != '\r' && body[end] != '\n')
            ++end;
        int status = -1;
        if (end > start && TryStrToInt(encoding->GetString(body.mid(start, end - start)), status) &&
            status == 0) {
            if (end < body.size())
                end += body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n' ? 2 : 1;
            body.remove(0, end);
            return CRLFLineBreaks(body, *encoding);
        }
    }
    const QString text = HTTP().DecodeText(body);
    QStringList lines = SplitResponse(text);
    ProcessResponse(lines);
    // The status line is found as the line-based answers find it: after any white space, ended
    // by CR LF, CR or LF.
    const qsizetype statusStart = text.size() - StrTrimLeft(text).size();
    qsizetype payloadStart = text.size();
    for (qsizetype i = statusStart; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
            const bool crlf = text[i] == QLatin1Char('\r') && i + 1 < text.size() &&
                              text[i + 1] == QLatin1Char('\n');
            payloadStart = i + (crlf ? 2 : 1);
            break;
        }
    }
    // What comes before the payload is white space and an integer that ProcessResponse took,
    // which every character set the program reads encodes back to the very bytes it was decoded
    // from: the length of that prefix encoded is where the payload starts in the body.
    const QByteArray prefix = encoding->GetBytes(text.left(payloadStart));
    return CRLFLineBreaks(body.mid(prefix.size()), *encoding);
}

void TStdWebService::PostStdQuery(const TURIParams& params, QStringList& response)
{
    PostQuery(params, response);
    ProcessResponse(response);
}

void TStdWebService::PostStdData(const QByteArray& data, QStringList& response)
{
    PostData(data, response);
    ProcessResponse(response);
}

void TStdWebService::ProcessResponse(QStringList& response)
{
    if (response.isEmpty())
        throw EWebServiceFailure("Empty response received from web service");
    int status = 0;
    if (!TryStrToInt(response.first(), status))
        throw EWebServiceFailure("Web service returned response with bad status code");
    response.removeFirst();
    if (status == 0)
        return;
    const QString message = StrTrim(response.join(QStringLiteral("\r\n")));
    if (message.isEmpty())
        throw EWebServiceFailure("Unrecognized error notified by web service");
    throw EWebServiceError(message, status);
}
