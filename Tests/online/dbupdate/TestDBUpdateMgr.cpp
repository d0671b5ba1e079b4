/*
 * Runs the database update manager against a scripted web service on this machine and compares its
 * result, the statuses it reports, the commands the service received and the files left on disk.
 * TUpdateServer picks its answer by the posted "cmd" parameter, while TRecorder logs the manager's
 * three callbacks and can ask for a cancel from within them. The fixture starts each test with two
 * old local files and a server offering three newer ones, so a test that changes nothing gets an
 * update. The last test goes one layer lower and checks the bytes that the download manager hands
 * on.
 */
#include "DBUpdateTestUtils.h"

#include "UDBUpdateMgr.h"
#include "UFileUpdater.h"
#include "Web.UDBDownloadMgr.h"

#include <QUrl>

namespace
{
using TStatus = TDBUpdateMgr::TStatus;
using TResult = TDBUpdateMgr::TUpdateResult;
using TQuery = TDBUpdateMgr::TUpdateQueryResult;

// The form parameters of a posted command.
QMap<QString, QString> FormParams(const QByteArray& body)
{
    QMap<QString, QString> params;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // The plus signs must become spaces before the percent decoding, or an encoded plus would
        // be lost as well: "a+b%2Bc" has to give "a b+c".
        auto decode = [](QByteArray s) { return QUrl::fromPercentEncoding(s.replace('+', ' ')); };
        params[decode(pair.left(eq))] = eq < 0 ? QString() : decode(pair.mid(eq + 1));
    }
    return params;
}

// A database-update service on the loopback interface: each command gets its answer from
// Answers (an HTTP 200 text answer in ISO-8859-1 unless a whole response is given in Raw).
class TUpdateServer
{
public:
    // A command without an entry is answered with "0", a bare success status, which is why "logon"
    // and "logoff" need no setup. The maps are read when a request arrives, so a test may still
    // change them after the server and the manager have been created.
    QMap<QString, QByteArray> Answers;
    QMap<QString, QByteArray> Raw;

    TUpdateServer()
        : fServer(
              [this](const TTestRequest& req) {
                  const QString cmd = FormParams(req.Body).value(QStringLiteral("cmd"));
                  if (Raw.contains(cmd))
                      return Raw[cmd];
                  return TWebTestServer::Ok(Answers.value(cmd, "0"),
                                            {"Content-Type: text/plain; charset=ISO-8859-1"});
              },
              20)
    {
    }

    TWebServiceInfo Info() const
    {
        return TWebServiceInfo(fServer.URL(QStringLiteral("/websvc/pelorin-updt")),
                               QString::fromLatin1(TDBDownloadMgr::cUserAgent),
                               QString::fromLatin1(TDBDownloadMgr::cMediaType));
    }
    // Lists the commands in the order of their arrival, so a test can show which requests were
    // made and also which were not.
    QStringList Commands() const
    {
        QStringList cmds;
        for (const TTestRequest& r : fServer.Requests())
            cmds.append(FormParams(r.Body).value(QStringLiteral("cmd")));
        return cmds;
    }
    const QList<TTestRequest>& Requests() const { return fServer.Requests(); }

private:
    // Has to stay below the two maps. Members are built in this order and destroyed in reverse, so
    // the handler, which reaches the maps through its captured "this", finds them alive as long as
    // the server exists. That captured pointer also means the object must not be copied or moved.
    TWebTestServer fServer;
};

// Everything an update reported.
struct TRecorder
{
    QList<TStatus> Statuses;
    QList<int> Percentages;
    int DownloadReports = 0;
    // Asks to cancel when this status is reported (usCancelled: never).
    TStatus CancelAt = TStatus::usCancelled;
    bool CancelInDownload = false;
    bool CancelInFileUpdate = false;

