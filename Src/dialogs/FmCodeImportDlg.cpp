/*
 * Runs the import wizard: an introduction, the choice of file, the user details found in it, the
 * list of snippets to import and the results. The import manager holds the state the pages share.
 * MoveForward does the work of leaving a page, having the manager read the file or update the
 * database, and lets the wizard go on only when that succeeded. BeginPage fills pages from the
 * manager. The snippet list is a view of the manager's entries, so each tick or rename is copied
 * back by UpdateImportData before the database is updated.
 */
#include "FmCodeImportDlg.h"

#include "UCodeImportMgr.h"
#include "UCommonDlg.h"
#include "UCtrlArranger.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UMessageBox.h"
#include "UOpenDialogHelper.h"
#include "USnippetValidator.h"
#include "UStrUtils.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>

namespace
{
constexpr int kPageWidth = 400;

// The check box belongs to cColName, so a row's check state is read from and set on that column.
enum TColumn
{
    cColName = 0,
    cColImportAs = 1,
    cColAction = 2
};

QString ImportFilter()
{
    return QCoreApplication::translate(
        "TCodeImportDlg", "Pelorin export files (*.plexp)|*.plexp|All files (*.*)|*.*");
}

// The list keeps its rows in the order of their names, compared as names are compared
// everywhere: ignoring case.
class TImportItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Names that differ only in case compare equal at first, and the exact comparison then
        // gives them a fixed order: "Sort" comes before "sort".
        const int byText = StrCompareText(text(cColName), other.text(cColName));
        return byText != 0 ? byText < 0 : text(cColName) < other.text(cColName);
    }
};

// The open dialog refuses, and stays open on, a name that is not a file. Qt's own dialog would
// say so in words of its own.
class TImportFileDlg : public TOpenDialogEx
{
public:
    explicit TImportFileDlg(QWidget* owner) : TOpenDialogEx(owner) {}

    void accept() override
    {
        const QString name = FileOpenEditedFileName(*this);
        // An empty name is left to the base class. For a name that does not exist, returning
        // without calling the base's accept is what keeps the dialog open.
        if (!name.isEmpty() && !QFileInfo::exists(name)) {
            TMessageBox::Error(this, Format(QCoreApplication::translate("TCodeImportDlg",
                                                                        "\"%s\" does not exist."),
                                            {name}));
            return;
        }
        TOpenDialogEx::accept();
    }
};

QLabel* NewLabel(QWidget* page, const char* name, const QString& text, bool wrap = false)
{
    auto* lbl = new QLabel(text, page);
    lbl->setObjectName(QString::fromLatin1(name));
    lbl->setWordWrap(wrap);
    // A wrapping label needs its width before its height can be worked out, and SizeLabel leaves
    // that width alone. A label that does not wrap gets its width in SizeLabel.
    if (wrap)
        lbl->resize(kPageWidth, lbl->height());
    return lbl;
}

// Labels that do not wrap are as wide as their text.
void SizeLabel(QLabel* lbl)
{
    if (!lbl->wordWrap())
        lbl->resize(lbl->sizeHint().width(), lbl->height());
    TCtrlArranger::SetLabelHeight(lbl);
}

// Button runs Action and follows its enabled state.
void BindButton(QPushButton* button, QAction* action)
{
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    // The changed signal tells only of later changes, so the state the action has now is copied
    // once here.
    button->setEnabled(action->isEnabled());
}
} // namespace

bool TCodeImportDlg::Execute(QWidget* owner, TCodeImportMgr& importMgr)
{
    TCodeImportDlg dlg(owner, importMgr);
    return dlg.ShowModal() == TModalResult::mrOk;
}

