#pragma once

#include "Compilers.UGlobals.h"
#include "IntfCommon.h"
#include "USnippetIDs.h"

#include <QFlags>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IActiveText;
class TSnippet;
class TSnippetList;

// Searches: a filter applied to a list of snippets. The query runs them over its selection.

enum class TSearchLogic
{
    slAnd,
    slOr
};

// Set members are bits so that the options combine as QFlags.
enum class TTextSearchOption
{
    soMatchCase = 0x1,
    soWholeWord = 0x2
};
Q_DECLARE_FLAGS(TTextSearchOptions, TTextSearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTextSearchOptions)

enum class TCompilerSearchOption
{
    soCompileOK,
    soCompileNoWarn,
    soCompileWarn,
    soCompileFail,
    soUntested
};
using TCompilerSearchCompilers = QSet<TCompilerID>;

enum class TXRefSearchOption
{
    soRequired = 0x01,
    soRequiredRecurse = 0x02,
    soRequiredReverse = 0x04,
    soSeeAlso = 0x08,
    soSeeAlsoRecurse = 0x10,
    soSeeAlsoReverse = 0x20,
    soIncludeSnippet = 0x40,
};
Q_DECLARE_FLAGS(TXRefSearchOptions, TXRefSearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TXRefSearchOptions)

class ISearchFilter : public virtual IInterface
{
public:
    // Called before and after a run of Match calls.
    virtual void Initialise() = 0;
    virtual void Finalise() = 0;
    virtual bool Match(const TSnippet* snippet) = 0;
    // True when Match reads nothing of a snippet but its name and flag: a search over many
    // snippets then fetches only those ahead of time.
    virtual bool MatchesByIdentity() const { return false; }
    // Such a filter is told of each snippet before Match is asked of it, twice: some places
    // ahead, then (Near) a few places ahead, so that it can fetch what it will read. It changes
    // nothing that Match answers.
    virtual void Expect(const TSnippet* snippet, bool near)
    {
        (void)snippet;
        (void)near;
    }
    // Only the null filter, which matches everything.
    virtual bool IsNull() const = 0;
};
using ISearchFilterPtr = std::shared_ptr<ISearchFilter>;

class ITextSearchFilter : public virtual ISearchFilter
{
public:
    virtual QStringList GetWords() const = 0;
    virtual TSearchLogic GetLogic() const = 0;
    virtual TTextSearchOptions GetOptions() const = 0;
};

class ICompilerSearchFilter : public virtual ISearchFilter
{
public:
    virtual TCompilerSearchCompilers GetCompilers() const = 0;
    virtual TSearchLogic GetLogic() const = 0;
    virtual TCompilerSearchOption GetOption() const = 0;
};

class ISelectionSearchFilter : public virtual ISearchFilter
{
public:
    virtual ISnippetIDListPtr GetSelectedItems() const = 0;
};

class IXRefSearchFilter : public virtual ISearchFilter
{
public:
    // The snippet whose references are searched; null once it has left the database.
    virtual TSnippet* GetBaseSnippet() const = 0;
    virtual TXRefSearchOptions GetOptions() const = 0;
};

// What the user interface shows for a kind of search. The database has no images, so it names
// the bitmap among the program's resources and the interface loads it.
class ISearchUIInfo : public virtual IInterface
{
public:
    virtual QString GlyphResourceName() const = 0;
};

class ISearch : public virtual IInterface
{
public:
    virtual ISearchFilterPtr GetFilter() const = 0;
    // Empties FoundList and adds the snippets of InList that the filter matches, in ID order.
    // True when something was found.
    virtual bool Execute(const TSnippetList* inList, TSnippetList* foundList) const = 0;
};
using ISearchPtr = std::shared_ptr<ISearch>;

class TSearch : public ISearch
{
public:
    explicit TSearch(ISearchFilterPtr filter);
    ISearchFilterPtr GetFilter() const override { return fFilter; }
    bool Execute(const TSnippetList* inList, TSnippetList* foundList) const override;

private:
    ISearchFilterPtr fFilter;
};

class TBaseSearchFilter : public virtual ISearchFilter, public ISearchUIInfo
{
public:
    QString GlyphResourceName() const override { return GlyphResName(); }
    void Initialise() override {}
    void Finalise() override {}
    bool IsNull() const override { return false; }

protected:
    virtual QString GlyphResName() const = 0;
};

class TTextSearchFilter : public TBaseSearchFilter, public ITextSearchFilter
{
public:
    // Words: the search text as typed; white space runs fold into one space, which separates words.
    TTextSearchFilter(const QString& words, TSearchLogic logic, TTextSearchOptions options);
    bool Match(const TSnippet* snippet) override;
    QStringList GetWords() const override { return fWords; }
    TSearchLogic GetLogic() const override { return fLogic; }
    TTextSearchOptions GetOptions() const override { return fOptions; }

