/*
 * Sends GET and POST requests through Qt's network classes and turns each outcome into a body or
 * an exception. The raw and text calls all end in DoRequest, which sets the headers, waits in a
 * local event loop, enforces the time and size limits and checks the checksum. It leaves the
 * character set and checksum header of the answer in members, and the text calls decode with that
 * character set afterwards. While the loop runs, the download monitor is fed with byte counts and
 * hands them to the progress callback.
 */
#include "Web.UHTTPEx.h"

#include "QvMD5.h"
#include "UFormat.h"
#include "UStrUtils.h"
#include "Web.UCharEncodings.h"
#include "Web.UExceptions.h"
#include "Web.UInfo.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <limits>

namespace
{
const QString cConnectionErrorFmt = QStringLiteral(
    "There was a problem accessing the internet. Please check your web connection. If you are "
    "using a proxy server please check its configuration.\r\n\r\nThe error reported by the "
    "system was: %0:s.");

// Negative counts become 0 and large ones stop at 2147483647: 3000000000 is reported as that
// maximum instead of wrapping to a negative number.
qint32 ClampToInt32(qint64 value)
{
    return qint32(std::clamp<qint64>(value, 0, std::numeric_limits<qint32>::max()));
}

// The charset parameter of a Content-Type value, without quotes; empty when there is none.
QString CharSetOf(const QString& contentType)
{
    const QStringList parts = contentType.split(QLatin1Char(';'));
    // Part 0 is the media type itself, so the search starts at 1. For text/html; charset="utf-8"
    // part 1 splits at the equals sign and yields utf-8.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = StrTrim(parts[i]);
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0 || !StrSameText(StrTrim(part.left(eq)), QStringLiteral("charset")))
            continue;
        QString value = StrTrim(part.mid(eq + 1));
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

// Decides which exception DoRequest throws: HostNotFoundError (3) is a connection problem,
// ContentNotFoundError (203) is not.
bool IsConnectionError(QNetworkReply::NetworkError error)
{
    // Qt numbers the connection-level errors below 100 and the proxy errors from 101 to 199.
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}
} // namespace

// ---------------------------------------------------------------------------------------------

TDownloadMonitor::TDownloadMonitor(const THTTPEx* http, TDownloadMonitorCallback callback)
    : fCallback(std::move(callback))
{
    // The client is only checked here, not kept; the counts travel back through the callback.
    Assert(http != nullptr, "TDownloadMonitor.Create: HTTP is nil");
    Assert(bool(fCallback), "TDownloadMonitor.Create: Callback is nil");
}

void TDownloadMonitor::WorkBegin(qint64 max)
{
    fBytesExpected = ClampToInt32(max);
    fBytesReceived = 0;
    fCallback();
}

// The count is the running total of the response, not the size of the latest block.
void TDownloadMonitor::Work(qint64 count)
{
    fBytesReceived = ClampToInt32(count);
    fCallback();
}

// Ends the display at full. When no size was announced the expected count is 0, so the last report
// is 0 of 0.
void TDownloadMonitor::WorkEnd()
{
    fBytesReceived = fBytesExpected;
    fCallback();
}

// ---------------------------------------------------------------------------------------------

THTTPEx::THTTPEx() : THTTPEx(THTTPDownloadProgressProc()) {}

THTTPEx::THTTPEx(THTTPDownloadProgressProc progress)
    : fHTTP(std::make_unique<QNetworkAccessManager>()), fProgress(std::move(progress))
{
    // Calling an empty std::function throws, so a missing callback is replaced by one that does
    // nothing and the monitor can call it without a test.
    if (!fProgress)
        fProgress = [](qint64, qint64) {};
    // Redirects are not followed: a service that moved answers with a status we report.
    fHTTP->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    fAcceptCharSet = TWebCharEncodings::AcceptCharSet();
    fAcceptLanguage = QStringLiteral("en-gb, en;q=0.8");

    const TWebProxyInfo proxy = TWebInfo::WebProxyInfo();
    if (proxy.UseProxy)
        fHTTP->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.IPAddress, proxy.Port,
                                      proxy.UserName, proxy.Password));
    else
        // Only the proxy the user chose is used, never one from the environment.
        fHTTP->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));

    // The lambda reads the monitor through the member when it is called, not now, so it is enough
    // that the member is set before the first request. The monitor updates its counts before
    // calling, so the values are current.
    fDownloadMonitor = std::make_unique<TDownloadMonitor>(this, [this] {
        fProgress(fDownloadMonitor->BytesReceived(), fDownloadMonitor->BytesExpected());
    });
}

