/*
 * Keeps the unit names as the texts of the list's items, with no second copy, so lookups, checks
 * and storage all read the rows. The constructor fills the list through Load and the destructor
 * calls Store; only names travel to the settings, so checks start cleared each time. Names are
 * compared ignoring case throughout, which keeps a unit from being listed twice. An event filter
 * on the list's viewport moves the selection on which CanDeleteSelectedItem and DeleteSelectedItem
 * work.
 */
#include "UUnitsChkListMgr.h"

#include "UExceptions.h"
#include "USettings.h"
#include "USnippetValidator.h"
#include "UStrUtils.h"

#include <QListWidget>
#include <QMouseEvent>

namespace
{
// Load and Store both use this pair of keys; changing one would leave lists already stored unread.
const QString cCountKey = QStringLiteral("Count");
const QString cItemFmt = QStringLiteral("Unit%d");
} // namespace

TUnitsChkListMgr::TUnitsChkListMgr(QListWidget* clb) : QObject(clb), fCLB(clb)
{
    Assert(clb != nullptr, "TUnitsChkListMgr.Create: CLB is nil");
    fCLB->setSelectionMode(QAbstractItemView::SingleSelection);
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // not see the presses.
    fCLB->viewport()->installEventFilter(this);
    Load();
}

TUnitsChkListMgr::~TUnitsChkListMgr()
{
    // A destructor must not throw: a list that cannot be stored is simply not remembered.
    try {
        Store();
    } catch (const std::exception&) {
    }
}

const QStringList& TUnitsChkListMgr::ReservedUnits()
{
    // These names are treated specially in three places: Load and RestoreDefaults put them first,
    // CanDeleteSelectedItem refuses them, and Store leaves them out.
    static const QStringList units{QStringLiteral("SysUtils"), QStringLiteral("Classes"),
                                   QStringLiteral("Windows"), QStringLiteral("Graphics")};
    return units;
}

const QStringList& TUnitsChkListMgr::DefaultUnits()
{
    static const QStringList units{QStringLiteral("Controls"), QStringLiteral("Messages"),
                                   QStringLiteral("Types"),    QStringLiteral("ShlObj"),
                                   QStringLiteral("ShellAPI"), QStringLiteral("ActiveX"),
                                   QStringLiteral("Math")};
    return units;
}

bool TUnitsChkListMgr::IsValidUnitName(const QString& unitName)
{
    // Every dot-separated part is an identifier: "System.SysUtils" is valid, "A..B" and ".A" not.
    const QStringList parts = unitName.split(QLatin1Char('.'));
    // Empty parts are kept by the split, so "A..B" is tested as "A", "" and "B", and an empty name
    // as one empty part.
    for (const QString& part : parts)
        if (!TSnippetValidator::IsValidIdent(part))
            return false;
    return true;
}

int TUnitsChkListMgr::IndexOfUnit(const QString& unitName) const
{
    for (int i = 0; i < fCLB->count(); ++i)
        if (StrSameText(fCLB->item(i)->text(), unitName))
            return i;
    return -1;
}

bool TUnitsChkListMgr::ContainsUnit(const QString& unitName) const
{
    return IndexOfUnit(unitName) >= 0;
}

void TUnitsChkListMgr::AddItem(const QString& unitName, bool checked)
{
    auto* item = new QListWidgetItem(unitName);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    fCLB->addItem(item);
}

