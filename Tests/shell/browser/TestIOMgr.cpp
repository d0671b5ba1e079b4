// The browser control with its I/O manager and DOM helpers, on the real engine: pages in, DOM
// reads, events out, and the waits that must never hang.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UIOMgr.h"
#include "UExceptions.h"
#include "UHTMLDOMHelper.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Several details here are test cases in themselves: "Head" and "External-Link" have capitals to
// try matching without case, "cmd" has two link classes to try their order, and "nested" lies in a
// span inside a div, both of class "option", to try the parent search. The 900 pixel block makes
// the page taller than the 400 pixel browser.
const QString kFixture = QStringLiteral(R"(<!DOCTYPE html>
<html><head><title>Fixture</title></head>
<body>
<h1 id="Head">Heading</h1>
<p id="para">Some <b id="bold">plain</b> text.</p>
<div class="option" id="optdiv"><span class="option" id="optspan"><a id="nested" class="command-link" href="#">Nested</a></span></div>
<p><a id="cmd" class="command-link help-link" href="#">c</a>
<a id="help" class="help-link" href="help:QuickStart">h</a>
<a id="ext" class="External-Link" href="https://example.com/">e</a>
<a id="snip" class="snippet-link" href="#"><img id="snipimg" src="editsnippet.gif"></a>
<a id="cat" class="category-link" href="#">k</a>
<a id="other" href="#">o</a></p>
<div id="hidden" style="display: none"><span id="inhidden">x</span></div>
<div id="tall" style="height: 900px">tall</div>
</body></html>)");

// Works on a bare browser control and its I/O manager, without the frame around them. The browser
// is held by a smart pointer so that a test can destroy it in the middle of a call.
struct TBrowserTest : ::testing::Test
{
    std::unique_ptr<TWebBrowser> wb = std::make_unique<TWebBrowser>();
    TWBIOMgr* io = new TWBIOMgr(wb.get());
    QList<THTMLEventInfo> events;

    TBrowserTest()
    {
        wb->resize(500, 400);
        wb->show();
        io->SetOnHTMLEvent([this](QObject*, THTMLEventInfo& info) { events.append(info); });
    }

    // The time-outs are static settings that outlast the fixture, and some tests shorten them to
    // 200 ms. They are put back here, so a test that fails early cannot affect the next.
    ~TBrowserTest() override
    {
        TWBControlHelper::SetScriptTimeout(10000);
        TWBControlHelper::SetLoadTimeout(30000);
    }

    QVariant Eval(const QString& body)
    {
        return TWBControlHelper::CallFunction(wb.get(), QStringLiteral("test"),
                                              QStringLiteral("function () { %1 }").arg(body));
    }

    // Fetched anew at each call, so a lookup after a load goes to the new document and not to a
    // handle of the old one.
    THTMLDoc Doc() { return THTMLDOMHelper::GetDocument(wb.get()); }
    THTMLElem ById(const QString& id) { return THTMLDOMHelper::GetElementById(Doc(), id); }
    // Asks the host script in the page for a description of the element and takes its id. With no
    // description, as for an element of a replaced document, the conversions end in an empty
    // string.
    QString IdOf(const THTMLElem& e)
    {
        return TWBControlHelper::CallHost(wb.get(), QStringLiteral("info"), {e.ToScript()})
            .toMap()
            .value(QStringLiteral("id"))
            .toString();
    }
    // Adds the comparison as 0 or 1, which counts the recorded events of the given type.
    int Clicks(const QString& type = QStringLiteral("click"))
    {
        int n = 0;
        for (const THTMLEventInfo& e : events)
            n += e.Name() == type;
        return n;
    }
};
} // namespace

