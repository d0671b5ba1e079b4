// The external object of pages: what a page's script asks reaches the notifier, from our pages
// only, and a request that fails never stops the script.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UController.h"
#include "Browser.UIOMgr.h"
#include "Browser.UUIMgr.h"
#include "TestDBBuilder.h"
#include "UActionFactory.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "ULogging.h"
#include "UNotifier.h"
#include "UWBExternal.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Records every request as its name and arguments; with Fail set, raises instead.
class TRecordingNotifier : public INotifier
{
public:
    // One entry for each request that got through, in the order of arrival.
    QStringList Calls;
    bool Fail = false;

    void UpdateDbase() override { Note(QStringLiteral("UpdateDbase")); }
    // The flags go through arg as numbers, so true reads 1 and false reads 0. The calls are
    // chained, so a name holding "%2" or "%3" would upset the text.
    void DisplaySnippet(const QString& name, bool user, bool newTab) override
    {
        Note(QStringLiteral("DisplaySnippet %1 %2 %3").arg(name).arg(user).arg(newTab));
    }
    void DisplayCategory(const QString& catID, bool newTab) override
    {
        Note(QStringLiteral("DisplayCategory %1 %2").arg(catID).arg(newTab));
    }
    void ConfigCompilers() override { Note(QStringLiteral("ConfigCompilers")); }
    // This operation and the next two note their names without their arguments; none of the cases
    // below sends them.
    void ShowViewItem(const IViewPtr&, bool) override { Note(QStringLiteral("ShowViewItem")); }
    void ChangeOverviewStyle(int) override { Note(QStringLiteral("ChangeOverviewStyle")); }
    void ChangeDetailPane(int) override { Note(QStringLiteral("ChangeDetailPane")); }
    void EditSnippet(const QString& name) override { Note("EditSnippet " + name); }
    void Donate() override { Note(QStringLiteral("Donate")); }
    void NewSnippet() override { Note(QStringLiteral("NewSnippet")); }
    void ShowNews() override { Note(QStringLiteral("ShowNews")); }
    void CheckForUpdates() override { Note(QStringLiteral("CheckForUpdates")); }
    void ShowAboutBox() override { Note(QStringLiteral("ShowAboutBox")); }
    void ShowPrefsPage(const QString& clsName) override { Note("ShowPrefsPage " + clsName); }

private:
    // Each operation ends here. With Fail set it throws before recording, so a failed request
    // leaves Calls as it was and its text lives on in the exception.
    void Note(const QString& call)
    {
        if (Fail)
            throw EPelorin(call + QStringLiteral(" failed"));
        Calls << call;
    }
};

// One request paired with the line that the recording notifier writes for it. Expected is UTF-8
// and is used three times: as the recorded call, as the trace label and as the start of the
// failure message.
struct TExternalCase
{
    std::function<void(IWBExternal12&)> Request;
    const char* Expected;
};

// Flags differ where a request has two of them, so swapped arguments would show: true, false must
// read "1 0". The letters outside ASCII check that a name arrives unharmed.
const TExternalCase cExternalCases[] = {
    {[](IWBExternal12& e) { e.UpdateDbase(); }, "UpdateDbase"},
    {[](IWBExternal12& e) { e.DisplaySnippet("Fäß", true, false); }, "DisplaySnippet Fäß 1 0"},
    {[](IWBExternal12& e) { e.ConfigCompilers(); }, "ConfigCompilers"},
    {[](IWBExternal12& e) { e.EditSnippet("Mine"); }, "EditSnippet Mine"},
    {[](IWBExternal12& e) { e.Donate(); }, "Donate"},
    {[](IWBExternal12& e) { e.DisplayCategory("cat", true); }, "DisplayCategory cat 1"},
    {[](IWBExternal12& e) { e.NewSnippet(); }, "NewSnippet"},
    {[](IWBExternal12& e) { e.ShowNews(); }, "ShowNews"},
    {[](IWBExternal12& e) { e.CheckForUpdates(); }, "CheckForUpdates"},
    {[](IWBExternal12& e) { e.ShowAboutBox(); }, "ShowAboutBox"},
    {[](IWBExternal12& e) { e.ShowPrefsPage("TDisplayPrefsFrame"); },
     "ShowPrefsPage TDisplayPrefsFrame"},
};

