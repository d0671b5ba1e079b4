// The reference web service against the program's own clients: what it serves is what the
// program reads.
#include "../web/WebTestServer.h"

#include "RefCodeSubmission.h"
#include "RefDBUpdateService.h"
#include "RefNewsFeed.h"
#include "RefProgUpdateService.h"
#include "RefSWAGService.h"
#include "RefServerFixture.h"

#include "UAppInfo.h"
#include "UDBUpdateMgr.h"
#include "UNewsFeed.h"
#include "UProgramUpdateChecker.h"
#include "URSS20.h"
#include "Web.UCodeSubmitter.h"
#include "Web.UExceptions.h"
#include "Web.UHTTPEx.h"
#include "Web.USWAGRESTMgr.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
using TResult = TDBUpdateMgr::TUpdateResult;

// Each test runs the program's real clients against a server of its own, then checks both sides:
// what the client made of the answer and, where it matters, what the service recorded of the
// request.
class RefServerTest : public WebTest
{
protected:
    void SetUp() override
    {
        WebTest::SetUp();
        ASSERT_TRUE(fSession.Listening());
    }
    TRefServerSession fSession;
};

// Maps file names to whole contents, without going into sub-folders. The open is checked with
// EXPECT because ASSERT cannot be used in a function that returns a value; a file that fails to
// open is listed with no content.
QMap<QString, QByteArray> FilesOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files)) {
        QFile f(fi.filePath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        files[fi.fileName()] = f.readAll();
    }
    return files;
}
} // namespace

TEST_F(RefServerTest, TheUpdateClientInstallsTheExampleDatabaseAsItIsAndThenFindsItCurrent)
{
    const QString mainDir = TAppInfo::AppDataDir();
    {
        TDBUpdateMgr mgr(mainDir, QStringLiteral("Manual"));
        ASSERT_EQ(mgr.Execute(), TResult::urUpdated) << mgr.LongError().toStdString();
    }
    // The example database is UTF-8 with byte-order marks and CR LF, as the updater writes.
    const auto example = FilesOf(TRefServer::ExampleDatabaseFolder());
    // Without this, two empty folders would compare as equal below.
    ASSERT_GT(example.size(), 40);
    EXPECT_EQ(FilesOf(mainDir), example);
    // The caller's name given to the manager must reach the service. It is read before the "Auto"
    // run, which would replace it.
    EXPECT_EQ(fSession->Find<TRefDBUpdateService>()->LastCaller(), QStringLiteral("Manual"));

    TDBUpdateMgr again(mainDir, QStringLiteral("Auto"));
    EXPECT_EQ(again.Execute(), TResult::urNoUpdate) << again.LongError().toStdString();
    EXPECT_EQ(again.CheckForUpdates(), TDBUpdateMgr::TUpdateQueryResult::uqUpToDate);
}

TEST_F(RefServerTest, FilesWhoseEndsTheClientWouldTrimStillArriveWhole)
{
    // Blank lines at the end of a file, lone CR and LF line breaks and an empty file arrive whole
    // with CR LF breaks. (The stream also ends with a file that survives a client trimming the
    // whole answer, as the protocol lets a client do.)
    QTemporaryDir src;
    // The file is closed, and so written out, when the lambda ends, before the client asks for it.
    // A failed assertion leaves just the lambda, not the test.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(src.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("categories.ini", "[a]\nDesc=A\n");
    write("zz-blank-end.dat", "begin\rend;\r\n\r\n  \r\n");
    write("zz-empty.dat", "");
    // The folder is deleted along with src, which therefore has to outlive the update.
    fSession->Find<TRefDBUpdateService>()->SetFolder(src.path());

    TDBUpdateMgr mgr(TAppInfo::AppDataDir(), QStringLiteral("Manual"));
    ASSERT_EQ(mgr.Execute(), TResult::urUpdated) << mgr.LongError().toStdString();
    const auto got = FilesOf(TAppInfo::AppDataDir());
    EXPECT_EQ(got.value(QStringLiteral("categories.ini")), "\xEF\xBB\xBF[a]\r\nDesc=A\r\n");
    // The literal is split after the byte-order mark because a hexadecimal escape takes in every
    // hexadecimal digit that follows: the "be" of "begin" would become part of "\xBF". The lone CR
    // turns into CR LF, while existing CR LF pairs are not doubled.
    EXPECT_EQ(got.value(QStringLiteral("zz-blank-end.dat")), "\xEF\xBB\xBF"
                                                             "begin\r\nend;\r\n\r\n  \r\n");
    // A file that never arrived would give an empty array here, so the mark alone shows that the
    // file was created.
    EXPECT_EQ(got.value(QStringLiteral("zz-empty.dat")), "\xEF\xBB\xBF");
}

