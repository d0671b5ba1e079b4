// Web answers: a loopback server answers every request with the input (its first line is the
// Content-Type header, the rest the body), and the program's web clients read it. Whatever the
// answer, a client answers or raises one of the web errors its callers handle.

#include "FuzzCommon.h"

#include "SWAG.UCommon.h"
#include "UURIParams.h"
#include "Web.UDBDownloadMgr.h"
#include "Web.UInfo.h"
#include "Web.UProgramUpdateMgr.h"
#include "Web.USWAGRESTMgr.h"
#include "Web.UStdWebService.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace
{
// The complete HTTP response, headers included. It is set before a client runs, because Read sends
// whatever it holds at that moment.
QByteArray gAnswer;

// Answers each request, once its headers and body are in, with gAnswer and closes.
class TLoopbackServer
{
public:
    TLoopbackServer()
    {
        // Port 0 lets the system pick a free port, so fuzzers running side by side do not collide;
        // URL asks for the port picked.
        if (!fServer.listen(QHostAddress::LocalHost, 0))
            fuzz::Fail("the loopback server cannot listen");
        QObject::connect(&fServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = fServer.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, [s] { Read(s); });
                // Deleted later and not at once, since the socket is still emitting its own signal
                // at this point.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString URL() const
    {
        return QStringLiteral("http://127.0.0.1:%1/svc").arg(fServer.serverPort());
    }

private:
    static void Read(QTcpSocket* s)
    {
        // A request may arrive in several pieces. Each call adds its piece to the bytes kept in a
        // property of the socket, so connections do not mix.
        QByteArray buf = s->property("buf").toByteArray() + s->readAll();
        s->setProperty("buf", buf);
        const qsizetype headEnd = buf.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Stays 0 for a request without the header, which is then answered as soon as its headers
        // end.
        qsizetype length = 0;
        for (const QByteArray& line : buf.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The 4 is the blank line's CR LF CR LF. With headEnd 100 and a length of 20, nothing is
        // sent before 124 bytes are in.
        if (buf.size() < headEnd + 4 + length)
            return;
        s->write(gAnswer);
        // Qt sends the bytes still waiting to be written before it closes the connection.
        s->disconnectFromHost();
    }
    QTcpServer fServer;
};

TLoopbackServer* gServer = nullptr;

class TStdClient : public TStdWebService
{
public:
    using TStdWebService::TStdWebService;
    QStringList Query()
    {
        TURIParams params;
        QStringList response;
        PostCommand(QStringLiteral("fuzz"), params, response);
        return response;
    }
};

// Reads the port from gServer, so it can be called only after LLVMFuzzerInitialize has made the
// server.
TWebServiceInfo Info()
{
    return TWebServiceInfo(gServer->URL(), QStringLiteral("Pelorin-Fuzz"),
                           QStringLiteral("text/*"));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    gServer = new TLoopbackServer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::Bytes(data, size);
    const qsizetype eol = input.indexOf('\n');
    QByteArray contentType = eol < 0 ? input : input.left(eol);
    // The cut at the first LF leaves CR and NUL as the bytes that could break the header line, so
    // both become spaces.
    contentType.replace('\r', ' ');
    contentType.replace('\0', ' ');
    const QByteArray body = eol < 0 ? QByteArray() : input.mid(eol + 1);
    // The length is that of the real body, so the framing holds and only type and body vary:
    // "text/plain\nabc" gives a length of 3.
    gAnswer = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType.trimmed() +
              "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
              "\r\n\r\n" + body;

    // The size picks the client, so the same input goes to the same one each time: 14 bytes leave
    // 2 and reach TProgramUpdateMgr.
    switch (size % 4) {
    case 0:
        fuzz::Guard([&] { (void)TStdClient(Info()).Query(); });
        break;
    case 1: {
        TDBDownloadMgr mgr(Info());
        // Separate guards let the later calls run even when an earlier one raises an error on the
        // same answer.
        fuzz::Guard([&] { (void)mgr.FileCount(false); });
        fuzz::Guard([&] { (void)mgr.LastUpdate(false); });
        fuzz::Guard([&] { (void)mgr.GetDatabase(false).ToString(); });
        break;
    }
    case 2: {
        TProgramUpdateMgr mgr(Info());
        fuzz::Guard([&] { (void)mgr.LatestProgramVersion(); });
        fuzz::Guard([&] { (void)mgr.DownloadURL(); });
        break;
    }
    default: {
        TSWAGRESTMgr mgr(Info());
        fuzz::Guard([&] {
            QList<TSWAGCategory> cats;
            mgr.GetCategories(cats);
        });
        fuzz::Guard([&] { (void)mgr.GetSnippet(1, TSWAGRESTMgr::AllSnippetFields()); });
        break;
    }
    }
    return 0;
}
