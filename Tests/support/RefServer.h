#pragma once

// A web service of our own that speaks the program's online protocols over HTTP/1.1 on the
// loopback address, for the tests and for trying the program by hand (scripts/ref-server). Each
// protocol is a handler of its own that claims a path prefix; the server only reads requests,
// finds the handler and writes its answer.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>
#include <memory>
#include <vector>

class QTcpSocket;

// One request as the server read it. Header names are in lower case.
struct TRefRequest
{
    QByteArray Method;
    QString Path; // decoded, without the query
    QUrlQuery Query;
    QMap<QByteArray, QByteArray> Headers;
    QByteArray Body;

    // The body read as form parameters ("+" as a blank).
    QUrlQuery Form() const;
    // A form parameter, decoded.
    QString Param(const char* name) const;
};

struct TRefResponse
{
    int Status = 200;
    QByteArray Reason = "OK";
    QByteArray ContentType = "text/plain; charset=UTF-8";
    QByteArray Body;
    // When both are set the body goes out in pieces of ChunkBytes, one every ChunkIntervalMs
    // milliseconds, so that a client sees its download progress.
    int ChunkBytes = 0;
    int ChunkIntervalMs = 0;

    static TRefResponse Text(const QByteArray& body,
                             const QByteArray& contentType = "text/plain; charset=UTF-8");
    // The program's standard answer: status 0 and the payload lines.
    static TRefResponse StdOk(const QStringList& payload = {});
    // A standard answer reporting an error of the service.
    static TRefResponse StdError(int code, const QString& message);
    static TRefResponse HTTPError(int status, const QByteArray& reason);
};

// One protocol. Prefix is the path it serves (a request's path equals it or continues it with
// "/"); Handle answers one request.
class TRefHandler
{
public:
    virtual ~TRefHandler() = default;
    virtual QString Prefix() const = 0;
    virtual TRefResponse Handle(const TRefRequest& request) = 0;
};

class TRefServer : public QObject
{
    Q_OBJECT

public:
    explicit TRefServer(QObject* parent = nullptr);
    ~TRefServer() override;

    // Listens on 127.0.0.1 at Port (0: a port the system chooses).
    bool Listen(quint16 port = 0);
    quint16 Port() const;
    // "127.0.0.1:PORT", the value of the program's --test-server switch.
    QString Host() const;
    // "http://127.0.0.1:PORT" followed by Path.
    QString URL(const QString& path) const;

    // The server owns its handlers. A later handler with the same prefix takes the place of an
    // earlier one.
    template <class T> T* Add(std::unique_ptr<T> handler)
    {
        T* raw = handler.get();
        AddHandler(std::move(handler));
        return raw;
    }
    void AddHandler(std::unique_ptr<TRefHandler> handler);
    // The first handler of class T, or null.
    template <class T> T* Find() const
    {
        for (const auto& h : fHandlers)
            if (auto* t = dynamic_cast<T*>(h.get()))
                return t;
        return nullptr;
    }

    // Every request served, in order.
    const QList<TRefRequest>& Requests() const { return fRequests; }
    // The requests whose path starts with Prefix.
    QList<TRefRequest> RequestsTo(const QString& prefix) const;

    // A server with every protocol of the program: the database-update service serving the main
    // database in DatabaseFolder (the example database when empty), the program-update service,
    // the news feed, the SWAG archive, code submission and the "/url/..." pages.
    static std::unique_ptr<TRefServer> CreateStandard(const QString& databaseFolder = QString());
    // The example main database of the source tree.
    static QString ExampleDatabaseFolder();

private:
    struct TConnection;
    void Accept();
    void Read(TConnection* c);
    void Answer(TConnection* c, const TRefRequest& request);
    void SendMore(TConnection* c);
    TRefHandler* HandlerFor(const QString& path) const;

    QTcpServer fServer;
    std::vector<std::unique_ptr<TRefHandler>> fHandlers;
    std::vector<std::unique_ptr<TConnection>> fConnections;
    QList<TRefRequest> fRequests;
};