TEST_F(TBrowserTest, PagesLoadFromStringsAndResourcesWithEveryCharacter)
{
    // Takes characters from different ranges: one within Latin-1, two Chinese ones, one that needs
    // a surrogate pair in UTF-16, and U+0100, the first beyond Latin-1. A conversion that narrows
    // the text would change some of them.
    const QString text = QStringLiteral("h\u00e9llo \u4e16\u754c \U0001F600 \u0100");
    io->LoadFromString(QStringLiteral("<html><body><p id=\"x\">%1</p></body></html>").arg(text));
    EXPECT_TRUE(io->HTMLDocumentExists());
    EXPECT_EQ(Eval(QStringLiteral("return document.getElementById('x').textContent;")).toString(),
              text);

    // A resource page; a generated page's relative addresses resolve to the resources.
    io->NavigateToResource(TModuleHandle::Program(), QStringLiteral("info-basic-tplt.html"));
    EXPECT_TRUE(io->HTMLDocumentExists());
    EXPECT_TRUE(wb->url().toString().endsWith(QStringLiteral("/info-basic-tplt.html")));
    io->LoadFromString(
        QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"detail.css\">"
                       "</head><body><img id=\"i\" src=\"help.png\"></body></html>"));
    // Images may finish after the page does, so this is polled. A natural width above 0 means the
    // picture was really found and decoded, and the count of 1 means that the linked sheet is the
    // only one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Eval(QStringLiteral("var i = document.getElementById('i');"
                                       " return document.styleSheets.length === 1 && i.complete &&"
                                       " i.naturalWidth > 0;"))
                .toBool();
        },
        5000));

    // A page bigger than the engine takes as a string loads whole.
    const QString big = QStringLiteral("word ").repeated(640 * 1024);
    // The text has 5 * 640 * 1024 = 3,276,800 characters, above the 2 MB that Qt WebEngine accepts
    // as string content. Comparing lengths shows that nothing was cut off.
    io->LoadFromString(QStringLiteral("<html><body><p id=\"x\">%1</p></body></html>").arg(big));
    EXPECT_EQ(
        Eval(QStringLiteral("return document.getElementById('x').textContent.length;")).toInt(),
        big.size());
}

// Every loaded document has its own ID, and events carry the ID of the document they come from.
// That is how messages of a replaced page can be told from those of the current one.
TEST_F(TBrowserTest, EventsComeFromTheDocumentShownOnly)
{
    io->LoadFromString(kFixture);
    Eval(QStringLiteral("document.getElementById('para').click();"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (Clicks()) == (1); }, 5000));
    EXPECT_EQ(IdOf(events.first().Source()), QStringLiteral("para"));
    EXPECT_TRUE(
        events.first().IsEvent(THTMLEventIntf::DocumentEvents, THTMLEventInfo::DISPID_CLICK));
    // The element's id is "para", so the comparison must ignore case.
    EXPECT_TRUE(events.first().ElemHasId(QStringLiteral("PARA")));
    // Kept across the next load on purpose, to check that an old handle turns nil and finds
    // nothing in the new page.
    const THTMLElem oldElem = ById(QStringLiteral("para"));
    const QString oldDoc = wb->DocId();

    io->LoadFromString(QStringLiteral("<html><body><p id=\"second\">2</p></body></html>"));
    EXPECT_NE(wb->DocId(), oldDoc);
    EXPECT_TRUE(oldElem.IsNil()) << "a handle of a replaced document is no element";
    EXPECT_TRUE(IdOf(oldElem).isEmpty());

    // A late message of the first document is dropped; the second's arrive.
    events.clear();
    // Sends a forged click with the old document's ID over the current channel, then makes a real
    // one. The inner arg adds quotes, so that the ID becomes a string literal in the script.
    Eval(QStringLiteral("__pelorinHost.whenChannel(function (ch) {"
                        " ch.objects.pelorinHost.Event({doc: %1, type: 'click', target: null}); });"
                        "document.getElementById('second').click();")
             .arg(QStringLiteral("\"%1\"").arg(oldDoc)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (Clicks()) == (1); }, 5000));
    // A dropped message leaves no trace, so the count is checked again after a pause in case the
    // stale click arrives second.
    QTest::qWait(100);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(IdOf(events.first().Source()), QStringLiteral("second"));
}

