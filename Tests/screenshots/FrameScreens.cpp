// A dialog that shows its text in a template page, sized to the page as the program's dialogs
// are.
#include "FmGenericOKDlg.h"
#include "FrHTMLTpltDlg.h"
#include "Screens.h"
#include "UHTMLTemplate.h"
#include "UResourceUtils.h"

#include <QFrame>
#include <QPushButton>

namespace
{
class TScreenHTMLDlg : public TGenericOKDlg
{
public:
    TScreenHTMLDlg()
    {
        setObjectName(QStringLiteral("ScreenHTMLDlg"));
        setWindowTitle(QStringLiteral("About the Database"));
        btnHelp->hide();
        btnCancel->hide();
        frmHTML = new THTMLTpltDlgFrame(pnlBody);
        frmHTML->setObjectName(QStringLiteral("frmHTML"));
        frmHTML->setGeometry(0, 0, kWidth, 100);
        pnlBody->resize(kWidth, 100);
    }

protected:
    void ConfigForm() override
    {
        frmHTML->Initialise(QStringLiteral("info-basic-tplt.html"), [](THTMLTemplate& tplt) {
            tplt.ResolvePlaceholderText(QStringLiteral("ResourcePath"),
                                        MakeResourcePath(TModuleHandle::Program()));
            tplt.ResolvePlaceholderHTML(
                QStringLiteral("BodyContent"),
                QStringLiteral(
                    "<h1>The Code Snippets Database</h1>"
                    "<p>The database holds <strong>412</strong> snippets in "
                    "<strong>19</strong> categories, and <strong>7</strong> snippets of your "
                    "own.</p><p>It was last updated on <var>12 December 2026</var>. See "
                    "<a class=\"help-link\" href=\"help:Database\">Help</a> to learn how to "
                    "keep it up to date.</p><p class=\"warning\">Two of your snippets "
                    "depend on snippets that are no longer there.</p>"));
        });
    }

    void ArrangeForm() override
    {
        // The detail pages' style sheet, which this template links, puts a 4 pixel margin round
        // the body, outside the body's own height.
        frmHTML->setGeometry(0, 0, kWidth, frmHTML->DocHeight() + 2 * 4);
        pnlBody->resize(kWidth, frmHTML->height());
        TGenericOKDlg::ArrangeForm();
        // The only button takes the place of the hidden Help button.
        btnOK->move(btnHelp->pos());
    }

private:
    static constexpr int kWidth = 380;
    THTMLTpltDlgFrame* frmHTML;
};
} // namespace

std::unique_ptr<QWidget> MakeHTMLDialogScreen()
{
    return std::make_unique<TScreenHTMLDlg>();
}