// Defined here because the header only forward-declares QNetworkAccessManager, and unique_ptr
// needs the full type to delete it.
THTTPEx::~THTTPEx()
{
    fDownloadMonitor.reset();
    fHTTP.reset();
}

void THTTPEx::SetMediaType(const QString& mediaType)
{
    fMediaType = mediaType;
    fAccept = mediaType + QStringLiteral(", */*");
}

QString THTTPEx::ResponseCharSet() const
{
    return fResponseCharSet.isEmpty() ? TWebCharEncodings::DefaultCharSet() : fResponseCharSet;
}

QByteArray THTTPEx::GetRaw(const QString& uri)
{
    return DoRequest(false, uri, QByteArray());
}

QString THTTPEx::GetText(const QString& uri)
{
    return DecodeText(GetRaw(uri));
}

QByteArray THTTPEx::PostRaw(const QString& uri, const QByteArray& data)
{
    return DoRequest(true, uri, data);
}

QString THTTPEx::PostText(const QString& uri, const QByteArray& data)
{
    return DecodeText(PostRaw(uri, data));
}

// Relies on the character set left by the latest request, so a body must be decoded before the
// next request replaces it.
QString THTTPEx::DecodeText(const QByteArray& body) const
{
    return TWebCharEncodings::GetEncoding(ResponseCharSet())->GetString(body);
}

