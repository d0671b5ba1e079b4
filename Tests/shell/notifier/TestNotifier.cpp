/*
 * Checks that requests made to a notifier arrive at the installed actions with their arguments,
 * and where errors end up. The fixture installs recording actions before each test: a request
 * fills in and triggers its action, whose handler adds a line to fCalls. An exception thrown while
 * an action runs goes to the handler set on TExceptionHandler, which adds it to fTrapped. The
 * tests compare these two lists, while misuse of the notifier itself is expected to throw straight
 * at the caller.
 */
#include "TestMain.h"
#include "UActionFactory.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "ULogging.h"
#include "UNotifier.h"

#include <QApplication>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// QApplication keeps the reference to argc for its whole life, so argc is passed on by reference
// and not copied.
std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    return std::make_unique<QApplication>(argc, argv);
}

namespace
{
// Installs one action of each kind; every handler records what its action carried.
class NotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler is global and captures this fixture, so TearDown has to remove it before the
        // fixture goes away.
        TExceptionHandler::SetHandler(
            [this](const std::exception_ptr& e) { fTrapped << ExceptionDescription(e); });
        // Makes an action without arguments that records a fixed name. The name is captured as a
        // bare pointer, which holds good because only string literals are passed in.
        auto plain = [this](const char* name) {
            auto* action = new QAction(&fOwner);
            QObject::connect(action, &QAction::triggered, [this, name] { fCalls << name; });
            return action;
        };
        fNotifier->SetUpdateDbaseAction(plain("UpdateDbase"));
        fNotifier->SetConfigCompilersAction(plain("ConfigCompilers"));
        fNotifier->SetDonateAction(plain("Donate"));
        fNotifier->SetNewSnippetAction(plain("NewSnippet"));
        fNotifier->SetNewsAction(plain("ShowNews"));
        fNotifier->SetCheckForUpdatesAction(plain("CheckForUpdates"));
        fNotifier->SetAboutBoxAction(plain("ShowAboutBox"));
        // The position in the list is the style number: ChangeOverviewStyle(2) triggers the third
        // action, "Style2".
        fNotifier->SetOverviewStyleChangeActions(
            {plain("Style0"), plain("Style1"), plain("Style2")});
        fNotifier->SetShowViewItemAction(
            TActionFactory::CreateViewItemAction(&fOwner, [this](QAction* a) {
                // The cast relies on the factory handing the callback the same action it created.
                // The other typed actions below work likewise.
                auto* v = static_cast<TViewItemAction*>(a);
                fCalls << QStringLiteral("ShowViewItem %1 %2")
                              .arg(v->ViewItem()->GetDescription())
                              .arg(v->NewTab());
            }));
        fNotifier->SetDetailPaneChangeAction(
            TActionFactory::CreateDetailTabAction(&fOwner, [this](QAction* a) {
                fCalls << QStringLiteral("ChangeDetailPane %1")
                              .arg(static_cast<TDetailTabAction*>(a)->TabIndex());
            }));
        fNotifier->SetEditSnippetAction(
            TActionFactory::CreateEditSnippetAction(&fOwner, [this](QAction* a) {
                fCalls << "EditSnippet " + static_cast<TEditSnippetAction*>(a)->SnippetName();
            }));
        fNotifier->SetShowPrefsPageAction(
            TActionFactory::CreateShowPrefsPageAction(&fOwner, [this](QAction* a) {
                fCalls << "ShowPrefsPage " +
                              static_cast<TShowPrefsPageAction*>(a)->FrameClassName();
            }));
        // These two get no recording callback and run their own Execute, so they never add to
        // fCalls; the last test uses them to provoke errors.
        fNotifier->SetDisplaySnippetAction(TActionFactory::CreateSnippetAction(&fOwner));
        fNotifier->SetDisplayCategoryAction(TActionFactory::CreateCategoryAction(&fOwner));
    }
    void TearDown() override { TExceptionHandler::SetHandler({}); }

    // Declared first and therefore destroyed last, so the actions it owns are still there when the
    // fixture lets go of the notifier.
    QObject fOwner;
    std::shared_ptr<TNotifier> fNotifier = TNotifier::Create();
    QStringList fCalls;
    QStringList fTrapped;
};