TCodeImportDlg::TCodeImportDlg(QWidget* owner, TCodeImportMgr& importMgr)
    : TWizardDlg(owner), fImportMgr(importMgr)
{
    setObjectName(QStringLiteral("CodeImportDlg"));
    setWindowTitle(tr("Import Wizard"));
    auto newPage = [this](const char* name) {
        auto* page = new QWidget(pcWizard);
        page->setObjectName(QString::fromLatin1(name));
        pcWizard->addWidget(page);
        return page;
    };
    // The stack numbers its pages in the order they are added, so this order has to agree with the
    // page constants used in the switches below.
    tsInfo = newPage("tsInfo");
    tsFile = newPage("tsFile");
    tsUserInfo = newPage("tsUserInfo");
    tsUpdate = newPage("tsUpdate");
    tsFinish = newPage("tsFinish");

    actBrowse = new QAction(tr("..."), this);
    actBrowse->setObjectName(QStringLiteral("actBrowse"));
    actBrowse->setToolTip(tr("Browse for import file"));
    connect(actBrowse, &QAction::triggered, this, &TCodeImportDlg::actBrowseExecute);
    actRename = new QAction(tr("&Rename..."), this);
    actRename->setObjectName(QStringLiteral("actRename"));
    connect(actRename, &QAction::triggered, this, &TCodeImportDlg::actRenameExecute);
    CtrlStateMgr().SetUpdateHandler(actRename, [this] { UpdateRenameState(); });

    lblIntro = NewLabel(tsInfo, "lblIntro",
                        tr("This wizard helps you import snippets from a file into your user "
                           "database.") +
                            QStringLiteral("\n\n") + tr("Click the Next button below to begin."),
                        true);

    lblFile =
        NewLabel(tsFile, "lblFile", tr("Open import &file: (click button to browse for file)"));
    edFile = new QLineEdit(tsFile);
    edFile->setObjectName(QStringLiteral("edFile"));
    lblFile->setBuddy(edFile);
    btnBrowse = new QPushButton(actBrowse->text(), tsFile);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setAutoDefault(false);
    btnBrowse->setToolTip(actBrowse->toolTip());
    BindButton(btnBrowse, actBrowse);
    lblLoadFile = NewLabel(tsFile, "lblLoadFile", tr("Click the Next button to read the file."));

    lblName = NewLabel(tsUserInfo, "lblName", tr("Name:"));
    edName = new QLineEdit(tsUserInfo);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    lblEmail = NewLabel(tsUserInfo, "lblEmail", tr("Email:"));
    edEmail = new QLineEdit(tsUserInfo);
    edEmail->setObjectName(QStringLiteral("edEmail"));
    edEmail->setReadOnly(true);
    lblComments = NewLabel(tsUserInfo, "lblComments", tr("Comments:"));
    edComments = new QPlainTextEdit(tsUserInfo);
    edComments->setObjectName(QStringLiteral("edComments"));
    edComments->setReadOnly(true);

    lblImportList = NewLabel(
        tsUpdate, "lblImportList",
        tr("The imported functions are listed below. Select, deselect and rename as required "
           "then click the \"Update\" button to update the database. Use \"Cancel\" to abandon "
           "the import."),
        true);
    lblImports = NewLabel(tsUpdate, "lblImports", tr("Imported &snippets:"));
    lvImports = new QTreeWidget(tsUpdate);
    lvImports->setObjectName(QStringLiteral("lvImports"));
    lvImports->setRootIsDecorated(false);
    lvImports->setItemsExpandable(false);
    lvImports->setUniformRowHeights(true);
    lvImports->setAllColumnsShowFocus(true);
    lvImports->setSelectionMode(QAbstractItemView::SingleSelection);
    lvImports->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvImports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvImports->setHeaderLabels({tr("Snippet Name"), tr("Import Using Name"), tr("Action")});
    lvImports->header()->setSectionsClickable(false);
    lvImports->header()->setSectionsMovable(false);
    // The first column also holds the check box: give it that room on top of the name's.
    const int checkWidth =
        lvImports->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, lvImports) + 6;
    lvImports->setColumnWidth(cColName, 140 + checkWidth);
    lvImports->setColumnWidth(cColImportAs, 140);
    lvImports->setColumnWidth(cColAction, 60);
    // The new names are the longer ones (a number is added): their column takes the room left.
    lvImports->header()->setStretchLastSection(false);
    lvImports->header()->setSectionResizeMode(cColImportAs, QHeaderView::Stretch);
    // Grid lines between the cells, as a report list draws them.
    lvImports->setStyleSheet(
        QStringLiteral("QTreeWidget::item { border-right: 1px solid palette(midlight); "
                       "border-bottom: 1px solid palette(midlight); }"
                       "QTreeWidget::item:selected { background: palette(highlight); "
                       "color: palette(highlighted-text); }"));
    lblImports->setBuddy(lvImports);
    // This signal comes for changes of text as well as of the check box, so code that alters rows
    // already in the list blocks the list's signals while it does so.
    connect(lvImports, &QTreeWidget::itemChanged, this, &TCodeImportDlg::lvImportsItemChanged);
    connect(lvImports, &QTreeWidget::itemSelectionChanged, this,
            &TCodeImportDlg::lvImportsSelectionChanged);
    lblSelectedSnippet = NewLabel(tsUpdate, "lblSelectedSnippet", tr("S&elected snippet:"));
    edRename = new QLineEdit(tsUpdate);
    edRename->setObjectName(QStringLiteral("edRename"));
    lblSelectedSnippet->setBuddy(edRename);
    btnRename = new QPushButton(actRename->text(), tsUpdate);
    btnRename->setObjectName(QStringLiteral("btnRename"));
    btnRename->setAutoDefault(false);
    BindButton(btnRename, actRename);

    lblFinish = NewLabel(tsFinish, "lblFinish",
                         tr("The database has now been updated. The following snippets were "
                            "imported:"),
                         true);
    sbFinish = new QScrollArea(tsFinish);
    sbFinish->setObjectName(QStringLiteral("sbFinish"));
    sbFinish->setFrameShape(QFrame::NoFrame);
    // The list inside keeps the size PresentResults gives it, and the area scrolls when that is
    // larger than the view.
    sbFinish->setWidgetResizable(false);
    // An empty list fills the area until PresentResults puts in the real one. The scroll area owns
    // its widget and deletes it when another is set.
    auto* finishList = new QWidget;
    finishList->setObjectName(QStringLiteral("pnlFinishList"));
    sbFinish->setWidget(finishList);

    // No row exists yet, so this starts with renaming disabled. It needs the list, the rename box
    // and the action to have been created.
    UpdateRenameState();
}

