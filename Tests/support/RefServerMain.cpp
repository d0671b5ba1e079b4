// pelorin_ref_server PORT [FOLDER]: the reference web service on 127.0.0.1:PORT until it is
// ended, serving the main database in FOLDER (the example database by default).
#include "RefServer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const uint port = args.value(1).toUInt(&ok);
    QTextStream err(stderr);
    if (args.size() < 2 || args.size() > 3 || !ok || port == 0 || port > 65535) {
        err << "usage: pelorin_ref_server PORT [FOLDER]\n";
        return 2;
    }
    auto server = TRefServer::CreateStandard(args.value(2));
    if (!server->Listen(quint16(port))) {
        err << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    QTextStream(stdout) << "Reference web service on " << server->Host()
                        << "; start the program with --test-server=" << server->Host() << Qt::endl;
    return app.exec();
}
