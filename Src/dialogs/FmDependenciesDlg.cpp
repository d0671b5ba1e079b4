/*
 * Shows a snippet's dependencies as a fully opened tree and its dependents as a flat list, and can
 * turn the active tab into a cross-reference search. ConfigForm fills both views from fSnippetID
 * and fDependsList, then shows either the view or a bold note in each tab, depending on whether it
 * has items. Those item counts also decide whether Select & Close is enabled. The chosen search is
 * left in fSearch, which the first Execute hands out once the dialog has closed with mrOk.
 */
#include "FmDependenciesDlg.h"

#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UColours.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UPreferences.h"
#include "USearch.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// Used for both the tab widget and the body panel, which must stay the same size.
constexpr int cBodyWidth = 380;
constexpr int cBodyHeight = 280;

QLabel* MakeBoldLabel(const char* name, QWidget* parent)
{
    auto* lbl = new QLabel(parent);
    lbl->setObjectName(QString::fromLatin1(name));
    // The text includes a snippet's name, so plain text keeps characters such as < from being read
    // as markup. Word wrap lets a long name fit the sheet.
    lbl->setTextFormat(Qt::PlainText);
    lbl->setAlignment(Qt::AlignCenter);
    lbl->setWordWrap(true);
    QFont f = lbl->font();
    f.setBold(true);
    lbl->setFont(f);
    return lbl;
}
} // namespace

// TTVDraw

TDependenciesDlg::TTVDraw::TTVDraw(const TSnippetID& rootID, QObject* parent)
    : TSnippetsTVDraw(parent), fRootID(rootID)
{
}

bool TDependenciesDlg::TTVDraw::IsUserDefinedNode(const QModelIndex& index) const
{
    // An item without the role counts as user-defined; only a stored false makes it otherwise.
    const QVariant user = index.data(cUserDefinedRole);
    return !user.isValid() || user.toBool();
}

bool TDependenciesDlg::TTVDraw::IsErrorNode(const QModelIndex& index) const
{
    // Name and user-defined flag together form the ID, so a snippet that shares only the root's
    // name is not an error. An item without a name is never one.
    const QVariant name = index.data(cNameRole);
    return name.isValid() &&
           TSnippetID(name.toString(), index.data(cUserDefinedRole).toBool()) == fRootID;
}

// TDependenciesDlg

