#include "UFileProtocol.h"
#include "UHTMLHelpMgr.h"
#include "UHelpMgr.h"
#include "UHelpProtocol.h"
#include "UProtocols.h"
#include "UWebProtocol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace
{

// Records what would be opened on the desktop instead of opening it.
class RecordingOpener
{
public:
    // The installed function holds a pointer to this object, so the object must stay where it is
    // until its destructor puts the previous opener back.
    RecordingOpener()
    {
        fPrevious = TBrowseProtocol::SetURLOpener([this](const QUrl& url) {
            // The URL is noted before the throw or the result, so a failed attempt is recorded
            // too.
            fOpened.push_back(url);
            if (fThrow)
                throw std::runtime_error("no desktop handler");
            return fResult;
        });
    }
    // Without this the process would keep calling into a destroyed object.
    ~RecordingOpener() { TBrowseProtocol::SetURLOpener(fPrevious); }

    std::vector<QUrl> fOpened;
    bool fResult = true;
    // Takes precedence over fResult, because the opener throws before it reaches the return.
    bool fThrow = false;

private:
    TBrowseProtocol::TURLOpener fPrevious;
};

// Names the handler by its run-time type. The casts are tried in turn and the first that fits
// gives the answer. A class not in the list, such as FakeProtocol, is "other".
QString HandlerName(const TProtocol& handler)
{
    if (dynamic_cast<const TFileProtocol*>(&handler))
        return "TFileProtocol";
    if (dynamic_cast<const THelpProtocol*>(&handler))
        return "THelpProtocol";
    if (dynamic_cast<const THTTPSProtocol*>(&handler))
        return "THTTPSProtocol";
    if (dynamic_cast<const THTTPProtocol*>(&handler))
        return "THTTPProtocol";
    if (dynamic_cast<const TNulProtocolHandler*>(&handler))
        return "TNulProtocolHandler";
    return "other";
}

// Runs fn and gives its outcome as one string, the exception's class and its message, so a test
// checks both at once. The first catch clause that fits gives the class name. An exception of
// another type is not caught here and fails the test.
QString MessageOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EProtocol& e) {
        return "EProtocol: " + e.Message();
    } catch (const EPelorin& e) {
        return "EPelorin: " + e.Message();
    } catch (const EAssertionFailed& e) {
        return "EAssertionFailed: " + e.Message();
    }
    return "no error";
}

class FakeProtocol : public TProtocol
{
public:
    using TProtocol::TProtocol;
    static bool SupportsProtocol(const QString& url)
    {
        return url.startsWith("zz:") || url.startsWith("file://");
    }
    bool Execute() override { return true; }
};

} // namespace

TEST(ProtocolFactory, BuiltInHandlersComeFirstInOrderAndEarlierRegistrationsWin)
{
    const QStringList builtIn{"TFileProtocol", "THelpProtocol", "THTTPProtocol", "THTTPSProtocol"};
    // Compares just the first four names, since the list can grow by later registrations.
    EXPECT_EQ(TProtocolFactory::RegisteredProtocols().mid(0, 4), builtIn);

    // A later class that also claims file URLs never gets them; one nobody else claims is its own.
    TProtocolFactory::RegisterProtocol(TProtocolClass::Of<FakeProtocol>("FakeProtocol"));
    EXPECT_EQ(TProtocolFactory::RegisteredProtocols().last(), "FakeProtocol");
    EXPECT_EQ(HandlerName(*TProtocolFactory::CreateHandler("file:///tmp/x")), "TFileProtocol");
    auto fake = TProtocolFactory::CreateHandler("zz:thing");
    EXPECT_NE(dynamic_cast<FakeProtocol*>(fake.get()), nullptr);
    EXPECT_EQ(fake->URL(), "zz:thing");

    // A default-made TProtocolClass is refused by an assertion before it can get into the list.
    EXPECT_EQ(MessageOf([] { TProtocolFactory::RegisterProtocol(TProtocolClass{}); }),
              "EAssertionFailed: TProtocolFactory.RegisterProtocol: incomplete protocol class");
}

