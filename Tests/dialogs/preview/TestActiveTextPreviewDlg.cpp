// The active-text preview dialog on the real engine: what the page shows, how tall it grows and
// what a click on a link does.
#include "ActiveText.UMain.h"
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "FmActiveTextPreviewDlg.h"
#include "FrHTMLTpltDlg.h"
#include "ModalDialogs.h"
#include "UMessageBox.h"
#include "UProtocols.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{
using enum TActiveTextActionElemKind;

// Appends an opening element, the text and a closing element to the text it is given. It returns
// that same object, not a new one.
IActiveTextPtr Para(const IActiveTextPtr& text, const QString& s)
{
    text->AddElem(TActiveTextFactory::CreateActionElem(ekPara, TActiveTextFactory::CreateAttrs(),
                                                       TActiveTextElemState::fsOpen));
    text->AddElem(TActiveTextFactory::CreateTextElem(s));
    text->AddElem(TActiveTextFactory::CreateActionElem(ekPara, TActiveTextFactory::CreateAttrs(),
                                                       TActiveTextElemState::fsClose));
    return text;
}

// Paragraphs of text, and a paragraph with a link to Url when one is given.
IActiveTextPtr MakeText(const QStringList& paras, const QString& url = QString())
{
    // With no paragraphs and no URL the result is an active text without elements.
    auto text = TActiveTextFactory::CreateActiveText();
    for (const QString& p : paras)
        Para(text, p);
    if (!url.isEmpty()) {
        // The link's opening and closing elements share one set of attributes, so both carry the
        // href. The paragraph around them has an empty set.
        const auto attrs = TActiveTextFactory::CreateAttrs({QStringLiteral("href"), url});
        const auto open = TActiveTextFactory::CreateAttrs();
        text->AddElem(
            TActiveTextFactory::CreateActionElem(ekPara, open, TActiveTextElemState::fsOpen));
        text->AddElem(TActiveTextFactory::CreateTextElem(QStringLiteral("See ")));
        text->AddElem(
            TActiveTextFactory::CreateActionElem(ekLink, attrs, TActiveTextElemState::fsOpen));
        text->AddElem(TActiveTextFactory::CreateTextElem(QStringLiteral("the site")));
        text->AddElem(
            TActiveTextFactory::CreateActionElem(ekLink, attrs, TActiveTextElemState::fsClose));
        text->AddElem(
            TActiveTextFactory::CreateActionElem(ekPara, open, TActiveTextElemState::fsClose));
    }
    return text;
}

// Finds the frame by its object name and uses it unchecked, so it may be called only with a
// preview dialog that is already built.
TWebBrowser* WB(QDialog* dlg)
{
    return dlg->findChild<THTMLTpltDlgFrame*>(QStringLiteral("frmPreview"))->Browser();
}

// Body becomes the inside of a JavaScript function, so it needs its own return statement for a
// value to come back to the test.
QVariant Eval(QDialog* dlg, const QString& body)
{
    return TWBControlHelper::CallFunction(WB(dlg), QStringLiteral("test"),
                                          QStringLiteral("function () { %1 }").arg(body));
}

// Records what the desktop would be asked to open.
struct TRecordingOpener
{
    // The opener is a setting of the whole class, so the one in place is kept and put back by the
    // destructor. Without that, later tests would call a lambda whose captured object is gone.
    TRecordingOpener()
    {
        fPrevious = TBrowseProtocol::SetURLOpener([this](const QUrl& url) {
            // Nothing is really opened; returning true tells the caller that the URL was handled.
            Opened << url.toString();
            return true;
        });
    }
    ~TRecordingOpener() { TBrowseProtocol::SetURLOpener(fPrevious); }
    QStringList Opened;

private:
    TBrowseProtocol::TURLOpener fPrevious;
};
} // namespace