TEST_F(NotifierTest, EachRequestReachesItsActionWithItsArguments)
{
    struct Case
    {
        // Takes the interface, so each request is made as a client holding an INotifier would make
        // it.
        std::function<void(INotifier&)> request;
        QString expected;
    };
    const Case cases[] = {
        {[](INotifier& n) { n.UpdateDbase(); }, "UpdateDbase"},
        {[](INotifier& n) { n.ConfigCompilers(); }, "ConfigCompilers"},
        {[](INotifier& n) { n.ShowViewItem(TViewFactory::CreateStartPageView(), true); },
         "ShowViewItem " + TViewFactory::CreateStartPageView()->GetDescription() + " 1"},
        {[](INotifier& n) { n.ChangeOverviewStyle(2); }, "Style2"},
        {[](INotifier& n) { n.ChangeOverviewStyle(0); }, "Style0"},
        {[](INotifier& n) { n.ChangeDetailPane(3); }, "ChangeDetailPane 3"},
        {[](INotifier& n) { n.EditSnippet("Fäß"); }, "EditSnippet Fäß"},
        {[](INotifier& n) { n.Donate(); }, "Donate"},
        {[](INotifier& n) { n.NewSnippet(); }, "NewSnippet"},
        {[](INotifier& n) { n.ShowNews(); }, "ShowNews"},
        {[](INotifier& n) { n.CheckForUpdates(); }, "CheckForUpdates"},
        {[](INotifier& n) { n.ShowAboutBox(); }, "ShowAboutBox"},
        {[](INotifier& n) { n.ShowPrefsPage("TDisplayPrefsFrame"); },
         "ShowPrefsPage TDisplayPrefsFrame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Emptied for each case, so the comparison also catches a request that triggers a second
        // action.
        fCalls.clear();
        c.request(*fNotifier);
        EXPECT_EQ(fCalls, QStringList{c.expected});
    }
    EXPECT_TRUE(fTrapped.isEmpty());
}

TEST_F(NotifierTest, RequestsWithoutAnInstalledActionDoNothing)
{
    // A fresh notifier without actions; the fixture's own one has them all installed.
    auto bare = TNotifier::Create();
    bare->UpdateDbase();
    bare->DisplaySnippet("A", false, false);
    bare->DisplayCategory("c", true);
    bare->ShowViewItem(TViewFactory::CreateNulView(), false);
    bare->ChangeDetailPane(1);
    bare->EditSnippet("A");
    bare->ShowPrefsPage("X");
    bare->Donate();
    EXPECT_TRUE(fTrapped.isEmpty());
    // A style out of the installed range is a fault of the caller, and the caller hears of it.
    EXPECT_THROW(bare->ChangeOverviewStyle(0), EAssertionFailed);
    // Three styles are installed, so 0 to 2 are valid; 3 is the first past the end and -1 the last
    // before the start. These throw at the caller instead of landing in fTrapped.
    EXPECT_THROW(fNotifier->ChangeOverviewStyle(3), EAssertionFailed);
    EXPECT_THROW(fNotifier->ChangeOverviewStyle(-1), EAssertionFailed);
    EXPECT_TRUE(fCalls.isEmpty());
}

// The class is checked when the action is installed, so a mismatch surfaces there and not at the
// first request.
TEST_F(NotifierTest, ActionsOfTheWrongClassAreRefused)
{
    QAction plain;
    EXPECT_THROW(fNotifier->SetDisplaySnippetAction(&plain), EAssertionFailed);
    EXPECT_THROW(fNotifier->SetDisplayCategoryAction(&plain), EAssertionFailed);
    EXPECT_THROW(fNotifier->SetDetailPaneChangeAction(&plain), EAssertionFailed);
    EXPECT_THROW(fNotifier->SetEditSnippetAction(&plain), EAssertionFailed);
    EXPECT_THROW(fNotifier->SetShowPrefsPageAction(&plain), EAssertionFailed);
}

TEST_F(NotifierTest, AnActionThatRaisesEndsInTheHandlerAndTheCallerGoesOn)
{
    auto* failing = new QAction(&fOwner);
    QObject::connect(failing, &QAction::triggered, [] { throw EPelorin("cannot do that"); });
    // Replaces the recording About action from SetUp, which is why "ShowAboutBox" does not turn up
    // in fCalls.
    fNotifier->SetAboutBoxAction(failing);
    fNotifier->ShowAboutBox();
    // Reached only if ShowAboutBox returned normally, so this entry proves that the exception did
    // not get through to the caller.
    fCalls << "went on";
    // A trapped error is recorded as its class name, a colon and its message.
    EXPECT_EQ(fTrapped, QStringList{"EPelorin: cannot do that"});
    EXPECT_EQ(fCalls, QStringList{"went on"});

    // A snippet or category that the database does not hold is reported the same way.
    fTrapped.clear();
    fNotifier->DisplaySnippet("NoSuchSnippet", true, false);
    fNotifier->DisplayCategory("nosuchcat", false);
    // Looked up by object name among the children of fOwner, as SetUp keeps no pointers to these
    // actions.
    auto* snippetAction = fOwner.findChild<TSnippetAction*>("actSnippet");
    auto* categoryAction = fOwner.findChild<TCategoryAction*>("actCategory");
    ASSERT_TRUE(snippetAction && categoryAction);
    // The arguments were stored on the action before it ran, so they can still be read after it
    // failed.
    EXPECT_EQ(snippetAction->SnippetName(), "NoSuchSnippet");
    EXPECT_TRUE(snippetAction->UserDefined());
    EXPECT_FALSE(snippetAction->NewTab());
    EXPECT_EQ(categoryAction->CatID(), "nosuchcat");
    // Reuses the same action with the flag reversed, showing that the value follows each request;
    // it fails too and accounts for the third trapped entry.
    fNotifier->DisplayCategory("cat", true);
    EXPECT_TRUE(categoryAction->NewTab());
    // An empty name has a message of its own, "not provided" instead of "not valid".
    fNotifier->DisplaySnippet("", false, false);
    // One entry for each of the four failing requests, in the order they were made.
    EXPECT_EQ(fTrapped,
              (QStringList{"EAssertionFailed: TSnippetAction.Execute: SnippetName not valid",
                           "EAssertionFailed: TCategoryAction.Execute: CatID not valid",
                           "EAssertionFailed: TCategoryAction.Execute: CatID not valid",
                           "EAssertionFailed: TSnippetAction.Execute: SnippetName not provided"}));
    // Still just the earlier entry: none of the four failures triggered a recording action.
    EXPECT_EQ(fCalls, QStringList{"went on"});
}
} // namespace
