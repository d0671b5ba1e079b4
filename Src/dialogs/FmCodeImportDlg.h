#pragma once

#include "FmWizardDlg.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class TCodeImportMgr;

// The wizard that imports snippets from an export file into the user database: it reads the file
// through the import manager, shows who contributed the snippets, lets the user choose and rename
// the snippets to import, updates the database and lists what was imported.
class TCodeImportDlg : public TWizardDlg
{
    Q_OBJECT

public:
    enum TPage
    {
        cIntroPage = 0,
        cFilePage = 1,
        cUserInfoPage = 2,
        cUpdatePage = 3,
        cFinishPage = 4
    };

    // Runs the wizard over ImportMgr, which it does not own. Answers whether the wizard ended
    // with OK, which Finish and Cancel never give: callers need not look at it.
    static bool Execute(QWidget* owner, TCodeImportMgr& importMgr);

protected:
    TCodeImportDlg(QWidget* owner, TCodeImportMgr& importMgr);

    QString HeadingText(int pageIdx) override;
    void UpdateButtons(int pageIdx) override;
    void BeginPage(int pageIdx) override;
    void MoveForward(int pageIdx, bool& canMove) override;
    int NextPage(int pageIdx) const override;
    int PrevPage(int pageIdx) const override;
    void ArrangeForm() override;

private:
    void ValidatePage(int pageIdx);
    void ReadFile();
    void UpdateDatabase();
    void InitImportInfo();
    void PresentResults();
    void ShowUserInfo();

    void actBrowseExecute();
    void actRenameExecute();
    void lvImportsItemChanged(QTreeWidgetItem* item, int column);
    void lvImportsSelectionChanged();
    void UpdateRenameState();
    // Writes Item's choices back to the import manager's entry of the same name in the file.
    void UpdateImportData(const QTreeWidgetItem* item);
    void SetActionText(QTreeWidgetItem* item);
    QTreeWidgetItem* SelectedItem() const;

    QString FileName() const;

    TCodeImportMgr& fImportMgr;

    QWidget* tsInfo;
    QWidget* tsFile;
    QWidget* tsUserInfo;
    QWidget* tsUpdate;
    QWidget* tsFinish;

    QLabel* lblIntro;
    QLabel* lblFile;
    QLineEdit* edFile;
    QPushButton* btnBrowse;
    QLabel* lblLoadFile;
    QLabel* lblName;
    QLineEdit* edName;
    QLabel* lblEmail;
    QLineEdit* edEmail;
    QLabel* lblComments;
    QPlainTextEdit* edComments;
    QLabel* lblImportList;
    QLabel* lblImports;
    QTreeWidget* lvImports;
    QLabel* lblSelectedSnippet;
    QLineEdit* edRename;
    QPushButton* btnRename;
    QLabel* lblFinish;
    QScrollArea* sbFinish;

    QAction* actBrowse;
    QAction* actRename;
};
