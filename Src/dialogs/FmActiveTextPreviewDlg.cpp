#include "FmActiveTextPreviewDlg.h"

#include "ActiveText.UHTMLRenderer.h"
#include "Browser.UControl.h"
#include "Browser.UController.h"
#include "Browser.UIOMgr.h"
#include "Browser.UUIMgr.h"
#include "FrHTMLTpltDlg.h"
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UColours.h"
#include "UExceptionHandler.h"
#include "UFontHelper.h"
#include "UHTMLTemplate.h"
#include "UMessageBox.h"
#include "UProtocols.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace
{
constexpr int kBodyWidth = 420;
} // namespace

void TActiveTextPreviewDlg::Execute(QWidget* owner, const IActiveTextPtr& activeText)
{
    TActiveTextPreviewDlg dlg(owner, activeText);
    dlg.ShowModal();
}

TActiveTextPreviewDlg::TActiveTextPreviewDlg(QWidget* owner, const IActiveTextPtr& activeText)
    : TGenericViewDlg(owner), fActiveText(activeText)
{
    setObjectName(QStringLiteral("ActiveTextPreviewDlg"));
    setWindowTitle(tr("Markup Preview"));
    btnHelp->hide();
    pnlBody->resize(kBodyWidth, pnlBody->height());
    frmPreview = new THTMLTpltDlgFrame(pnlBody);
    frmPreview->setObjectName(QStringLiteral("frmPreview"));
    // The page is laid out at the width it will show at, so that its height can be measured
    // before the dialog is on screen.
    frmPreview->setGeometry(0, 0, pnlBody->width(), pnlBody->height());
    // The engine's way of hiding the page's scroll bars hides every scroll bar, the text box's
    // too, and that one must show when the text is taller than the box. The page itself never
    // scrolls (the style sheet clips it) and is sized to its content anyway.
    frmPreview->WBController()->UIMgr()->SetScrollbarStyle(TWBScrollbarStyle::sbsNormal);
    // Every click on a link is the dialog's: the page never follows one. Shift-clicks stay
    // claimed as the frame claims them.
    frmPreview->Browser()->SetEventClaims({TWBEventClaim{QStringLiteral("click"), true, true},
                                           TWBEventClaim{QStringLiteral("click"), false, true}});
}

bool TActiveTextPreviewDlg::HasLinks() const
{
    if (!fActiveText)
        return false;
    const QList<IActiveTextElemPtr> elems = fActiveText->GetEnumerator();
    for (const IActiveTextElemPtr& elem : elems) {
        const IActiveTextActionElem* action = elem ? elem->AsActionElem() : nullptr;
        if (action && action->GetKind() == TActiveTextActionElemKind::ekLink)
            return true;
    }
    return false;
}

void TActiveTextPreviewDlg::ConfigForm()
{
    TGenericViewDlg::ConfigForm();
    frmPreview->SetOnBuildCSS([this](QObject* sender, TCSSBuilder& css) { BuildCSS(sender, css); });
    frmPreview->SetOnHTMLEvent(
        [this](QObject* sender, THTMLEventInfo& info) { HTMLEventHandler(sender, info); });
    TActiveTextHTML renderer;
    const QString content = fActiveText ? renderer.Render(fActiveText) : QString();
    frmPreview->Initialise(QStringLiteral("dlg-activetext-preview-tplt.html"),
                           [&content](THTMLTemplate& tplt) {
                               tplt.ResolvePlaceholderHTML(QStringLiteral("Content"), content);
                           });
}

void TActiveTextPreviewDlg::ArrangeForm()
{
    pnlBody->resize(kBodyWidth, frmPreview->DocHeight());
    frmPreview->setGeometry(0, 0, pnlBody->width(), pnlBody->height());
    TGenericViewDlg::ArrangeForm();
}

void TActiveTextPreviewDlg::BuildCSS(QObject*, TCSSBuilder& css)
{
    QFont contentFont;
    TFontHelper::SetContentFont(contentFont);
    css.AddSelector(QStringLiteral("html"))
        ->AddProperty(TCSS::OverflowProp(TCSSOverflowValue::covHidden));
    // The dialog is as tall as the page's body: a top margin of the first paragraph would
    // collapse through the body and fall outside that height, cutting off the foot of the box.
    css.AddSelector(QStringLiteral("body > p:first-child"))
        ->AddProperty(TCSS::MarginProp(TCSSMarginSide::cmsTop, 0));

    TCSSSelector* content = css.AddSelector(QStringLiteral("#content"));
    content->AddProperty(TCSS::FontProps(contentFont, clWindowText));
    content->AddProperty(TCSS::BackgroundColorProp(clWindow));
    content->AddProperty(TCSS::PaddingProp(0, 6, 6, 6));
    content->AddProperty(TCSS::MarginProp(TCSSMarginSide::cmsTop, 6));
    content->AddProperty(
        TCSS::BorderProp(TCSSBorderSide::cssAll, 1, TCSSBorderStyle::cbsSolid, clGrayText));
    content->AddProperty(TCSS::OverflowProp(TCSSOverflowValue::covAuto));
    content->AddProperty(TCSS::WidthProp(TCSSLengthType::cltAuto, 0));
    // The box grows with its text up to the limit, then scrolls.
    content->AddProperty(TCSS::MaxHeightProp(cMaxContentHeight));

    TCSSSelector* heading = css.AddSelector(QStringLiteral(".active-text h2"));
    heading->AddProperty(TCSS::MarginProp(4, 0, 0, 0));
    heading->AddProperty(TCSS::FontWeightProp(TCSSFontWeight::cfwBold));
    heading->AddProperty(TCSS::FontSizeProp(contentFont.pointSize() + 1));

    css.AddSelector(QStringLiteral(".active-text p"))->AddProperty(TCSS::MarginProp(4, 0, 0, 0));
    css.AddSelector(QStringLiteral("#linktext"))
        ->AddProperty(TCSS::DisplayProp(HasLinks() ? TCSSDisplayStyle::cdsInline
                                                   : TCSSDisplayStyle::cdsNone));
}

void TActiveTextPreviewDlg::HTMLEventHandler(QObject*, THTMLEventInfo& info)
{
    if (!info.IsEvent(THTMLEventIntf::DocumentEvents, THTMLEventInfo::DISPID_CLICK))
        return;
    if (info.Anchor().IsNil())
        return;
    info.SetCancelled(true);
    // The box goes up once the page has finished with the click: the event brought the URL, and
    // the page is not asked for anything more.
    const QString url = info.AnchorURL();
    QPointer<TActiveTextPreviewDlg> self(this);
    QTimer::singleShot(0, this, [self, url] {
        if (!self)
            return;
        try {
            self->ShowLinkInfo(url);
        } catch (...) {
            TExceptionHandler::Handle(std::current_exception());
        }
    });
}

void TActiveTextPreviewDlg::ShowLinkInfo(const QString& url)
{
    const TModalResult choice =
        TMessageBox::Custom(this, tr("Link URL:") + QStringLiteral("\n\n") + url,
                            {TMessageBoxButton(tr("Close"), TModalResult::mrCancel, true, true),
                             TMessageBoxButton(tr("&View Link"), TModalResult::mrOk)},
                            tr("Link Information"));
    if (choice != TModalResult::mrOk)
        return;
    std::unique_ptr<TProtocol> handler = TProtocolFactory::CreateHandler(url);
    handler->Execute();
}
