#pragma once

#include "FmGenericOKDlg.h"
#include "USearch.h"

#include <memory>

class ICompilers;
class QComboBox;
class QLabel;
class QListWidget;
class TRadioGroup;

// What the find-compiler dialog remembers between openings, in the settings section
// "FindCompiler": the compilers searched for (one Boolean per compiler of the list, under its ID
// string), the criterion and the logic. Read when made; written afresh when freed, only when
// something was changed.
class TCompilerSearchParams
{
public:
    // Compilers: the list whose compilers are stored; kept for the save.
    explicit TCompilerSearchParams(const std::shared_ptr<ICompilers>& compilers);
    ~TCompilerSearchParams();
    TCompilerSearchParams(const TCompilerSearchParams&) = delete;
    TCompilerSearchParams& operator=(const TCompilerSearchParams&) = delete;

    const TCompilerSearchCompilers& Compilers() const { return fCompilers; }
    void SetCompilers(const TCompilerSearchCompilers& compilers);
    TCompilerSearchOption Option() const { return fOption; }
    void SetOption(TCompilerSearchOption option);
    TSearchLogic Logic() const { return fLogic; }
    void SetLogic(TSearchLogic logic);

private:
    void Load();
    void Save();

    std::shared_ptr<ICompilers> fCompilersObj;
    TCompilerSearchCompilers fCompilers;
    TCompilerSearchOption fOption = TCompilerSearchOption::soCompileOK;
    TSearchLogic fLogic = TSearchLogic::slOr;
    bool fUpdated = false;
};

// Asks which compile results to find, for which compilers.
class TFindCompilerDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // Search: the search to run, null unless the dialog ended with OK. RefineExisting: whether
    // the search narrows the current one instead of starting from the whole database.
    static bool Execute(QWidget* owner, ISearchPtr& search, bool& refineExisting);

protected:
    explicit TFindCompilerDlg(QWidget* owner);
    ~TFindCompilerDlg() override;

    void ConfigForm() override;
    void ArrangeForm() override;

private:
    void CheckAll(bool checked);
    void UpdateOKButton();
    void OKClicked();

    QLabel* lblCompilerVers;
    QListWidget* lbCompilerVers;
    QPushButton* btnSelectAll;
    QPushButton* btnClearAll;
    QLabel* lblCriteria;
    QComboBox* cbCriteria;
    TRadioGroup* rgLogic;
    TRadioGroup* rgScope;

    std::shared_ptr<ICompilers> fCompilers;
    std::unique_ptr<TCompilerSearchParams> fSearchParams;
    ISearchPtr fSearch;
    bool fRefinePreviousSearch = false;
};
