#include "FrHTMLDlg.h"

#include "Browser.UControl.h"
#include "Browser.UController.h"
#include "Browser.UUIMgr.h"
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UColours.h"
#include "UNulDropTarget.h"

#include <QFontInfo>
#include <QPalette>

namespace
{
TColor BackgroundOf(const QWidget* w)
{
    return FromQColor(w->palette().color(w->backgroundRole()));
}

TColor TextColourOf(const QWidget* w)
{
    return FromQColor(w->palette().color(w->foregroundRole()));
}

// The font as the widget shows it: a family the widget asks for may be a name only Qt resolves
// (its default "Sans Serif"), which the page would replace by the engine's default font.
QFont ShownFont(const QWidget* w)
{
    QFont font = w->font();
    font.setFamily(QFontInfo(font).family());
    return font;
}
} // namespace

THTMLDlgFrame::THTMLDlgFrame(QWidget* owner) : TBrowserBaseFrame(owner), fOwner(owner)
{
    setObjectName(QStringLiteral("frmHTMLDlg"));
    TWBUIMgr* ui = WBController()->UIMgr();
    ui->SetScrollbarStyle(TWBScrollbarStyle::sbsHide);
    ui->SetAllowTextSelection(false);
    ui->SetDropTarget(std::make_shared<TNulDropTarget>());
}

int THTMLDlgFrame::DocHeight() const
{
    return WBController()->UIMgr()->DocHeight();
}

void THTMLDlgFrame::BuildCSS(TCSSBuilder& css)
{
    TBrowserBaseFrame::BuildCSS(css);
    // The owner is gone only while the dialog is being torn down; the frame's own look serves.
    const QWidget* owner = fOwner ? fOwner.data() : this;

    TCSSSelector* body = css.AddSelector(QStringLiteral("body"));
    body->AddProperty(TCSS::BackgroundColorProp(BackgroundOf(owner)));
    body->AddProperty(TCSS::FontProps(ShownFont(owner), TextColourOf(owner)));
    body->AddProperty(TCSS::MarginProp(0));

    QFont headFont = ShownFont(this);
    const int points =
        headFont.pointSize() > 0 ? headFont.pointSize() : QFontInfo(headFont).pointSize();
    headFont.setPointSize(points + 2);
    headFont.setBold(true);
    TCSSSelector* h1 = css.AddSelector(QStringLiteral("h1"));
    h1->AddProperty(TCSS::FontProps(headFont, TextColourOf(this)));
    h1->AddProperty(TCSS::MarginProp(0));
    h1->AddProperty(TCSS::PaddingProp(0));

    TCSSSelector* p = css.AddSelector(QStringLiteral("p"));
    p->AddProperty(TCSS::MarginProp(TCSSMarginSide::cmsTop, 6));
    p->AddProperty(TCSS::MarginProp(TCSSMarginSide::cmsBottom, 0));
    p->AddProperty(TCSS::PaddingProp(0));

    TCSSSelector* table = css.AddSelector(QStringLiteral("table"));
    table->AddProperty(TCSS::FontProps(ShownFont(owner), TextColourOf(owner)));
}