QString TCodeImportDlg::HeadingText(int pageIdx)
{
    switch (pageIdx) {
    case cIntroPage:
        return tr("Import snippets from a file");
    case cFilePage:
        return tr("Choose import file");
    case cUserInfoPage:
        return tr("User information");
    case cUpdatePage:
        return tr("Edit import and update database");
    case cFinishPage:
        return tr("Import complete");
    default:
        return QString();
    }
}

void TCodeImportDlg::UpdateButtons(int pageIdx)
{
    // The base goes first so that the changes made for single pages after it stand.
    TWizardDlg::UpdateButtons(pageIdx);
    if (pageIdx == cUpdatePage)
        btnNext->setText(tr("Update"));
    // By this page the database has been updated, so there is no way back to the import list.
    if (pageIdx == cFinishPage)
        btnBack->setEnabled(false);
}

int TCodeImportDlg::NextPage(int pageIdx) const
{
    // A file without user details has nothing to show on the user page, so the wizard goes from
    // the file page straight to the update page. The test has a meaning for the chosen file only
    // once ReadFile has run.
    if (pageIdx == cFilePage && fImportMgr.UserInfo().IsNul())
        return cUpdatePage;
    return TWizardDlg::NextPage(pageIdx);
}

int TCodeImportDlg::PrevPage(int pageIdx) const
{
    // This mirrors NextPage: without it, Back from the update page would land on the user page
    // that was skipped on the way forward.
    if (pageIdx == cUpdatePage && fImportMgr.UserInfo().IsNul())
        return cFilePage;
    return TWizardDlg::PrevPage(pageIdx);
}

void TCodeImportDlg::BeginPage(int pageIdx)
{
    switch (pageIdx) {
    case cUserInfoPage:
        ShowUserInfo();
        break;
    case cUpdatePage:
        // The rows are built anew from the manager's entries, so earlier ticks and renames show
        // again only because UpdateImportData stored them there.
        InitImportInfo();
        break;
    case cFinishPage:
        PresentResults();
        break;
    default:
        break;
    }
}

void TCodeImportDlg::MoveForward(int pageIdx, bool& canMove)
{
    // The move is refused until everything below has succeeded, so an exception from any step
    // leaves the wizard on the same page.
    canMove = false;
    try {
        // Validation comes before the page's work: ReadFile relies on a name that belongs to a
        // file, and UpdateDatabase on at least one checked row.
        ValidatePage(pageIdx);
        if (pageIdx == cFilePage)
            ReadFile();
        else if (pageIdx == cUpdatePage)
            UpdateDatabase();
        canMove = true;
    } catch (const EDataEntry& e) {
        TMessageBox::Error(this, e.Message());
        if (auto* ctrl = qobject_cast<QWidget*>(e.Ctrl()))
            ctrl->setFocus();
    } catch (const ECodeImportMgr& e) {
        TMessageBox::Error(this, e.Message());
    } catch (...) {
        // Not the user's doing: the program's handler reports it, the page stays.
        TExceptionHandler::Handle(std::current_exception());
    }
}

