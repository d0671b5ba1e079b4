/*
 * Shows a fixed HTML page above a button that triggers the donate action. ConfigForm loads the
 * page at the final width, and ArrangeForm then fits the body to the document's height. The page's
 * fonts and colours come from a style callback that must be set before the page is loaded.
 */
#include "FmDonateDlg.h"

#include "FrFixedHTMLDlg.h"
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UColours.h"
#include "UDonateAction.h"
#include "UFontHelper.h"

#include <QFontInfo>
#include <QFrame>
#include <QPushButton>

namespace
{
// The rule for Selector, added when the frame's own style sheet has none yet: a later
// declaration of a property wins over the frame's.
TCSSSelector* Rule(TCSSBuilder& css, const QString& selector)
{
    TCSSSelector* rule = css.GetSelector(selector);
    return rule ? rule : css.AddSelector(selector);
}

constexpr int cBodyWidth = 420;
} // namespace

void TDonateDlg::Execute(QWidget* owner)
{
    TDonateDlg dlg(owner);
    dlg.ShowModal();
}

TDonateDlg::TDonateDlg(QWidget* owner) : TGenericViewDlg(owner)
{
    setObjectName(QStringLiteral("DonateDlg"));
    setWindowTitle(tr("Donate"));
    btnHelp->hide();
    // Close gives up the default role so that Enter goes to the donate button.
    btnClose->setDefault(false);
    btnClose->setAutoDefault(false);

    fDonateAction = new TPaypalDonateAction(this);
    btnDoDonate = new QPushButton(this);
    btnDoDonate->setObjectName(QStringLiteral("btnDoDonate"));
    btnDoDonate->setText(fDonateAction->text());
    btnDoDonate->setDefault(true);
    connect(btnDoDonate, &QPushButton::clicked, fDonateAction, &QAction::trigger);

    frmContent = new TFixedHTMLDlgFrame(pnlBody);
    frmContent->setObjectName(QStringLiteral("frmContent"));
    frmContent->SetOnBuildCSS([this](QObject*, TCSSBuilder& css) {
        QFont content;
        TFontHelper::SetContentFont(content);
        // Replaces the requested family by the one the system really resolves it to, so the page
        // names a font that exists.
        content.setFamily(QFontInfo(content).family());
        TCSSSelector* body = Rule(css, QStringLiteral("body"));
        body->AddProperty(
            TCSS::FontProps(content, FromQColor(palette().color(QPalette::WindowText))));
        body->AddProperty(TCSS::BackgroundColorProp(FromQColor(palette().color(QPalette::Base))));
        body->AddProperty(TCSS::PaddingProp(0, 6, 6, 6));
    });
}

void TDonateDlg::ConfigForm()
{
    TGenericViewDlg::ConfigForm();
    QFont bold = btnDoDonate->font();
    TFontHelper::SetDefaultBaseFont(bold);
    bold.setBold(true);
    btnDoDonate->setFont(bold);
    // The width is fixed before loading because the text's height depends on it; 200 is only a
    // provisional height.
    pnlBody->resize(cBodyWidth, pnlBody->height());
    frmContent->setGeometry(0, 0, cBodyWidth, 200);
    frmContent->Initialise(QStringLiteral("dlg-donate.html"));
}

void TDonateDlg::ArrangeForm()
{
    // A document reporting less than 40 still gets 40 px, while one of 310 gets 310.
    const int docHeight = qMax(frmContent->DocHeight(), 40);
    frmContent->setGeometry(0, 0, cBodyWidth, docHeight);
    pnlBody->resize(cBodyWidth, docHeight);
    TGenericViewDlg::ArrangeForm();
    // Takes the larger of hint and Close in each direction: 130 x 25 against 75 x 27 gives 130 x
    // 27.
    btnDoDonate->resize(btnDoDonate->sizeHint().expandedTo(btnClose->size()));
    btnDoDonate->move(pnlBody->x(), btnClose->y());
}
