// The base browser frame on the real engine: where links go, what a Shift-click does, how script
// errors are reported, which keys leave the page and the style sheet every page gets.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UController.h"
#include "Browser.UIOMgr.h"
#include "FrBrowserBase.h"
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UHelpMgr.h"
#include "UProtocols.h"

#include "WebTestApp.h"
#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
// Both kinds of request go into one list, so a test can check the count and the kind together. The
// contents page is recorded as "#contents" to tell it from a keyword.
class TRecordingHelp : public IHelpMgr
{
public:
    void ShowHelp(const QString& keyword) override { Shown << keyword; }
    void ShowContents() override { Shown << QStringLiteral("#contents"); }
    QStringList Shown;
};

// Stands in for the desktop for the schemes a page must never hand to it.
class TDesktopRecorder : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by slot name, so Open must remain a slot taking a QUrl and the class
    // needs Q_OBJECT.
    explicit TDesktopRecorder(const QStringList& schemes) : fSchemes(schemes)
    {
        for (const QString& s : fSchemes)
            QDesktopServices::setUrlHandler(s, this, "Open");
    }
    ~TDesktopRecorder() override
    {
        // URL handlers are registered for the whole process, so the same schemes are released here
        // and later tests meet the normal handling again.
        for (const QString& s : fSchemes)
            QDesktopServices::unsetUrlHandler(s);
    }
    QList<QUrl> Opened;

public Q_SLOTS:
    void Open(const QUrl& url) { Opened << url; }

private:
    QStringList fSchemes;
};

// Shows a browser frame in a window and catches what would leave the program: opened URLs,
// reported exceptions and help requests. The member order matters: frame needs window, and wb and
// io are fetched from frame in their initialisers. The window is the frame's parent and deletes
// it.
struct TFrameTest : ::testing::Test
{
    QWidget window;
    TBrowserBaseFrame* frame = new TBrowserBaseFrame(&window);
    TWebBrowser* wb = frame->Browser();
    TWBIOMgr* io = frame->WBController()->IOMgr();
    QList<QUrl> opened;
    QStringList errors; // "<class>: <message>" of everything handed to the program's handler
    std::shared_ptr<TRecordingHelp> help = std::make_shared<TRecordingHelp>();
    TBrowseProtocol::TURLOpener previousOpener;

    TFrameTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(frame);
        window.resize(500, 400);
        window.show();
        // Records the URL and returns true in place of opening anything. The opener is
        // process-wide, so the one it replaces is kept for the destructor.
        previousOpener = TBrowseProtocol::SetURLOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        // The exception arrives as a pointer and has to be rethrown to learn its type. EAssignable
        // is caught first to record its class name, which tests use to tell EProtocol from EBug.
        TExceptionHandler::SetHandler([this](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const EAssignable& ex) {
                errors << QString::fromLatin1(ex.ClassName()) + QStringLiteral(": ") + ex.Message();
            } catch (const std::exception& ex) {
                errors << QString::fromUtf8(ex.what());
            }
        });
        // The fixture shares ownership of the recorder, so tests can read and clear Shown while
        // the program holds it.
        RegisterHelpMgr(help);
    }

    ~TFrameTest() override
    {
        // Both callbacks capture this fixture, so they are taken out before its lists are
        // destroyed.
        TBrowseProtocol::SetURLOpener(previousOpener);
        TExceptionHandler::SetHandler({});
    }

    // The body is wrapped in a function, so a value comes back just when the body has a return
    // statement. "test" is the operation name passed along with the call.
    QVariant Eval(const QString& body)
    {
        return TWBControlHelper::CallFunction(wb, QStringLiteral("test"),
                                              QStringLiteral("function () { %1 }").arg(body));
    }
};
} // namespace

