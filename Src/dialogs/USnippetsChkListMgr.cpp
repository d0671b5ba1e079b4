/*
 * Stores a snippet pointer in the user data of each list item and treats the items' check states
 * as the only record of what is chosen, so every query walks the rows. To refill a list without
 * losing its checks, call Save, then Clear, then AddSnippet for each snippet, then Restore; Save
 * and Restore pass the choice through fSaveList.
 */
#include "USnippetsChkListMgr.h"

#include "DB.USnippet.h"
#include "UColours.h"
#include "UExceptions.h"
#include "UPreferences.h"

#include <QFontMetrics>
#include <QListWidget>

namespace
{
constexpr int cSnippetRole = Qt::UserRole;
} // namespace

TSnippetsChkListMgr::TSnippetsChkListMgr(QListWidget* clb)
    : QObject(clb), fCLB(clb), fSaveList(std::make_unique<TSnippetList>())
{
    Assert(clb != nullptr, "TSnippetsChkListMgr.Create: CLB is nil");
    // Lets the view measure one item and use its size for all, which holds because AddSnippet
    // gives every item the same height.
    fCLB->setUniformItemSizes(true);
    fCLB->setSelectionMode(QAbstractItemView::SingleSelection);
}

// Defined here because unique_ptr needs the complete TSnippetList to delete it, and the header
// only declares that class.
TSnippetsChkListMgr::~TSnippetsChkListMgr() = default;

TSnippet* TSnippetsChkListMgr::ItemSnippet(const QListWidget* clb, int row)
{
    // A row outside the list has no item and gives null.
    const QListWidgetItem* item = clb->item(row);
    return item ? static_cast<TSnippet*>(item->data(cSnippetRole).value<void*>()) : nullptr;
}

void TSnippetsChkListMgr::AddSnippet(TSnippet* snippet)
{
    auto* item = new QListWidgetItem(snippet->DisplayName());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // Stored as void*, the type ItemSnippet must ask for again; the item does not own the snippet.
    item->setData(cSnippetRole, QVariant::fromValue(static_cast<void*>(snippet)));
    // Selected items keep the selection colours: the view paints those over the foreground.
    item->setForeground(ToQColor(Preferences()->GetDBHeadingColour(snippet->UserDefined())));
    // Items as high as the text "Xy" in the list's font.
    item->setSizeHint(QSize(0, QFontMetrics(fCLB->font()).height() + 2));
    fCLB->addItem(item);
}

void TSnippetsChkListMgr::Clear()
{
    fCLB->clear();
}

void TSnippetsChkListMgr::ClearChecks()
{
    for (int i = 0; i < fCLB->count(); ++i)
        fCLB->item(i)->setCheckState(Qt::Unchecked);
}

void TSnippetsChkListMgr::CheckSnippets(const TSnippetList* snipList)
{
    // Only adds checks and leaves the others alone, which is why Restore clears them first.
    for (int i = 0; i < fCLB->count(); ++i)
        if (snipList->Contains(ItemSnippet(fCLB, i)))
            fCLB->item(i)->setCheckState(Qt::Checked);
}

bool TSnippetsChkListMgr::HasCheckedItems() const
{
    for (int i = 0; i < fCLB->count(); ++i)
        if (fCLB->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

void TSnippetsChkListMgr::GetCheckedSnippets(TSnippetList* snipList) const
{
    snipList->Clear();
    for (int i = 0; i < fCLB->count(); ++i)
        if (fCLB->item(i)->checkState() == Qt::Checked)
            snipList->Add(ItemSnippet(fCLB, i));
}

ISnippetIDListPtr TSnippetsChkListMgr::GetCheckedSnippets() const
{
    auto ids = std::make_shared<TSnippetIDList>();
    for (int i = 0; i < fCLB->count(); ++i)
        if (fCLB->item(i)->checkState() == Qt::Checked)
            ids->Add(ItemSnippet(fCLB, i)->ID());
    return ids;
}

void TSnippetsChkListMgr::Save()
{
    GetCheckedSnippets(fSaveList.get());
}

void TSnippetsChkListMgr::Restore()
{
    ClearChecks();
    CheckSnippets(fSaveList.get());
}
