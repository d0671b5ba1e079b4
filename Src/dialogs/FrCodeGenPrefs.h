#pragma once

#include "FrPrefsBase.h"

#include <memory>

class IWarnings;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TWarning;

// "Code Generation": the compiler warnings that generated units switch on or off, each from a
// minimum compiler version, and whether the directives are written at all. The page edits a
// copy of the warnings and can preview the directive block.
class TCodeGenPrefsFrame : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    explicit TCodeGenPrefsFrame(QWidget* parent = nullptr);
    ~TCodeGenPrefsFrame() override;

    static QString DisplayName();
    static quint8 Index() { return 15; }

    void Activate(const std::shared_ptr<IPreferences>& prefs) override;
    void Deactivate(const std::shared_ptr<IPreferences>& prefs) override;
    bool UIUpdated() override { return false; }
    void ArrangeControls() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* NewButton(const char* name, const QString& caption, QAction* action);
    QAction* NewAction(const char* name, void (TCodeGenPrefsFrame::*execute)());
    void FillList();
    void ShowWarning(QTreeWidgetItem* item, const TWarning& warning) const;
    TWarning WarningOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* SelectedItem() const;
    // Whether another row than Except has Symbol, letter case ignored.
    bool SymbolInUse(const QString& symbol, const QTreeWidgetItem* except) const;
    // The entered version, when it is a number of at least the lowest supported compiler.
    bool EnteredVersion(float& version) const;
    QString EnteredSymbol() const;
    bool EnteredState(bool& state) const;
    void SelectionChanged();
    void ClearEditCtrls();
    void UpdateActions();
    void Sort();
    void HeaderClicked(int column);
    void SelectAndShow(QTreeWidgetItem* item);

    void AddWarning();
    void UpdateWarning();
    void DeleteWarning();
    void RestoreDefaults();
    void Preview();

    std::shared_ptr<IWarnings> fWarnings;
    // The column sorted on, -1 before the user has sorted.
    int fSortColumn = -1;
    bool fSortDescending = false;

    QCheckBox* chkWARNEnabled;
    QTreeWidget* fLVWarnings;
    QLabel* lblSymbol;
    QLineEdit* edSymbol;
    QLabel* lblMinCompiler;
    QLineEdit* edMinCompiler;
    QPushButton* btnPredefined;
    QMenu* mnuPreDefCompilers;
    QLabel* lblState;
    QRadioButton* rbStateOn;
    QRadioButton* rbStateOff;
    QAction* actAdd;
    QAction* actUpdate;
    QAction* actDelete;
    QAction* actPreview;
    QAction* actRestoreDefaults;
    QPushButton* btnAdd;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QPushButton* btnPreview;
    QPushButton* btnRestoreDefaults;
};
