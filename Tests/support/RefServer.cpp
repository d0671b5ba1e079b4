/*
 * Runs a small HTTP/1.1 server on Qt's event loop. Accept makes a connection record for each
 * socket, Read collects bytes until a whole request is there, and Answer passes it to the handler
 * with the best matching prefix and writes the result. A slow answer is sent piece by piece by
 * SendMore, and while its Pending is not empty Read starts no further request on that connection.
 */
#include "RefServer.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

QUrlQuery TRefRequest::Form() const
{
    QByteArray body = Body;
    // The blanks must be put in before percent decoding, so that a plus sign sent as "%2B" is
    // still a plus afterwards.
    body.replace('+', ' ');
    return QUrlQuery(QString::fromLatin1(body));
}

QString TRefRequest::Param(const char* name) const
{
    return Form().queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

TRefResponse TRefResponse::Text(const QByteArray& body, const QByteArray& contentType)
{
    TRefResponse r;
    r.Body = body;
    r.ContentType = contentType;
    return r;
}

TRefResponse TRefResponse::StdOk(const QStringList& payload)
{
    // A payload of "1.2" gives "0", CR LF, "1.2"; an empty payload gives just "0" with no line
    // end.
    QStringList lines{QStringLiteral("0")};
    lines += payload;
    return Text(lines.join(QStringLiteral("\r\n")).toUtf8());
}

TRefResponse TRefResponse::StdError(int code, const QString& message)
{
    return Text(QByteArray::number(code) + "\r\n" + message.toUtf8());
}

TRefResponse TRefResponse::HTTPError(int status, const QByteArray& reason)
{
    TRefResponse r = Text(reason);
    r.Status = status;
    r.Reason = reason;
    return r;
}

struct TRefServer::TConnection
{
    QTcpSocket* Socket = nullptr;
    // Bytes received but not yet taken as a request.
    QByteArray Buffer;
    // What is still to be sent of a chunked answer, and whether to close after it.
    QByteArray Pending;
    int ChunkBytes = 0;
    QTimer* Timer = nullptr;
    bool CloseAfter = false;
};

TRefServer::TRefServer(QObject* parent) : QObject(parent)
{
    connect(&fServer, &QTcpServer::newConnection, this, &TRefServer::Accept);
}

TRefServer::~TRefServer()
{
    // The timers have no parent, so they are deleted here. The sockets go while the connection
    // records their signals refer to still exist.
    for (const auto& c : fConnections) {
        delete c->Timer;
        c->Socket->abort();
        delete c->Socket;
    }
}

bool TRefServer::Listen(quint16 port)
{
    return fServer.listen(QHostAddress::LocalHost, port);
}

// This is 0 until Listen has succeeded, so Host and URL are only useful after it.
quint16 TRefServer::Port() const
{
    return fServer.serverPort();
}

QString TRefServer::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(Port());
}

QString TRefServer::URL(const QString& path) const
{
    return QStringLiteral("http://") + Host() + path;
}

void TRefServer::AddHandler(std::unique_ptr<TRefHandler> handler)
{
    const QString prefix = handler->Prefix();
    for (auto& h : fHandlers) {
        if (h->Prefix() == prefix) {
            // The replaced handler is destroyed here, and pointers to it from Add or Find become
            // invalid.
            h = std::move(handler);
            return;
        }
    }
    fHandlers.push_back(std::move(handler));
}

QList<TRefRequest> TRefServer::RequestsTo(const QString& prefix) const
{
    QList<TRefRequest> result;
    for (const TRefRequest& r : fRequests)
        if (r.Path.startsWith(prefix))
            result.append(r);
    return result;
}

TRefHandler* TRefServer::HandlerFor(const QString& path) const
{
    // The longest prefix wins, so that a handler of "/url" and one of "/url/x" can live together.
    TRefHandler* best = nullptr;
    qsizetype bestLength = -1;
    for (const auto& h : fHandlers) {
        const QString prefix = h->Prefix();
        // "/api/v1" matches "/api/v1/categories" but not "/api/v10". Reading the character after
        // the prefix stays in range, because a path that starts with the prefix and differs from
        // it is longer.
        const bool match =
            path == prefix ||
            (path.startsWith(prefix) &&
             (prefix.endsWith(QLatin1Char('/')) || path.at(prefix.size()) == QLatin1Char('/')));
        if (match && prefix.size() > bestLength) {
            best = h.get();
            bestLength = prefix.size();
        }
    }
    return best;
}

