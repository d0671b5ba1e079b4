/*
 * Leads the user through importing SWAG snippets in four pages: introduction, choice, confirmation
 * and result. The choice page lists categories and, on demand, the snippets of one category; ticks
 * are collected in fSelectedSnippets across categories. PrepareImport downloads the ticked
 * snippets in full and hands them to fImporter, and DoImport, run when the user leaves the
 * confirmation page, stores them. Requests and import go through WaitWrapper, which puts up a wait
 * dialog.
 */
#include "FmSWAGImportDlg.h"

#include "FmPreviewDlg.h"
#include "FmWaitDlg.h"
#include "FrFixedHTMLDlg.h"
#include "FrHTMLTpltDlg.h"
#include "UCtrlArranger.h"
#include "UEncodings.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UHTMLTemplate.h"
#include "UMessageBox.h"
#include "UWaitForThreadUI.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <algorithm>

namespace
{
constexpr int kPageWidth = 480;
constexpr int kListWidth = 230;
constexpr int kListHeight = 200;
// The SWAG requests and the import run on this thread; the wait dialog only keeps it responsive,
// and it comes up at once and stays long enough to be read.
constexpr unsigned kMinWaitDisplayTime = 1000;
constexpr unsigned kPauseBeforeWait = 0;

// The check list and the category list keep each entry's data in this role.
constexpr int kIDRole = Qt::UserRole;

QLabel* NewLabel(QWidget* page, const char* name, const QString& text, bool wrap = false)
{
    auto* lbl = new QLabel(text, page);
    lbl->setObjectName(QString::fromLatin1(name));
    lbl->setWordWrap(wrap);
    return lbl;
}

// Runs Action on Enter and on a double click of List.
class TListKeys : public QObject
{
public:
    TListKeys(QListWidget* list, QAction* action) : QObject(list), fAction(action)
    {
        list->installEventFilter(this);
        connect(list, &QListWidget::itemDoubleClicked, action, [action] { action->trigger(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                fAction->trigger();
                // Consumes the key, so Enter does not also reach the dialog and press its default
                // button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAction* fAction;
};

// Ties button and action together: a click triggers the action, and a change of the action is
// copied to the button's enabled state. The text is not copied; the callers pass it to the
// button's constructor. The last line sets the state to begin with, as changed has not fired by
// then.
void BindButton(QPushButton* button, QAction* action)
{
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
}

// The source code with every line break made CR LF.
QString CRLFLines(const QString& text)
{
    QString s = text;
    // The order matters: pairs become a single LF first, or their CR would turn into a break of
    // its own. "a\r\nb\rc" becomes "a\nb\nc", and then each LF becomes CR LF.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}
} // namespace

bool TSWAGImportDlg::Execute(QWidget* owner)
{
    TSWAGImportDlg dlg(owner);
    dlg.ShowModal();
    // The result tells whether an import was completed, not which button closed the dialog.
    return dlg.fFinished;
}

TSWAGImportDlg::TSWAGImportDlg(QWidget* owner) : TWizardDlg(owner)
{
    setObjectName(QStringLiteral("SWAGImportDlg"));
    setWindowTitle(tr("SWAG Import Wizard"));
    fSWAGReader = std::make_unique<TSWAGReader>(Wrapper(tr("Accessing SWAG...")));

    // Adds a page to the wizard's stack; the calls below therefore fix the order of the pages.
    auto newPage = [this](const char* name) {
        auto* page = new QWidget(pcWizard);
        page->setObjectName(QString::fromLatin1(name));
        pcWizard->addWidget(page);
        return page;
    };
    tsIntro = newPage("tsIntro");
    tsCategories = newPage("tsCategories");
    tsUpdate = newPage("tsUpdate");
    tsFinish = newPage("tsFinish");

    actDisplayCategory = new QAction(tr("S&how Snippets In Category"), this);
    actDisplayCategory->setObjectName(QStringLiteral("actDisplayCategory"));
    // Exceptions end here, because Qt does not support letting them pass out of a slot.
    connect(actDisplayCategory, &QAction::triggered, this, [this] {
        try {
            DisplayCategory();
        } catch (...) {
            TExceptionHandler::Handle(std::current_exception());
        }
    });
    actPreviewSnippet = new QAction(tr("&Preview Selected Snippet..."), this);
    actPreviewSnippet->setObjectName(QStringLiteral("actPreviewSnippet"));
    connect(actPreviewSnippet, &QAction::triggered, this, [this] {
        try {
            PreviewSelectedSnippet();
        } catch (...) {
            TExceptionHandler::Handle(std::current_exception());
        }
    });

    frmIntro = new TFixedHTMLDlgFrame(tsIntro);
    frmIntro->setObjectName(QStringLiteral("frmIntro"));

    lblCategoriesDesc = NewLabel(
        tsCategories, "lblCategoriesDesc",
        tr("Select a category from the list on the left and click \"Show Snippets In "
           "Category\" (or double click the category) to display a list of its snippets in the "
           "right hand list. Tick the snippets you want to import. Repeat with as many "
           "categories as you wish. When you are ready to import click \"Next\"."),
        true);
    lblCategories = NewLabel(tsCategories, "lblCategories", tr("SWAG &categories:"));
    lbCategories = new QListWidget(tsCategories);
    lbCategories->setObjectName(QStringLiteral("lbCategories"));
    lblCategories->setBuddy(lbCategories);
    lblSelectSnippets =
        NewLabel(tsCategories, "lblSelectSnippets", tr("&Select required snippets:"));
    clbSelectSnippets = new QListWidget(tsCategories);
    clbSelectSnippets->setObjectName(QStringLiteral("clbSelectSnippets"));
    lblSelectSnippets->setBuddy(clbSelectSnippets);
    btnDisplayCategory = new QPushButton(actDisplayCategory->text(), tsCategories);
    btnDisplayCategory->setObjectName(QStringLiteral("btnDisplayCategory"));
    btnDisplayCategory->setAutoDefault(false);
    BindButton(btnDisplayCategory, actDisplayCategory);
    btnPreviewSnippet = new QPushButton(actPreviewSnippet->text(), tsCategories);
    btnPreviewSnippet->setObjectName(QStringLiteral("btnPreviewSnippet"));
    btnPreviewSnippet->setAutoDefault(false);
    BindButton(btnPreviewSnippet, actPreviewSnippet);
    new TListKeys(lbCategories, actDisplayCategory);
    new TListKeys(clbSelectSnippets, actPreviewSnippet);
    // UpdateActions tests the current row as well as the selection, and the two can change
    // separately, so both signals are followed.
    connect(lbCategories, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    connect(lbCategories, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    connect(clbSelectSnippets, &QListWidget::itemSelectionChanged, this,
            [this] { UpdateActions(); });
    // Fires for other changes of an item's data too, not for ticks alone, which is why
    // DisplayCategory blocks the list's signals while it fills it.
    connect(clbSelectSnippets, &QListWidget::itemChanged, this, &TSWAGImportDlg::SnippetTicked);

    lblUpdateDesc = NewLabel(
        tsUpdate, "lblUpdateDesc",
        tr("You have chosen to import the following SWAG snippets. They will be imported with "
           "the given Display Names and Unique IDs. You can change these if you wish using the "
           "Snippets Editor. To make changes go back to the previous page. When you are ready "
           "to import the snippets click \"Import\". This step can't be undone."),
        true);
    lvImports = new QTreeWidget(tsUpdate);
    lvImports->setObjectName(QStringLiteral("lvImports"));
    lvImports->setRootIsDecorated(false);
    lvImports->setItemsExpandable(false);
    lvImports->setUniformRowHeights(true);
    lvImports->setAllColumnsShowFocus(true);
    lvImports->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvImports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvImports->setHeaderLabels({tr("Snippet Title (Display Name)"), tr("Snippet ID (Name)")});
    lvImports->setSortingEnabled(true);
    // Column -1 means no sort column: rows keep the order they are added in until a header is
    // clicked.
    lvImports->sortByColumn(-1, Qt::AscendingOrder);
    lvImports->setColumnWidth(0, 300);
    // Grid lines between the cells, as a report list draws them.
    lvImports->setStyleSheet(
        QStringLiteral("QTreeWidget::item { border-right: 1px solid palette(midlight); "
                       "border-bottom: 1px solid palette(midlight); }"
                       "QTreeWidget::item:selected { background: palette(highlight); "
                       "color: palette(highlighted-text); }"));

    frmOutro = new THTMLTpltDlgFrame(tsFinish);
    frmOutro->setObjectName(QStringLiteral("frmOutro"));

    UpdateActions();
}

TSWAGImportDlg::~TSWAGImportDlg() = default;

QString TSWAGImportDlg::DefaultHelpKeyword() const
{
    return QStringLiteral("SWAGImportDlg");
}

QString TSWAGImportDlg::HeadingText(int pageIdx)
{
    switch (pageIdx) {
    case cIntroPage:
        return tr("Import snippets from SWAG");
    case cCategoriesPage:
        return tr("Select required snippets");
    case cUpdatePage:
        return tr("Ready to import");
    case cFinishPage:
        return tr("Import complete");
    default:
        return QString();
    }
}

void TSWAGImportDlg::WaitWrapper(const QString& caption, const std::function<void()>& proc)
{
    TWaitForThreadUI::Run(proc, false, kMinWaitDisplayTime, kPauseBeforeWait,
                          TWaitDlg::CreateAutoFree(this, caption));
}

TSWAGReader::TRESTCallWrapper TSWAGImportDlg::Wrapper(const QString& caption)
{
    // The caption is captured by value, since the returned function outlives this call.
    return [this, caption](const std::function<void()>& call) { WaitWrapper(caption, call); };
}

void TSWAGImportDlg::ConfigForm()
{
    TWizardDlg::ConfigForm();
    // A page measures its document only while its page is the one shown.
    frmIntro->resize(kPageWidth, 100);
    frmOutro->resize(kPageWidth, 100);
    // The finish page is loaded first and the introduction last, so that the wizard is left on its
    // first page. Both frames were given their width above, because the height of a wrapped
    // document depends on it.
    pcWizard->setCurrentWidget(tsFinish);
    frmOutro->Initialise(QStringLiteral("dlg-swag-import-outro-tplt.html"),
                         [](THTMLTemplate& tplt) {
                             tplt.ResolvePlaceholderText(QStringLiteral("SWAGCategory"),
                                                         TSWAGImporter::SWAGCategoryDesc());
                         });
    pcWizard->setCurrentWidget(tsIntro);
    frmIntro->Initialise(QStringLiteral("dlg-swag-import-intro.html"));
}

// Lays out the categories page first, as its height is the measure for the others: the import list
// is stretched down to it, and both HTML frames are at least as high. The tallest of the four
// pages then sizes the stack and the body.
void TSWAGImportDlg::ArrangeForm()
{
    lblCategoriesDesc->setGeometry(0, 3, kPageWidth, 0);
    TCtrlArranger::SetLabelHeight(lblCategoriesDesc);
    for (QLabel* lbl : {lblCategories, lblSelectSnippets}) {
        lbl->resize(kListWidth, lbl->height());
        TCtrlArranger::SetLabelHeight(lbl);
    }
    lblCategories->move(0, TCtrlArranger::BottomOf(lblCategoriesDesc, 12));
    // The right column starts at 480 - 230 = 250, which leaves 20 pixels between the lists.
    lblSelectSnippets->move(kPageWidth - kListWidth, lblCategories->y());
    lbCategories->setGeometry(0, TCtrlArranger::BottomOf(lblCategories, 6), kListWidth,
                              kListHeight);
    clbSelectSnippets->setGeometry(kPageWidth - kListWidth, lbCategories->y(), kListWidth,
                                   kListHeight);
    for (QPushButton* btn : {btnDisplayCategory, btnPreviewSnippet})
        btn->resize(btn->sizeHint());
    btnDisplayCategory->move(0, TCtrlArranger::BottomOf(lbCategories, 8));
    btnPreviewSnippet->move(0, btnDisplayCategory->y());
    TCtrlArranger::AlignHCentresTo({lbCategories}, {btnDisplayCategory});
    TCtrlArranger::AlignHCentresTo({clbSelectSnippets}, {btnPreviewSnippet});
    tsCategories->resize(kPageWidth,
                         TCtrlArranger::BottomOf({btnDisplayCategory, btnPreviewSnippet}));

    lblUpdateDesc->setGeometry(0, 0, kPageWidth, 0);
    TCtrlArranger::SetLabelHeight(lblUpdateDesc);
    const int pageHeight = TCtrlArranger::TotalControlHeight(tsCategories);
    const int listTop = TCtrlArranger::BottomOf(lblUpdateDesc, 12);
    lvImports->setGeometry(0, listTop, kPageWidth, pageHeight - listTop);

    // The introduction and the outro have nothing below them: they take the page, and more when
    // their documents need it.
    frmIntro->setGeometry(0, 0, kPageWidth, std::max(frmIntro->DocHeight(), pageHeight));
    frmOutro->setGeometry(0, 0, kPageWidth, std::max(frmOutro->DocHeight(), pageHeight));

    const int bodyHeight =
        TCtrlArranger::MaxContainerHeight({tsIntro, tsCategories, tsUpdate, tsFinish});
    pcWizard->setContentsMargins(8, 4, 8, 4);
    // The extra 16 and 8 pixels are the contents margins, 8 at each side and 4 above and below.
    pcWizard->setFixedSize(kPageWidth + 16, bodyHeight + 8);
    pnlBody->resize(kPageWidth + 16, bodyHeight + 8 + pnlHead->height());
    TWizardDlg::ArrangeForm();
}

void TSWAGImportDlg::UpdateButtons(int pageIdx)
{
    TWizardDlg::UpdateButtons(pageIdx);
    if (pageIdx == cUpdatePage)
        btnNext->setText(tr("Import"));
    if (pageIdx == cFinishPage)
        btnBack->setEnabled(false);
}

void TSWAGImportDlg::UpdateActions()
{
    // An item can be current without being selected, so both are required; the methods behind the
    // two actions make a matching test.
    actDisplayCategory->setEnabled(lbCategories->currentRow() >= 0 &&
                                   !lbCategories->selectedItems().isEmpty());
    actPreviewSnippet->setEnabled(clbSelectSnippets->currentRow() >= 0 &&
                                  !clbSelectSnippets->selectedItems().isEmpty());
}

void TSWAGImportDlg::BeginPage(int pageIdx)
{
    try {
        if (pageIdx == cCategoriesPage)
            InitCategoriesPage();
        else if (pageIdx == cUpdatePage)
            PrepareImport();
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
    }
}

void TSWAGImportDlg::MoveForward(int pageIdx, bool& canMove)
{
    // Refuses the move until everything below has succeeded, so an exception of any kind leaves
    // the wizard on its page.
    canMove = false;
    try {
        if (pageIdx == cCategoriesPage && fSelectedSnippets.empty())
            throw EDataEntry(tr("You must select one or more snippets to import."),
                             clbSelectSnippets);
        if (pageIdx == cUpdatePage)
            DoImport();
        canMove = true;
        // Set only after DoImport has returned, so a failed import does not make Execute report
        // success.
        if (pageIdx == cUpdatePage)
            fFinished = true;
    } catch (const EDataEntry& e) {
        TMessageBox::Error(this, e.Message());
        if (auto* ctrl = qobject_cast<QWidget*>(e.Ctrl()))
            ctrl->setFocus();
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
    }
}

void TSWAGImportDlg::InitCategoriesPage()
{
    QApplication::processEvents();
    // The categories are fetched once. If the request raised or gave none, the list is still empty
    // and the next call tries again.
    if (lbCategories->count() > 0)
        return;
    QList<TSWAGCategory> cats;
    fSWAGReader->GetCategories(cats);
    fSortedCategories = cats;
    std::stable_sort(fSortedCategories.begin(), fSortedCategories.end(),
                     [](const TSWAGCategory& a, const TSWAGCategory& b) {
                         return QString::compare(a.Title, b.Title, Qt::CaseSensitive) < 0;
                     });
    for (const TSWAGCategory& cat : fSortedCategories) {
        auto* item = new QListWidgetItem(cat.Title, lbCategories);
        item->setData(kIDRole, cat.ID);
    }
    // No category is preselected, so the action stays disabled and no snippets are fetched until
    // the user chooses one.
    lbCategories->setCurrentRow(-1);
    lbCategories->clearSelection();
    UpdateActions();
}

// Fills the right-hand list with the snippets of the chosen category. The ticks live in
// fSelectedSnippets, not in the list, so they survive a change of category: tick snippet 12, show
// another category, come back, and 12 is ticked again.
void TSWAGImportDlg::DisplayCategory()
{
    QListWidgetItem* current = lbCategories->currentItem();
    if (!current || !current->isSelected()) {
        fCurrentCatID.clear();
        return;
    }
    const QString catID = current->data(kIDRole).toString();
    if (catID == fCurrentCatID)
        return;
    fCurrentCatID = catID;
    lblSelectSnippets->setText(Format(tr("&Select snippets from \"%s\""), {current->text()}));
    QList<TSWAGSnippet> snippets;
    // Partial snippets are enough for titles and ticks; the preview and PrepareImport ask for the
    // complete ones.
    fSWAGReader->GetPartialSnippets(catID, snippets);
    fCurrentCatSnippets = snippets;
    std::stable_sort(fCurrentCatSnippets.begin(), fCurrentCatSnippets.end(),
                     [](const TSWAGSnippet& a, const TSWAGSnippet& b) {
                         return QString::compare(a.Title, b.Title, Qt::CaseSensitive) < 0;
                     });
    // Without the block, setData below would raise itemChanged while the item has no check state
    // yet. SnippetTicked would take that as unticked and erase a snippet the user had chosen
    // before.
    const QSignalBlocker noTickEvents(clbSelectSnippets);
    clbSelectSnippets->clear();
    for (const TSWAGSnippet& snippet : fCurrentCatSnippets) {
        auto* item = new QListWidgetItem(snippet.Title, clbSelectSnippets);
        item->setData(kIDRole, snippet.ID);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(fSelectedSnippets.count(snippet.ID) ? Qt::Checked : Qt::Unchecked);
    }
    // The block also holds back the selection signals, so the actions are brought up to date by
    // hand.
    UpdateActions();
}

// Keeps fSelectedSnippets in step with the ticks, keyed by snippet ID. A ticked item is looked up
// in fCurrentCatSnippets, which therefore has to match the list on show; an ID not found there
// adds nothing.
void TSWAGImportDlg::SnippetTicked(QListWidgetItem* item)
{
    const quint32 id = item->data(kIDRole).toUInt();
    if (item->checkState() == Qt::Checked) {
        for (const TSWAGSnippet& snippet : fCurrentCatSnippets)
            if (snippet.ID == id)
                fSelectedSnippets[id] = snippet;
    } else {
        fSelectedSnippets.erase(id);
    }
}

void TSWAGImportDlg::PreviewSelectedSnippet()
{
    QListWidgetItem* current = clbSelectSnippets->currentItem();
    if (!current || !current->isSelected())
        return;
    const TSWAGSnippet snippet = fSWAGReader->GetCompleteSnippet(
        current->data(kIDRole).toUInt(), Wrapper(tr("Downloading Snippet From SWAG...")));
    // The numbers index the argument list, from 0 for the ID to 6 for the source code; 5 is the
    // line of 80 dashes. CRLFLines gives the source the same line breaks as this text.
    const QString text =
        Format(QStringLiteral("ID: %0:d\r\nCategory: \"%1:s\"\r\nFile Name: \"%2:s\"\r\n"
                              "Title: \"%3:s\"\r\nAuthor: \"%4:s\"\r\n\r\nSource Code:\r\n"
                              "%5:s\r\n%6:s"),
               {snippet.ID, snippet.Category, snippet.FileName, snippet.Title, snippet.Author,
                QString(80, QLatin1Char('-')), CRLFLines(snippet.SourceCode)});
    TPreviewDlg::Execute(this, TEncodedData(text, TEncodingType::etUTF8), snippet.Title,
                         TPreviewDocType::dtPlainText);
}

// Downloads the ticked snippets in full, then fills the importer and the list in one loop, so that
// the rows shown are the snippets DoImport will store.
void TSWAGImportDlg::PrepareImport()
{
    QApplication::processEvents();
    QList<quint32> ids;
    for (const auto& entry : fSelectedSnippets)
        ids << entry.first;
    QList<TSWAGSnippet> snippets;
    fSWAGReader->GetCompleteSnippets(ids, snippets,
                                     Wrapper(tr("Downloading Snippets From SWAG...")));
    // Drops what an earlier visit put in; otherwise snippets unticked after going back would still
    // be imported.
    fImporter.Reset();
    // Sorting is off while rows are added, so that a row cannot move between its two setText
    // calls; turning it on again applies the chosen order once.
    lvImports->setSortingEnabled(false);
    lvImports->clear();
    for (const TSWAGSnippet& snippet : snippets) {
        fImporter.IncludeSnippet(snippet);
        auto* item = new QTreeWidgetItem(lvImports);
        item->setText(0, snippet.Title);
        item->setText(1, TSWAGImporter::MakeValidSnippetName(snippet.ID));
    }
    lvImports->setSortingEnabled(true);
}

// Hides the wizard's buttons for the length of the import, because the event processing below
// would otherwise let the user press Back, Cancel or Import in the middle of it.
void TSWAGImportDlg::DoImport()
{
    const QList<QPushButton*> buttons{btnNext, btnBack, btnCancel, btnHelp};
    QList<bool> shown;
    for (QPushButton* btn : buttons) {
        // Visibility is noted before hiding, so a button that was hidden already stays hidden
        // afterwards.
        shown << btn->isVisible();
        btn->hide();
    }
    struct TShowButtons
    {
        const QList<QPushButton*>& Buttons;
        const QList<bool>& Shown;
        // Brings the buttons back on a normal return and also when the import raises. The struct
        // refers to the two lists above, which are declared before it and so are destroyed after
        // it.
        ~TShowButtons()
        {
            for (int i = 0; i < Buttons.size(); ++i)
                Buttons[i]->setVisible(Shown[i]);
        }
    } showAgain{buttons, shown};
    QApplication::processEvents();
    WaitWrapper(tr("Importing Snippets Into Database..."), [this] {
        fImporter.Import([](const TSWAGSnippet&) { QApplication::processEvents(); });
    });
}