// Collects what reaches the program's exception handler while the object lives. The handler is one
// for the whole process, so two of these must not overlap: the later one takes over, and its end
// leaves no handler set.
struct TTrapped
{
    QStringList Messages;
    TTrapped()
    {
        TExceptionHandler::SetHandler(
            [this](const std::exception_ptr& e) { Messages << ExceptionDescription(e); });
    }
    // The handler points into this object, so it has to go before the object does.
    ~TTrapped() { TExceptionHandler::SetHandler({}); }
};
} // namespace

TEST(WBExternal, EachRequestGoesToTheNotifierOperationOfItsName)
{
    TTrapped trapped;
    TWBExternal external;
    // No notifier yet: every request does nothing.
    for (const TExternalCase& c : cExternalCases)
        c.Request(external);

    // The test keeps its own share of the notifier, so it can read Calls and switch Fail while the
    // external object holds the other.
    auto notifier = std::make_shared<TRecordingNotifier>();
    external.SetNotifier(notifier);
    for (const TExternalCase& c : cExternalCases) {
        SCOPED_TRACE(c.Expected);
        // Clearing first makes each comparison cover a single request, so one that called two
        // operations would fail.
        notifier->Calls.clear();
        c.Request(external);
        EXPECT_EQ(notifier->Calls, QStringList{QString::fromUtf8(c.Expected)});
    }
    EXPECT_TRUE(trapped.Messages.isEmpty());

    // A request that raises ends in the exception handler and returns normally.
    notifier->Fail = true;
    // For Donate, the notifier throws "Donate failed", the external object catches it, and the
    // handler records "EPelorin: Donate failed". Comparing the whole list also shows that it was
    // reported exactly once.
    for (const TExternalCase& c : cExternalCases) {
        SCOPED_TRACE(c.Expected);
        trapped.Messages.clear();
        EXPECT_NO_THROW(c.Request(external));
        EXPECT_EQ(trapped.Messages,
                  QStringList{"EPelorin: " + QString::fromUtf8(c.Expected) + " failed"});
    }
}

namespace
{
// A page of ours with the program's page functions, in a browser whose external object passes
// requests to a notifier with the main window's actions installed; the view handler records the
// view it is asked to show.
class ExternalPage : public ::testing::Test
{
protected:
    // Runs once for all tests of the suite, which therefore share the database and must not change
    // it.
    static void SetUpTestSuite()
    {
        QList<TTestSnippet> snippets;
        // The two snippets share name and category and differ only in the User flag, so a request
        // that ignored the flag would bring up the wrong one.
        for (const bool user : {false, true}) {
            TTestSnippet s;
            s.Name = QStringLiteral("Name");
            s.User = user;
            s.Props.Cat = QStringLiteral("cat");
            snippets.append(s);
        }
        // The category has to exist under the id "cat", as both snippets refer to it and one of
        // the requests asks for it.
        LoadTestDatabase({{"cat", "A Category", false}}, snippets);
    }
    static void TearDownTestSuite() { ClearTestDatabase(); }

