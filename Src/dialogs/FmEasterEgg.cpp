/*
 * Shows a borderless window with an HTML page that fades in, and fades out before it closes. One
 * timer drives both directions: fFadingOut decides whether a tick runs RevealStep or FadeStep, and
 * fAlpha holds the current opacity. Esc, the page's button and done() on a visible window lead to
 * BeginClose, which only turns the fade round. The real close happens in FadeStep once the opacity
 * is 0.
 */
#include "FmEasterEgg.h"

#include "Browser.UController.h"
#include "Browser.UIOMgr.h"
#include "Browser.UUIMgr.h"
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UColours.h"
#include "UFontHelper.h"
#include "UFormAligner.h"
#include "UResourceUtils.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// The rule for Selector, added when the frame's own style sheet has none yet: a later
// declaration of a property wins over the frame's.
TCSSSelector* Rule(TCSSBuilder& css, const QString& selector)
{
    // Reusing an existing rule adds the new properties after those it already holds.
    TCSSSelector* rule = css.GetSelector(selector);
    return rule ? rule : css.AddSelector(selector);
}

constexpr int cStepMs = 20;
const QColor cPurple(128, 0, 128);
} // namespace

// ---- TEasterEggFrame --------------------------------------------------------------------------

TEasterEggFrame::TEasterEggFrame(QWidget* owner) : TBrowserBaseFrame(owner)
{
    setObjectName(QStringLiteral("frmEasterEgg"));
    TWBUIMgr* ui = WBController()->UIMgr();
    ui->SetScrollbarStyle(TWBScrollbarStyle::sbsHide);
    ui->SetAllowTextSelection(false);
}

void TEasterEggFrame::Initialise()
{
    WBController()->IOMgr()->NavigateToResource(TModuleHandle::Program(),
                                                QStringLiteral("dlg-easter-egg.html"));
}

void TEasterEggFrame::BuildCSS(TCSSBuilder& css)
{
    // The inherited rules come first, so that the font and colours set below override them.
    TBrowserBaseFrame::BuildCSS(css);
    QFont content;
    TFontHelper::SetContentFont(content);
    // QFontInfo gives the family that Qt really matched, so the style sheet names a font that is
    // present even if the requested one is not.
    content.setFamily(QFontInfo(content).family());
    TCSSSelector* body = Rule(css, QStringLiteral("body"));
    body->AddProperty(TCSS::FontProps(content, FromQColor(Qt::white)));
    body->AddProperty(TCSS::BackgroundColorProp(FromQColor(cPurple)));
}

// ---- TEasterEggForm ---------------------------------------------------------------------------

void TEasterEggForm::Execute(QWidget* owner)
{
    TEasterEggForm form(owner);
    form.ShowModal();
}

TEasterEggForm::TEasterEggForm(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("EasterEggForm"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Pelorin"));
    setFixedSize(542, 630);
    QPalette pal = palette();
    // The window has the same purple as the page, so no other colour shows before the page is
    // drawn.
    pal.setColor(QPalette::Window, cPurple);
    setPalette(pal);
    setAutoFillBackground(true);

    frmEasterEgg = new TEasterEggFrame(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frmEasterEgg);
    frmEasterEgg->SetOnHTMLEvent([this](QObject*, THTMLEventInfo& info) { HTMLEvent(info); });

    timerReveal = new QTimer(this);
    timerReveal->setObjectName(QStringLiteral("timerReveal"));
    timerReveal->setInterval(cStepMs);
    connect(timerReveal, &QTimer::timeout, this, [this] {
        if (fFadingOut)
            FadeStep();
        else
            RevealStep();
    });
    // The window starts invisible; the timer started in InitForm brings it up.
    SetAlpha(0);
}

IFormAlignerPtr TEasterEggForm::GetAligner()
{
    return std::make_shared<TSimpleFormAligner>();
}

void TEasterEggForm::InitForm()
{
    TBaseForm::InitForm();
    frmEasterEgg->Initialise();
    timerReveal->start();
}

// True in both directions, as the same timer serves the reveal and the fade-out.
bool TEasterEggForm::IsFading() const
{
    return timerReveal->isActive();
}

int TEasterEggForm::NextRevealAlpha(int alpha)
{
    // From 0 the steps of 6 reach 198, steps of 3 lead on to 249, and the last jump lands exactly
    // on 255, which RevealStep tests for. That makes 51 ticks, about one second.
    if (alpha >= 249)
        return 255;
    return alpha + (alpha <= 196 ? 6 : 3);
}

int TEasterEggForm::NextFadeAlpha(int alpha)
{
    // From 255 the steps of 12 reach 195, steps of 24 lead down to 3, and then 0 is returned,
    // never a negative value. That makes 14 ticks, about 0.3 seconds.
    if (alpha <= 24)
        return 0;
    return alpha - (alpha < 197 ? 24 : 12);
}

void TEasterEggForm::SetAlpha(int alpha)
{
    fAlpha = alpha;
    setWindowOpacity(alpha / 255.0);
}

void TEasterEggForm::RevealStep()
{
    SetAlpha(NextRevealAlpha(fAlpha));
    if (fAlpha == 255)
        timerReveal->stop();
}

void TEasterEggForm::FadeStep()
{
    SetAlpha(NextFadeAlpha(fAlpha));
    if (fAlpha > 0)
        return;
    timerReveal->stop();
    // Set before the inherited done() so that a further call of done() passes straight through
    // instead of asking for another fade.
    fClosing = true;
    TBaseForm::done(int(TModalResult::mrCancel));
}

void TEasterEggForm::BeginClose()
{
    // A second request during the fade-out changes nothing.
    if (fFadingOut)
        return;
    fFadingOut = true;
    // With nothing visible there is nothing to fade, so one step closes the window at once.
    // Otherwise the fade starts from the current opacity, even halfway through the reveal.
    if (fAlpha == 0)
        FadeStep();
    else
        timerReveal->start();
}

bool TEasterEggForm::FormKeyDown(QKeyEvent* event)
{
    // Esc is handled here and reported as used; other keys, and Esc with a modifier, go to the
    // base form.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BeginClose();
        return true;
    }
    return TBaseForm::FormKeyDown(event);
}

void TEasterEggForm::done(int result)
{
    // Every way of closing the window (its close button, the desktop) waits for the fade.
    if (fClosing || !isVisible())
        TBaseForm::done(result);
    else
        BeginClose();
}

void TEasterEggForm::HTMLEvent(THTMLEventInfo& info)
{
    if (!info.IsEvent(THTMLEventIntf::DocumentEvents, THTMLEventInfo::DISPID_CLICK) ||
        !info.ElemHasId(QStringLiteral("cancel-btn")))
        return;
    // The click is marked as cancelled, and the close waits for the next turn of the event loop,
    // so the page's event handling has returned before the window starts to go.
    info.SetCancelled(true);
    QPointer<TEasterEggForm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->BeginClose();
    });
}