TDependenciesDlg::TDependenciesDlg(QWidget* owner, const TSnippetID& snippetID,
                                   const QString& displayName, const TSnippetList* dependsList,
                                   TTabIDs tabs, bool canSelect, const QString& helpKeyword)
    : TGenericViewDlg(owner), fSnippetID(snippetID), fDisplayName(displayName),
      fDependsList(dependsList), fTabs(tabs), fCanSelect(canSelect)
{
    SetHelpKeyword(helpKeyword);

    pcBody = new QTabWidget(pnlBody);
    pcBody->setObjectName(QStringLiteral("pcBody"));
    pcBody->setGeometry(0, 0, cBodyWidth, cBodyHeight);
    // A click on a tab gives the page control the focus, so the keys then move between tabs.
    pcBody->tabBar()->setFocusPolicy(Qt::StrongFocus);
    connect(pcBody->tabBar(), &QTabBar::tabBarClicked, this, [this] { pcBody->setFocus(); });

    tsDependsUpon = new QWidget;
    tsDependsUpon->setObjectName(QStringLiteral("tsDependsUpon"));
    tvDependencies = new QTreeWidget(tsDependsUpon);
    tvDependencies->setObjectName(QStringLiteral("tvDependencies"));
    tvDependencies->setHeaderHidden(true);
    // With no root decoration, no expandable items and no expansion by double click, the user
    // can't fold the tree, which PopulateTreeView opens fully.
    tvDependencies->setRootIsDecorated(false);
    tvDependencies->setItemsExpandable(false);
    tvDependencies->setExpandsOnDoubleClick(false);
    tvDependencies->setIndentation(16);
    tvDependencies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblNoDependencies = MakeBoldLabel("lblNoDependencies", tsDependsUpon);
    lblCircularRef = new QLabel(tr("Circular Reference Detected"), tsDependsUpon);
    lblCircularRef->setObjectName(QStringLiteral("lblCircularRef"));
    lblCircularRef->setTextFormat(Qt::PlainText);
    QPalette pal = lblCircularRef->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    lblCircularRef->setPalette(pal);
    lblCircularRef->hide();
    auto* dependsLayout = new QVBoxLayout(tsDependsUpon);
    // The circular-reference note sits 8 px above the sheet's bottom, the tree ends 6 px above it.
    dependsLayout->setContentsMargins(0, 0, 0, 8);
    dependsLayout->setSpacing(6);
    // Tree and note share the same stretch, and ConfigForm shows just one of them. A hidden widget
    // takes no room in a layout, so the visible one fills the sheet.
    dependsLayout->addWidget(tvDependencies, 1);
    dependsLayout->addWidget(lblNoDependencies, 1);
    dependsLayout->addWidget(lblCircularRef);
    pcBody->addTab(tsDependsUpon, tr("Depends Upon"));

    tsRequiredBy = new QWidget;
    tsRequiredBy->setObjectName(QStringLiteral("tsRequiredBy"));
    lbDependents = new QListWidget(tsRequiredBy);
    lbDependents->setObjectName(QStringLiteral("lbDependents"));
    lblNoDependents = MakeBoldLabel("lblNoDependents", tsRequiredBy);
    auto* requiredLayout = new QVBoxLayout(tsRequiredBy);
    requiredLayout->setContentsMargins(0, 0, 0, 0);
    requiredLayout->addWidget(lbDependents, 1);
    requiredLayout->addWidget(lblNoDependents, 1);
    pcBody->addTab(tsRequiredBy, tr("Required By"));

    actSelectAndClose = new QAction(tr("&Select && Close"), this);
    actSelectAndClose->setObjectName(QStringLiteral("actSelectAndClose"));
    connect(actSelectAndClose, &QAction::triggered, this, [this] { actSelectAndCloseExecute(); });
    addAction(actSelectAndClose);
    btnSelectAndClose = new QPushButton(actSelectAndClose->text(), this);
    btnSelectAndClose->setObjectName(QStringLiteral("btnSelectAndClose"));
    btnSelectAndClose->setAutoDefault(false);
    btnSelectAndClose->resize(100, 25);
    // The button only triggers the action, so a click and the action itself run the same code. The
    // next connection carries the action's enabled state back to the button.
    connect(btnSelectAndClose, &QPushButton::clicked, actSelectAndClose, &QAction::trigger);
    connect(actSelectAndClose, &QAction::changed, this,
            [this] { btnSelectAndClose->setEnabled(actSelectAndClose->isEnabled()); });
    CtrlStateMgr().SetUpdateHandler(actSelectAndClose, [this] { actSelectAndCloseUpdate(); });
    // The enabled state depends on the active tab's contents, so a tab switch has to work it out
    // anew.
    connect(pcBody, &QTabWidget::currentChanged, this, [this] { actSelectAndCloseUpdate(); });
}

TDependenciesDlg::~TDependenciesDlg() = default;

std::shared_ptr<ISearch> TDependenciesDlg::Execute(QWidget* owner, const TSnippet* snippet,
                                                   TTabIDs tabs, bool permitSelection,
                                                   const QString& helpKeyword)
{
    Assert(snippet != nullptr, "TDependenciesDlg.Execute: Snippet is nil");
    Assert(tabs != TTabIDs(), "TDependenciesDlg.Execute: Tabs is []");
    TDependenciesDlg dlg(owner, snippet->ID(), snippet->DisplayName(), snippet->Depends(), tabs,
                         permitSelection, helpKeyword);
    // fSearch is set just before the dialog ends with mrOk. The shared pointer returned keeps the
    // search alive after the dialog is destroyed; any other way of closing gives null.
    if (dlg.ShowModal() == TModalResult::mrOk)
        return dlg.fSearch;
    return nullptr;
}