    // The snippet's searched text, normalised for matching with these options (exposed for tests).
    static QString NormalisedText(const TSnippet* snippet, TTextSearchOptions options);
    // Text as Match reads it when letter case is ignored, for well-formed UTF-16: the matcher
    // lowers each character as it compares instead of lowering the text (exposed for tests).
    static QString LowerCasedAsMatched(QStringView text);

protected:
    QString GlyphResName() const override;

private:
    bool SearchPiece(QStringView piece);
    void ReadPlainSentence(const IActiveText* text);

    QStringList fWords;
    TSearchLogic fLogic;
    TTextSearchOptions fOptions;
    // The non-empty words as they are compared (lower-cased unless the case must match).
    QStringList fMatchWords;
    std::vector<QStringView> fWordViews; // into fMatchWords, which never changes
    bool fHasEmptyWord = false;
    // Working state of Match, kept so that a run over every snippet allocates nothing.
    std::vector<char> fFound;
    std::vector<const char16_t*> fScanPos;
    qsizetype fRemaining = 0;
    QString fPlain;
};

class TCompilerSearchFilter : public TBaseSearchFilter, public ICompilerSearchFilter
{
public:
    TCompilerSearchFilter(const TCompilerSearchCompilers& compilers, TSearchLogic logic,
                          TCompilerSearchOption option);
    bool Match(const TSnippet* snippet) override;
    TCompilerSearchCompilers GetCompilers() const override { return fCompilers; }
    TSearchLogic GetLogic() const override { return fLogic; }
    TCompilerSearchOption GetOption() const override { return fOption; }

protected:
    QString GlyphResName() const override;

private:
    TCompilerSearchCompilers fCompilers;
    TSearchLogic fLogic;
    TCompilerSearchOption fOption;
};

class TBaseSelectionSearchFilter : public TBaseSearchFilter, public ISelectionSearchFilter
{
public:
    // Keeps its own copy of the IDs.
    explicit TBaseSelectionSearchFilter(const ISnippetIDList& selectedItems);
    void Initialise() override;
    bool Match(const TSnippet* snippet) override;
    bool MatchesByIdentity() const override { return true; }
    void Expect(const TSnippet* snippet, bool near) override;
    ISnippetIDListPtr GetSelectedItems() const override { return fSelectedItems; }

private:
    std::shared_ptr<TSnippetIDList> fSelectedItems;
    QLocale fLocale; // of the search under way
};

class TManualSelectionSearchFilter : public TBaseSelectionSearchFilter
{
public:
    using TBaseSelectionSearchFilter::TBaseSelectionSearchFilter;

protected:
    QString GlyphResName() const override;
};

class TStoredSelectionSearchFilter : public TBaseSelectionSearchFilter
{
public:
    using TBaseSelectionSearchFilter::TBaseSelectionSearchFilter;

protected:
    QString GlyphResName() const override;
};

class TXRefSearchFilter : public TBaseSearchFilter, public IXRefSearchFilter
{
public:
    TXRefSearchFilter(TSnippet* baseSnippet, TXRefSearchOptions options);
    ~TXRefSearchFilter() override;
    void Initialise() override;
    void Finalise() override;
    bool Match(const TSnippet* snippet) override;
    TSnippet* GetBaseSnippet() const override { return fBaseSnippet; }
    TXRefSearchOptions GetOptions() const override { return fOptions; }

protected:
    QString GlyphResName() const override;

private:
    void AddRequired(const TSnippet* snippet);
    void AddSeeAlso(const TSnippet* snippet);
    void AddWithRecursion(TSnippet* snippet);
    void AddReverse(const ISnippetIDListPtr& ids);

    TSnippet* fBaseSnippet; // borrowed; looked up again by ID on every run
    TSnippetID fBaseID;
    TXRefSearchOptions fOptions;
    std::unique_ptr<TSnippetList> fXRefs; // the matching snippets, not owned
    bool fBuilt = false;
};

class TNullSearchFilter : public TBaseSearchFilter
{
public:
    bool Match(const TSnippet*) override { return true; }
    bool IsNull() const override { return true; }

protected:
    QString GlyphResName() const override;
};

class TSearchFactory
{
public:
    TSearchFactory() = delete;
    static ISearchPtr CreateSearch(const ISearchFilterPtr& filter);
    static ISearchPtr CreateNullSearch();
};

class TSearchFilterFactory
{
public:
    TSearchFilterFactory() = delete;
    static ISearchFilterPtr CreateTextSearchFilter(const QString& words, TSearchLogic logic,
                                                   TTextSearchOptions options);
    static ISearchFilterPtr CreateCompilerSearchFilter(const TCompilerSearchCompilers& compilers,
                                                       TSearchLogic logic,
                                                       TCompilerSearchOption option);
    static ISearchFilterPtr CreateXRefSearchFilter(TSnippet* baseSnippet,
                                                   TXRefSearchOptions options);
    static ISearchFilterPtr CreateManualSelectionSearchFilter(const TSnippetList& selectedSnippets);
    static ISearchFilterPtr
    CreateStoredSelectionSearchFilter(const ISnippetIDList& selectedSnippets);
};
