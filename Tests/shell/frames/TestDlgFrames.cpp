// The dialog and preview browser frames on the real engine: how their pages look and behave, and
// what they load.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UController.h"
#include "Browser.UUIMgr.h"
#include "FrFixedHTMLDlg.h"
#include "FrHTMLDlg.h"
#include "FrHTMLPreview.h"
#include "FrHTMLTpltDlg.h"
#include "UEncodings.h"
#include "UExceptions.h"
#include "UHTMLTemplate.h"
#include "UMenus.h"
#include "UPlatformErrors.h"

#include <QClipboard>
#include <QDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{
// A small dialog holding one frame of the given class, shown.
template <class TFrame> struct TFrameDlg
{
    QDialog dlg;
    // The dialog is the frame's parent and deletes it, so nothing here frees the frame. dlg has to
    // stay declared first because this initialiser takes its address.
    TFrame* frame = new TFrame(&dlg);
    QStringList events; // the types of the page's DOM events

    // The handler keeps a pointer to this object, so the object must stay where it was built; the
    // QDialog member already rules out copying. Connecting it here, before a test loads a page,
    // means that no event of the page is missed.
    TFrameDlg()
    {
        frame->SetOnHTMLEvent([this](QObject*, THTMLEventInfo& info) { events << info.Name(); });
        dlg.setObjectName(QStringLiteral("dlgTest"));
        auto* layout = new QVBoxLayout(&dlg);
        layout->addWidget(frame);
        dlg.resize(400, 300);
        dlg.show();
    }

    TWebBrowser* WB() const { return frame->Browser(); }
    TWBIOMgr* IO() const { return frame->WBController()->IOMgr(); }
    // The doctype keeps the page in standards mode, where font sizes and margins follow the modern
    // rules. Body is put in by a single arg call, so percent signs inside it are left alone.
    void Load(const QString& body)
    {
        IO()->LoadFromString(
            QStringLiteral("<!DOCTYPE html><html><body>%1</body></html>").arg(body));
    }
    // Body becomes the inside of a function, so a value comes back only through an explicit return
    // statement. Script run just for its effect can leave the return out.
    QVariant Eval(const QString& body) const
    {
        return TWBControlHelper::CallFunction(WB(), QStringLiteral("test"),
                                              QStringLiteral("function () { %1 }").arg(body));
    }
    // Selector and Prop end up between single quotes in the script, so neither may hold a single
    // quote itself. The answer is the computed value, not what the style sheet says: colours read
    // as rgb(...) and lengths as pixels.
    QString Style(const QString& selector, const QString& prop) const
    {
        return Eval(QStringLiteral("return getComputedStyle(document.querySelector('%1'))"
                                   ".getPropertyValue('%2');")
                        .arg(selector, prop))
            .toString();
    }
    // Drags the mouse across the first element Selector matches, as a user selecting its text
    // does; returns once the page has seen the click that ends the drag.
    void DragAcross(const QString& selector)
    {
        // The rectangle is in CSS pixels from the top left of the visible page. The values serve
        // as widget positions as they are, which holds while the page is not zoomed.
        const QVariantList r =
            Eval(QStringLiteral("var r = document.querySelector('%1').getBoundingClientRect();"
                                " return [r.left, r.right, (r.top + r.bottom) / 2];")
                     .arg(selector))
                .toList();
        // A failed ASSERT returns from this method only, and the calling test goes on. Such macros
        // also need a function returning void, so the method cannot hand back a result.
        ASSERT_EQ(r.size(), 3);
        // The web view does not take mouse input itself; a child widget that it names as its focus
        // proxy does. Events sent to the view would not reach the page.
        QWidget* target = WB()->focusProxy();
        ASSERT_NE(target, nullptr);
        const int y = int(r[2].toDouble());
        // Both ends lie two pixels inside the box, so that press and release hit the element and
        // not its edge. A box from 0 to 380 gives a drag from 2 to 378 by way of 190.
        const int left = int(r[0].toDouble()) + 2;
        const int right = int(r[1].toDouble()) - 2;
        // Without this, a click left from an earlier drag would end the wait below at once.
        events.clear();
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(left, y));
        QTest::mouseMove(target, QPoint((left + right) / 2, y));
        QTest::mouseMove(target, QPoint(right, y));
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(right, y));
        // Input travels to the page asynchronously, so nothing is settled when mouseRelease
        // returns. The wait runs the event loop until the click has come back through the frame's
        // event handler, for five seconds at most.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return events.contains(QStringLiteral("click")); }, 5000));
    }
    QString SelectedText() const { return frame->WBController()->UIMgr()->SelectedText(); }
};

