#pragma once

#include "DB.USnippetKind.h"
#include "FrPrefsBase.h"

#include <QStyle>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class TSnippetPageStructures;

// "Snippet Layout": for each kind of snippet, which parts its detail page shows and in which
// order. The page edits a copy of the layouts of all kinds, so switching kinds keeps the edits.
class TSnippetLayoutPrefsFrame : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    explicit TSnippetLayoutPrefsFrame(QWidget* parent = nullptr);
    ~TSnippetLayoutPrefsFrame() override;

    static QString DisplayName();
    static quint8 Index() { return 12; }

    void Activate(const std::shared_ptr<IPreferences>& prefs) override;
    void Deactivate(const std::shared_ptr<IPreferences>& prefs) override;
    bool UIUpdated() override { return fUIUpdated; }
    void ArrangeControls() override;

private:
    QAction* NewAction(const char* name, const QString& hint, Qt::Key key,
                       QStyle::StandardPixmap icon, void (TSnippetLayoutPrefsFrame::*execute)());
    QToolButton* NewButton(QAction* action);
    TSnippetKind SelectedKind() const;
    // Shows the selected kind's parts: those it shows in its order, the others in catalogue
    // order, with the first of each selected.
    void FillLists();
    void UpdateActions();
    void IncludeFragment();
    void ExcludeFragment();
    void MoveUp();
    void MoveDown();
    void Move(int by);
    void RestoreDefaults();

    std::unique_ptr<TSnippetPageStructures> fPageStructs;
    bool fUIUpdated = false;

    QLabel* lblInstructions;
    QLabel* lblSnippetKinds;
    QComboBox* cbSnippetKinds;
    QLabel* lblAvailableFragments;
    QListWidget* lbAvailableFragments;
    QLabel* lblUsedFragments;
    QListWidget* lbUsedFragments;
    QAction* actIncludeFragment;
    QAction* actExcludeFragment;
    QAction* actMoveUp;
    QAction* actMoveDown;
    QToolButton* btnInclude;
    QToolButton* btnExclude;
    QToolButton* btnMoveUp;
    QToolButton* btnMoveDown;
    QPushButton* btnRestoreDefaults;
};
