#pragma once

#include "FmGenericOKDlg.h"
#include "USearch.h"

class QLabel;
class TSelectSnippetsFrame;
class TSnippetList;

// Lets the user pick snippets by hand; the search finds exactly those.
class TSelectionSearchDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // SelectedSnippets: checked when the dialog opens (none for null). Search: the search to
    // run, null unless the dialog ended with OK; it replaces any current search.
    static bool Execute(QWidget* owner, const TSnippetList* selectedSnippets, ISearchPtr& search);

protected:
    explicit TSelectionSearchDlg(QWidget* owner);
    ~TSelectionSearchDlg() override;

    void ConfigForm() override;
    void ArrangeForm() override;
    void AfterShowForm() override;

private:
    // Checks exactly the snippets of one database.
    void SelectDB(bool userDefined);
    void RestoreCursor();
    void UpdateOKButton();
    void OKClicked();

    TSelectSnippetsFrame* frmSelect;
    QPushButton* btnSelectAll;
    QPushButton* btnClearAll;
    QPushButton* btnUserDB;
    QPushButton* btnMainDB;
    QPushButton* btnExpandAll;
    QPushButton* btnCollapseAll;
    QLabel* lblOverwriteSearch;

    ISearchPtr fSearch;
    bool fCursorOverridden = false;
};