    // The handlers keep a pointer to this recorder, so it must stay in place while the manager can
    // still report. They read the cancel fields at each report and only ever set the flag to true,
    // leaving it as it came otherwise.
    void Attach(TDBUpdateMgr& mgr)
    {
        mgr.SetOnStatus([this](TDBUpdateMgr*, TStatus s, bool& cancel) {
            Statuses.append(s);
            if (s == CancelAt)
                cancel = true;
        });
        mgr.SetOnDownloadProgress([this](TDBUpdateMgr*, int64_t, int64_t, bool& cancel) {
            ++DownloadReports;
            if (CancelInDownload)
                cancel = true;
        });
        mgr.SetOnFileUpdateProgress([this](TDBUpdateMgr*, uint8_t p, bool& cancel) {
            Percentages.append(p);
            if (CancelInFileUpdate)
                cancel = true;
        });
    }
};

// The byte counts in the stream are those of ISO-8859-1, not of the installed text. The first file
// is sent as 14 bytes and ends up as 18: its E9 byte becomes two bytes in UTF-8, and a byte-order
// mark of three goes in front.
const QList<TDLFile> cNewFiles = {
    {"categories.ini", cStamp2015, "[A]\r\nDesc=Caf\xE9"}, // ISO-8859-1, as the server says
    {"b.dat", cStamp2015, "begin\r\nend;"},
    // Blank lines and spaces at the very end of the download are content like any other.
    {"c.dat", cStamp2015, "x\r\n\r\n \t "},
};

// The main-database folder once cNewFiles is installed.
const TFolderState cInstalled = {
    {QStringLiteral("categories.ini"),
     {"\xEF\xBB\xBF[A]\r\nDesc=Caf\xC3\xA9", DOSStampOf(cStamp2015)}},
    {QStringLiteral("b.dat"),
     {"\xEF\xBB\xBF"
      "begin\r\nend;",
      DOSStampOf(cStamp2015)}},
    {QStringLiteral("c.dat"), {"\xEF\xBB\xBFx\r\n\r\n \t ", DOSStampOf(cStamp2015)}},
};

// Stream with its CR LF line breaks sent as LineBreak, the byte counts still made for CR LF.
QByteArray WithLineBreaks(QByteArray stream, const QByteArray& lineBreak)
{
    // Only the file contents hold line breaks, so the hexadecimal fields stay as they are. With
    // LF, the content of "categories.ini" shrinks from 14 to 13 bytes while its declared size
    // remains 14.
    return stream.replace("\r\n", lineBreak);
}
} // namespace

class DBUpdateMgrTest : public DBUpdateTest
{
protected:
    // The base class must come first, since it creates the local database. Three files on the
    // server against two in the folder are enough for an update to be found. In each answer the
    // "0" on the first line is the status and the data follows it.
    void SetUp() override
    {
        DBUpdateTest::SetUp();
        fServer.Answers["filecount"] = "0\r\n3";
        fServer.Answers["lastupdate"] = "0\r\n" + QByteArray::number(cStamp2015);
        fServer.Answers["getdatabase"] = "0\r\n" + DownloadStream(cNewFiles);
    }
    TResult RunUpdate()
    {
        TDBUpdateMgr mgr(MainDir(), QStringLiteral("Manual"), fServer.Info());
        fRec.Attach(mgr);
        const TResult result = mgr.Execute();
        // The manager ends with this function, so its messages are copied into the fixture for the
        // test to look at.
        fLongError = mgr.LongError();
        fShortError = mgr.ShortError();
        return result;
    }

    // A new fixture object is made for each test, so changed answers, logged requests and recorded
    // reports do not carry over to the next one.
    TUpdateServer fServer;
    TRecorder fRec;
    QString fLongError;
    QString fShortError;
};