QByteArray THTTPEx::DoRequest(bool post, const QString& uri, const QByteArray& data)
{
    // Cleared first, so that a request that fails does not leave the values of an earlier response
    // behind.
    fResponseCharSet.clear();
    fHasContentMD5 = false;
    fContentMD5.clear();

    QNetworkRequest request{QUrl(uri)};
    if (!fUserAgent.isEmpty())
        request.setRawHeader("User-Agent", fUserAgent.toUtf8());
    if (!fAccept.isEmpty())
        request.setRawHeader("Accept", fAccept.toUtf8());
    request.setRawHeader("Accept-Charset", fAcceptCharSet.toUtf8());
    request.setRawHeader("Accept-Language", fAcceptLanguage.toUtf8());
    // Bodies are taken as sent: naming the encoding ourselves stops the network layer from
    // asking for compression and unpacking it, so Content-Length and Content-MD5 describe the
    // very bytes we read.
    request.setRawHeader("Accept-Encoding", "identity");
    if (!fContentType.isEmpty())
        request.setRawHeader("Content-Type", fContentType.toUtf8());
    else if (post)
        // Left to itself the network layer would call an untyped body a form.
        request.setRawHeader("Content-Type", "application/octet-stream");

    // The reply belongs to this function, and unique_ptr deletes it on each of the throwing paths
    // below.
    std::unique_ptr<QNetworkReply> reply(post ? fHTTP->post(request, data) : fHTTP->get(request));

    QByteArray body;
    bool began = false;
    // abort() makes the reply finish with a general cancellation error; these flags remember why
    // it was called.
    bool tooLarge = false;
    bool timedOut = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // The progress callback runs inside the event loop; whatever it throws must not pass through
    // the loop, so it ends the request and is raised again once the loop has returned.
    std::exception_ptr callbackError;
    const auto guarded = [&](auto fn) {
        return [&, fn] {
            // After the first exception later signals are ignored, so that one is kept and not
            // overwritten.
            if (callbackError)
                return;
            try {
                fn();
            } catch (...) {
                callbackError = std::current_exception();
                reply->abort();
            }
        };
    };
    // Runs its work once per response, whichever comes first: the headers, the first data or the
    // call after the loop. A missing length becomes 0, which the monitor takes as unknown.
    const auto begin = [&] {
        if (began)
            return;
        began = true;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 expected = length.isValid() ? length.toLongLong() : 0;
        // Refuses by the announced size before memory is reserved: with the default limit of
        // 67108864 bytes, an announced 70000000 ends the request here.
        if (expected > fMaxResponseSize) {
            tooLarge = true;
            reply->abort();
            return;
        }
        // One buffer of the announced size: grown by doubling, a large download would take up
        // to twice its size for a moment.
        if (expected > 0)
            body.reserve(expected);
        fDownloadMonitor->WorkBegin(expected);
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, guarded(begin));
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, guarded([&] {
                         begin();
                         // begin() may just have refused the answer and aborted the reply.
                         if (tooLarge || callbackError)
                             return;
                         body += reply->readAll();
                         // The actual bytes are counted too, because an answer may come without a
                         // length.
                         if (body.size() > fMaxResponseSize) {
                             tooLarge = true;
                             reply->abort();
                             return;
                         }
                         fDownloadMonitor->Work(body.size());
                     }));
    // Not wrapped in guarded: the loop must quit even after the callback has thrown.
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished may not signal again, and the loop would then wait for
    // nothing.
    if (!reply->isFinished()) {
        // Started once and not restarted when data arrives, so the limit covers the whole
        // exchange, not the pauses in it.
        timer.start(fTimeout);
        // Repainting and timers go on, but clicks and keys are held back, so the user cannot start
        // another action in the middle of this one.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        timer.stop();
    }
    // From here the reply is read directly, so the handlers must not run as well.
    QObject::disconnect(reply.get(), nullptr, &loop, nullptr);

    // Our own reasons for stopping are tested before the reply's state, which after an abort would
    // only say that the operation was cancelled.
    if (callbackError)
        std::rethrow_exception(callbackError);

    if (tooLarge)
        throw EWebError(Format(
            QStringLiteral("The web server's answer is larger than %d bytes and was refused"),
            {fMaxResponseSize}));
    // Seconds are rounded up: 1500 ms is shown as 2, and 200 ms as 1 rather than 0.
    if (timedOut)
        throw EWebConnectionError(
            Format(cConnectionErrorFmt,
                   {Format(QStringLiteral("The server did not answer within %d seconds"),
                           {(fTimeout + 999) / 1000})}));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Tested before the network error because Qt also sets an error for statuses such as 404, and
    // the caller should get the code. A redirect such as 301 ends here too.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // HTTP/2 has no reason phrase; trimming then leaves "HTTP/2 404" without a trailing blank.
        const bool http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
        throw EHTTPError(
            StrTrim(Format(QStringLiteral("%s %d %s"),
                           {http2 ? QStringLiteral("HTTP/2") : QStringLiteral("HTTP/1.1"),
                            status.toInt(), reason})),
            status.toInt());
    }
    // Reached with a good status as well, for instance when the connection breaks in the middle of
    // the body.
    if (reply->error() != QNetworkReply::NoError) {
        if (IsConnectionError(reply->error()))
            throw EWebConnectionError(Format(cConnectionErrorFmt, {StrTrim(reply->errorString())}));
        throw EWebError(StrTrim(reply->errorString()));
    }
    if (!status.isValid())
        // Only HTTP is spoken here; anything else answering would be a fault of ours.
        throw EWebError(Format(QStringLiteral("No HTTP response received from %s"), {uri}));

    // Has an effect only if no signal got this far, as with an empty body. The loop is over, so an
    // exception from the callback may pass straight up.
    begin();
    body += reply->readAll();
    // The bytes just read did not go through the readyRead handler, so the limit is applied again.
    if (body.size() > fMaxResponseSize)
        throw EWebError(Format(
            QStringLiteral("The web server's answer is larger than %d bytes and was refused"),
            {fMaxResponseSize}));
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Bytes beyond the announced length are dropped: with a length of 100 and 120 bytes read, the
    // first 100 stay.
    if (length.isValid() && length.toLongLong() >= 0 && body.size() > length.toLongLong())
        body.truncate(length.toLongLong());
    fDownloadMonitor->WorkEnd();

    fResponseCharSet = CharSetOf(reply->header(QNetworkRequest::ContentTypeHeader).toString());
    fHasContentMD5 = reply->hasRawHeader("Content-MD5");
    fContentMD5 = reply->rawHeader("Content-MD5");
    // The header is optional. Both members must be set before this call, which reads them.
    if (fHasContentMD5)
        ValidateContent(body);
    return body;
}

void THTTPEx::ValidateContent(const QByteArray& body) const
{
    Assert(fHasContentMD5, "THTTPEx.ValidateContent: No Content-MD5 header present in response");
    TQvMD5Digest transmitted;
    try {
        // Strict decoding matters: by default Qt skips invalid characters, and a damaged header
        // would look like a failed checksum. A 16-byte digest arrives as 24 base64 characters.
        const auto decoded =
            QByteArray::fromBase64Encoding(StrTrim(QString::fromLatin1(fContentMD5)).toLatin1(),
                                           QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw EWebTransmissionError();
        transmitted = TQvMD5Digest(*decoded);
    } catch (const std::exception&) {
        throw EWebTransmissionError("Validation error: checksum not transmitted correctly.");
    }
    if (TQvMD5::Calculate(body) != transmitted)
        throw EWebTransmissionError(
            "Validation error: checksum failed. This may have been a transmission error.");
}