// Writes an opaque colour the way computed styles do, so the two compare as strings: QColor(0x12,
// 0x34, 0x56) gives "rgb(18, 52, 86)". Alpha is dropped.
QString CSSColour(const QColor& c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Points as the engine's computed style gives them: CSS pixels, 96 to the inch.
QString CSSPoints(int points)
{
    // Eleven points are 11 * 96 / 72 = 14.666..., which arg writes with six significant digits as
    // "14.6667px". The comparison is between strings, so the digits have to agree with the
    // engine's own rounding.
    return QStringLiteral("%1px").arg(points * 96.0 / 72.0);
}
} // namespace

TEST(HTMLDlgFrame, LooksLikeItsDialogAndItsTextCannotBeSelected)
{
    TFrameDlg<THTMLDlgFrame> t;
    // Colour and font are changed before the page is loaded, and to values that a default style is
    // unlikely to have, so a match below can only come from the dialog.
    QPalette pal = t.dlg.palette();
    pal.setColor(t.dlg.backgroundRole(), QColor(0x12, 0x34, 0x56));
    t.dlg.setPalette(pal);
    QFont font = t.dlg.font();
    font.setPointSize(11);
    t.dlg.setFont(font);
    t.Load(QStringLiteral("<h1>Head</h1><p id=\"p\">Some text</p><table><tr><td>cell</td></tr>"
                          "</table><a class=\"help-link\" href=\"#\">help</a>"));

    EXPECT_EQ(t.Style(QStringLiteral("body"), QStringLiteral("background-color")),
              CSSColour(QColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(t.Style(QStringLiteral("body"), QStringLiteral("margin-left")), "0px");
    EXPECT_EQ(t.Style(QStringLiteral("body"), QStringLiteral("font-size")), CSSPoints(11));
    EXPECT_EQ(t.Style(QStringLiteral("table"), QStringLiteral("font-size")), CSSPoints(11));
    // A heading is expected two points above the dialog's font: 11 + 2 = 13 points, which is
    // 17.3333px.
    EXPECT_EQ(t.Style(QStringLiteral("h1"), QStringLiteral("font-size")), CSSPoints(13));
    // The family the dialog shows, not a name only Qt knows.
    const QString family = QFontInfo(t.dlg.font()).family();
    // The computed family may be a list or carry quotes, so the check looks for the name inside it
    // instead of comparing the whole value.
    EXPECT_TRUE(t.Style(QStringLiteral("body"), QStringLiteral("font-family")).contains(family));
    EXPECT_TRUE(t.Style(QStringLiteral("h1"), QStringLiteral("font-family")).contains(family));
    EXPECT_EQ(t.Style(QStringLiteral("h1"), QStringLiteral("font-weight")), "700");
    EXPECT_EQ(t.Style(QStringLiteral("h1"), QStringLiteral("margin-top")), "0px");
    EXPECT_EQ(t.Style(QStringLiteral("p"), QStringLiteral("margin-top")), "6px");
    EXPECT_EQ(t.Style(QStringLiteral("p"), QStringLiteral("margin-bottom")), "0px");
    // The text takes the dialog's text colour; the base frame's link colours still hold.
    EXPECT_EQ(t.Style(QStringLiteral("body"), QStringLiteral("color")),
              CSSColour(t.dlg.palette().color(t.dlg.foregroundRole())));
    EXPECT_EQ(t.Style(QStringLiteral("a.help-link"), QStringLiteral("color")), "rgb(0, 128, 0)");

    // Neither the mouse, nor the frame's command, nor the page's own selects anything.
    t.DragAcross(QStringLiteral("p"));
    EXPECT_TRUE(t.SelectedText().isEmpty());
    EXPECT_FALSE(t.frame->CanSelectAll());
    t.frame->SelectAll();
    EXPECT_TRUE(t.SelectedText().isEmpty());
    // Script in the page selects without asking the frame's CanSelectAll, so the refusal has to
    // hold in the page itself. This call and the selection API below are two separate ways in.
    t.Eval(QStringLiteral("document.execCommand('selectAll');"));
    EXPECT_TRUE(t.SelectedText().isEmpty());
    t.Eval(QStringLiteral("getSelection().selectAllChildren(document.getElementById('p'));"));
    EXPECT_TRUE(t.SelectedText().isEmpty());
    EXPECT_FALSE(t.frame->CanCopy());
}

TEST(HTMLDlgFrame, DocHeightFollowsTheContent)
{
    TFrameDlg<THTMLDlgFrame> t;
    EXPECT_EQ(t.frame->DocHeight(), 0) << "no page yet";
    t.Load(QStringLiteral("<p>one line</p>"));
    const int one = t.frame->DocHeight();
    EXPECT_GT(one, 0);
    t.Load(
        QStringLiteral("<p>one line</p><p>two</p><p>three</p><div style=\"height: 500px\"></div>"));
    const int more = t.frame->DocHeight();
    // Both pages begin with the same paragraph, so the 500 pixel block must come on top of the
    // first height. The two further paragraphs add an amount that depends on the font, hence "at
    // least".
    EXPECT_GE(more, one + 500);
    // Taller than the frame, the page still shows no scroll bar.
    EXPECT_EQ(t.Eval(QStringLiteral("return window.innerWidth - document.documentElement"
                                    ".clientWidth;"))
                  .toInt(),
              0);
}

TEST(HTMLTpltDlgFrame, ShowsTheTemplateWithItsPlaceholdersFilled)
{
    TFrameDlg<THTMLTpltDlgFrame> t;
    // The callback runs on the loaded template before the page is shown. It has to resolve both
    // placeholders, since the test goes on to look for leftover markers in the body.
    t.frame->Initialise(QStringLiteral("info-basic-tplt.html"), [](THTMLTemplate& tplt) {
        tplt.ResolvePlaceholderHTML(QStringLiteral("BodyContent"),
                                    QStringLiteral("<p id=\"x\">filled</p>"));
        tplt.ResolvePlaceholderText(QStringLiteral("ResourcePath"), QString());
    });
    // Finding the element by its id shows that the value went in as mark-up; escaped text would
    // have made no element.
    EXPECT_EQ(t.Eval(QStringLiteral("return document.getElementById('x').textContent;")),
              QStringLiteral("filled"));
    EXPECT_EQ(t.Eval(QStringLiteral("return document.title;")),
              QStringLiteral("Basic Detail Page"));
    EXPECT_FALSE(t.Eval(QStringLiteral("return document.body.innerHTML;"))
                     .toString()
                     .contains(QStringLiteral("<%")));

    // A template that is not there is an error, and the page stays.
    EXPECT_THROW(t.frame->Initialise(QStringLiteral("no-such-tplt.html"), {}), EResNotFound);
    // The old text is still there, so the missing template was noticed before the shown page was
    // touched.
    EXPECT_EQ(t.Eval(QStringLiteral("return document.getElementById('x').textContent;")),
              QStringLiteral("filled"));
}

TEST(FixedHTMLDlgFrame, ShowsAResourcePage)
{
    TFrameDlg<TFixedHTMLDlgFrame> t;
    t.frame->Initialise(QStringLiteral("info-basic-tplt.html"));
    // This frame goes to the resource by its address, so the url names the file. No callback is
    // passed, and the template's placeholders play no part in the test.
    EXPECT_TRUE(t.WB()->url().toString().endsWith(QStringLiteral("/info-basic-tplt.html")));
    EXPECT_EQ(t.Eval(QStringLiteral("return document.title;")),
              QStringLiteral("Basic Detail Page"));
    // Dressed as a dialog's page too.
    EXPECT_EQ(t.Style(QStringLiteral("body"), QStringLiteral("margin-top")), "0px");
}

TEST(HTMLPreviewFrame, ShowsEncodedDocumentsWithEveryCharacter)
{
    TFrameDlg<THTMLPreviewFrame> t;
    // The UTF-8 text mixes characters of two, three and four bytes. The Windows-1252 text holds
    // only what that code page can store; its dash, euro, curly quotes and trade mark sign lie in
    // 0x80 to 0x9F, where Latin-1 has control codes, so reading the bytes as Latin-1 would fail
    // here.
    const struct
    {
        TEncodingType Enc;
        QString Text;
    } cases[] = {
        {TEncodingType::etUTF8, QStringLiteral("h\u00e9llo \u4e16\u754c \U0001F600 \u20ac")},
        {TEncodingType::etWindows1252,
         QStringLiteral("caf\u00e9 \u2013 \u20ac5 \u201cq\u201d \u2122 \u00ff")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Enc));
        // The mark-up declares no character set, so the characters can come out right only through
        // the encoding kept with the data.
        const TEncodedData doc(
            QStringLiteral("<html><body><p id=\"x\">%1</p></body></html>").arg(c.Text), c.Enc);
        t.frame->Display(doc);
        EXPECT_EQ(t.Eval(QStringLiteral("return document.getElementById('x').textContent;")),
                  c.Text);
    }
    // Unlike a dialog's page, the document keeps a margin.
    EXPECT_EQ(t.Style(QStringLiteral("body"), QStringLiteral("margin-left")), "8px");
}

TEST(HTMLPreviewFrame, CopiesTheSelectionAndShowsItsPopupMenu)
{
    TFrameDlg<THTMLPreviewFrame> t;
    IPreview& preview = *t.frame;
    preview.Display(TEncodedData(QStringLiteral("<html><body><p>Copy \u00e9 me</p></body></html>"),
                                 TEncodingType::etUTF8));
    // These references and preview are one and the same frame seen through its interfaces, so what
    // one call does shows in the others.
    IClipboardMgr& clip = *t.frame;
    ISelectionMgr& sel = *t.frame;
    EXPECT_FALSE(clip.CanCopy()) << "nothing selected yet";
    // Unlike a dialog's page, this one lets the mouse select.
    t.DragAcross(QStringLiteral("p"));
    // The selection is reported to the program some time after the click, so it is waited for and
    // not read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t.SelectedText().isEmpty(); }, 5000));
    // A known other text goes in first, so that the copy can be seen to replace it. This is the
    // real clipboard of the session running the test, and its former content is lost.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    ASSERT_TRUE(sel.CanSelectAll());
    sel.SelectAll();
    EXPECT_TRUE(QTest::qWaitFor([&] { return clip.CanCopy(); }, 5000));
    clip.CopyToClipboard();
    const QString copied = QStringLiteral("Copy \u00e9 me");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::clipboard()->text().trimmed() == copied; }, 5000));
    // The same condition again, because a failed wait says only "false" while this prints the text
    // that was found. Both sides of the copy are compared trimmed, as copying a paragraph can
    // bring a line break along.
    EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), copied);

    // A right click in the page shows the menu that was set.
    QMenu menu;
    menu.setObjectName(QStringLiteral("mnuPreview"));
    menu.addAction(QStringLiteral("&Copy"));
    EXPECT_FALSE(t.frame->HasPopup());
    preview.SetPopupMenu(&menu);
    // The menu is looked up on the browser widget, which shows that the frame passes it on to the
    // control that receives the right click.
    EXPECT_EQ(PopupMenu(t.WB()), &menu);
    EXPECT_TRUE(t.frame->HasPopup());
    // The event is made by script, so no real mouse is needed. It bubbles, so a listener higher up
    // in the document sees it just as it would see a user's click.
    t.Eval(QStringLiteral("document.querySelector('p').dispatchEvent(new MouseEvent("
                          "'contextmenu', {bubbles: true, cancelable: true, clientX: 10, "
                          "clientY: 10}));"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
    // An open popup holds mouse and keyboard input, so it is closed before the test ends.
    menu.hide();
}