// Clicks one link per case in a fresh page and checks both the expected outcome and the absence of
// the others.
TEST_F(TFrameTest, LinksGoToTheProtocolHandlersOrAreNotFollowed)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file can stay empty: it has to exist, so that its link differs from the missing file and
    // the folder.
    file.close();
    const QString fileURL = QUrl::fromLocalFile(file.fileName()).toString();
    const QString missingURL =
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.txt"))).toString();
    const QString folderURL = QUrl::fromLocalFile(dir.path()).toString();
    const QString resURL =
        MakeResourceURL(TModuleHandle::Program(), QStringLiteral("info-basic-tplt.html"));

    enum TOutcome
    {
        Opened, // handed to the desktop
        Help,   // shown by the help manager
        Error,  // an error box, the page stays
        Loaded, // the browser shows it
        Nothing // not followed at all
    };
    // In the second row %23 is an encoded "#", since a bare one would start a URL fragment. That
    // topic asks for the help contents, hence "#contents". For the Error rows Expect is a part of
    // the message; for the other rows with a text it is the whole value.
    const struct
    {
        QString URL;
        TOutcome Outcome;
        QString Expect;
    } cases[] = {
        {QStringLiteral("help:QuickStart"), Help, QStringLiteral("QuickStart")},
        {QStringLiteral("help:%23"), Help, QStringLiteral("#contents")},
        {QStringLiteral("http://example.com/a"), Opened, QStringLiteral("http://example.com/a")},
        {QStringLiteral("https://example.com/b"), Opened, QStringLiteral("https://example.com/b")},
        {fileURL, Opened, fileURL},
        {missingURL, Error, QStringLiteral("does not exist")},
        {folderURL, Error, QStringLiteral("is a directory. File expected")},
        {resURL, Loaded, resURL},
        {QStringLiteral("about:blank"), Loaded, QStringLiteral("about:blank")},
        {QStringLiteral("ftp://example.com/c"), Nothing, {}},
        {QStringLiteral("pelorin-unknown:thing"), Nothing, {}},
    };
    // Covers the two schemes of the Nothing rows, so a hand-over by the engine is caught here and
    // starts no desktop program.
    TDesktopRecorder desktop({QStringLiteral("ftp"), QStringLiteral("pelorin-unknown")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.URL.toStdString());
        // The records belong to the fixture and outlive a case. They are emptied so that a size of
        // 1 below means this case's click.
        opened.clear();
        errors.clear();
        help->Shown.clear();
        // The address is escaped because it stands inside a quoted attribute.
        io->LoadFromString(
            QStringLiteral("<html><body><a id=\"l\" href=\"%1\">link</a></body></html>")
                .arg(c.URL.toHtmlEscaped()));
        // Taken after the load and before the click, as the address that must still stand when the
        // link is not loaded.
        const QUrl page = wb->url();
        Eval(QStringLiteral("document.getElementById('l').click();"));
        switch (c.Outcome) {
        case Opened:
            // The click's effect arrives through the event loop, which qWaitFor keeps running. A
            // failed ASSERT ends the whole test, so the remaining cases are skipped.
            ASSERT_TRUE(QTest::qWaitFor([&] { return (opened.size()) == (1); }, 5000));
            EXPECT_EQ(opened.first().toString(), c.Expect);
            break;
        case Help:
            ASSERT_TRUE(QTest::qWaitFor([&] { return (help->Shown.size()) == (1); }, 5000));
            EXPECT_EQ(help->Shown.first(), c.Expect);
            break;
        case Error:
            ASSERT_TRUE(QTest::qWaitFor([&] { return (errors.size()) == (1); }, 5000));
            // The class name in front comes from the fixture's handler, and the text after it
            // tells a missing file from a folder.
            EXPECT_TRUE(errors.first().startsWith(QStringLiteral("EProtocol: ")))
                << errors.first().toStdString();
            EXPECT_TRUE(errors.first().contains(c.Expect)) << errors.first().toStdString();
            break;
        case Loaded:
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return (wb->url().toString()) == (c.Expect); }, 5000));
            break;
        case Nothing:
            // There is no event to wait for when nothing should happen, so this gives a wrong
            // reaction time to show up before the checks below.
            QTest::qWait(300);
            break;
        }
        // A link handled elsewhere must leave both the address and the loaded state of the page
        // alone.
        if (c.Outcome != Loaded) {
            EXPECT_EQ(wb->url(), page) << "the page stays";
            EXPECT_TRUE(wb->DocLoaded());
        }
        if (c.Outcome != Opened) {
            EXPECT_TRUE(opened.isEmpty());
        }
        // This list is not emptied between cases, so one stray hand-over also fails the cases
        // after it.
        EXPECT_TRUE(desktop.Opened.isEmpty()) << "handed to the desktop by the engine";
        if (c.Outcome != Error) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        }
    }
}