TEST_F(TBrowserTest, DOMHelpersAnswerAsThePageStands)
{
    io->LoadFromString(kFixture);
    const THTMLDoc doc = Doc();
    ASSERT_FALSE(doc.IsNil());
    EXPECT_EQ(THTMLDOMHelper::GetDocTitle(doc), QStringLiteral("Fixture"));
    // Finds "Head" although asked for "head", and does not confuse the id with the page's head
    // element.
    EXPECT_EQ(IdOf(THTMLDOMHelper::GetElementById(doc, QStringLiteral("head"))),
              QStringLiteral("Head"));
    EXPECT_TRUE(THTMLDOMHelper::GetElementById(doc, QStringLiteral("none")).IsNil());
    EXPECT_EQ(THTMLDOMHelper::GetTagName(THTMLDOMHelper::GetBodyElem(doc)), QStringLiteral("BODY"));

    // Anchor kinds, in the order the classes are tested.
    const struct
    {
        const char* Id;
        TAnchorKind Kind;
    } kinds[] = {{"cmd", TAnchorKind::akCommand},  {"help", TAnchorKind::akHelp},
                 {"ext", TAnchorKind::akExternal}, {"snip", TAnchorKind::akSnippet},
                 {"cat", TAnchorKind::akCategory}, {"other", TAnchorKind::akUnknown},
                 {"para", TAnchorKind::akError}};
    // "cmd" is also a help link, and the command class wins. An anchor without a known class is
    // akUnknown, while an element that is no anchor, or a nil one, is akError.
    for (const auto& k : kinds)
        EXPECT_EQ(TAnchors::AnchorKind(ById(QLatin1String(k.Id))), k.Kind) << k.Id;
    EXPECT_EQ(TAnchors::AnchorKind(THTMLElem()), TAnchorKind::akError);

    // The enclosing anchor of an image is its link; plain text has none.
    EXPECT_EQ(IdOf(TAnchors::FindEnclosingAnchor(ById(QStringLiteral("snipimg")))),
              QStringLiteral("snip"));
    // An anchor counts as its own enclosing anchor, so callers can pass the link itself or
    // something inside it.
    EXPECT_EQ(IdOf(TAnchors::FindEnclosingAnchor(ById(QStringLiteral("snip")))),
              QStringLiteral("snip"));
    EXPECT_TRUE(TAnchors::FindEnclosingAnchor(ById(QStringLiteral("bold"))).IsNil());
    const THTMLElemList anchors = TAnchors::GetAllAnchors(doc);
    QStringList ids;
    for (const THTMLElem& a : anchors)
        ids << IdOf(a);
    // The list follows the order of the document, not the kind of link.
    EXPECT_EQ(ids.join(u','), QStringLiteral("nested,cmd,help,ext,snip,cat,other"));
    EXPECT_EQ(TAnchors::GetURL(ById(QStringLiteral("help"))), QStringLiteral("help:QuickStart"));
    EXPECT_EQ(TAnchors::GetInnerText(ById(QStringLiteral("nested"))), QStringLiteral("Nested"));
    EXPECT_TRUE(TAnchors::GetURL(ById(QStringLiteral("para"))).isEmpty());

    // Visibility follows the parents.
    EXPECT_TRUE(THTMLDOMHelper::ElemIsVisible(ById(QStringLiteral("bold"))));
    EXPECT_FALSE(THTMLDOMHelper::ElemIsVisible(ById(QStringLiteral("hidden"))));
    EXPECT_FALSE(THTMLDOMHelper::ElemIsVisible(ById(QStringLiteral("inhidden"))));
    EXPECT_FALSE(THTMLDOMHelper::ElemIsVisible(THTMLElem()));

    // Only the immediate parent counts.
    const THTMLElem nested = ById(QStringLiteral("nested"));
    // The div does have the class "option", but it is the grandparent of the link. The parent is
    // the span, so the search for a div gives nil.
    EXPECT_TRUE(THTMLDOMHelper::ParentElem(nested, QStringLiteral("div"), QStringLiteral("option"))
                    .IsNil());
    // Both the tag and the class are matched without regard to case.
    EXPECT_EQ(
        IdOf(THTMLDOMHelper::ParentElem(nested, QStringLiteral("SPAN"), QStringLiteral("Option"))),
        QStringLiteral("optspan"));
    // An empty tag name accepts whatever parent there is.
    EXPECT_EQ(IdOf(THTMLDOMHelper::ParentElem(nested, QString())), QStringLiteral("optspan"));
    EXPECT_TRUE(
        THTMLDOMHelper::ParentElem(nested, QStringLiteral("span"), QStringLiteral("x")).IsNil());

    // Images, their addresses as the page resolves them, and their sizes.
    const THTMLElemList imgs = TImageTags::GetAllImageTags(ById(QStringLiteral("snip")));
    ASSERT_EQ(imgs.size(), 1);
    // The page gives a relative address; the leading slash shows that the resolved one is
    // returned.
    EXPECT_TRUE(TImageTags::GetSrc(imgs.first()).endsWith(QStringLiteral("/editsnippet.gif")));
    // The two numbers are the height and then the width: 20, 30 reads back as 30x20 in the
    // width-by-height text below.
    TImageTags::SetSrc(imgs.first(), QStringLiteral("help.png"), 20, 30);
    EXPECT_EQ(Eval(QStringLiteral("var i = document.getElementById('snipimg');"
                                  " return i.width + 'x' + i.height;"))
                  .toString(),
              QStringLiteral("30x20"));
    EXPECT_TRUE(TImageTags::GetAllImageTags(THTMLElem()).isEmpty());

    // The 900 pixel block alone sets this lower bound, and the other content may add to it. A nil
    // element gives 0.
    EXPECT_GE(THTMLDOMHelper::GetScrollHeight(THTMLDOMHelper::GetBodyElem(doc)), 900);
    EXPECT_EQ(THTMLDOMHelper::GetScrollHeight(THTMLElem()), 0);

    THTMLDOMHelper::SetInnerHTML(ById(QStringLiteral("para")), QStringLiteral("<i>new</i>"));
    THTMLDOMHelper::SetTitle(ById(QStringLiteral("para")), QStringLiteral("tip"));
    EXPECT_EQ(Eval(QStringLiteral("var p = document.getElementById('para');"
                                  " return p.innerHTML + '|' + p.title;"))
                  .toString(),
              QStringLiteral("<i>new</i>|tip"));
    // Replaces the content of the body, so the old paragraph can no longer be found.
    io->ReplaceExistingBodyHTML(QStringLiteral("<p id=\"only\">only</p>"));
    EXPECT_FALSE(ById(QStringLiteral("only")).IsNil());
    EXPECT_TRUE(ById(QStringLiteral("para")).IsNil());
}