void TDependenciesDlg::Execute(QWidget* owner, const TSnippetID& snippetID,
                               const QString& displayName, const TSnippetList* dependsList,
                               TTabIDs tabs, const QString& helpKeyword)
{
    Assert(tabs != TTabIDs(), "TDependenciesDlg.Execute: Tabs is []");
    // The false turns selection off, so no search can arise and the modal result is ignored. The
    // dependency list is kept as a bare pointer and has to last until ShowModal returns.
    TDependenciesDlg dlg(owner, snippetID, displayName, dependsList, tabs, false, helpKeyword);
    dlg.ShowModal();
}

// Falls back from display name to snippet name to a fixed text, so the caption and the notes
// always have something to show.
QString TDependenciesDlg::DisplayNameUsed() const
{
    if (!fDisplayName.isEmpty())
        return fDisplayName;
    if (!fSnippetID.Name().isEmpty())
        return fSnippetID.Name();
    return tr("<Untitled Snippet>");
}

void TDependenciesDlg::ConfigForm()
{
    TGenericViewDlg::ConfigForm();
    const QString name = DisplayNameUsed();
    setWindowTitle(Format(tr("Dependencies for %s"), {name}));
    // A tab that wasn't asked for is hidden, not removed, so the page pointers and indexes stay
    // valid. Its view is left empty by the populate methods.
    pcBody->setTabVisible(pcBody->indexOf(tsDependsUpon), fTabs.testFlag(TTabID::tiDependsUpon));
    pcBody->setTabVisible(pcBody->indexOf(tsRequiredBy), fTabs.testFlag(TTabID::tiRequiredBy));
    lblNoDependencies->setText(Format(tr("%s has no dependencies"), {name}));
    lblNoDependents->setText(Format(tr("%s has no dependents"), {name}));

    // The delegate is made once and kept if the form is configured again. It is owned by the
    // dialog, since setItemDelegate takes no ownership.
    if (!fTVDraw) {
        fTVDraw = new TTVDraw(fSnippetID, this);
        tvDependencies->setItemDelegate(fTVDraw);
    }
    PopulateTreeView();
    PopulateRequiredByList();
    // Visibility is read from the item counts, so both views must have been filled by now.
    tvDependencies->setVisible(tvDependencies->topLevelItemCount() > 0);
    lblNoDependencies->setVisible(tvDependencies->topLevelItemCount() == 0);
    lbDependents->setVisible(lbDependents->count() > 0);
    lblNoDependents->setVisible(lbDependents->count() == 0);
    btnSelectAndClose->setVisible(fCanSelect);
    fSearch.reset();
    // Sets the button's first state; it needs the filled views and the tab visibility set above.
    actSelectAndCloseUpdate();
}

void TDependenciesDlg::ArrangeForm()
{
    pnlBody->resize(cBodyWidth, cBodyHeight);
    TGenericViewDlg::ArrangeForm();
    // Works from Close's final position, so the base class must arrange first. With Close at x =
    // 300 and this button 100 wide, it lands at 300 - 16 - 100 = 184.
    btnSelectAndClose->move(btnClose->x() - 16 - btnSelectAndClose->width(), btnClose->y());
}

void TDependenciesDlg::PopulateTreeView()
{
    tvDependencies->clear();
    lblCircularRef->hide();
    if (!fTabs.testFlag(TTabID::tiDependsUpon) || !fDependsList)
        return;
    // The path starts with the root and holds the chain of snippets above the nodes being added. A
    // null dependency list has already left the tree empty, which brings up the note.
    QList<TSnippetID> path{fSnippetID};
    AddDependencies(nullptr, fDependsList, path);
    tvDependencies->expandAll();
}

