#pragma once

#include "UIStringList.h"

#include <QObject>
#include <QStringList>
#include <memory>

class QListWidget;

// Runs the snippet editor's check list of required units. Four units are always listed and
// cannot be deleted; the rest of the list is remembered in the settings from one use of the
// editor to the next (stored when the manager is freed, whether the editor ended with OK or not).
class TUnitsChkListMgr : public QObject
{
    Q_OBJECT

public:
    // CLB must not be null; it stays the caller's. Loads the list.
    explicit TUnitsChkListMgr(QListWidget* clb);
    // Stores the list.
    ~TUnitsChkListMgr() override;

    static const QStringList& ReservedUnits();
    static const QStringList& DefaultUnits();

    // A Pascal identifier in which dots are allowed, so that namespaced names are valid.
    static bool IsValidUnitName(const QString& unitName);
    // Listed, ignoring case.
    bool ContainsUnit(const QString& unitName) const;
    // Appends the unit unless it is listed (ignoring case), then sets its check. The name must
    // be non-empty and valid.
    void IncludeUnit(const QString& unitName, bool checked);
    void IncludeUnits(const std::shared_ptr<IStringList>& units, bool checked);
    std::shared_ptr<IStringList> GetCheckedUnits() const;
    bool HasCheckedItems() const;
    void ClearChecks();
    // A unit is selected and it is not a reserved one.
    bool CanDeleteSelectedItem() const;
    void DeleteSelectedItem();
    // The reserved and the default units again, keeping the checks and the selection of units
    // that are listed again.
    void RestoreDefaults();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IndexOfUnit(const QString& unitName) const;
    void AddItem(const QString& unitName, bool checked);
    void Load();
    void Store() const;

    QListWidget* fCLB;
};
