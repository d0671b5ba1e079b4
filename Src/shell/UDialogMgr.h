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
// clears it first, so a cancelled dialog leaves it null. The methods are virtual, so that a
// window can be given other dialogs.
class TDialogMgr : public QObject
{
    Q_OBJECT

public:
    explicit TDialogMgr(QWidget* owner);
    ~TDialogMgr() override = default;

    QWidget* Owner() const;

    // True when the main database was updated.
    virtual bool ExecDBUpdateDlg();
    // True when confirmed, giving the search and whether it narrows the current results.
    virtual bool ExecFindCompilerDlg(ISearchPtr& search, bool& refineExisting);
    virtual bool ExecFindTextDlg(ISearchPtr& search, bool& refineExisting);
    // True when confirmed, giving the search for the cross-references of Snippet.
    virtual bool ExecFindXRefsDlg(TSnippet* snippet, ISearchPtr& search);
    // True when confirmed, giving a search for the snippets picked, starting from Selected.
    virtual bool ExecSelectionSearchDlg(const TSnippetList* selected, ISearchPtr& search);
    // True when confirmed; UpdateUI says whether the display must be drawn again.
    virtual bool ExecPreferencesDlg(bool& updateUI);
    // As above, opened at the page of the named frame class.
    virtual bool ExecPreferencesDlg(const QString& pageClsName, bool& updateUI);
    // True when the user chose to print.
    virtual bool ExecPrintDlg();
    virtual bool ExecProxyServerDlg();
    virtual void ShowAboutDlg();
    virtual void ShowBugReportDlg();
    // Gives the search the user asked for from the dialog's lists, or null.
    virtual void ShowDependenciesDlg(const TSnippet* snippet, const QString& helpKeyword,
                                     ISearchPtr& search);
    virtual void ShowDonateDlg();
    virtual void ShowNewsDlg();
    virtual void ShowProgramUpdatesDlg();
    virtual void ShowSWAGImportDlg();
    virtual void ShowTestCompileDlg(TCompileMgr* compileMgr, const TSnippet* snippet);
    virtual void ShowTestUnitDlg(const TSnippet* snippet);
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