QString TCodeImportDlg::FileName() const
{
    // Validation, reading and the browse dialog all take the name from here, so they agree on the
    // same trimmed text.
    return StrTrim(edFile->text());
}

void TCodeImportDlg::ValidatePage(int pageIdx)
{
    if (pageIdx == cFilePage) {
        if (FileName().isEmpty())
            throw EDataEntry(tr("No file name specified. Please enter one."), edFile);
        // Unlike a plain test for existence, isFile also turns down the name of a folder.
        if (!QFileInfo(FileName()).isFile())
            throw EDataEntry(Format(tr("File \"%s\" does not exist."), {FileName()}), edFile);
    } else if (pageIdx == cUpdatePage) {
        // An empty list leaves this false as well, so a file that yields no snippets cannot be
        // taken past this page.
        bool anyChecked = false;
        for (int i = 0; i < lvImports->topLevelItemCount(); ++i)
            anyChecked = anyChecked || lvImports->topLevelItem(i)->checkState(0) == Qt::Checked;
        if (!anyChecked)
            throw EDataEntry(tr("No snippets are selected for import. Either select one or more "
                                "or cancel the import."),
                             lvImports);
    }
}

void TCodeImportDlg::ReadFile()
{
    fImportMgr.Import(FileName());
}

void TCodeImportDlg::UpdateDatabase()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The dialog is disabled before processEvents runs, so that clicks and keys handled there
    // cannot reach its controls during the update.
    setEnabled(false);
    // The destructor undoes both changes on a normal return and on an exception. In the second
    // case it runs before MoveForward's handler does, so the error message appears over an enabled
    // dialog with the normal cursor.
    struct TRestore
    {
        TCodeImportDlg* dlg;
        ~TRestore()
        {
            dlg->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } restore{this};
    // The wait cursor and disabled look are drawn now, since the update then runs on this same
    // thread without returning to the event loop.
    QApplication::processEvents();
    fImportMgr.UpdateDatabase();
}

void TCodeImportDlg::ShowUserInfo()
{
    const TUserInfo& info = fImportMgr.UserInfo();
    edName->setText(info.Details.Name());
    edEmail->setText(info.Details.Email());
    // The comments are set as plain text, so any markup in them shows as it was written.
    edComments->setPlainText(info.Comments);
}

void TCodeImportDlg::InitImportInfo()
{
    {
        // With the list's signals blocked, clear and setCurrentItem do not call
        // lvImportsSelectionChanged while the list is half filled. That is why it is called by
        // hand after this block.
        const QSignalBlocker noCheckEvents(lvImports);
        lvImports->setUpdatesEnabled(false);
        lvImports->clear();
        for (const TImportInfo& info : fImportMgr.ImportInfo()) {
            auto* item = new TImportItem;
            item->setText(cColName, info.OrigName());
            item->setText(cColImportAs, info.ImportAsName());
            // Names cannot be edited in the row itself: a new name has to go through
            // actRenameExecute, which validates it.
            item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            item->setCheckState(cColName, info.Skip() ? Qt::Unchecked : Qt::Checked);
            // SetActionText reads the check box, so it has to follow setCheckState.
            SetActionText(item);
            lvImports->addTopLevelItem(item);
        }
        // Sorting once all rows are in uses TImportItem's comparison. The row selected next is
        // therefore the first by name, not the first entry in the manager's list.
        lvImports->sortItems(cColName, Qt::AscendingOrder);
        if (lvImports->topLevelItemCount() > 0)
            lvImports->setCurrentItem(lvImports->topLevelItem(0));
        lvImports->setUpdatesEnabled(true);
    }
    lvImportsSelectionChanged();
}

void TCodeImportDlg::SetActionText(QTreeWidgetItem* item)
{
    item->setText(cColAction,
                  item->checkState(cColName) == Qt::Checked ? tr("Import") : tr("Skip"));
}

void TCodeImportDlg::lvImportsItemChanged(QTreeWidgetItem* item, int column)
{
    // A tick changes cColName; changes in the other columns hold nothing this handler has to
    // store.
    if (column != cColName)
        return;
    try {
        // SetActionText changes the row again, and without the blocker that would call this
        // handler a second time from within itself.
        const QSignalBlocker noCheckEvents(lvImports);
        SetActionText(item);
        UpdateImportData(item);
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
    }
}