TEST_F(DBUpdateMgrTest, NewDataIsDownloadedAndInstalled)
{
    ASSERT_EQ(RunUpdate(), TResult::urUpdated) << fLongError.toStdString();
    EXPECT_EQ(fRec.Statuses,
              (QList<TStatus>{TStatus::usLogOn, TStatus::usCheckForUpdates,
                              TStatus::usDownloadStart, TStatus::usDownloadEnd, TStatus::usUpdating,
                              TStatus::usLogOff, TStatus::usCompleted}));
    // The counts differ, so the time of the last update is not asked for.
    EXPECT_EQ(fServer.Commands(), QStringList({"logon", "filecount", "getdatabase", "logoff"}));
    // One report follows each of the three files, rounded to the nearest whole number: 2 of 3 is
    // 66.7 and gives 67.
    EXPECT_EQ(fRec.Percentages, QList<int>({33, 67, 100}));
    EXPECT_GT(fRec.DownloadReports, 0);

    // The comparison covers the whole set of files directly in the folder, so it also proves that
    // old1.ini and old2.dat are gone.
    EXPECT_EQ(FolderState(MainDir()), cInstalled);
    EXPECT_FALSE(QFile::exists(BackupFile()));

    // What the service is told.
    const TTestRequest& logon = fServer.Requests().first();
    EXPECT_EQ(logon.Headers.value("user-agent"), "Corvane-Pelorin-Updater-v6");
    EXPECT_TRUE(logon.Headers.value("accept").startsWith("text/*"));
    const QMap<QString, QString> params = FormParams(logon.Body);
    EXPECT_EQ(params.value("progid"), TAppInfo::ProgramKey());
    EXPECT_EQ(params.value("version"), TAppInfo::ProgramReleaseVersion());
    EXPECT_EQ(params.value("caller"), QStringLiteral("Manual"));
    EXPECT_TRUE(params.contains("os"));
    // The value of "browser" only has to be a number. A missing parameter fails here too, because
    // an empty string does not convert.
    bool ok = false;
    params.value("browser").toInt(&ok);
    EXPECT_TRUE(ok) << params.value("browser").toStdString();
    for (const TTestRequest& r : fServer.Requests())
        EXPECT_EQ(FormParams(r.Body).value("progid"), TAppInfo::ProgramKey());
}

TEST_F(DBUpdateMgrTest, DownloadInstallsWhateverLineBreaksTheServerSends)
{
    // The service's byte counts take every line break as CR LF, and it may end its answer with
    // one line break of its own.
    const QByteArray stream = DownloadStream(cNewFiles);
    // The line break after the status changes along with those in the data. The declared sizes
    // tell where the last file ends, so a final line break can be told from the blank lines and
    // spaces that belong to "c.dat".
    struct
    {
        const char* Title;
        QByteArray Answer;
    } cases[] = {
        {"CR LF", "0\r\n" + stream},
        {"LF", "0\n" + WithLineBreaks(stream, "\n")},
        {"CR", "0\r" + WithLineBreaks(stream, "\r")},
        {"a final CR LF", "0\r\n" + stream + "\r\n"},
        {"a final LF", "0\n" + WithLineBreaks(stream, "\n") + "\n"},
    };
    // Emptying the folder also makes the counts differ in each round, 0 against 3. With the files
    // of the round before still in place, both count and time would match the server's and nothing
    // would be downloaded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        // From an empty folder, so that every file seen afterwards comes from this answer.
        DeleteFiles(MainDir(), QStringLiteral("*.*"));
        TUpdateServer server;
        server.Answers = fServer.Answers;
        server.Answers["getdatabase"] = c.Answer;
        TDBUpdateMgr mgr(MainDir(), QStringLiteral("Manual"), server.Info());
        EXPECT_EQ(mgr.Execute(), TResult::urUpdated) << mgr.LongError().toStdString();
        EXPECT_EQ(FolderState(MainDir()), cInstalled);
    }
}

TEST_F(DBUpdateMgrTest, CallerInfoIsSentWithoutControlCharacters)
{
    TDBUpdateMgr mgr(MainDir(), QStringLiteral("Bad\r\nCaller"), fServer.Info());
    // These answers describe a server with nothing newer: the same count as the local folder and a
    // time one day before that of old2.dat. Each control character is replaced by one space, so
    // the CR LF in the caller's name leaves two.
    fServer.Answers["filecount"] = "0\r\n2";
    fServer.Answers["lastupdate"] = "0\r\n" + QByteArray::number(cStamp2010);
    ASSERT_EQ(mgr.CheckForUpdates(), TQuery::uqUpToDate) << mgr.LongError().toStdString();
    EXPECT_EQ(FormParams(fServer.Requests().first().Body).value("caller"),
              QStringLiteral("Bad  Caller"));
}

