#pragma once

#include "../../foundation/settings/SettingsTestEnv.h" // SettingsTest, PrintTo(QString)

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

// One request as the server read it. Header names are kept in lower case.
struct TTestRequest
{
    QByteArray Method;
    QByteArray Target;
    QMap<QByteArray, QByteArray> Headers;
    QByteArray Body;
};

// A small HTTP server on 127.0.0.1 with a port the system chooses, run by the test's own event
// loop (the client's blocking calls pump it). It answers at most MaxRequests requests and closes
// every connection when it is destroyed. The handler returns the raw bytes to send back; an empty
// result sends nothing, which leaves the client waiting.
class TWebTestServer
{
public:
    using THandler = std::function<QByteArray(const TTestRequest&)>;

    explicit TWebTestServer(THandler handler, int maxRequests = 10)
        : fHandler(std::move(handler)), fMaxRequests(maxRequests)
    {
        fServer.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&fServer, &QTcpServer::newConnection, [this] { Accept(); });
    }
    ~TWebTestServer()
    {
        for (QTcpSocket* s : fSockets)
            s->abort();
        qDeleteAll(fSockets);
    }

    bool IsListening() const { return fServer.isListening(); }
    quint16 Port() const { return fServer.serverPort(); }
    QString URL(const QString& path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
    }
    const QList<TTestRequest>& Requests() const { return fRequests; }

    // A whole response with Content-Length; Headers are "Name: value" lines.
    static QByteArray Response(int status, const QByteArray& reason, const QByteArray& body,
                               const QList<QByteArray>& headers = {})
    {
        QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        for (const QByteArray& h : headers)
            r += h + "\r\n";
        r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        return r;
    }
    static QByteArray Ok(const QByteArray& body, const QList<QByteArray>& headers = {})
    {
        return Response(200, "OK", body, headers);
    }

private:
    void Accept()
    {
        while (QTcpSocket* s = fServer.nextPendingConnection()) {
            fSockets.append(s);
            fBuffers[s];
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] { Read(s); });
        }
    }

    void Read(QTcpSocket* s)
    {
        QByteArray& buf = fBuffers[s];
        buf += s->readAll();
        for (;;) {
            const qsizetype headEnd = buf.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            TTestRequest req;
            const QList<QByteArray> lines = buf.left(headEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.Method = first.value(0);
            req.Target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    req.Headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
            }
            const qsizetype length = req.Headers.value("content-length", "0").toLongLong();
            if (buf.size() < headEnd + 4 + length)
                return;
            req.Body = buf.mid(headEnd + 4, length);
            buf.remove(0, headEnd + 4 + length);
            if (fRequests.size() >= fMaxRequests) {
                s->abort();
                return;
            }
            fRequests.append(req);
            const QByteArray answer = fHandler(req);
            if (!answer.isEmpty())
                s->write(answer);
        }
    }

    QTcpServer fServer;
    THandler fHandler;
    int fMaxRequests;
    QList<TTestRequest> fRequests;
    QList<QTcpSocket*> fSockets;
    QMap<QTcpSocket*, QByteArray> fBuffers;
};

// Each test starts without settings (no proxy, the default web host) and may write its own.
using WebTest = SettingsTest;