// Commands run by the engine take effect later, so each step waits for its result before the next
// one builds on it.
TEST_F(TBrowserTest, SelectionSelectAllAndCopyGoThroughTheEngine)
{
    io->LoadFromString(kFixture);
    const THTMLDoc doc = Doc();
    EXPECT_TRUE(THTMLDOMHelper::GetTextSelection(doc).isEmpty());
    Eval(QStringLiteral("var r = document.createRange();"
                        " r.selectNodeContents(document.getElementById('bold'));"
                        " var s = window.getSelection(); s.removeAllRanges(); s.addRange(r);"));
    EXPECT_EQ(THTMLDOMHelper::GetTextSelection(doc), QStringLiteral("plain"));

    // Emptied first, so that "Heading" can get there only through the copy below.
    QGuiApplication::clipboard()->clear();
    TWBControlHelper::ExecCommand(wb.get(), TWBControlHelper::cmdSelectAll);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return THTMLDOMHelper::GetTextSelection(doc).contains(QStringLiteral("Heading")); },
        5000));
    // The engine may enable Copy some time after the selection appears, so this is waited for
    // separately.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return TWBControlHelper::IsCommandEnabled(wb.get(), TWBControlHelper::cmdCopy); },
        5000));
    TWBControlHelper::ExecCommand(wb.get(), TWBControlHelper::cmdCopy);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::clipboard()->text().contains(QStringLiteral("Heading")); },
        5000));
    TWBControlHelper::ExecCommand(wb.get(), TWBControlHelper::cmdClearSelection);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return THTMLDOMHelper::GetTextSelection(doc).isEmpty(); }, 5000));
}

