// The named highlighter dialogs and the print dialog.
#include "FmNewHiliterNameDlg.h"
#include "FmPrintDlg.h"
#include "FmUserHiliterMgrDlg.h"
#include "Hiliter.UAttrs.h"
#include "Screens.h"
#include "UPrinterFactory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace
{
// The dialogs are made only by their Execute; the pictures need them shown without a modal loop.
class TScreenNewHiliterNameDlg : public TNewHiliterNameDlg
{
public:
    // The dialog gets two names to start with; "Night", which the factory below enters, is not one
    // of them.
    TScreenNewHiliterNameDlg()
        : TNewHiliterNameDlg(nullptr, {QStringLiteral("Dark"), QStringLiteral("Ocean")})
    {
    }
};

class TScreenUserHiliterMgrDlg : public TUserHiliterMgrDlg
{
public:
    explicit TScreenUserHiliterMgrDlg(const std::shared_ptr<INamedHiliteAttrs>& named)
        : TUserHiliterMgrDlg(nullptr, named)
    {
    }
};

class TScreenPrintDlg : public TPrintDlg
{
public:
    TScreenPrintDlg() : TPrintDlg(nullptr) {}
};
} // namespace

std::unique_ptr<QWidget> MakeNewHiliterNameScreen()
{
    // The queued call runs only when the event loop next handles the box's events, not inside this
    // function. The box is also the context object, so if it is destroyed first the call is
    // dropped and the captured pointer is never used. An editable box is required, since
    // lineEdit() is null otherwise.
    auto dlg = std::make_unique<TScreenNewHiliterNameDlg>();
    // The name goes in once the dialog has cleared its box on showing.
    if (auto* cb = dlg->findChild<QComboBox*>(QStringLiteral("cbNames")))
        QMetaObject::invokeMethod(
            cb, [cb] { cb->lineEdit()->setText(QStringLiteral("Night")); }, Qt::QueuedConnection);
    return dlg;
}

std::unique_ptr<QWidget> MakeUserHiliterMgrScreen()
{
    // The four names differ in case and are not added in alphabetical order, and each gets its own
    // set of default attributes.
    auto named = THiliteAttrsFactory::CreateNamedAttrs();
    for (const char* name : {"Ocean", "dark", "Paper white", "Amber terminal"})
        named->SetHiliter(QString::fromLatin1(name), THiliteAttrsFactory::CreateDefaultAttrs());
    auto dlg = std::make_unique<TScreenUserHiliterMgrDlg>(named);
    // Row 1 is the second entry as the list shows it, which need not be the second name added
    // above. Queuing the selection lets it come after the dialog's own set-up on showing.
    if (auto* lb = dlg->findChild<QListWidget*>(QStringLiteral("lbNames")))
        QMetaObject::invokeMethod(
            lb, [lb] { lb->setCurrentRow(1); }, Qt::QueuedConnection);
    return dlg;
}

std::unique_ptr<QWidget> MakePrintDlgScreen()
{
    // The source is replaced before the dialog is made, so the picture does not depend on the
    // printers of the machine. The separate last name repeats one of the three listed and must go
    // on matching it.
    TPrinterService::SetSource([] {
        return TPrinterListing{{QStringLiteral("Office Laser"),
                                QStringLiteral("Colour Inkjet on the second floor by the stairs"),
                                QStringLiteral("Print to PDF")},
                               QStringLiteral("Office Laser")};
    });
    auto dlg = std::make_unique<TScreenPrintDlg>();
    return dlg;
}