TEST(ActiveTextPreviewDlg, ShowsTheTextAndMentionsLinksOnlyWhenThereAreSome)
{
    // The same paragraph is shown with and without a link, so any difference in the page comes
    // from the link alone.
    for (const bool withLink : {false, true}) {
        SCOPED_TRACE(withLink ? "with a link" : "without links");
        // The ampersand and angle brackets test the escaping. Put into the page as raw HTML,
        // <second> would be read as a tag and would be missing from textContent.
        const IActiveTextPtr text =
            MakeText({QStringLiteral("First & <second>")},
                     withLink ? QStringLiteral("https://example.com/x") : QString());
        // Execute blocks while the dialog is up, so the checks are handed over as a second
        // function that runs against the open dialog.
        WithModal(
            "TActiveTextPreviewDlg", [&] { TActiveTextPreviewDlg::Execute(nullptr, text); },
            [&](QDialog* dlg) {
                EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Markup Preview"));
                EXPECT_FALSE(dlg->findChild<QWidget*>(QStringLiteral("btnHelp"))->isVisible());
                EXPECT_EQ(Eval(dlg, QStringLiteral("return document.querySelector("
                                                   "'#content .active-text p').textContent;")),
                          QStringLiteral("First & <second>"));
                // The hint about links is in the page either way and is switched by its style, so
                // the computed display value is compared, not the element's existence.
                EXPECT_EQ(Eval(dlg, QStringLiteral("return getComputedStyle(document."
                                                   "getElementById('linktext')).display;")),
                          withLink ? QStringLiteral("inline") : QStringLiteral("none"));
                EXPECT_EQ(Eval(dlg, QStringLiteral("return document.querySelectorAll("
                                                   "'#content a').length;"))
                              .toInt(),
                          withLink ? 1 : 0);
            });
    }
}

TEST(ActiveTextPreviewDlg, TextIsAtMost240PixelsHighAndTheDialogFitsThePage)
{
    QStringList many;
    // Forty paragraphs are needed so that the text is well over twice the limit of 240 pixels; the
    // check on the hidden height depends on that.
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("Paragraph %1 of a long description.").arg(i);
    // The measurements are copied out because the two dialogs are open one after the other, and
    // the last check compares both once they have closed.
    struct TShown
    {
        int ContentHeight = 0; // the height of the box's content
        int HiddenHeight = 0;  // how much of it is scrolled out of sight
        int BodyHeight = 0;    // the dialog's body panel
        int DocHeight = 0;     // the page's
        int DlgHeight = 0;
        int ScrollBarWidth = 0; // the box's vertical scroll bar
        bool Fits = false;      // the whole page shows in the frame
    };
    auto show = [&](const IActiveTextPtr& text) {
        TShown shown;
        WithModal(
            "TActiveTextPreviewDlg", [&] { TActiveTextPreviewDlg::Execute(nullptr, text); },
            [&](QDialog* dlg) {
                // The hidden height is the full scroll height less the visible part. offsetWidth
                // counts borders and scroll bar while clientWidth counts neither, so after taking
                // off 2 for the borders only the scroll bar's width is left. The last entry is
                // true when the foot of the box lies inside the window and the document itself has
                // nothing to scroll.
                const QVariantList h =
                    Eval(dlg, QStringLiteral("var c = document.getElementById('content');"
                                             " return [parseFloat(getComputedStyle(c).height),"
                                             " c.scrollHeight - c.clientHeight,"
                                             " document.body.scrollHeight,"
                                             " c.offsetWidth - c.clientWidth - 2,"
                                             " c.getBoundingClientRect().bottom <="
                                             " window.innerHeight &&"
                                             " document.documentElement.scrollHeight <="
                                             " window.innerHeight];"))
                        .toList();
                // The values are read by position, in the order the script's array lists them. A
                // missing entry reads as 0 or false, so a script that failed shows up as a failed
                // height check.
                shown.ContentHeight = h.value(0).toInt();
                shown.HiddenHeight = h.value(1).toInt();
                shown.DocHeight = h.value(2).toInt();
                shown.ScrollBarWidth = h.value(3).toInt();
                shown.Fits = h.value(4).toBool();
                shown.BodyHeight = dlg->findChild<QWidget*>(QStringLiteral("pnlBody"))->height();
                shown.DlgHeight = dlg->height();
            });
        return shown;
    };
    const TShown longOne = show(MakeText(many));
    // The long text is cut to exactly the limit, while the short one below stays under 100, which
    // shows that 240 is a maximum and not a fixed height.
    EXPECT_EQ(longOne.ContentHeight, 240);
    EXPECT_GT(longOne.HiddenHeight, 240) << "the rest scrolls";
    EXPECT_GT(longOne.ScrollBarWidth, 0) << "with a scroll bar";
    // The panel that holds the browser is as tall as the page, so only the box scrolls and not the
    // page around it.
    EXPECT_EQ(longOne.BodyHeight, longOne.DocHeight);
    EXPECT_TRUE(longOne.Fits) << "the foot of the box shows";

    const TShown shortOne = show(MakeText({QStringLiteral("One line.")}));
    EXPECT_LT(shortOne.ContentHeight, 100);
    EXPECT_EQ(shortOne.HiddenHeight, 0) << "nothing to scroll";
    EXPECT_EQ(shortOne.ScrollBarWidth, 0);
    EXPECT_EQ(shortOne.BodyHeight, shortOne.DocHeight) << "only as tall as the page";
    EXPECT_TRUE(shortOne.Fits);
    // Everything in the dialog except the page keeps its height. If the pages were 300 and 100
    // pixels high, the dialogs would have to differ by 200 as well.
    EXPECT_EQ(longOne.DlgHeight - shortOne.DlgHeight, longOne.DocHeight - shortOne.DocHeight);
}

