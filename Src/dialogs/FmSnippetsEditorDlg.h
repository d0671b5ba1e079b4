#pragma once

#include "DB.USnippet.h"
#include "FmGenericOKDlg.h"
#include "FmSnippetsEditorDlg.FrActiveTextEditor.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class EDataEntry;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QWidget;
class TCategoryListAdapter;
class TCompileMgr;
class TCompileResultsLBMgr;
class TMemoCaretPosDisplayMgr;
class TSnipKindListAdapter;
class TSnippetsChkListMgr;
class TUnitsChkListMgr;

// The dialog in which the user adds a snippet to the user database or changes one of its
// snippets: the snippet's properties on four tabs, checked on OK and handed to the database. From
// the dialog the snippet as entered can be test-compiled, its test unit viewed, its description
// and extra notes previewed and its dependencies viewed.
class TSnippetsEditorDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // Opens the editor on a new snippet; true when it ended with OK (the snippet was added).
    static bool AddNewSnippet(QWidget* owner);
    // Opens the editor on Snippet, which must be user-defined; true when it ended with OK.
    static bool EditSnippet(QWidget* owner, TSnippet* snippet);
    // The same for the user-defined snippet named SnippetName; raises EBug when there is none.
    static bool EditSnippet(QWidget* owner, const QString& snippetName);

    // What the dialog holds after OK: the snippet the database answered.
    TSnippet* Snippet() const { return fSnippet; }

protected:
    TSnippetsEditorDlg(QWidget* owner, TSnippet* snippet);
    ~TSnippetsEditorDlg() override;

    void ConfigForm() override;
    void ArrangeForm() override;
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateCodePage();
    void CreateReferencesPage();
    void CreateExtraPage();
    void CreateCompileResultsPage();
    QAction* NewAction(const char* name, const QString& caption, std::function<void()> execute,
                       std::function<bool()> update = {});
    void UpdateActions();
    // Runs Proc, showing an entry error as HandleException does.
    void Guarded(const std::function<void()>& proc);

    void InitControls();
    void UpdateReferences();
    TSnippetKind SelectedKind() const;
    QString SelectedCategoryID() const;
    TSnippetEditData BuildEditData() const;
    void ValidateData() const;
    std::unique_ptr<TTempSnippet> BuildSnippet() const;
    void HandleException(const EDataEntry& e);

    void btnOKClick();
    void actAddUnitExecute();
    void actCompileExecute();
    void actViewDependenciesExecute();
    void actViewTestUnitExecute();

    TSnippet* fSnippet;
    std::unique_ptr<TCategoryListAdapter> fCatList;
    std::unique_ptr<TSnipKindListAdapter> fSnipKindList;
    QString fOrigName;
    TSnippetEditData fEditData;
    TCompileMgr* fCompileMgr = nullptr;
    std::unique_ptr<TSnippetsChkListMgr> fDependsCLBMgr;
    std::unique_ptr<TSnippetsChkListMgr> fXRefsCLBMgr;
    std::unique_ptr<TUnitsChkListMgr> fUnitsCLBMgr;
    std::unique_ptr<TCompileResultsLBMgr> fCompilersLBMgr;
    std::unique_ptr<TMemoCaretPosDisplayMgr> fMemoCaretPosDisplayMgr;
    QList<QAction*> fUpdatedActions;

    QTabWidget* pcMain;
    QWidget* tsCode;
    QWidget* tsReferences;
    QWidget* tsComments;
    QWidget* tsCompileResults;
    // Code
    QLabel* lblName;
    QLineEdit* edName;
    QLabel* lblDisplayName;
    QLineEdit* edDisplayName;
    QLabel* lblDescription;
    TSnippetsActiveTextEdFrame* frmDescription;
    QPushButton* btnViewDescription;
    QLabel* lblKind;
    QComboBox* cbKind;
    QLabel* lblSnippetKindHelp;
    QLabel* lblCategories;
    QComboBox* cbCategories;
    QLabel* lblSourceCode;
    QLabel* lblSourceCaretPos;
    QPlainTextEdit* edSourceCode;
    QCheckBox* chkUseHiliter;
    // References
    QLabel* lblXRefs;
    QListWidget* clbXRefs;
    QLabel* lblDepends;
    QListWidget* clbDepends;
    QLabel* lblUnits;
    QListWidget* clbUnits;
    QLineEdit* edUnit;
    QPushButton* btnAddUnit;
    // Extra information
    QLabel* lblExtra;
    QLabel* lblExtraCaretPos;
    TSnippetsActiveTextEdFrame* frmExtra;
    QPushButton* btnViewExtra;
    // Compile results
    QLabel* lblCompilers;
    QListWidget* lbCompilers;
    QLabel* lblCompileShortcuts;
    QLabel* lblCompResDesc;
    QPushButton* btnSetAllSuccess;
    QPushButton* btnSetAllQuery;
    QPushButton* btnCompile;
    QPushButton* btnViewTestUnit;
    QWidget* pnlViewCompErrs;
    QLabel* lblViewCompErrs;
    QLabel* lblViewCompErrsKey;
    // Menus and actions
    QMenu* mnuEditCtrls;
    QMenu* mnuXRefs;
    QMenu* mnuDepends;
    QMenu* mnuUnits;
    QAction* actAddUnit;
    QAction* actClearUnits;
    QAction* actDeleteUnit;
    QAction* actRestoreUnits;
    QAction* actClearDependencies;
    QAction* actClearXRefs;
    QAction* actViewDependencies;
    QAction* actCompile;
    QAction* actSetAllSuccess;
    QAction* actSetAllQuery;
    QAction* actViewErrors;
    QAction* actViewTestUnit;
    QAction* actViewDescription;
    QAction* actViewExtra;
};