// Adds a node per dependency, depth first, below parent or at the top level when parent is null;
// depends must not be null. If A is the root and A needs B, and B needs C and A, the tree gets B
// with children C and A, the inner A being a leaf that shows the circular note.
void TDependenciesDlg::AddDependencies(QTreeWidgetItem* parent, const TSnippetList* depends,
                                       QList<TSnippetID>& path)
{
    for (const TSnippet* snippet : *depends) {
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvDependencies);
        node->setText(0, snippet->DisplayName());
        // Set before the root check so that even a node which isn't descended into carries the
        // data the delegate needs to mark it as an error.
        node->setData(0, cNameRole, snippet->Name());
        node->setData(0, cUserDefinedRole, snippet->UserDefined());
        const TSnippetID id = snippet->ID();
        if (id == fSnippetID) {
            lblCircularRef->show();
            continue;
        }
        // A cycle that does not pass through the root (possible in imported data) ends where a
        // snippet already on the path comes round again, so the tree stays finite.
        if (path.contains(id))
            continue;
        // The ID is on the path only while its own branch is built. A snippet needed by two
        // separate branches is therefore expanded in both: only a repeat among its own ancestors
        // stops the descent. With A, B, C and B again, the second B is a leaf under C.
        path.append(id);
        AddDependencies(node, snippet->Depends(), path);
        path.removeLast();
    }
}

void TDependenciesDlg::PopulateRequiredByList()
{
    lbDependents->clear();
    if (!fTabs.testFlag(TTabID::tiRequiredBy))
        return;
    const TSnippetList* all = Database()->GetSnippets();
    // A snippet that exists only in the editor isn't found here; the list then stays empty and the
    // note is shown.
    const TSnippet* root = all->Find(fSnippetID);
    if (!root)
        return;
    const ISnippetIDListPtr dependents =
        std::dynamic_pointer_cast<IDatabaseEdit>(Database())->GetDependents(root);
    for (int i = 0; i < dependents->Count(); ++i) {
        // Dependents come as IDs and are looked up in the full snippet list; one that can't be
        // found breaks the assertion.
        const TSnippet* snippet = all->Find(dependents->GetItem(i));
        Assert(snippet != nullptr, "TDependenciesDlg.PopulateRequiredByList: Snippet id not found");
        auto* item = new QListWidgetItem(snippet->DisplayName(), lbDependents);
        item->setData(cNameRole, snippet->Name());
        item->setData(cUserDefinedRole, snippet->UserDefined());
        // Unselected items in the heading colour of their database; the selection keeps the
        // style's colours.
        item->setForeground(ToQColor(Preferences()->GetDBHeadingColour(snippet->UserDefined())));
    }
}

void TDependenciesDlg::actSelectAndCloseUpdate()
{
    const bool dependsTab = pcBody->currentWidget() == tsDependsUpon;
    // Enabled only if selection is permitted and the active tab has at least one item. A tree that
    // is empty doesn't matter while the dependents' tab is in front, and the other way round.
    actSelectAndClose->setEnabled(
        fCanSelect &&
        (dependsTab ? tvDependencies->topLevelItemCount() > 0 : lbDependents->count() > 0));
    // The action signals a change only when its state really differs, so the button is also set
    // directly.
    btnSelectAndClose->setEnabled(actSelectAndClose->isEnabled());
}

void TDependenciesDlg::actSelectAndCloseExecute()
{
    // Works out the state again at the moment of use, so that an outdated enabled state can't
    // start a search on an empty tab.
    actSelectAndCloseUpdate();
    if (!actSelectAndClose->isEnabled())
        return;
    // The search needs the database's own snippet object, while the dialog holds just the ID.
    TSnippet* root = Database()->GetSnippets()->Find(fSnippetID);
    Assert(root != nullptr, "TDependenciesDlg.actSelectAndCloseExecute: Snippet id not found");
    // The active tab picks the direction: Depends Upon combines soRequired with soRequiredRecurse,
    // Required By uses soRequiredReverse alone.
    const TXRefSearchOptions options =
        pcBody->currentWidget() == tsDependsUpon
            ? TXRefSearchOptions(TXRefSearchOption::soRequired) |
                  TXRefSearchOption::soRequiredRecurse
            : TXRefSearchOptions(TXRefSearchOption::soRequiredReverse);
    // The search must be stored before the modal result is set, because Execute reads fSearch as
    // soon as ShowModal answers mrOk.
    fSearch =
        TSearchFactory::CreateSearch(TSearchFilterFactory::CreateXRefSearchFilter(root, options));
    SetModalResult(TModalResult::mrOk);
}