TEST(ActiveTextPreviewDlg, ALinkShowsItsURLAndOpensOnlyWhenAskedTo)
{
    const QString url = QStringLiteral("https://example.com/page");
    // Both passes click the link and get the same box; only the button pressed in it differs, and
    // with it whether the URL should be opened.
    for (const auto& [button, opens] : {std::pair{"Close", false}, std::pair{"View Link", true}}) {
        SCOPED_TRACE(button);
        // Made anew for each pass, so the list of opened URLs starts empty and the former opener
        // is back before the next pass.
        TRecordingOpener opener;
        const IActiveTextPtr text = MakeText({QStringLiteral("Intro.")}, url);
        // The button name is captured through an initializer because some compilers do not let a
        // lambda capture a structured binding directly.
        WithModal(
            "TActiveTextPreviewDlg", [&] { TActiveTextPreviewDlg::Execute(nullptr, text); },
            [&, button = button](QDialog* dlg) {
                // Noted before the click, to compare with the address afterwards.
                const QString pageURL = WB(dlg)->url().toString();
                QString boxTitle;
                QStringList boxLines;
                bool boxClosed = false;
                // Arranged before the click, since the box is modal and waits for a button once it
                // is up. The handler only collects texts and presses the button; they are compared
                // later, when the box has gone.
                WhenModalUp("TMessageBoxForm", [&](QDialog* box) {
                    boxTitle = box->windowTitle();
                    for (QLabel* lbl : box->findChildren<QLabel*>())
                        boxLines << lbl->text();
                    // Ampersands mark the accelerator keys in button texts, so they are removed
                    // before the comparison.
                    for (QPushButton* btn : box->findChildren<QPushButton*>())
                        if (btn->text().remove(u'&') == QString::fromLatin1(button))
                            btn->click();
                    boxClosed = !box->isVisible();
                });
                // Finds the middle of the link from its box in the window: a left edge of 40 and a
                // width of 60 give x = 70. These page coordinates are then used directly as widget
                // coordinates, which holds at a zoom of 1.
                const QVariantList r =
                    Eval(dlg,
                         QStringLiteral("var b = document.querySelector('#content a')"
                                        ".getBoundingClientRect();"
                                        " return [b.left + b.width / 2, b.top + b.height / 2];"))
                        .toList();
                ASSERT_EQ(r.size(), 2);
                // The focus proxy is the widget that takes input for the browser, so the click is
                // sent there and not to the browser itself.
                QWidget* target = WB(dlg)->focusProxy();
                ASSERT_NE(target, nullptr);
                QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(qRound(r[0].toDouble()), qRound(r[1].toDouble())));
                // The click reaches the page and comes back as a box only through the event loop,
                // so events are processed for up to five seconds until the handler has run.
                ASSERT_TRUE(QTest::qWaitFor([&] { return boxClosed; }, 5000))
                    << "the link box came up and was closed";
                EXPECT_EQ(boxTitle, QStringLiteral("Link Information"));
                EXPECT_TRUE(boxLines.contains(QStringLiteral("Link URL:")));
                // The labels are joined first, so it does not matter which of them holds the URL.
                EXPECT_TRUE(boxLines.join(u' ').contains(url));
                // The page never followed the link.
                EXPECT_EQ(WB(dlg)->url().toString(), pageURL);
                // The link is still in the document, so the page's content was not replaced
                // either.
                EXPECT_EQ(Eval(dlg, QStringLiteral("return document.querySelectorAll("
                                                   "'#content a').length;"))
                              .toInt(),
                          1);
            });
        // Checked after the dialog has closed, so that late openings count too. Joining the list
        // also makes a URL opened twice fail, as the result would hold it two times.
        EXPECT_EQ(opener.Opened.join(u' ').toStdString(), opens ? url.toStdString() : "");
    }
}