TEST_F(DBUpdateMgrTest, CheckComparesCountsThenTheNewestFileTime)
{
    // The old database has two files, the newer one from a day after cStamp2010.
    struct
    {
        const char* Title;
        QByteArray Count;
        qint64 ServerStamp;
        TQuery Expected;
        QStringList Commands;
    } cases[] = {
        {"more files on the server",
         "3",
         cStamp2010,
         TQuery::uqUpdateAvailable,
         {"logon", "filecount", "logoff"}},
        {"fewer files on the server",
         "1",
         cStamp2015,
         TQuery::uqUpdateAvailable,
         {"logon", "filecount", "logoff"}},
        {"same count, newer server data",
         "2",
         cStamp2015,
         TQuery::uqUpdateAvailable,
         {"logon", "filecount", "lastupdate", "logoff"}},
        {"same count, local file newer",
         "2",
         cStamp2010 + 3600,
         TQuery::uqUpToDate,
         {"logon", "filecount", "lastupdate", "logoff"}},
        {"same count, same time",
         "2",
         cStamp2010 + 86400,
         TQuery::uqUpToDate,
         {"logon", "filecount", "lastupdate", "logoff"}},
    };
    // Any difference in the count means an update, even with fewer files or older data on the
    // server, and the time is then not asked for. With equal counts the server must be later than
    // the newest local file; an equal time is not enough. The stamp one hour after cStamp2010 lies
    // between the two local files, so a comparison with the older one would wrongly report an
    // update.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        TUpdateServer server;
        server.Answers["filecount"] = "0\r\n" + c.Count;
        server.Answers["lastupdate"] = "0\r\n" + QByteArray::number(c.ServerStamp);
        TDBUpdateMgr mgr(MainDir(), QStringLiteral("Auto"), server.Info());
        EXPECT_EQ(mgr.CheckForUpdates(), c.Expected) << mgr.LongError().toStdString();
        EXPECT_EQ(server.Commands(), c.Commands);
    }
    // A check on its own must not touch the database, whatever it finds.
    EXPECT_EQ(FolderState(MainDir()), fOld);
}

TEST_F(DBUpdateMgrTest, CurrentDataIsLeftAlone)
{
    fServer.Answers["filecount"] = "0\r\n2";
    fServer.Answers["lastupdate"] = "0\r\n" + QByteArray::number(cStamp2010);
    EXPECT_EQ(RunUpdate(), TResult::urNoUpdate);
    // Finding nothing to do is a normal end: the manager still logs off and reports usCompleted.
    EXPECT_EQ(fRec.Statuses,
              (QList<TStatus>{TStatus::usLogOn, TStatus::usCheckForUpdates, TStatus::usNoUpdate,
                              TStatus::usLogOff, TStatus::usCompleted}));
    EXPECT_EQ(FolderState(MainDir()), fOld);
}