    void SetUp() override
    {
        wb->resize(400, 300);
        wb->show();
        // The snippet and category actions get no handler of their own. The tests expect them to
        // end in the view item action below, whose handler does the recording. All actions belong
        // to fOwner.
        fNotifier->SetDisplaySnippetAction(TActionFactory::CreateSnippetAction(&fOwner));
        fNotifier->SetDisplayCategoryAction(TActionFactory::CreateCategoryAction(&fOwner));
        fNotifier->SetShowViewItemAction(
            TActionFactory::CreateViewItemAction(&fOwner, [this](QAction* a) {
                // The cast is unchecked and relies on the factory calling the handler with the
                // view item action that it made.
                const auto* action = static_cast<TViewItemAction*>(a);
                const IViewPtr view = action->ViewItem();
                // Stays "?" for a view that is neither a snippet nor a category. A user snippet
                // reads "Name user" and a category gives its bare id, such as "cat".
                QString what = QStringLiteral("?");
                if (const auto* sv = dynamic_cast<const ISnippetView*>(view.get()))
                    what = sv->GetSnippet()->Name() + (sv->GetSnippet()->UserDefined()
                                                           ? QStringLiteral(" user")
                                                           : QStringLiteral(" main"));
                else if (const auto* cv = dynamic_cast<const ICategoryView*>(view.get()))
                    what = cv->GetCategory()->ID();
                fCalls
                    << QStringLiteral("ShowViewItem %1 newtab=%2").arg(what).arg(action->NewTab());
            }));
        fNotifier->SetShowPrefsPageAction(
            TActionFactory::CreateShowPrefsPageAction(&fOwner, [this](QAction* a) {
                fCalls << "ShowPrefsPage " +
                              static_cast<TShowPrefsPageAction*>(a)->FrameClassName();
            }));
        auto* about = new QAction(&fOwner);
        QObject::connect(about, &QAction::triggered, [this] { fCalls << "ShowAboutBox"; });
        fNotifier->SetAboutBoxAction(about);
        auto* update = new QAction(&fOwner);
        // Here the update command fails each time, so a test can follow an exception from an
        // action back to the exception handler.
        QObject::connect(update, &QAction::triggered, [] { throw EPelorin("no network"); });
        fNotifier->SetUpdateDbaseAction(update);

        // The external object has its notifier before it is given to the browser, and both happen
        // before a test loads a page, so a page's script never meets a half connected object.
        fExternal->SetNotifier(fNotifier);
        fController->UIMgr()->SetExternScript(fExternal);
    }

    // The link calls displaySnippet, which the page does not define itself; it comes from
    // external.js. That relative address is found only because the string is loaded with the base
    // address of the program's own pages.
    void LoadOurPage()
    {
        fController->IOMgr()->LoadFromString(QStringLiteral(
            "<html><head><script src=\"external.js\"></script></head><body>"
            "<a id=\"snip\" class=\"snippet-link\" href=\"#\""
            " onclick=\"return displaySnippet('Name', false);\">Name</a></body></html>"));
    }

    QVariant Eval(const QString& body)
    {
        return TWBControlHelper::CallFunction(wb.get(), QStringLiteral("test"),
                                              QStringLiteral("function () { %1 }").arg(body));
    }
    QString Title() { return Eval(QStringLiteral("return document.title;")).toString(); }

    // Members are destroyed in reverse order. Being first, this one keeps the exception handler in
    // place until the browser, the controller and the actions are gone.
    TTrapped fTrapped;
    QObject fOwner;
    std::unique_ptr<TWebBrowser> wb = std::make_unique<TWebBrowser>();
    // Holds a plain pointer to the browser, so it is declared after it and destroyed before it.
    std::unique_ptr<TWBController> fController = std::make_unique<TWBController>(wb.get());
    std::shared_ptr<TNotifier> fNotifier = TNotifier::Create();
    std::shared_ptr<TWBExternal> fExternal = std::make_shared<TWBExternal>();
    QStringList fCalls;
};
} // namespace