TEST_F(RefServerTest, TheProgramUpdateCheckerReadsTheReleaseAndItsDownloadPage)
{
    auto* service = fSession->Find<TRefProgUpdateService>();
    {
        // Before SetVersion is called, the service offers nothing newer than the program, so
        // Execute answers false.
        TProgramUpdateChecker same(QStringLiteral("Manual"));
        EXPECT_FALSE(same.Execute());
        EXPECT_EQ(service->LastCaller(), QStringLiteral("Manual"));
    }
    service->SetVersion(QStringLiteral("999.1"));
    TProgramUpdateChecker newer(QStringLiteral("Auto"));
    ASSERT_TRUE(newer.Execute());
    // Parts missing from the version text count as zero.
    EXPECT_EQ(newer.LatestVersion().ToString(), QStringLiteral("999.1.0.0"));
    EXPECT_EQ(newer.DownloadURL(), fSession->URL(QStringLiteral("/url/pelorin-download")));
    EXPECT_TRUE(THTTPEx().GetText(newer.DownloadURL()).contains(QLatin1String("pelorin-download")));
}

TEST_F(RefServerTest, TheNewsFeedHoldsTheItemsOfTheAgeAskedFor)
{
    EXPECT_EQ(TNewsFeed::FetchNews(14)->Count(), 2);
    const auto all = TNewsFeed::FetchNews(60);
    ASSERT_EQ(all->Count(), 3);
    // Points to an item held by the feed, so it is valid only as long as "all" is.
    const TRSS20Item* first = all->begin().operator->();
    EXPECT_EQ(first->Title(), QStringLiteral("Main database updated"));
    EXPECT_EQ(first->Link(), fSession->URL(QStringLiteral("/url/news-db")));
    // The limit is 172800 seconds, so the newest item must be dated relative to today for this to
    // hold on any day.
    EXPECT_LT(first->PubDate().secsTo(QDateTime::currentDateTime()), 2 * 86400);
}

TEST_F(RefServerTest, TheSWAGClientReadsCategoriesAndSnippetsWithTheFieldsAskedFor)
{
    TSWAGRESTMgr mgr;
    QList<TSWAGCategory> cats;
    mgr.GetCategories(cats);
    // Stops the test before cats[1] is used on a shorter list.
    ASSERT_EQ(cats.size(), 3);
    EXPECT_EQ(cats[1].Title, QStringLiteral("Maths Routines"));
    EXPECT_EQ(mgr.GetSnippetCount(cats[1].ID), 2u);

    QList<TSWAGSnippet> maths;
    mgr.GetSnippets(cats[1].ID, {QStringLiteral("id"), QStringLiteral("title")}, maths);
    ASSERT_EQ(maths.size(), 2);
    EXPECT_EQ(maths[0].Title, QStringLiteral("Integer power"));
    EXPECT_TRUE(maths[0].SourceCode.isEmpty()) << "a field not asked for is not sent";

    const TSWAGSnippet doc = mgr.GetSnippet(5, TSWAGRESTMgr::AllSnippetFields());
    EXPECT_TRUE(doc.IsDocument);
    EXPECT_EQ(doc.Category, QStringLiteral("docs"));
    EXPECT_THROW(mgr.GetSnippet(99, TSWAGRESTMgr::AllSnippetFields()), EWebServiceError);
}

TEST_F(RefServerTest, CodeSubmissionRecordsTheDocumentUnchangedOrFailsAsAsked)
{
    // CR LF, a two-byte UTF-8 character, an ampersand and a plus sign are easily altered by
    // careless encoding, so the comparison is made byte for byte.
    const QByteArray doc = "<?xml version=\"1.0\"?>\r\n<export>\xC3\xA9 &amp; +</export>";
    TCodeSubmitter().SubmitData(doc);
    auto* service = fSession->Find<TRefCodeSubmission>();
    ASSERT_EQ(service->Received().size(), 1);
    EXPECT_EQ(service->Received()[0], doc);

    service->SetHTTPError(500);
    // Caught by hand instead of with EXPECT_THROW, because the status code inside the exception is
    // checked as well.
    try {
        TCodeSubmitter().SubmitData(doc);
        ADD_FAILURE() << "no error";
    } catch (const EHTTPError& e) {
        EXPECT_EQ(e.HTTPErrorCode(), 500);
    }
}

TEST_F(RefServerTest, NothingOutsideTheProtocolsIsServed)
{
    // A path that no handler claims must come back as HTTP 404, not as an empty success.
    try {
        THTTPEx().GetText(fSession->URL(QStringLiteral("/elsewhere")));
        ADD_FAILURE() << "no error";
    } catch (const EHTTPError& e) {
        EXPECT_EQ(e.HTTPErrorCode(), 404);
    }
}
