#pragma once
#include "UBaseObjects.h"
#include "USearch.h"

#include <QObject>
#include <QString>

class QWidget;
class TCompileMgr;
class TSnippet;
class TSnippetList;

// The dialogs the main window's commands open, in one place, so that the window does not depend
// on each dialog's unit. Every dialog is modal over the manager's owner. The Exec methods answer
// what the dialog produced; the Show methods only show it. A method with a search out-parameter
// clears it first, so a cancelled dialog leaves it null.
class TDialogMgr : public QObject
{
    Q_OBJECT

public:
    explicit TDialogMgr(QWidget* owner);

    QWidget* Owner() const;

    // True when the main database was updated.
    bool ExecDBUpdateDlg();
    // True when confirmed, giving the search and whether it narrows the current results.
    bool ExecFindCompilerDlg(ISearchPtr& search, bool& refineExisting);
    bool ExecFindTextDlg(ISearchPtr& search, bool& refineExisting);
    // True when confirmed, giving the search for the cross-references of Snippet.
    bool ExecFindXRefsDlg(const TSnippet* snippet, ISearchPtr& search);
    // True when confirmed, giving a search for the snippets picked, starting from Selected.
    bool ExecSelectionSearchDlg(const TSnippetList* selected, ISearchPtr& search);
    // True when confirmed; UpdateUI says whether the display must be drawn again.
    bool ExecPreferencesDlg(bool& updateUI);
    // As above, opened at the page of the named frame class.
    bool ExecPreferencesDlg(const QString& pageClsName, bool& updateUI);
    // True when the user chose to print.
    bool ExecPrintDlg();
    bool ExecProxyServerDlg();
    void ShowAboutDlg();
    void ShowBugReportDlg();
    // Gives the search the user asked for from the dialog's lists, or null.
    void ShowDependenciesDlg(const TSnippet* snippet, const QString& helpKeyword,
                             ISearchPtr& search);
    void ShowDonateDlg();
    void ShowNewsDlg();
    void ShowProgramUpdatesDlg();
    void ShowSWAGImportDlg();
    void ShowTestCompileDlg(TCompileMgr* compileMgr, const TSnippet* snippet);
    void ShowTestUnitDlg(const TSnippet* snippet);
};

// Loads the database again on a worker thread behind the wait dialog "Loading database...",
// which shows only when the load outlasts a short pause and then stays up long enough to be
// read. An error of the load is raised again here.
class TDatabaseLoaderUI : public TNoConstructObject
{
public:
    static constexpr unsigned cPauseBeforeDisplay = 500;
    static constexpr unsigned cMinDisplayTime = 1000;

    static void Execute(QWidget* owner);
};