// A unit already listed keeps its row and spelling: with "SysUtils" in the list, including
// "sysutils" as checked just checks that row.
void TUnitsChkListMgr::IncludeUnit(const QString& unitName, bool checked)
{
    Assert(!unitName.isEmpty(), "TUnitsChkListMgr.IncludeUnit: UnitName is empty");
    Assert(IsValidUnitName(unitName), "TUnitsChkListMgr.IncludeUnit: UnitName is not valid");
    int idx = IndexOfUnit(unitName);
    if (idx < 0) {
        AddItem(unitName, checked);
        return;
    }
    fCLB->item(idx)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TUnitsChkListMgr::IncludeUnits(const std::shared_ptr<IStringList>& units, bool checked)
{
    // Each name must meet the conditions of IncludeUnit. A name that occurs twice adds one row.
    for (const QString& unit : *units)
        IncludeUnit(unit, checked);
}

std::shared_ptr<IStringList> TUnitsChkListMgr::GetCheckedUnits() const
{
    auto units = std::make_shared<TIStringList>();
    for (int i = 0; i < fCLB->count(); ++i)
        if (fCLB->item(i)->checkState() == Qt::Checked)
            units->Add(fCLB->item(i)->text());
    return units;
}

bool TUnitsChkListMgr::HasCheckedItems() const
{
    for (int i = 0; i < fCLB->count(); ++i)
        if (fCLB->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

void TUnitsChkListMgr::ClearChecks()
{
    for (int i = 0; i < fCLB->count(); ++i)
        fCLB->item(i)->setCheckState(Qt::Unchecked);
}

bool TUnitsChkListMgr::CanDeleteSelectedItem() const
{
    const QListWidgetItem* item = fCLB->currentItem();
    // The current item can be unselected, for instance after the selection was cleared, so having
    // a current item is not enough.
    if (!item || !item->isSelected())
        return false;
    for (const QString& reserved : ReservedUnits())
        if (StrSameText(reserved, item->text()))
            return false;
    return true;
}

void TUnitsChkListMgr::DeleteSelectedItem()
{
    // takeItem removes the row and hands the item over to the caller, who has to delete it.
    if (CanDeleteSelectedItem())
        delete fCLB->takeItem(fCLB->currentRow());
}

void TUnitsChkListMgr::RestoreDefaults()
{
    // The checks and the selection are saved as texts before the list is cleared, because clear()
    // deletes the items and would leave selItem dangling.
    const std::shared_ptr<IStringList> checked = GetCheckedUnits();
    const QListWidgetItem* selItem = fCLB->currentItem();
    const QString selected = selItem && selItem->isSelected() ? selItem->text() : QString();
    fCLB->clear();
    for (const QString& unit : ReservedUnits())
        AddItem(unit, false);
    for (const QString& unit : DefaultUnits())
        AddItem(unit, false);
    // Units outside the two fixed lists are gone by now. With "Math" and "MyUnit" checked before,
    // "Math" is found and checked again, while "MyUnit" gives -1 and is dropped.
    for (const QString& unit : *checked) {
        const int idx = IndexOfUnit(unit);
        if (idx >= 0)
            fCLB->item(idx)->setCheckState(Qt::Checked);
    }
    const int selIdx = selected.isEmpty() ? -1 : IndexOfUnit(selected);
    if (selIdx >= 0)
        fCLB->setCurrentRow(selIdx);
    else
        fCLB->setCurrentRow(-1);
}

void TUnitsChkListMgr::Load()
{
    fCLB->clear();
    for (const QString& unit : ReservedUnits())
        AddItem(unit, false);
    const std::shared_ptr<ISettingsSection> section =
        Settings()->ReadSection(TSettingsSectionId::ssUnits);
    // With no items in the section there is no remembered list, so the default units are offered.
    if (section->GetItemCount() == 0) {
        for (const QString& unit : DefaultUnits())
            AddItem(unit, false);
        return;
    }
    // A stored name that is not a unit name (an edited file) is not offered.
    const std::shared_ptr<IStringList> stored = section->GetStrings(cCountKey, cItemFmt);
    // The lookup drops repeats and reserved names too: from "sysutils", "Math" and "math" only
    // "Math" is added, as "SysUtils" is already listed.
    for (const QString& unit : *stored)
        if (IsValidUnitName(unit) && !ContainsUnit(unit))
            AddItem(unit, false);
}

void TUnitsChkListMgr::Store() const
{
    auto units = std::make_shared<TIStringList>();
    for (int i = 0; i < fCLB->count(); ++i) {
        const QString unit = fCLB->item(i)->text();
        // Reserved units are not written, since Load adds them itself before it reads the section.
        bool reserved = false;
        for (const QString& r : ReservedUnits())
            reserved = reserved || StrSameText(r, unit);
        if (!reserved)
            units->Add(unit);
    }
    const std::shared_ptr<ISettingsSection> section =
        Settings()->EmptySection(TSettingsSectionId::ssUnits);
    section->SetStrings(cCountKey, cItemFmt, units);
    section->Save();
}

bool TUnitsChkListMgr::eventFilter(QObject* watched, QEvent* event)
{
    // A press of any other button than the left one selects the item under the pointer (none
    // off the items), so that the pop-up menu acts on that item.
    if (watched == fCLB->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) {
            // The position is relative to the viewport, which is what itemAt expects.
            const QListWidgetItem* item = fCLB->itemAt(me->position().toPoint());
            if (item)
                fCLB->setCurrentItem(const_cast<QListWidgetItem*>(item));
            else {
                // Both calls are made so that neither a current item nor a highlighted one
                // remains, and CanDeleteSelectedItem then answers false.
                fCLB->setCurrentRow(-1);
                fCLB->clearSelection();
            }
            // The press ends here and the list's own handling does not run; the request for a
            // pop-up menu is a separate event.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
