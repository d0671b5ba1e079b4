#pragma once

#include "FmGenericViewDlg.h"
#include "USnippetIDs.h"
#include "USnippetsTVDraw.h"

#include <QFlags>
#include <memory>

class ISearch;
class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TSnippet;
class TSnippetList;

// For one snippet, the tree of the snippets it depends on and the list of those that require it;
// either can become a cross-reference search.
class TDependenciesDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    enum class TTabID
    {
        tiDependsUpon = 0x1,
        tiRequiredBy = 0x2,
    };
    Q_DECLARE_FLAGS(TTabIDs, TTabID)

    // Draws the tree: a node for the root snippet (reached again through a chain that returns to
    // it) is an error node.
    class TTVDraw : public TSnippetsTVDraw
    {
    public:
        TTVDraw(const TSnippetID& rootID, QObject* parent);
        bool IsUserDefinedNode(const QModelIndex& index) const override;
        bool IsErrorNode(const QModelIndex& index) const override;

    private:
        TSnippetID fRootID;
    };

    // Snippet must not be null; Tabs must not be empty. With PermitSelection the user may close
    // the dialog with a cross-reference search of the active tab, which is answered; else null.
    static std::shared_ptr<ISearch> Execute(QWidget* owner, const TSnippet* snippet, TTabIDs tabs,
                                            bool permitSelection, const QString& helpKeyword);
    // For a snippet that exists only in the editor: its ID, the name to show and its direct
    // dependencies (the caller's). No selection is offered.
    static void Execute(QWidget* owner, const TSnippetID& snippetID, const QString& displayName,
                        const TSnippetList* dependsList, TTabIDs tabs, const QString& helpKeyword);

protected:
    TDependenciesDlg(QWidget* owner, const TSnippetID& snippetID, const QString& displayName,
                     const TSnippetList* dependsList, TTabIDs tabs, bool canSelect,
                     const QString& helpKeyword);
    ~TDependenciesDlg() override;

    void ConfigForm() override;
    void ArrangeForm() override;

private:
    // Data roles of the tree's and the list's items.
    static constexpr int cNameRole = Qt::UserRole;
    static constexpr int cUserDefinedRole = Qt::UserRole + 1;

    QString DisplayNameUsed() const;
    void PopulateTreeView();
    void AddDependencies(QTreeWidgetItem* parent, const TSnippetList* depends,
                         QList<TSnippetID>& path);
    void PopulateRequiredByList();
    void actSelectAndCloseUpdate();
    void actSelectAndCloseExecute();

    QTabWidget* pcBody;
    QWidget* tsDependsUpon;
    QWidget* tsRequiredBy;
    QTreeWidget* tvDependencies;
    QLabel* lblNoDependencies;
    QLabel* lblCircularRef;
    QListWidget* lbDependents;
    QLabel* lblNoDependents;
    QPushButton* btnSelectAndClose;
    QAction* actSelectAndClose;

    TSnippetID fSnippetID;
    QString fDisplayName;
    const TSnippetList* fDependsList;
    TTVDraw* fTVDraw = nullptr;
    TTabIDs fTabs;
    bool fCanSelect;
    std::shared_ptr<ISearch> fSearch;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDependenciesDlg::TTabIDs)
