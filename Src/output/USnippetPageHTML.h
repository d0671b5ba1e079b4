#pragma once

#include "USnippetHTML.h"
#include "USnippetPageStructure.h"

#include <QString>
#include <memory>

class TSnippet;

// One part of a snippet's detail page.
class TSnippetHTMLFragment
{
public:
    // Asserts a snippet; the snippet stays the caller's.
    explicit TSnippetHTMLFragment(const TSnippet* snippet);
    virtual ~TSnippetHTMLFragment();
    TSnippetHTMLFragment(const TSnippetHTMLFragment&) = delete;
    TSnippetHTMLFragment& operator=(const TSnippetHTMLFragment&) = delete;

    virtual QString ToString() const = 0;

    // The fragment that renders the part of the page for Snippet.
    static std::unique_ptr<TSnippetHTMLFragment> Create(TSnippetPagePartId partId,
                                                        const TSnippet* snippet);

protected:
    const TSnippetHTML& SnippetHTML() const { return fSnippetHTML; }

private:
    TSnippetHTML fSnippetHTML;
};

// A paragraph made of a bold prefix and the content in a span with an ID of its own.
class TPrefixedSnippetHTMLFragment : public TSnippetHTMLFragment
{
public:
    using TContentFn = QString (TSnippetHTML::*)() const;
    QString ToString() const override;

protected:
    TPrefixedSnippetHTMLFragment(const TSnippet* snippet, const QString& prefix,
                                 const QString& contentID, TContentFn content);

private:
    QString fPrefix;
    QString fContentID;
    TContentFn fContent;
};

class TSnippetDescHTMLFragment : public TSnippetHTMLFragment
{
public:
    using TSnippetHTMLFragment::TSnippetHTMLFragment;
    QString ToString() const override;
};

class TSnippetSourceCodeHTMLFragment : public TSnippetHTMLFragment
{
public:
    using TSnippetHTMLFragment::TSnippetHTMLFragment;
    QString ToString() const override;
};

class TSnippetKindHTMLFragment : public TPrefixedSnippetHTMLFragment
{
public:
    explicit TSnippetKindHTMLFragment(const TSnippet* snippet);
};

class TSnippetCategoryHTMLFragment : public TPrefixedSnippetHTMLFragment
{
public:
    explicit TSnippetCategoryHTMLFragment(const TSnippet* snippet);
};

class TSnippetUnitsHTMLFragment : public TPrefixedSnippetHTMLFragment
{
public:
    explicit TSnippetUnitsHTMLFragment(const TSnippet* snippet);
};

class TSnippetDependsHTMLFragment : public TPrefixedSnippetHTMLFragment
{
public:
    explicit TSnippetDependsHTMLFragment(const TSnippet* snippet);
};

class TSnippetXRefsHTMLFragment : public TPrefixedSnippetHTMLFragment
{
public:
    explicit TSnippetXRefsHTMLFragment(const TSnippet* snippet);
};

class TSnippetCompileResultsHTMLFragment : public TSnippetHTMLFragment
{
public:
    using TSnippetHTMLFragment::TSnippetHTMLFragment;
    QString ToString() const override;
};

class TSnippetExtraHTMLFragment : public TSnippetHTMLFragment
{
public:
    using TSnippetHTMLFragment::TSnippetHTMLFragment;
    QString ToString() const override;
};

// The parts of Snippet's page, in the order of Structure, each followed by CR LF.
QString RenderSnippetPageFragments(const TSnippet* snippet, const TSnippetPageStructure& structure);
