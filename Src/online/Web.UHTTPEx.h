#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class THTTPEx;

// Follows the reading of each response of one HTTP client and calls back after every change.
class TDownloadMonitor
{
public:
    using TDownloadMonitorCallback = std::function<void()>;

    // Both must be given.
    TDownloadMonitor(const THTTPEx* http, TDownloadMonitorCallback callback);

    // Reading of a response begins with Max bytes announced (0 when the size is not known).
    void WorkBegin(qint64 max);
    void Work(qint64 count);
    void WorkEnd();

    qint32 BytesExpected() const { return fBytesExpected; }
    qint32 BytesReceived() const { return fBytesReceived; }

private:
    TDownloadMonitorCallback fCallback;
    qint32 fBytesExpected = 0;
    qint32 fBytesReceived = 0;
};

// Called with the bytes received so far and the bytes expected.
using THTTPDownloadProgressProc = std::function<void(qint64 bytesReceived, qint64 bytesExpected)>;

// The program's one HTTP client. It sends the headers the program always sends, uses the user's
// proxy settings, reports download progress, checks a "Content-MD5" response header when the
// server sends one, decodes text bodies by the response's character set and reports every failure
// as one of the web errors of Web.UExceptions.
//
// Requests block the calling thread but run a local event loop meanwhile, so a window on that
// thread stays responsive. An object belongs to the thread that created it.
class THTTPEx
{
public:
    // A request that takes longer than this, in milliseconds, is given up.
    static constexpr int DefaultTimeout = 60000;
    // No answer the program asks for comes near this size; a larger one is refused.
    static constexpr qint64 DefaultMaxResponseSize = 64 * 1024 * 1024;

    THTTPEx();
    explicit THTTPEx(THTTPDownloadProgressProc progress);
    ~THTTPEx();
    THTTPEx(const THTTPEx&) = delete;
    THTTPEx& operator=(const THTTPEx&) = delete;

    QByteArray GetRaw(const QString& uri);
    QString GetText(const QString& uri);
    QByteArray PostRaw(const QString& uri, const QByteArray& data);
    QString PostText(const QString& uri, const QByteArray& data);
    // Body decoded in the character set of the last response; EWebError when the program cannot
    // read that character set.
    QString DecodeText(const QByteArray& body) const;

    QString UserAgent() const { return fUserAgent; }
    void SetUserAgent(const QString& userAgent) { fUserAgent = userAgent; }
    // Also sets the Accept header: the media type followed by ", */*".
    void SetMediaType(const QString& mediaType);
    QString ContentType() const { return fContentType; }
    void SetContentType(const QString& contentType) { fContentType = contentType; }
    // The character set the last response named, else TWebCharEncodings::DefaultCharSet.
    QString ResponseCharSet() const;

    // The headers every request carries besides User-Agent, Accept and Content-Type.
    QString Accept() const { return fAccept; }
    QString AcceptCharSet() const { return fAcceptCharSet; }
    QString AcceptLanguage() const { return fAcceptLanguage; }

    int Timeout() const { return fTimeout; }
    void SetTimeout(int milliseconds) { fTimeout = milliseconds; }
    qint64 MaxResponseSize() const { return fMaxResponseSize; }
    void SetMaxResponseSize(qint64 bytes) { fMaxResponseSize = bytes; }

private:
    QByteArray DoRequest(bool post, const QString& uri, const QByteArray& data);
    void ValidateContent(const QByteArray& body) const;

    std::unique_ptr<QNetworkAccessManager> fHTTP;
    std::unique_ptr<TDownloadMonitor> fDownloadMonitor;
    THTTPDownloadProgressProc fProgress;
    QString fMediaType;
    QString fUserAgent;
    QString fContentType;
    QString fAccept;
    QString fAcceptCharSet;
    QString fAcceptLanguage;
    int fTimeout = DefaultTimeout;
    qint64 fMaxResponseSize = DefaultMaxResponseSize;
    // Of the last response.
    QString fResponseCharSet;
    bool fHasContentMD5 = false;
    QByteArray fContentMD5;
};
