// The news dialog and the SWAG import and code submission wizards on each page. Their windows
// fetch what they show from the web, so a small service of this file answers them on the
// loopback address with a few news items and SWAG snippets.
#include "DB.UMain.h"
#include "FmCodeSubmitDlg.h"
#include "FmNewsDlg.h"
#include "FmSWAGImportDlg.h"
#include "Screens.h"
#include "UReservedCategories.h"
#include "UUserDetails.h"
#include "Web.UInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace
{
QByteArray SWAGAnswer(const QString& inner)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><status>ok"
                           "</status>") +
            inner + QStringLiteral("</response>"))
        .toUtf8();
}

struct TScreenSnippet
{
    int ID;
    const char* Category;
    const char* Title;
    const char* Source;
};

const TScreenSnippet kSnippets[] = {
    {101, "strings", "Reverse a string",
     "function Reverse(const S: string): string;\r\nvar\r\n  I: Integer;\r\nbegin\r\n"
     "  Result := '';\r\n  for I := Length(S) downto 1 do\r\n    Result := Result + S[I];\r\n"
     "end;\r\n"},
    {102, "strings", "Count words in a string",
     "function WordCount(const S: string): Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"},
    {103, "strings", "Upper-case a string",
     "function UpStr(const S: string): string;\r\nbegin\r\n  Result := UpperCase(S);\r\nend;\r\n"},
    {201, "maths", "Greatest common divisor",
     "function GCD(A, B: Integer): Integer;\r\nbegin\r\n  while B <> 0 do\r\n  begin\r\n"
     "    Result := B;\r\n    B := A mod B;\r\n    A := Result;\r\n  end;\r\n  Result := A;\r\n"
     "end;\r\n"},
};

QString Tag(const char* name, const QString& value)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value.toHtmlEscaped());
}

QString SnippetXML(const TScreenSnippet& s, bool complete)
{
    QString x = QStringLiteral("<snippet>") + Tag("id", QString::number(s.ID)) +
                Tag("title", QString::fromUtf8(s.Title));
    if (complete)
        x += Tag("category", QString::fromLatin1(s.Category)) +
             Tag("file_name", QStringLiteral("snip%1.pas").arg(s.ID)) +
             Tag("datestamp", QStringLiteral("1995-03-14 09:26:53")) +
             Tag("author", QStringLiteral("A. Contributor")) +
             Tag("source_code", QString::fromUtf8(s.Source)) + Tag("is_document", "0");
    return x + QStringLiteral("</snippet>");
}

QByteArray NewsFeed()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto date = [](const QDateTime& t) {
        return QLocale::c().toString(t, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")) +
               QStringLiteral(" +0000");
    };
    const struct
    {
        const char* Title;
        const char* Description;
        int DaysAgo;
    } items[] = {
        {"Main database updated", "Six routines for dates and times were added.", 1},
        {"Release 4.16.1", "Faster searches and a fixed print preview.", 9},
        {"SWAG snippets", "Snippets from the SWAG archive can now be imported.", 30},
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version="
                                 "\"2.0\"><channel><title>Pelorin News</title>");
    for (const auto& item : items)
        xml += QStringLiteral("<item>") + Tag("title", QString::fromUtf8(item.Title)) +
               Tag("link", QStringLiteral("http://pelorin.example/news")) +
               Tag("description", QString::fromUtf8(item.Description)) +
               Tag("pubDate", date(now.addDays(-item.DaysAgo))) + QStringLiteral("</item>");
    return (xml + QStringLiteral("</channel></rss>")).toUtf8();
}

QByteArray Answer(const QString& path)
{
    if (path.startsWith(QLatin1String("/feeds/")))
        return NewsFeed();
    if (path.startsWith(QLatin1String("/api/v1/categories")))
        return SWAGAnswer(QStringLiteral("<categories><category><id>strings</id><title>String "
                                         "Handling</title></category><category><id>maths</id>"
                                         "<title>Maths Routines</title></category><category>"
                                         "<id>dates</id><title>Date &amp; Time</title>"
                                         "</category></categories>"));
    if (path.startsWith(QLatin1String("/api/v1/snippets/"))) {
        const QString cat = path.mid(17).section(QLatin1Char('?'), 0, 0);
        QString x = QStringLiteral("<snippets>");
        for (const TScreenSnippet& s : kSnippets)
            if (cat == QLatin1String(s.Category))
                x += SnippetXML(s, false);
        return SWAGAnswer(x + QStringLiteral("</snippets>"));
    }
    if (path.startsWith(QLatin1String("/api/v1/snippet/"))) {
        const int id = path.mid(16).section(QLatin1Char('?'), 0, 0).toInt();
        for (const TScreenSnippet& s : kSnippets)
            if (s.ID == id)
                return SWAGAnswer(SnippetXML(s, true));
    }
    // Code submission: the standard answer of success.
    return QByteArrayLiteral("0\r\n");
}

