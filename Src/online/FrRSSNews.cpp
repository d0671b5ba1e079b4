/*
 * Shows HTML in an embedded browser page with its own style rules. The constructor sets how the
 * control behaves, Initialise loads the page from the program's resources, and DisplayContent then
 * swaps the body of that page, so Initialise has to be called first. BuildCSS supplies the
 * styling, partly through class names that the displayed HTML must use as well.
 */
#include "FrRSSNews.h"

#include "Browser.UController.h"
#include "Browser.UIOMgr.h"
#include "Browser.UUIMgr.h"
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UColours.h"
#include "UFontHelper.h"
#include "UNulDropTarget.h"

#include <QFontInfo>

TRSSNewsFrame::TRSSNewsFrame(QWidget* owner) : TBrowserBaseFrame(owner)
{
    setObjectName(QStringLiteral("frmHTML"));
    TWBUIMgr* ui = WBController()->UIMgr();
    ui->SetScrollbarStyle(TWBScrollbarStyle::sbsNormal);
    ui->SetAllowTextSelection(false);
    ui->SetDropTarget(std::make_shared<TNulDropTarget>());
    ui->SetExternScript(nullptr);
}

void TRSSNewsFrame::Initialise()
{
    WBController()->IOMgr()->NavigateToResource(TModuleHandle::Program(),
                                                QStringLiteral("dlg-rssnews.html"));
}

// Replaces the whole body, so nothing from an earlier call remains. The string goes in as HTML:
// plain text must be escaped by the caller.
void TRSSNewsFrame::DisplayContent(const QString& html)
{
    WBController()->IOMgr()->ReplaceExistingBodyHTML(html);
}

// Extends the base frame's rules with those for the news page. Colours come from named constants,
// and background and text colours are set in pairs so that the text stays readable on its
// background.
void TRSSNewsFrame::BuildCSS(TCSSBuilder& css)
{
    TBrowserBaseFrame::BuildCSS(css);
    QFont content;
    TFontHelper::SetContentFont(content);
    // The family as Qt resolves it: the page would put the engine's default font in place of a
    // name only Qt knows.
    content.setFamily(QFontInfo(content).family());

    TCSSSelector* body = css.AddSelector(QStringLiteral("body"));
    body->AddProperty(TCSS::BackgroundColorProp(clWindow));
    body->AddProperty(TCSS::FontProps(content, clWindowText));
    body->AddProperty(TCSS::MarginProp(3));

    TCSSSelector* p = css.AddSelector(QStringLiteral("p"));
    p->AddProperty(TCSS::MarginProp(4, 0, 0, 0));

    // The news is styled as a definition list: each dt is a padded bar in button colours, and the
    // dd below it is body text.
    TCSSSelector* dt = css.AddSelector(QStringLiteral("dt"));
    dt->AddProperty(TCSS::MarginProp(0, 0, 4, 0));
    dt->AddProperty(TCSS::PaddingProp(4));
    dt->AddProperty(TCSS::BackgroundColorProp(clBtnFace));
    dt->AddProperty(TCSS::ColorProp(clBtnText));

    TCSSSelector* dd = css.AddSelector(QStringLiteral("dd"));
    dd->AddProperty(TCSS::MarginProp(0, 0, 8, 20));

    // This selector and the two below match by class, not by tag. Renaming one here without
    // changing the HTML that uses it would silently drop the styling.
    TCSSSelector* message = css.AddSelector(QStringLiteral(".message"));
    message->AddProperty(TCSS::TextAlignProp(TCSSTextAlign::ctaCenter));
    message->AddProperty(TCSS::MarginProp(TCSSMarginSide::cmsTop, 30));
    message->AddProperty(TCSS::FontWeightProp(TCSSFontWeight::cfwBold));

    TCSSSelector* errHead = css.AddSelector(QStringLiteral(".error-heading"));
    errHead->AddProperty(TCSS::ColorProp(clRed));
    errHead->AddProperty(TCSS::FontWeightProp(TCSSFontWeight::cfwBold));

    TCSSSelector* errMsg = css.AddSelector(QStringLiteral(".error-message"));
    errMsg->AddProperty(TCSS::MarginProp(TCSSMarginSide::cmsLeft, 20));
}