TEST_F(DBUpdateMgrTest, CancellingStopsAtTheNextStageAndLeavesTheDatabase)
{
    // A status is reported before its work begins, so a cancel at usLogOn means that not even
    // "logon" is sent. A cancel at the check still reports usNoUpdate, and one during the download
    // still reports usDownloadEnd, each followed by usCancelled. None of these runs sends
    // "logoff". In the download case CancelAt is usCancelled, so the request to stop comes from
    // the progress handler alone.
    struct
    {
        const char* Title;
        TStatus CancelAt;
        bool InDownload;
        QList<TStatus> Statuses;
        QStringList Commands;
    } cases[] = {
        {"at log-on", TStatus::usLogOn, false, {TStatus::usLogOn, TStatus::usCancelled}, {}},
        {"at the check",
         TStatus::usCheckForUpdates,
         false,
         {TStatus::usLogOn, TStatus::usCheckForUpdates, TStatus::usNoUpdate, TStatus::usCancelled},
         {"logon"}},
        {"during the download",
         TStatus::usCancelled,
         true,
         {TStatus::usLogOn, TStatus::usCheckForUpdates, TStatus::usDownloadStart,
          TStatus::usDownloadEnd, TStatus::usCancelled},
         {"logon", "filecount", "getdatabase"}},
        {"before updating",
         TStatus::usUpdating,
         false,
         {TStatus::usLogOn, TStatus::usCheckForUpdates, TStatus::usDownloadStart,
          TStatus::usDownloadEnd, TStatus::usUpdating, TStatus::usCancelled},
         {"logon", "filecount", "getdatabase"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        TUpdateServer server;
        server.Answers = fServer.Answers;
        TDBUpdateMgr mgr(MainDir(), QStringLiteral("Manual"), server.Info());
        // Each case needs a recorder of its own, because the statuses of all rounds would pile up
        // in the one of the fixture.
        TRecorder rec;
        rec.CancelAt = c.CancelAt;
        rec.CancelInDownload = c.InDownload;
        rec.Attach(mgr);
        EXPECT_EQ(mgr.Execute(), TResult::urCancelled);
        EXPECT_EQ(rec.Statuses, c.Statuses);
        EXPECT_EQ(server.Commands(), c.Commands);
        EXPECT_EQ(FolderState(MainDir()), fOld);
        EXPECT_FALSE(QFile::exists(BackupFile()));
    }
}

TEST_F(DBUpdateMgrTest, CancellingDuringTheFileUpdateStillInstallsEveryFile)
{
    // The cancel is asked for at the first file, when the old files are already gone. Stopping
    // there would leave an incomplete database, so the remaining files are written and the result
    // is still urUpdated.
    fRec.CancelInFileUpdate = true;
    EXPECT_EQ(RunUpdate(), TResult::urUpdated);
    EXPECT_EQ(fRec.Percentages, QList<int>({33, 67, 100}));
    EXPECT_EQ(FolderState(MainDir()).keys(), QStringList({"b.dat", "c.dat", "categories.ini"}));
    // The first four statuses, from log-on to the end of the download, are skipped. The cancel
    // takes effect only after the installation: usCancelled comes last, after usCompleted.
    EXPECT_EQ(fRec.Statuses.mid(4), (QList<TStatus>{TStatus::usUpdating, TStatus::usLogOff,
                                                    TStatus::usCompleted, TStatus::usCancelled}));
    // The usLogOff status is reported, yet the command itself is not sent once a cancel has been
    // asked for.
    EXPECT_EQ(fServer.Commands(), QStringList({"logon", "filecount", "getdatabase"}));
}

TEST_F(DBUpdateMgrTest, ErrorsBecomeATitleAndAnExplanation)
{
    // The byte counts in the messages follow from the stream's layout. A file takes 28 characters
    // for its name length, time and size, plus its name and content: "b.dat" needs 28 + 5 + 11 =
    // 44 and "c.dat" 28 + 5 + 8 = 41, hence the 85 bytes beyond a stream that declares one file.
    // Two final LF are turned into CR LF first and so count as 4. The short download breaks off
    // two digits into the first time stamp.
    struct
    {
        const char* Title;
        const char* Cmd;
        QByteArray Answer; // a standard answer, or a whole HTTP response when Raw
        bool Raw;
        const char* Short;
        const char* Long; // the start of the message
    } cases[] = {
        {"service error", "logon", "5\r\nUnknown program key", false, "Download Error",
         "The database update web service returned the following error\r\nError 5: Unknown "
         "program key"},
        {"protocol failure", "filecount", "", false, "Web Service Failure",
         "The database update web service failed with the following error:\r\nEmpty response "
         "received from web service"},
        {"bad file count", "filecount", "0\r\nmany", false, "Update Error",
         "Web service returned an invalid value for the filecount command"},
        {"bad last update", "lastupdate", "0\r\nyesterday", false, "Update Error",
         "Web service returned an invalid value for the lastupdate command"},
        {"HTTP status", "getdatabase",
         TWebTestServer::Response(500, "Internal Server Error", "oops"), true, "HTTP Error",
         "The web server returned the following error: \""},
        {"content digest", "getdatabase",
         TWebTestServer::Ok("0\r\n0000", {"Content-MD5: " + QByteArray(16, 'x').toBase64()}), true,
         "Transmission Error", ""},
        {"service error on download", "getdatabase", "7\r\nNo database today\r\n", false,
         "Download Error",
         "The database update web service returned the following error\r\nError 7: No "
         "database today"},
        {"bad download", "getdatabase", "0\r\n" + DownloadStream({{"../evil", cStamp2015, "x"}}),
         false, "Update Error",
         "The downloaded database is not in the expected format: \"../evil\" is not the name"},
        {"short download", "getdatabase", "0\r\n0002" + DownloadStream(cNewFiles).mid(4, 20), false,
         "Update Error",
         "The downloaded database is not in the expected format: it ends too early"},
        {"no files", "getdatabase", "0\r\n0000", false, "Update Error",
         "The downloaded database is not in the expected format: it holds no files"},
        {"more files than declared", "getdatabase", "0\r\n0001" + DownloadStream(cNewFiles).mid(4),
         false, "Update Error",
         "The downloaded database is not in the expected format: it holds 85 bytes beyond"},
        // One line break may end the answer, but no more than one, and nothing else.
        {"two final line breaks", "getdatabase", "0\r\n" + DownloadStream(cNewFiles) + "\n\n",
         false, "Update Error",
         "The downloaded database is not in the expected format: it holds 4 bytes beyond"},
        {"a final space", "getdatabase", "0\r\n" + DownloadStream(cNewFiles) + " ", false,
         "Update Error",
         "The downloaded database is not in the expected format: it holds 1 byte beyond"},
        {"unknown character set", "getdatabase",
         TWebTestServer::Ok("0\r\n" + DownloadStream(cNewFiles),
                            {"Content-Type: text/plain; charset=KOI8-R"}),
         true, "Download Error",
         "The web server answered in the character set \"KOI8-R\", which the program cannot "
         "read"},
        {"unknown character set at log-on", "logon",
         TWebTestServer::Ok("0", {"Content-Type: text/plain; charset=utf-7"}), true,
         "Download Error",
         "The web server answered in the character set \"utf-7\", which the program cannot "
         "read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        TUpdateServer server;
        server.Answers = fServer.Answers;
        // With the local count "lastupdate" is asked; with another count the data is fetched.
        const bool download = QByteArray(c.Cmd) == "getdatabase";
        // This must come before the answer of the case is stored, since some cases replace the
        // "filecount" answer itself.
        server.Answers["filecount"] = download ? "0\r\n3" : "0\r\n2";
        (c.Raw ? server.Raw : server.Answers)[c.Cmd] = c.Answer;
        TDBUpdateMgr mgr(MainDir(), QStringLiteral("Manual"), server.Info());
        EXPECT_EQ(mgr.Execute(), TResult::urError);
        EXPECT_EQ(mgr.ShortError(), QString::fromLatin1(c.Short));
        // The digest case gives no text to compare, so for its message only the check for a
        // non-empty one below has any effect.
        EXPECT_TRUE(mgr.LongError().startsWith(QString::fromLatin1(c.Long)))
            << mgr.LongError().toStdString();
        EXPECT_FALSE(mgr.LongError().isEmpty());
        // The expected start ends with an opening quotation mark, so the closing one is checked
        // here.
        if (mgr.ShortError() == QStringLiteral("HTTP Error")) {
            EXPECT_TRUE(mgr.LongError().endsWith(QLatin1Char('"')));
        }
        // The command that failed is the last one sent: after an error there is no "logoff"
        // either.
        EXPECT_EQ(server.Commands().last(), QString::fromLatin1(c.Cmd));
        EXPECT_EQ(FolderState(MainDir()), fOld);
        EXPECT_FALSE(QFile::exists(BackupFile()));

        TDBUpdateMgr checker(MainDir(), QStringLiteral("Auto"), server.Info());
        // A check never asks for "getdatabase", so an error prepared for that command cannot
        // appear in it. The other errors must look the same in a check as in a full update.
        if (!download) {
            EXPECT_EQ(checker.CheckForUpdates(), TQuery::uqError);
            EXPECT_EQ(checker.ShortError(), QString::fromLatin1(c.Short));
        }
    }
}

TEST_F(DBUpdateMgrTest, NoServerIsAConnectionError)
{
    // The server gets a port and gives it up at the end of the inner block, which leaves a port
    // number where nothing is listening.
    quint16 port = 0;
    {
        TWebTestServer gone([](const TTestRequest&) { return QByteArray(); }, 0);
        port = gone.Port();
    }
    TDBUpdateMgr mgr(MainDir(), QStringLiteral("Manual"),
                     TWebServiceInfo(QStringLiteral("http://127.0.0.1:%1/websvc").arg(port),
                                     QStringLiteral("t"), QStringLiteral("text/*")));
    EXPECT_EQ(mgr.Execute(), TResult::urError);
    EXPECT_EQ(mgr.ShortError(), QStringLiteral("Connection Error"));
    EXPECT_FALSE(mgr.LongError().isEmpty());
}

TEST(DBDownloadMgr, DownloadIsTheAnswerAfterTheStatusLineWithCRLFLineBreaks)
{
    // Every kind of line break becomes CR LF; the white space at the end stays, and no line
    // break is added. In UTF-8 the E9 byte cannot be decoded, and it stays as it came.
    const QByteArray sent = "a\xE9\nb\r\r\n\n\r \t";
    // A CR directly followed by LF is one line break, and any other CR or LF is one by itself. The
    // run after "b" is therefore read as CR, CR LF, LF, CR and gives four line breaks.
    const QByteArray crlf = "a\xE9\r\nb\r\n\r\n\r\n\r\n \t";
    const auto utf16 = [](const QString& s) { return TEncoding::Unicode()->GetBytes(s); };
    struct
    {
        const char* Title;
        QByteArray Answer;
        const char* CharSet;
        TEncodingType Expected;
        QByteArray Payload;
    } cases[] = {
        {"CR LF", "0\r\n" + sent, "ISO-8859-1", TEncodingType::etISO88591, crlf},
        {"LF", "0\n" + sent, "ISO-8859-1", TEncodingType::etISO88591, crlf},
        {"CR", "0\r" + sent, "ISO-8859-1", TEncodingType::etISO88591, crlf},
        {"white space before", " \r\n\t0\r\n" + sent, "ISO-8859-1", TEncodingType::etISO88591,
         crlf},
        // A no-break space is two bytes in UTF-8: the stream still starts where it should.
        {"two-byte white space before", QByteArray("\xC2\xA0") + "0\r\n" + sent, "UTF-8",
         TEncodingType::etUTF8, crlf},
        // U+010A is the bytes 0A 01 in UTF-16LE: the line feed in it is no line break.
        {"UTF-16", utf16(QStringLiteral("0\r\n\u010A\n\r")), "UTF-16LE", TEncodingType::etUTF16LE,
         utf16(QStringLiteral("\u010A\r\n\r\n"))},
    };
    // The handler looks through this pointer at each request, so one server can answer for all
    // cases. The pointer has to be moved to the next case before GetDatabase is called.
    const auto* current = &cases[0];
    TWebTestServer server(
        [&](const TTestRequest&) {
            return TWebTestServer::Ok(current->Answer, {"Content-Type: text/plain; charset=" +
                                                        QByteArray(current->CharSet)});
        },
        int(std::size(cases)));
    TDBDownloadMgr mgr(TWebServiceInfo(server.URL(QStringLiteral("/websvc")), QStringLiteral("t"),
                                       QStringLiteral("text/*")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        current = &c;
        const TEncodedData data = mgr.GetDatabase(false);
        // The encoding must be the one named in the answer's header, because the byte counts
        // inside the stream are only right for the bytes as they were sent.
        EXPECT_EQ(data.EncodingType(), c.Expected);
        EXPECT_EQ(data.Data(), c.Payload);
    }
}