void TRefServer::Accept()
{
    // One signal can stand for several waiting connections. The raw pointer stays valid when the
    // vector grows, since only the unique_ptr moves.
    while (QTcpSocket* s = fServer.nextPendingConnection()) {
        auto c = std::make_unique<TConnection>();
        c->Socket = s;
        TConnection* raw = c.get();
        fConnections.push_back(std::move(c));
        connect(s, &QTcpSocket::readyRead, this, [this, raw] { Read(raw); });
    }
}

void TRefServer::Read(TConnection* c)
{
    c->Buffer += c->Socket->readAll();
    // One request at a time: a client waits for an answer before it sends the next.
    while (c->Pending.isEmpty()) {
        const qsizetype headEnd = c->Buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        TRefRequest req;
        const QList<QByteArray> lines = c->Buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.Method = first.value(0);
        const QUrl target(QString::fromLatin1(first.value(1)));
        req.Path = target.path(QUrl::FullyDecoded);
        // The query stays encoded here, so that an encoded "&" within a value does not split it;
        // handlers decode the single values.
        req.Query = QUrlQuery(target.query(QUrl::FullyEncoded));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                req.Headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = req.Headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line's CR LF CR LF. With headEnd 100 and a length of 20, 124 bytes
        // are needed; until then the buffer is left whole and parsed again on the next arrival.
        if (c->Buffer.size() < headEnd + 4 + length)
            return;
        req.Body = c->Buffer.mid(headEnd + 4, length);
        c->Buffer.remove(0, headEnd + 4 + length);
        fRequests.append(req);
        Answer(c, req);
    }
}

void TRefServer::Answer(TConnection* c, const TRefRequest& request)
{
    TRefResponse r;
    if (TRefHandler* handler = HandlerFor(request.Path))
        r = handler->Handle(request);
    else
        r = TRefResponse::HTTPError(404, "Not Found");
    c->CloseAfter = request.Headers.value("connection").toLower() == "close";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.Status) + ' ' + r.Reason + "\r\n";
    head += "Content-Type: " + r.ContentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(r.Body.size()) + "\r\n";
    if (c->CloseAfter)
        head += "Connection: close\r\n";
    head += "\r\n";
    c->Socket->write(head);
    // The body must be larger than one piece, so the first SendMore below always leaves a rest and
    // cannot call Read from within Answer. A body of 2500 bytes in pieces of 1000 goes out as 1000
    // at once, then 1000 and 500 at the timer's ticks.
    if (r.ChunkBytes > 0 && r.ChunkIntervalMs > 0 && r.Body.size() > r.ChunkBytes) {
        c->Pending = r.Body;
        c->ChunkBytes = r.ChunkBytes;
        // The timer is made and connected once per connection; a second connect would send two
        // pieces per tick.
        if (!c->Timer) {
            c->Timer = new QTimer;
            connect(c->Timer, &QTimer::timeout, this, [this, c] { SendMore(c); });
        }
        c->Timer->start(r.ChunkIntervalMs);
        SendMore(c);
        return;
    }
    c->Socket->write(r.Body);
    if (c->CloseAfter)
        c->Socket->disconnectFromHost();
}

void TRefServer::SendMore(TConnection* c)
{
    c->Socket->write(c->Pending.left(c->ChunkBytes));
    c->Pending.remove(0, c->ChunkBytes);
    if (!c->Pending.isEmpty())
        return;
    c->Timer->stop();
    // Read has already emptied the socket into Buffer, so requests that came in meanwhile need
    // this call to be taken up without new data arriving.
    if (c->CloseAfter)
        c->Socket->disconnectFromHost();
    else if (!c->Buffer.isEmpty())
        Read(c);
}
