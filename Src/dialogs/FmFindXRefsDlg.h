#pragma once

#include "FmGenericOKDlg.h"
#include "USearch.h"

#include <memory>

class QCheckBox;
class QLabel;
class TSnippet;

// What the cross-reference dialog remembers between openings, in the settings section
// "FindXRefs": one Boolean per option. Read when made; written when freed, only when changed.
class TXRefSearchParams
{
public:
    TXRefSearchParams();
    ~TXRefSearchParams();
    TXRefSearchParams(const TXRefSearchParams&) = delete;
    TXRefSearchParams& operator=(const TXRefSearchParams&) = delete;

    TXRefSearchOptions Options() const { return fOptions; }
    void SetOptions(TXRefSearchOptions options);

private:
    void Load();
    void Save();

    TXRefSearchOptions fOptions;
    bool fUpdated = false;
};

// Asks which cross-references of one snippet to find.
class TFindXRefsDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // Snippet must not be null. Search: the search to run, null unless the dialog ended with OK;
    // it replaces any current search.
    static bool Execute(QWidget* owner, TSnippet* snippet, ISearchPtr& search);

protected:
    TFindXRefsDlg(QWidget* owner, TSnippet* snippet);
    ~TFindXRefsDlg() override;

    void ConfigForm() override;
    void ArrangeForm() override;

private:
    void UpdateControls();
    void OKClicked();

    QLabel* lblDesc;
    QLabel* lblSnippetName;
    QCheckBox* chkRequired;
    QCheckBox* chkRequiredRecurse;
    QCheckBox* chkRequiredReverse;
    QCheckBox* chkSeeAlso;
    QCheckBox* chkSeeAlsoRecurse;
    QCheckBox* chkSeeAlsoReverse;
    QCheckBox* chkIncludeSnippet;
    QLabel* lblOverwriteSearch;

    TSnippet* fSnippet; // not owned
    std::unique_ptr<TXRefSearchParams> fSearchParams;
    ISearchPtr fSearch;
};
