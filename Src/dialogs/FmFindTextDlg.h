#pragma once

#include "FmGenericOKDlg.h"
#include "USearch.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TRadioGroup;

// What the find-text dialog remembers between openings, in the settings section "FindText": the
// texts searched for, most recent first, and the last options and logic. Read when made; written
// when freed, only when something was changed.
class TTextSearchParams
{
public:
    static constexpr int cMaxHistory = 20;

    TTextSearchParams();
    ~TTextSearchParams();
    TTextSearchParams(const TTextSearchParams&) = delete;
    TTextSearchParams& operator=(const TTextSearchParams&) = delete;

    // Puts Text at the top of the history: an empty text is not added, a text already there
    // (letter case ignored) moves up, and a full history drops its oldest text.
    void AddHistoryItem(const QString& text);
    // The most recent text, empty when there is none.
    QString FirstHistoryItem() const;
    const QStringList& HistoryList() const { return fHistoryList; }
    // Replaces the history; only the first cMaxHistory texts are kept.
    void SetHistoryList(const QStringList& history);
    TSearchLogic Logic() const { return fLogic; }
    void SetLogic(TSearchLogic logic);
    TTextSearchOptions Options() const { return fOptions; }
    void SetOptions(TTextSearchOptions options);

private:
    void Load();
    void Save();

    QStringList fHistoryList;
    TTextSearchOptions fOptions;
    TSearchLogic fLogic = TSearchLogic::slOr;
    bool fUpdated = false;
};

// Asks for words to find in the snippets' descriptions and source code.
class TFindTextDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // Search: the search to run, null unless the dialog ended with OK. RefineExisting: whether
    // the search narrows the current one instead of starting from the whole database.
    static bool Execute(QWidget* owner, ISearchPtr& search, bool& refineExisting);

protected:
    explicit TFindTextDlg(QWidget* owner);
    ~TFindTextDlg() override;

    void ConfigForm() override;
    void ArrangeForm() override;
    void InitForm() override;

private:
    void UpdateOKButton();
    void OKClicked();

    QLabel* lblFindText;
    QComboBox* cbFindText;
    QLabel* lblDesc;
    TRadioGroup* rgLogic;
    QGroupBox* gpOptions;
    QCheckBox* chkMatchCase;
    QCheckBox* chkWholeWord;
    TRadioGroup* rgScope;

    std::unique_ptr<TTextSearchParams> fSearchParams;
    ISearchPtr fSearch;
    bool fRefinePreviousSearch = false;
};

// The search-scope group that the find-text and find-compiler dialogs share: it can be changed
// only while a search is active, and then starts on "refine"; otherwise it shows the whole
// database. Answers whether the chosen scope refines the current search.
void InitSearchScopeGroup(TRadioGroup* group);
bool SearchScopeRefines(const TRadioGroup* group);