// Uses a real mouse click with Shift held, because a click() made by script would carry no
// modifier.
TEST_F(TFrameTest, AShiftClickOpensTheLinkOnTheDesktopAndThePageStays)
{
    io->LoadFromString(QStringLiteral("<html><body style=\"margin: 20px\">"
                                      "<a id=\"ext\" class=\"external-link\" "
                                      "href=\"https://example.com/shift\">external</a>"
                                      "</body></html>"));
    const QUrl page = wb->url();
    // The web view passes input to an inner widget, its focus proxy, so mouse events have to be
    // sent there.
    QWidget* target = wb->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, Qt::ShiftModifier,
                      ElementCentre(wb, QStringLiteral("ext")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (opened.size()) == (1); }, 5000))
        << errors.join(u'\n').toStdString();
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://example.com/shift")));
    // The link has been opened once by now. The pause leaves time for a second opening or a
    // navigation by the engine.
    QTest::qWait(200);
    EXPECT_EQ(opened.size(), 1) << "the engine did not follow the link as well";
    EXPECT_EQ(wb->url(), page);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(TFrameTest, AScriptErrorIsReportedWithItsDocumentAndLine)
{
    io->LoadFromString(QStringLiteral("<html><body>\n"
                                      "<script>console.log('info'); console.warn('warn');\n"
                                      "console.error('only a message');\n"
                                      "noSuchFunction();\n"
                                      "</script></body></html>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (errors.size()) == (1); }, 5000));
    const QString msg = errors.first();
    // The page has a generated name, so the message is checked in two parts around it: up to
    // "~page-" and from ".html" on.
    EXPECT_TRUE(msg.startsWith(QStringLiteral(
        "EBug: An unexpected error occurred loading a document or running a script in the browser "
        "control hosted by frame TBrowserBaseFrame:\n\nDocument: ~page-")))
        << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral(".html, line 4\nError: \"Uncaught ReferenceError: "
                                            "noSuchFunction is not defined\"")))
        << msg.toStdString();
    QTest::qWait(200);
    EXPECT_EQ(errors.size(), 1) << "console messages are no errors";
}