// Answers every request of a connection, then closes it.
class TScreenService : public QObject
{
public:
    TScreenService()
    {
        fServer.listen(QHostAddress::LocalHost, 0);
        connect(&fServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = fServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { Serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        TWebInfo::SetTestServerHost(QStringLiteral("127.0.0.1:%1").arg(fServer.serverPort()));
    }

private:
    static void Serve(QTcpSocket* socket)
    {
        QByteArray& pending = Pending(socket);
        pending += socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> line = pending.left(pending.indexOf("\r\n")).split(' ');
        const QString path = QString::fromLatin1(line.value(1));
        const QByteArray body = Answer(path);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=UTF-8\r\n"
                      "Connection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    static QByteArray& Pending(QTcpSocket* socket)
    {
        static QHash<QTcpSocket*, QByteArray> pending;
        return pending[socket];
    }

    QTcpServer fServer;
};

void StartService()
{
    static TScreenService* service = new TScreenService;
    Q_UNUSED(service);
}

void PrepareDatabase()
{
    LoadScreenshotDatabase();
    if (!Database()->GetCategories()->Find(TReservedCategories::SWAGCatID)) {
        TCategoryData data;
        data.Desc = QStringLiteral("SWAG Imports");
        std::dynamic_pointer_cast<IDatabaseEdit>(Database())
            ->AddCategory(TReservedCategories::SWAGCatID, data);
    }
}

class TScreenNewsDlg : public TNewsDlg
{
public:
    TScreenNewsDlg() : TNewsDlg(nullptr) {}

protected:
    // The page draws the news a little after the dialog put them in.
    void AfterShowForm() override
    {
        TNewsDlg::AfterShowForm();
        QTest::qWait(500);
    }
};

class TScreenSWAGImportDlg : public TSWAGImportDlg
{
public:
    explicit TScreenSWAGImportDlg(int page) : TSWAGImportDlg(nullptr), fPage(page) {}

protected:
    void AfterShowForm() override
    {
        TSWAGImportDlg::AfterShowForm();
        if (fPage == cFinishPage) {
            MoveToPage(cFinishPage);
            return;
        }
        if (fPage < cCategoriesPage)
            return;
        MoveToPage(cCategoriesPage);
        auto* cats = findChild<QListWidget*>(QStringLiteral("lbCategories"));
        cats->setCurrentRow(2);
        findChild<QAction*>(QStringLiteral("actDisplayCategory"))->trigger();
        auto* snippets = findChild<QListWidget*>(QStringLiteral("clbSelectSnippets"));
        for (int row : {0, 2})
            snippets->item(row)->setCheckState(Qt::Checked);
        snippets->setCurrentRow(1);
        if (fPage == cUpdatePage)
            btnNext->click();
    }

private:
    int fPage;
};

class TScreenCodeSubmitDlg : public TCodeSubmitDlg
{
public:
    TScreenCodeSubmitDlg(int page, const TSnippet* snippet)
        : TCodeSubmitDlg(nullptr, snippet), fPage(page)
    {
    }

protected:
    void InitForm() override
    {
        TCodeSubmitDlg::InitForm();
        findChild<QPlainTextEdit*>(QStringLiteral("edComments"))
            ->setPlainText(QStringLiteral("A logger I have used for years."));
        findChild<QCheckBox*>(QStringLiteral("chkAgreed"))->setChecked(fPage > cLicensePage);
        MoveToPage(fPage);
    }

private:
    int fPage;
};
} // namespace

std::unique_ptr<QWidget> MakeNewsScreen()
{
    StartService();
    return std::make_unique<TScreenNewsDlg>();
}

std::unique_ptr<QWidget> MakeSWAGImportScreen(int page)
{
    StartService();
    PrepareDatabase();
    return std::make_unique<TScreenSWAGImportDlg>(page);
}

std::unique_ptr<QWidget> MakeCodeSubmitScreen(int page)
{
    StartService();
    PrepareDatabase();
    TUserDetailsPersist::Save(
        TUserDetails(QStringLiteral("Jo Coder"), QStringLiteral("jo@pelorin.example")));
    return std::make_unique<TScreenCodeSubmitDlg>(
        page, Database()->GetSnippets()->Find(QStringLiteral("MyLogger"), true));
}
