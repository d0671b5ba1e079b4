#pragma once

#include "FirstRun.UMain.h"
#include "FmWizardDlg.h"

#include <QList>

class QCheckBox;
class QCloseEvent;
class QLabel;

// The wizard shown on a user's first run when an earlier installation left a configuration file
// or a user database: it asks what to keep, confirms, carries out the choices through the
// first-run object and reports what could not be kept. It cannot be cancelled: the program needs
// its configuration settled before the main window exists.
class TV4ConfigDlg : public TWizardDlg
{
    Q_OBJECT

public:
    static void Execute(QWidget* owner, TFirstRun& firstRun);

    enum TPage
    {
        cIntroPage = 0,
        cConfigPage = 1,
        cUserDBPage = 2,
        cSummaryPage = 3,
        cFinishPage = 4
    };

protected:
    TV4ConfigDlg(QWidget* owner, TFirstRun& firstRun);

    QString HeadingText(int pageIdx) override;
    void UpdateButtons(int pageIdx) override;
    void BeginPage(int pageIdx) override;
    void MoveForward(int pageIdx, bool& canMove) override;
    int NextPage(int pageIdx) const override;
    int PrevPage(int pageIdx) const override;
    IFormAlignerPtr GetAligner() override;
    void ArrangeForm() override;
    void InitForm() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The choices are a small set, read from the pages only where they can apply.
    bool CopyConfig() const;
    bool CopyUserDB() const;
    bool Skipped(int pageIdx) const;
    void ApplyChoices();
    // Puts the leading labels, one bulleted label per entry, then the trailing labels on Page,
    // dropping the bulleted labels of an earlier list.
    void ArrangeListPage(QWidget* page, const QList<QLabel*>& leading, const QStringList& entries,
                         const QList<QLabel*>& trailing);
    void BuildSummary();
    void BuildFinish();

    QLabel* NewLabel(QWidget* page, const char* name, const QString& text);

    TFirstRun& fFirstRun;
    TFirstRunCfgChangeSet fCfgChanges;

    QWidget* tsIntro;
    QWidget* tsConfig;
    QWidget* tsUserDB;
    QWidget* tsSummary;
    QWidget* tsFinish;
    QList<QLabel*> fIntroLabels;
    QLabel* lblConfig;
    QCheckBox* chkCopyConfig;
    QLabel* lblUserDB1;
    QCheckBox* chkCopyDB;
    QLabel* lblUserDB2;
    QLabel* lblSummary1;
    QLabel* lblSummary2;
    QLabel* lblSummary3;
    QLabel* lblFinish1;
    QLabel* lblFinish2;
    QLabel* lblFinish3;
};