// Each script keeps the page busy for longer than the wait allowed, and the call must come back
// with an EBug that names the operation.
TEST_F(TBrowserTest, WaitsEndWithAnErrorInsteadOfHanging)
{
    io->LoadFromString(kFixture);
    // The limit is 200 ms against a loop of 1500 ms, so the page is still busy for about 1300 ms
    // after the call has given up.
    TWBControlHelper::SetScriptTimeout(200);
    try {
        TWBControlHelper::CallFunction(
            wb.get(), QStringLiteral("TSlow.Op"),
            QStringLiteral("function () { var t = Date.now(); while (Date.now() - t < 1500) {} }"));
        FAIL() << "no time-out";
    } catch (const EBug& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("TSlow.Op: the page did not answer")))
            << e.Message().toStdString();
    }
    // A script that throws says why, under the operation's name.
    TWBControlHelper::SetScriptTimeout(10000);
    // The longer limit set above lets this call outlast the rest of the slow script, so the error
    // reported is the thrown one and not another time-out.
    try {
        TWBControlHelper::CallFunction(wb.get(), QStringLiteral("TBad.Op"),
                                       QStringLiteral("function () { throw new Error('boom'); }"));
        FAIL() << "no error";
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TBad.Op: boom"));
    }

    // A page whose loading never ends within the limit.
    TWBControlHelper::SetLoadTimeout(200);
    // The script runs while the page is being parsed and holds up the end of loading for 1500 ms,
    // well past the 200 ms limit.
    EXPECT_THROW(io->LoadFromString(QStringLiteral(
                     "<html><body><script>var t = Date.now(); while (Date.now() - t < 1500) {}"
                     "</script></body></html>")),
                 EBug);
    TWBControlHelper::SetLoadTimeout(30000);
    // A load that timed out must not spoil the next one, given the normal limit again.
    io->LoadFromString(kFixture);
    EXPECT_FALSE(ById(QStringLiteral("para")).IsNil());

    // The browser goes away while a call waits for it.
    QTimer::singleShot(50, [this] { wb.reset(); });
    EXPECT_THROW(
        TWBControlHelper::CallFunction(
            wb.get(), QStringLiteral("TGone.Op"),
            QStringLiteral("function () { var t = Date.now(); while (Date.now() - t < 1000) {} }")),
        EBug);
    EXPECT_EQ(wb, nullptr);
}

TEST_F(TBrowserTest, ADeadRenderProcessIsReportedAndTheNextLoadWorks)
{
    io->LoadFromString(kFixture);
    const qint64 pid = wb->page()->renderProcessPid();
    // Has to hold before the kill: a process ID of 0 would send the signal to the whole process
    // group, this test included.
    ASSERT_GT(pid, 0);
    // Created before the process is killed, so the signal cannot be missed.
    QSignalSpy died(wb.get(), &TWebBrowser::RenderProcessDied);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(died.wait(10000));
    // Loads into the same control with nothing reset in between, so the load itself has to bring
    // the page back to life.
    io->LoadFromString(QStringLiteral("<html><body><p id=\"back\">back</p></body></html>"));
    EXPECT_FALSE(ById(QStringLiteral("back")).IsNil());
}

TEST_F(TBrowserTest, ForeignPagesReachNothing)
{
    // The blank page is no document of ours: the host script does not run there, so there is no
    // DOM access and no channel.
    io->NavigateToURL(QUrl(QStringLiteral("about:blank")));
    EXPECT_FALSE(io->HTMLDocumentExists());
    EXPECT_EQ(wb->page()->webChannel(), nullptr);
    io->LoadFromString(kFixture);
    // The channel is tied to the page shown, so it must return when one of our own documents is
    // loaded again.
    EXPECT_NE(wb->page()->webChannel(), nullptr);
}

// The events are sent straight to the inner widget that takes the view's input. The data is the
// URL of a local file, which a browser would normally open when it is dropped.
TEST_F(TBrowserTest, NothingIsDroppedOnAPage)
{
    io->LoadFromString(kFixture);
    const QUrl page = wb->url();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(wb->focusProxy(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    // Sent although the drag was refused, so the refusal of the drop is tested by itself.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(wb->focusProxy(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    // A navigation would start later than the drop event, so the address is compared after a
    // pause.
    QTest::qWait(200);
    EXPECT_EQ(wb->url(), page);
}