TEST_F(ExternalPage, ScriptRequestsReachTheNotifierAndTheScriptGoesOn)
{
    LoadOurPage();
    // A template for two cases: the placeholder takes the state of the Ctrl key as a script
    // literal, true or false.
    const QString clickSnip =
        QStringLiteral("document.getElementById('snip').dispatchEvent(new MouseEvent('click',"
                       " {bubbles: true, cancelable: true, ctrlKey: %1}));");
    const struct
    {
        QString Script;
        QString Expected;
    } cases[] = {
        {QStringLiteral("window.external.DisplaySnippet('Name', false, true);"),
         QStringLiteral("ShowViewItem Name main newtab=1")},
        {QStringLiteral("window.external.DisplaySnippet('Name', true, false);"),
         QStringLiteral("ShowViewItem Name user newtab=0")},
        // The page's link: Ctrl held asks for a new tab.
        {clickSnip.arg(QStringLiteral("true")), QStringLiteral("ShowViewItem Name main newtab=1")},
        {clickSnip.arg(QStringLiteral("false")), QStringLiteral("ShowViewItem Name main newtab=0")},
        {QStringLiteral("displayCategory('cat');"), QStringLiteral("ShowViewItem cat newtab=0")},
        {QStringLiteral("showPrefsPage('TCodeGenPrefsFrame');"),
         QStringLiteral("ShowPrefsPage TCodeGenPrefsFrame")},
    };
    // Numbers the titles, "after 1", "after 2" and so on, so a title left by the case before
    // cannot pass for this one's.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script.toStdString());
        fCalls.clear();
        const QString title = QStringLiteral("after %1").arg(++n);
        // The title is set in the same script after the request, so it changes only if the request
        // did not stop the script. The arg call binds to the literal alone and leaves the case's
        // script untouched.
        Eval(c.Script + QStringLiteral(" document.title = '%1';").arg(title));
        // Requests leave the page through a channel and arrive after the script has returned, so
        // the call is waited for. The comparison that follows prints what did arrive.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fCalls == QStringList{c.Expected}; }, 5000));
        EXPECT_EQ(fCalls, QStringList{c.Expected});
        EXPECT_EQ(Title(), title);
    }
    EXPECT_TRUE(fTrapped.Messages.isEmpty());

    // A command that fails is reported once; the script is not stopped.
    fCalls.clear();
    // updateDbase runs into the action that throws. The title shows that the page never felt it,
    // and the handler's single message shows where the exception went.
    Eval(QStringLiteral("updateDbase(); document.title = 'went on';"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return fTrapped.Messages == QStringList{"EPelorin: no network"}; }, 5000));
    EXPECT_EQ(fTrapped.Messages, QStringList{"EPelorin: no network"});
    EXPECT_EQ(Title(), QStringLiteral("went on"));
    EXPECT_TRUE(fCalls.isEmpty());
}

TEST_F(ExternalPage, PagesNotOursReachNothing)
{
    // Whatever a foreign page tries, it finds no channel to the program.
    const QString attempt =
        QStringLiteral("var reached = typeof qt !== 'undefined' && !!qt.webChannelTransport;"
                       "if (reached) __pelorinHost.whenChannel("
                       " function (ch) { ch.objects.external.ShowAboutBox(); });"
                       "try { window.external.ShowAboutBox(); } catch (e) {}"
                       "return reached;");
    const QUrl blank(QStringLiteral("about:blank"));
    wb->Load(blank);
    // A loaded state alone does not say which page it belongs to, so the address is checked along
    // with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wb->DocLoaded() && wb->url() == blank; }, 10000));
    // The attempt returns whether it found the channel's transport object. Its direct call to
    // window.external sits in a try block, so an error there cannot hide that result.
    EXPECT_FALSE(Eval(attempt).toBool());

    // A page of another scheme is not even loaded.
    const QUrl data(
        QStringLiteral("data:text/html,") +
        QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral(
            "<script>window.external.ShowAboutBox(); document.title = 'ran';</script>"))));
    wb->Load(data);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wb->DocLoaded(); }, 5000));
    // There is no event to wait for when nothing should happen, so a short fixed pause gives a
    // stray request time to arrive.
    QTest::qWait(200);
    EXPECT_NE(wb->url().scheme(), QStringLiteral("data"));
    // The list has not been cleared since the start, so this covers the blank page as well as the
    // data page.
    EXPECT_TRUE(fCalls.isEmpty());

    // The same attempt from our own page gets through, once.
    LoadOurPage();
    // This is the counterpart that gives the checks above their weight: the same script works
    // where a channel exists. It asks in two ways, through the channel's object and through
    // window.external, hence two entries in the list.
    EXPECT_TRUE(Eval(attempt).toBool());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The extra parentheses keep the comma between the braces from being read as the start
            // of another macro argument.
            return fCalls == (QStringList{"ShowAboutBox", "ShowAboutBox"});
        },
        5000));
    EXPECT_EQ(fCalls, (QStringList{"ShowAboutBox", "ShowAboutBox"}));
}