// Follows keys through three routes: shortcuts that run window actions, a combination left to the
// page, and Return on a focused link.
TEST_F(TFrameTest, ShortcutKeysLeaveThePageAndEnterFollowsTheFocusedLink)
{
    auto* find = new QAction(&window);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    auto* copy = new QAction(&window);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    auto* back = new QAction(&window);
    back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    // The actions have to be added to a widget of the window, or their shortcuts would not fire.
    window.addActions({find, copy, back});
    QSignalSpy finds(find, &QAction::triggered), copies(copy, &QAction::triggered),
        backs(back, &QAction::triggered);
    QList<THTMLEventInfo> keys;
    // Keeps the keydown events the page reports, which later show that a key reached the page.
    frame->SetOnHTMLEvent([&](QObject*, THTMLEventInfo& info) {
        if (info.Name() == QLatin1String("keydown"))
            keys << info;
    });

    // The click handler leaves its mark in the title and returns false, so the "#" address is not
    // followed and the title alone tells that the link was activated.
    io->LoadFromString(
        QStringLiteral("<html><body><a id=\"go\" href=\"#\" "
                       "onclick=\"document.title = 'followed'; return false;\">go</a>"
                       "</body></html>"));
    // Qt matches window shortcuts against the active window, so activation comes before the keys.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    frame->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->IsBrowserActive(); }, 5000));
    // Read after the browser has become active, as the widget that holds the focus then is the one
    // that receives typed keys.
    QWidget* target = QApplication::focusWidget();

    QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
    // Checked without waiting, so the shortcuts must run while the key events are being delivered.
    EXPECT_EQ(finds.size(), 1);
    EXPECT_EQ(copies.size(), 1) << "the window's Copy, not the page's";
    EXPECT_EQ(backs.size(), 1);

    // A key that is not passed out stays with the page.
    QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    // Looks for the letter with both modifiers, ignoring case, so "f" and "F" both count.
    const auto ctrlAltF = [&] {
        for (const THTMLEventInfo& k : keys)
            if (k.CtrlKey() && k.AltKey() &&
                k.Args().value(QStringLiteral("key"))
                        .toString()
                        .compare(QStringLiteral("f"), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(ctrlAltF, 5000)) << "the page saw Ctrl+Alt+F";
    // Still 1: Ctrl+Alt+F must not be taken for the Ctrl+F of the find action.
    EXPECT_EQ(finds.size(), 1);

    Eval(QStringLiteral("document.getElementById('go').focus();"));
    QTest::keyClick(target, Qt::Key_Return);
    // The page handles the key in its own time, so the title is asked for repeatedly until the
    // mark appears.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (Eval(QStringLiteral("return document.title;")).toString()) ==
                   (QStringLiteral("followed"));
        },
        5000));
}

// Uses a dialog with its own frame, because closing on Escape is behaviour of QDialog that the
// fixture's plain window lacks.
TEST_F(TFrameTest, EscapeInAPageReachesTheDialog)
{
    QDialog dlg;
    auto* dlgFrame = new TBrowserBaseFrame(&dlg);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(dlgFrame);
    dlg.resize(300, 200);
    dlg.show();
    dlgFrame->WBController()->IOMgr()->LoadFromString(
        QStringLiteral("<html><body><p>text</p></body></html>"));
    // The fixture's window is on the screen too, so the dialog has to be made active before its
    // page can take the key.
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlgFrame->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlgFrame->IsBrowserActive(); }, 5000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// The page mixes three sources of style: the frame's own rules, the p rule added by the handler
// and the page's own style element.
TEST_F(TFrameTest, EveryPageGetsTheFramesStyleSheet)
{
    // Set before the page is loaded, so the rule can be part of the sheet that page gets.
    frame->SetOnBuildCSS([](QObject*, TCSSBuilder& css) {
        css.AddSelector(QStringLiteral("p"))->AddProperty(TCSS::ColorProp(0x00FF00));
    });
    io->LoadFromString(QStringLiteral("<html><head><style>a.mine { color: red; }</style></head>"
                                      "<body><a id=\"s\" class=\"snippet-link\" href=\"#\">s</a>"
                                      "<a id=\"m\" class=\"mine snippet-link\" href=\"#\">m</a>"
                                      "<p id=\"p\">p</p></body></html>"));
    // Reads the computed colour, which the engine writes as rgb(r, g, b) however the rule spelled
    // it. That is why "red" is expected as rgb(255, 0, 0).
    const auto colour = [this](const char* id) {
        return Eval(QStringLiteral("return getComputedStyle(document.getElementById('%1')).color;")
                        .arg(QLatin1String(id)))
            .toString();
    };
    // The test adds no rule for snippet links, so this colour and the italic below come from the
    // frame's own sheet. The link "m" has that class as well as the page's own.
    EXPECT_EQ(colour("s"), QStringLiteral("rgb(0, 0, 128)"));
    EXPECT_EQ(colour("p"), QStringLiteral("rgb(0, 255, 0)"));
    EXPECT_EQ(colour("m"), QStringLiteral("rgb(255, 0, 0)")) << "the page's own rules win";
    EXPECT_EQ(
        Eval(QStringLiteral("return getComputedStyle(document.getElementById('s')).fontStyle;"))
            .toString(),
        QStringLiteral("italic"));
}

#include "TestBrowserFrame.moc"