TEST(ProtocolFactory, EachURLGoesToTheHandlerOfItsExactScheme)
{
    struct Case
    {
        const char* url;
        const char* handler;
    };
    const Case cases[] = {
        {"file:///tmp/a.txt", "TFileProtocol"},
        {"file://server/share/a.txt", "TFileProtocol"},
        {"file:///C|/a.txt", "TFileProtocol"},
        {"FILE:///tmp/a.txt", "TNulProtocolHandler"},
        {"file:/tmp/a.txt", "TNulProtocolHandler"},
        {"/tmp/a.txt", "TNulProtocolHandler"},
        {"help:QuickStart", "THelpProtocol"},
        {"help:", "THelpProtocol"},
        {"help:%23", "THelpProtocol"},
        {"Help:QuickStart", "TNulProtocolHandler"},
        {"HELP:QuickStart", "TNulProtocolHandler"},
        {"help%3AQuickStart", "TNulProtocolHandler"},
        {"http://example.com/", "THTTPProtocol"},
        {"http://example.com/a%20b?x=%C3%A9", "THTTPProtocol"},
        {"HTTP://example.com/", "TNulProtocolHandler"},
        {"Http://example.com/", "TNulProtocolHandler"},
        {"http:example.com", "TNulProtocolHandler"},
        {" http://example.com/", "TNulProtocolHandler"},
        {"https://example.com/", "THTTPSProtocol"},
        {"HTTPS://example.com/", "TNulProtocolHandler"},
        {"https%3A%2F%2Fexample.com", "TNulProtocolHandler"},
        {"res://pelorin/detail.html", "TNulProtocolHandler"},
        {"about:blank", "TNulProtocolHandler"},
        {"javascript:alert(1)", "TNulProtocolHandler"},
        {"ftp://example.com/", "TNulProtocolHandler"},
        {"mailto:someone@example.com", "TNulProtocolHandler"},
        {"", "TNulProtocolHandler"},
    };
    for (const Case& c : cases) {
        auto handler = TProtocolFactory::CreateHandler(QString::fromUtf8(c.url));
        EXPECT_EQ(HandlerName(*handler), c.handler) << c.url;
        const bool isNul = QString(c.handler) == "TNulProtocolHandler";
        // A real handler keeps the URL exactly as given, and the null handler keeps none.
        EXPECT_EQ(handler->URL(), isNul ? QString() : QString::fromUtf8(c.url)) << c.url;
    }
}

TEST(ProtocolFactory, NullHandlerLetsTheBrowserNavigate)
{
    // Installed to prove that the null handler leaves the desktop alone: false tells the caller
    // that the URL was not dealt with.
    RecordingOpener opener;
    EXPECT_FALSE(TProtocolFactory::CreateHandler("about:blank")->Execute());
    EXPECT_FALSE(TProtocolFactory::CreateHandler("HTTP://example.com/")->Execute());
    EXPECT_TRUE(opener.fOpened.empty());
}

TEST(WebProtocols, OpenTheURLUnchangedOnTheDesktop)
{
    RecordingOpener opener;
    const QStringList urls{"http://example.com/", "https://example.com/a%20b?q=%C3%A9&r=1#part",
                           "https://example.com/a%2Fb%25c"};
    for (const QString& url : urls) {
        EXPECT_TRUE(TProtocolFactory::CreateHandler(url)->Execute()) << url.toStdString();
        ASSERT_FALSE(opener.fOpened.empty());
        // Compared in encoded form so that a changed escape would show: decoding "a%2Fb%25c" would
        // give "a/b%c", which is a different address.
        EXPECT_EQ(opener.fOpened.back().toString(QUrl::FullyEncoded), url);
    }
    EXPECT_EQ(opener.fOpened.size(), 3u);
}

TEST(WebProtocols, FailuresAreProtocolErrors)
{
    RecordingOpener opener;
    // Both URLs have a known scheme and so reach a web handler, which refuses them at Execute: the
    // first has no host and the second has a space in it.
    EXPECT_EQ(MessageOf([] { TProtocolFactory::CreateHandler("http://")->Execute(); }),
              "EProtocol: \"http://\" is not a valid web address");
    EXPECT_EQ(
        MessageOf([] { TProtocolFactory::CreateHandler("https://exa mple.com/")->Execute(); }),
        "EProtocol: \"https://exa mple.com/\" is not a valid web address");
    // The address is checked before the opener is called, so nothing was recorded.
    EXPECT_TRUE(opener.fOpened.empty());

    opener.fResult = false;
    EXPECT_EQ(MessageOf([] { TProtocolFactory::CreateHandler("https://example.com/")->Execute(); }),
              "EProtocol: Cannot open \"https://example.com/\"");
    // The opener now throws a std::runtime_error. The handler must turn it into an EProtocol that
    // keeps the text, since MessageOf would not catch the original.
    opener.fThrow = true;
    EXPECT_EQ(MessageOf([] { TProtocolFactory::CreateHandler("https://example.com/")->Execute(); }),
              "EProtocol: no desktop handler");
}

class FileProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        // The space and the accented letter must be escaped in a URL, so finding this file depends
        // on correct decoding.
        QFile file(fDir.filePath("a file é.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        ASSERT_TRUE(QDir(fDir.path()).mkdir("folder"));
    }
    QString Url(const QString& name) const
    {
        // Gives the fully encoded URL of a name in the temporary folder. The file need not exist,
        // which the missing-file case relies on.
        return QUrl::fromLocalFile(fDir.filePath(name)).toString(QUrl::FullyEncoded);
    }
    QTemporaryDir fDir;
};

TEST_F(FileProtocolTest, OpensOnlyAnExistingLocalFile)
{
    RecordingOpener opener;
    const QUrl expected = QUrl::fromLocalFile(fDir.filePath("a file é.txt"));
    const QString encoded = Url("a file é.txt");
    ASSERT_TRUE(encoded.contains("%20"));
    // Three spellings of one file: the plain URL, the same with localhost as host, and a path that
    // goes through folder and back. Each must reach the opener as the same clean URL.
    const QStringList urls{encoded, QString(encoded).replace("file:///", "file://localhost/"),
                           Url("folder/../a file é.txt")};
    for (const QString& url : urls) {
        EXPECT_TRUE(TProtocolFactory::CreateHandler(url)->Execute()) << url.toStdString();
        ASSERT_FALSE(opener.fOpened.empty());
        EXPECT_EQ(opener.fOpened.back(), expected) << url.toStdString();
    }
    EXPECT_EQ(TFileProtocol::NormaliseURL(encoded), fDir.filePath("a file é.txt"));
    // A URL that is not a file URL passes through unchanged, while a file URL becomes a plain
    // local path.
    EXPECT_EQ(TFileProtocol::NormaliseURL("http://example.com/"), "http://example.com/");
}