void TCodeImportDlg::UpdateImportData(const QTreeWidgetItem* item)
{
    // The entry is found by its name in the file, which tells apart names that differ only in
    // case; the rows are sorted and need not stand where the entries do.
    TImportInfoList& list = fImportMgr.ImportInfo();
    const int idx = list.IndexOfName(item->text(cColName));
    // The rows are made from the manager's entries and keep their original names, so a row without
    // an entry means that the two have fallen out of step.
    if (idx < 0)
        throw EBug(QString::fromLatin1(metaObject()->className()) +
                   QStringLiteral(".UpdateImportData: Can't find import data item."));
    // The entry is replaced as a whole and the check box is turned round into the skip flag: an
    // unticked row "Foo" to be imported as "Foo2" is stored as ("Foo", "Foo2", true).
    list.SetItem(idx, TImportInfo(item->text(cColName), item->text(cColImportAs),
                                  item->checkState(cColName) != Qt::Checked));
}

QTreeWidgetItem* TCodeImportDlg::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = lvImports->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TCodeImportDlg::lvImportsSelectionChanged()
{
    // With nothing selected the box keeps its last text, and UpdateRenameState disables it.
    if (const QTreeWidgetItem* item = SelectedItem())
        edRename->setText(item->text(cColImportAs));
    UpdateRenameState();
}

void TCodeImportDlg::UpdateRenameState()
{
    // The action is not a widget and does not become disabled with the dialog, so the dialog's own
    // state is tested too. This keeps renaming off if the state is refreshed while UpdateDatabase
    // runs.
    const bool enabled = isEnabled() && SelectedItem() != nullptr;
    actRename->setEnabled(enabled);
    edRename->setEnabled(enabled);
}

void TCodeImportDlg::actRenameExecute()
{
    try {
        QTreeWidgetItem* item = SelectedItem();
        if (!item)
            return;
        const QString newName = edRename->text();
        QString errorMsg;
        TSelection errorSel;
        if (!TSnippetValidator::ValidateName(newName, true, errorMsg, errorSel))
            throw EDataEntry(errorMsg, edRename, errorSel);
        for (int i = 0; i < lvImports->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* other = lvImports->topLevelItem(i);
            // The row itself is left out, so changing only the case of its name, "foo" to "Foo",
            // passes this test. Another row set to import as "FOO" makes it fail, even when that
            // row is not ticked.
            if (other != item && StrSameText(other->text(cColImportAs), newName))
                throw EDataEntry(
                    Format(tr("\"%s\" duplicates a name in the import list."), {newName}),
                    edRename);
        }
        {
            const QSignalBlocker noCheckEvents(lvImports);
            item->setText(cColImportAs, newName);
        }
        lvImports->scrollToItem(item);
        // The item handler ignores cColImportAs and its signal is blocked above, so the new name
        // reaches the manager only through this call.
        UpdateImportData(item);
    } catch (...) {
        // Invalid and duplicate names also end up here: unlike MoveForward, this method leaves
        // them to the program's handler.
        TExceptionHandler::Handle(std::current_exception());
    }
}

void TCodeImportDlg::actBrowseExecute()
{
    TImportFileDlg dlg(this);
    dlg.SetTitle(tr("Import File"));
    dlg.SetFilter(ImportFilter());
    dlg.SetFilterIndex(1);
    dlg.SetHelpKeyword(QStringLiteral("ImportFileDlg"));
    dlg.SetFileName(FileName());
    if (dlg.Execute())
        edFile->setText(dlg.FileName());
}

void TCodeImportDlg::PresentResults()
{
    // A fresh list each time: the wizard may be run again over another import.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("pnlFinishList"));
    int top = 0;
    int width = 0;
    int index = 0;
    for (const TImportInfo& info : fImportMgr.ImportInfo()) {
        // Skipped entries get no label and do not advance the index, so the label names are
        // numbered without gaps.
        if (info.Skip())
            continue;
        auto* lbl = new QLabel(QStringLiteral("\u00BB ") + info.ImportAsName(), list);
        lbl->setObjectName(QStringLiteral("lblImported%1").arg(index++));
        // Plain text keeps a name that contains markup characters from being shown as rich text.
        lbl->setTextFormat(Qt::PlainText);
        lbl->adjustSize();
        lbl->move(0, top);
        top = TCtrlArranger::BottomOf(lbl, 2);
        width = std::max(width, lbl->width());
    }
    // The gap after the last label is taken off again: two labels 16 high leave top at 36 and give
    // a height of 34. With no labels, top is 0 and the maximum keeps the height from becoming -2.
    list->resize(width, std::max(0, top - 2));
    sbFinish->setWidget(list);
}

