// The message box in each of its kinds, the wait dialog, a wizard and the two bug-report
// dialogs, as the program shows them.
#include "FmTrappedBugReportDlg.h"
#include "FmUserBugReportDlg.h"
#include "FmWaitDlg.h"
#include "FmWizardDlg.h"
#include "Screens.h"
#include "UMessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <stdexcept>

using enum TModalResult;

namespace
{
// Builds the message box in five kinds, a wait dialog, a two-page wizard and two bug-report
// dialogs, and returns each to the caller, which then owns it. The five message-box factories go
// through MessageBox, which has the text split into lines and builds the form; they differ in
// kind, text, buttons and title. The wait dialog and the wizard use small subclasses: one supplies
// an owner that outlives the dialog, the other supplies page content and headings. No factory here
// runs a dialog or calls LoadScreenshotDatabase.
std::unique_ptr<QWidget> MessageBox(TMessageBoxKind kind, const QString& msg,
                                    const QList<TMessageBoxButton>& buttons,
                                    const QString& title = QString())
{
    return std::make_unique<TMessageBoxForm>(nullptr, TMessageBox::MessageLines(msg), kind, buttons,
                                             title, QIcon(), false);
}

// Both flags are set because this is the single button of its box. In the boxes with several
// buttons the first flag goes to the button that agrees (Yes, Replace) and the second to the one
// that declines (No, Cancel).
const TMessageBoxButton cOK(QStringLiteral("OK"), mrOk, true, true);

// A wizard of two pages with a few controls on its first page, as the import wizard starts.
class TScreenWizard : public TWizardDlg
{
public:
    TScreenWizard()
    {
        setObjectName(QStringLiteral("ScreenWizard"));
        setWindowTitle(QStringLiteral("Import Snippets"));
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(
            new QLabel(QStringLiteral("Choose the file to import the snippets from:")));
        layout->addWidget(new QLineEdit(QStringLiteral("/home/me/snippets.xml")));
        layout->addWidget(new QCheckBox(QStringLiteral("Replace snippets of the same name")));
        layout->addStretch();
        // The pages are created without a parent; adding them to the wizard's page stack gives
        // them one, so they are freed with the wizard. The order of the two calls fixes the
        // indexes: 0 for the page with the controls, 1 for the blank one.
        pcWizard->addWidget(page);
        pcWizard->addWidget(new QWidget);
    }

protected:
    // Index 0 gets the heading of the page with controls; every other index, in practice 1, gets
    // that of the blank page.
    QString HeadingText(int pageIdx) override
    {
        return pageIdx == 0 ? QStringLiteral("Choose the import file")
                            : QStringLiteral("Import the snippets");
    }
};
} // namespace

std::unique_ptr<QWidget> MakeInformationScreen()
{
    return MessageBox(TMessageBoxKind::mkInformation,
                      QStringLiteral("The database has been updated. Restart the program to see "
                                     "the new snippets"),
                      {cOK}, QStringLiteral("Information"));
}

std::unique_ptr<QWidget> MakeWarningScreen()
{
    return MessageBox(TMessageBoxKind::mkWarning,
                      QStringLiteral("The snippet \"MyLogger\" depends on a snippet that no "
                                     "longer exists.\n\nIt will not compile until that is mended"),
                      {cOK}, QStringLiteral("Warning"));
}

std::unique_ptr<QWidget> MakeErrorScreen()
{
    return MessageBox(TMessageBoxKind::mkError,
                      QStringLiteral("The file \"/home/me/snippets.xml\" cannot be read: it is not "
                                     "an export file"),
                      {cOK}, QStringLiteral("Error"));
}

std::unique_ptr<QWidget> MakeConfirmationScreen()
{
    return MessageBox(TMessageBoxKind::mkConfirmation,
                      QStringLiteral("Delete the snippet \"QuickSortInts\"?"),
                      {TMessageBoxButton(QStringLiteral("&Yes"), mrYes, true, false),
                       TMessageBoxButton(QStringLiteral("&No"), mrNo, false, true)},
                      QStringLiteral("Confirm"));
}

std::unique_ptr<QWidget> MakeCustomScreen()
{
    // No title is given, so the form receives the null string that is the default of MessageBox.
    return MessageBox(TMessageBoxKind::mkCustom,
                      QStringLiteral("A snippet named \"ReverseStr\" is already in the database"),
                      {TMessageBoxButton(QStringLiteral("&Replace"), mrYes, true, false),
                       TMessageBoxButton(QStringLiteral("Re&name"), mrNo, false, false),
                       TMessageBoxButton(QStringLiteral("Cancel"), mrCancel, false, true)});
}

namespace
{
// Keeps the owner widget in a base class rather than in a member. Bases are constructed in the
// order they are listed and before the members, so a dialog that lists this one first can pass the
// owner to its next base. Destruction runs the other way round, so the dialog has left its owner
// before the owner is destroyed.
struct TOwnerHolder
{
    TOwnerHolder() { Owner.resize(1000, 680); }
    QWidget Owner;
};

// The program always gives the wait form an owner to centre on (the main window while the
// database loads, a dialog while a snippet compiles): one the size of the main window, never
// shown.
class TScreenWaitDlg : private TOwnerHolder, public TWaitDlg
{
public:
    // Owner is already constructed here only because TOwnerHolder stands before TWaitDlg in the
    // base list; keep that order.
    TScreenWaitDlg() : TWaitDlg(&Owner) {}
};
} // namespace

std::unique_ptr<QWidget> MakeWaitScreen()
{
    auto dlg = std::make_unique<TScreenWaitDlg>();
    dlg->setWindowTitle(QStringLiteral("Reloading the database..."));
    return dlg;
}

std::unique_ptr<QWidget> MakeWizardScreen()
{
    return std::make_unique<TScreenWizard>();
}

std::unique_ptr<QWidget> MakeTrappedBugScreen()
{
    // make_exception_ptr wraps the error without a throw and catch around it, so the dialog gets a
    // real exception object to report on.
    return std::make_unique<TTrappedBugReportDlg>(
        nullptr, std::make_exception_ptr(std::runtime_error(
                     "TSnippetList.Add: the snippet \"ReverseStr\" is already in the list")));
}

std::unique_ptr<QWidget> MakeUserBugScreen()
{
    return std::make_unique<TUserBugReportDlg>(nullptr);
}