TEST_F(FileProtocolTest, RefusesFoldersMissingFilesAndAnythingButAPlainLocalFileURL)
{
    RecordingOpener opener;
    // Programs, whatever their platform: marked executable, or known by their name and content.
    const auto make = [this](const QString& name, const QByteArray& content, bool executable) {
        QFile f(fDir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return Url(name);
    };
    // The first program is marked executable. The next three are not, so they have to be
    // recognised by their name or content.
    const QString tool = make("tool", "#!/bin/sh\necho hi\n", true);
    const QString script = make("run.sh", "#!/bin/sh\necho hi\n", false);
    const QString exe = make("setup.exe", "MZ\x90\x00", false);
    const QString launcher = make("app.desktop", "[Desktop Entry]\nExec=true\n", false);
    const QString folder = Url("folder");
    const QString missing = Url("missing.txt");
    const QString file = Url("a file é.txt");
    struct Case
    {
        QString url;
        QString message;
    };
    const Case cases[] = {
        {folder, "EProtocol: \"" + folder + "\" is a directory. File expected"},
        {missing, "EProtocol: File \"" + missing + "\" does not exist"},
        {tool, "EProtocol: File \"" + tool + "\" is a program: programs are not run from a link"},
        {script,
         "EProtocol: File \"" + script + "\" is a program: programs are not run from a link"},
        {exe, "EProtocol: File \"" + exe + "\" is a program: programs are not run from a link"},
        {launcher,
         "EProtocol: File \"" + launcher + "\" is a program: programs are not run from a link"},
        {"file://server/share/a.txt",
         "EProtocol: \"file://server/share/a.txt\" is not a valid local file URL"},
        {file + "?x=1", "EProtocol: \"" + file + "?x=1\" is not a valid local file URL"},
        {file + "#top", "EProtocol: \"" + file + "#top\" is not a valid local file URL"},
        {"file://", "EProtocol: \"file://\" is not a valid local file URL"},
        {"file:///tmp/a%00b", "EProtocol: \"file:///tmp/a%00b\" is not a valid local file URL"},
        {"file://http://example.com/",
         "EProtocol: \"file://http://example.com/\" is not a valid local file URL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageOf([&] { TProtocolFactory::CreateHandler(c.url)->Execute(); }), c.message)
            << c.url.toStdString();
    }
    // One check after the loop covers every case, because the opener would have kept any URL that
    // got through.
    EXPECT_TRUE(opener.fOpened.empty());
}

namespace
{

// Writes both kinds of call to one list, with a prefix for topics, so a test sees which was made,
// how often and in what order.
class RecordingHelpMgr : public IHelpMgr
{
public:
    void ShowHelp(const QString& aKeyword) override { fCalls << "topic:" + aKeyword; }
    void ShowContents() override { fCalls << "contents"; }
    QStringList fCalls;
};

} // namespace

TEST(HelpProtocol, TheDecodedRestOfTheURLChoosesContentsATopicOrNothing)
{
    struct Case
    {
        const char* url;
        const char* call;
    };
    // The part after "help:" is decoded once. "%23" becomes "#", which asks for the contents,
    // while "%2523" becomes "%23" and is an ordinary topic. A plus sign stays a plus and is not
    // read as a space.
    const Case cases[] = {
        {"help:", ""},
        {"help:%23", "contents"},
        {"help:#", "contents"},
        {"help:QuickStart", "topic:QuickStart"},
        {"help:Comp%20Checks", "topic:Comp Checks"},
        {"help:a+b", "topic:a+b"},
        {"help:%E2%82%AC", "topic:€"},
        {"help:%2523", "topic:%23"},
    };
    for (const Case& c : cases) {
        // A new manager for each case starts with an empty list, so calls cannot carry over.
        auto mgr = std::make_shared<RecordingHelpMgr>();
        RegisterHelpMgr(mgr);
        EXPECT_TRUE(TProtocolFactory::CreateHandler(QString::fromUtf8(c.url))->Execute()) << c.url;
        const QString call = QString::fromUtf8(c.call);
        // An empty expected call stands for no call at all, not for a call with an empty topic.
        EXPECT_EQ(mgr->fCalls, call.isEmpty() ? QStringList() : QStringList{call}) << c.url;
    }

    auto mgr = std::make_shared<RecordingHelpMgr>();
    RegisterHelpMgr(mgr);
    // "%zz" is not a valid escape. Just the exception's class is checked, so the wording of the
    // message may change.
    EXPECT_TRUE(MessageOf([] {
                    TProtocolFactory::CreateHandler("help:%zz")->Execute();
                }).startsWith("EProtocol: "));
    EXPECT_TRUE(mgr->fCalls.isEmpty());
}

TEST(HelpProtocol, WithoutTheHelpLibraryHelpLinksReportHelpIsNotAvailable)
{
    // Replaces the recording manager that an earlier test may have left registered.
    RegisterHTMLHelpMgr();
    const QString notAvailable = "EPelorin: Sorry, help is not available. \n\nThis is because the "
                                 "HTML Help library (hhctrl.ocx) cannot be found.";
    EXPECT_FALSE(THTMLHelpMgr::HelpLibraryAvailable());
    // The expected class is EPelorin, so the help manager's own error comes through Execute
    // without being turned into an EProtocol.
    EXPECT_EQ(MessageOf([] { TProtocolFactory::CreateHandler("help:QuickStart")->Execute(); }),
              notAvailable);
    EXPECT_EQ(MessageOf([] { TProtocolFactory::CreateHandler("help:%23")->Execute(); }),
              notAvailable);
    EXPECT_EQ(MessageOf([] { HelpMgr()->ShowHelp("CompChecks"); }), notAvailable);
    // This link asks the manager for nothing, so it succeeds even without the library.
    EXPECT_TRUE(TProtocolFactory::CreateHandler("help:")->Execute());
}

TEST(HelpMgr, RegisteringNothingIsRefused)
{
    EXPECT_EQ(MessageOf([] { RegisterHelpMgr(nullptr); }),
              "EAssertionFailed: RegisterHelpMgr: AHelpMgr is nil");
}
