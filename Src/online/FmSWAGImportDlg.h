#pragma once

#include "FmWizardDlg.h"
#include "SWAG.UCommon.h"
#include "SWAG.UImporter.h"
#include "SWAG.UReader.h"

#include <QList>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class TFixedHTMLDlgFrame;
class THTMLTpltDlgFrame;

// The wizard that imports snippets from the SWAG archive: the user picks categories, ticks their
// snippets (the ticks stay while other categories are shown), sees what will be imported under
// which names and imports them into the user database's "_swag_" category. Every request to the
// archive and the import itself run behind a wait dialog.
class TSWAGImportDlg : public TWizardDlg
{
    Q_OBJECT

public:
    enum TPage
    {
        cIntroPage = 0,
        cCategoriesPage = 1,
        cUpdatePage = 2,
        cFinishPage = 3
    };

    // True when the wizard was completed.
    static bool Execute(QWidget* owner);

protected:
    explicit TSWAGImportDlg(QWidget* owner);
    ~TSWAGImportDlg() override;

    QString HeadingText(int pageIdx) override;
    void UpdateButtons(int pageIdx) override;
    void BeginPage(int pageIdx) override;
    void MoveForward(int pageIdx, bool& canMove) override;
    void ConfigForm() override;
    void ArrangeForm() override;
    QString DefaultHelpKeyword() const override;

private:
    // Runs Proc on this thread behind a wait dialog captioned Caption.
    void WaitWrapper(const QString& caption, const std::function<void()>& proc);
    TSWAGReader::TRESTCallWrapper Wrapper(const QString& caption);

    void InitCategoriesPage();
    void DisplayCategory();
    void PreviewSelectedSnippet();
    void SnippetTicked(QListWidgetItem* item);
    void PrepareImport();
    void DoImport();
    void UpdateActions();

    std::unique_ptr<TSWAGReader> fSWAGReader;
    TSWAGImporter fImporter;
    QList<TSWAGCategory> fSortedCategories;
    QList<TSWAGSnippet> fCurrentCatSnippets;
    std::map<quint32, TSWAGSnippet> fSelectedSnippets;
    QString fCurrentCatID;
    bool fFinished = false;

    QWidget* tsIntro;
    QWidget* tsCategories;
    QWidget* tsUpdate;
    QWidget* tsFinish;
    TFixedHTMLDlgFrame* frmIntro;
    QLabel* lblCategoriesDesc;
    QLabel* lblCategories;
    QListWidget* lbCategories;
    QLabel* lblSelectSnippets;
    QListWidget* clbSelectSnippets;
    QPushButton* btnDisplayCategory;
    QPushButton* btnPreviewSnippet;
    QLabel* lblUpdateDesc;
    QTreeWidget* lvImports;
    THTMLTpltDlgFrame* frmOutro;
    QAction* actDisplayCategory;
    QAction* actPreviewSnippet;
};