void TCodeImportDlg::ArrangeForm()
{
    // Introduction.
    SizeLabel(lblIntro);
    lblIntro->move(0, 4);

    // File page.
    SizeLabel(lblFile);
    lblFile->move(0, 4);
    btnBrowse->resize(btnBrowse->sizeHint().height() + 4, btnBrowse->sizeHint().height());
    edFile->setGeometry(0, 0, kPageWidth - btnBrowse->width() - 6, edFile->sizeHint().height());
    TCtrlArranger::MoveToRightOf(edFile, btnBrowse, 6);
    TCtrlArranger::AlignVCentres(TCtrlArranger::BottomOf(lblFile, 6), {edFile, btnBrowse});
    SizeLabel(lblLoadFile);
    TCtrlArranger::MoveBelow({edFile, btnBrowse}, 12, lblLoadFile);

    // User information page: each label beside its field.
    for (QLabel* lbl : {lblName, lblEmail, lblComments})
        SizeLabel(lbl);
    // The fields start 8 pixels right of the widest label, so the labels must have been sized by
    // now.
    const int fieldLeft = TCtrlArranger::RightOf({lblName, lblEmail, lblComments}, 8);
    const int fieldWidth = kPageWidth - fieldLeft;
    edName->setGeometry(fieldLeft, 0, fieldWidth, edName->sizeHint().height());
    edEmail->setGeometry(fieldLeft, 0, fieldWidth, edEmail->sizeHint().height());
    lblName->move(0, 0);
    lblEmail->move(0, 0);
    // AlignVCentres returns the height of the row, from which the next row's top follows. With
    // rows 22 high the email row starts at 4 + 22 + 8 = 34 and the comments at 34 + 22 + 8 = 64.
    const int nameRow = TCtrlArranger::AlignVCentres(4, {lblName, edName});
    const int emailRow = TCtrlArranger::AlignVCentres(4 + nameRow + 8, {lblEmail, edEmail});
    edComments->setGeometry(fieldLeft, 4 + nameRow + 8 + emailRow + 8, fieldWidth, 100);
    lblComments->move(0, edComments->y());

    // Update page.
    SizeLabel(lblImportList);
    lblImportList->move(0, 4);
    SizeLabel(lblImports);
    TCtrlArranger::MoveBelow(lblImportList, lblImports, 8);
    lvImports->setGeometry(0, TCtrlArranger::BottomOf(lblImports, 6), kPageWidth, 150);
    SizeLabel(lblSelectedSnippet);
    TCtrlArranger::MoveBelow(lvImports, lblSelectedSnippet, 8);
    btnRename->resize(std::max(75, btnRename->sizeHint().width()), btnRename->sizeHint().height());
    edRename->setGeometry(0, 0, kPageWidth - btnRename->width() - 8, edRename->sizeHint().height());
    TCtrlArranger::MoveToRightOf(edRename, btnRename, 8);
    TCtrlArranger::AlignVCentres(TCtrlArranger::BottomOf(lblSelectedSnippet, 6),
                                 {edRename, btnRename});

    // Finish page.
    SizeLabel(lblFinish);
    lblFinish->move(0, 4);
    // The list reaches down as far as the update page's controls do, so that page has to be
    // arranged first. If its controls end at 300 and the list starts at 40, the list is 260 high.
    sbFinish->setGeometry(0, TCtrlArranger::BottomOf(lblFinish, 6), kPageWidth,
                          TCtrlArranger::TotalControlHeight(tsUpdate) -
                              TCtrlArranger::BottomOf(lblFinish, 6));

    // The tallest page decides the height for all, so this can be measured only after each page is
    // laid out.
    const int pageHeight =
        TCtrlArranger::MaxContainerHeight({tsInfo, tsFile, tsUserInfo, tsUpdate, tsFinish});
    // The pages keep the heading's 8-pixel margins.
    pcWizard->setContentsMargins(8, 4, 8, 4);
    // The additions make room for the margins: 8 left and right give a width of 416, and 4 above
    // and below add 8 to the height.
    pcWizard->setFixedSize(kPageWidth + 16, pageHeight + 8);
    pnlBody->resize(kPageWidth + 16, pageHeight + 8 + pnlHead->height());
    TWizardDlg::ArrangeForm();
}
