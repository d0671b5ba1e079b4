#pragma once

#include "DB.USnippetKind.h"
#include "UBaseObjects.h"
#include "UView.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class THTMLTemplate;
class TSnippet;
class TSnippetList;

// The generators of the detail pages: one class per kind of view, each making the whole XHTML
// document of its page, most of them by filling a template held among the program's resources.

class TDetailPageHTML
{
public:
    // Asserts a view.
    explicit TDetailPageHTML(const IViewPtr& view);
    virtual ~TDetailPageHTML();
    TDetailPageHTML(const TDetailPageHTML&) = delete;
    TDetailPageHTML& operator=(const TDetailPageHTML&) = delete;

    virtual QString Generate() = 0;

protected:
    const IViewPtr& View() const { return fView; }

private:
    IViewPtr fView;
};

// A null view shows nothing at all.
class TNulPageHTML : public TDetailPageHTML
{
public:
    using TDetailPageHTML::TDetailPageHTML;
    QString Generate() override;
};

class TDetailPageTpltHTML : public TDetailPageHTML
{
public:
    using TDetailPageHTML::TDetailPageHTML;
    QString Generate() override;

protected:
    virtual QString GetTemplateResName() const = 0;
    // Resolves ResourcePath; descendants resolve their own placeholders after calling this.
    virtual void ResolvePlaceholders(THTMLTemplate& tplt);
};

// A page whose body is made in code.
class TBasicPageTpltHTML : public TDetailPageTpltHTML
{
public:
    using TDetailPageTpltHTML::TDetailPageTpltHTML;

protected:
    QString GetTemplateResName() const override;
    void ResolvePlaceholders(THTMLTemplate& tplt) override;
    virtual QString GetBodyContent() const = 0;
};

class TNewTabPageHTML : public TBasicPageTpltHTML
{
public:
    using TBasicPageTpltHTML::TBasicPageTpltHTML;

protected:
    QString GetBodyContent() const override;
};

class TDBUpdatedPageHTML : public TBasicPageTpltHTML
{
public:
    using TBasicPageTpltHTML::TBasicPageTpltHTML;

protected:
    QString GetBodyContent() const override;
};

class TWelcomePageHTML : public TDetailPageTpltHTML
{
public:
    using TDetailPageTpltHTML::TDetailPageTpltHTML;

    // The web page from which the main database can be had, linked from the welcome page when
    // it is not installed. The web services' host is not settled yet, so this is a reserved
    // example address until it is.
    static QString MainDBWebPageURL();

protected:
    QString GetTemplateResName() const override;
    void ResolvePlaceholders(THTMLTemplate& tplt) override;
};

class TSnippetInfoPageHTML : public TDetailPageTpltHTML
{
public:
    // Asserts a snippet view.
    explicit TSnippetInfoPageHTML(const IViewPtr& view);

protected:
    QString GetTemplateResName() const override;
    void ResolvePlaceholders(THTMLTemplate& tplt) override;

private:
    TSnippet* Snippet() const;
};

// A page listing the snippets of the current selection that belong to the view, or saying that
// there are none.
class TSnippetListPageHTML : public TDetailPageTpltHTML
{
public:
    using TDetailPageTpltHTML::TDetailPageTpltHTML;

protected:
    QString GetTemplateResName() const override;
    void ResolvePlaceholders(THTMLTemplate& tplt) override;

    virtual bool IsSnippetRequired(const TSnippet* snippet) const = 0;
    // The snippets of Selection, in its order, that IsSnippetRequired wants.
    virtual QList<TSnippet*> RequiredSnippets(const TSnippetList& selection) const;
    virtual QString GetH1ClassName() const;
    virtual QString GetHeading() const;
    virtual QString GetNarrative() const = 0;
    virtual QString GetEmptyListNote() const = 0;

private:
    // The required snippets of the selection by display name, found on first use (the test
    // belongs to the descendant, so it cannot run while this base is being built).
    const QList<TSnippet*>& SnippetList() const;
    void WriteSnippetListRows(QString& out) const;

    mutable QList<TSnippet*> fSnippetList; // not owned
    mutable bool fHaveSnippetList = false;
};

class TCategoryPageHTML : public TSnippetListPageHTML
{
public:
    using TSnippetListPageHTML::TSnippetListPageHTML;

protected:
    bool IsSnippetRequired(const TSnippet* snippet) const override;
    QList<TSnippet*> RequiredSnippets(const TSnippetList& selection) const override;
    QString GetH1ClassName() const override;
    QString GetNarrative() const override;
    QString GetEmptyListNote() const override;
};

class TSnipKindPageHTML : public TSnippetListPageHTML
{
public:
    // Asserts a kind view.
    explicit TSnipKindPageHTML(const IViewPtr& view);

protected:
    bool IsSnippetRequired(const TSnippet* snippet) const override;
    QString GetHeading() const override;
    QString GetNarrative() const override;
    QString GetEmptyListNote() const override;

private:
    TSnippetKind fKind; // the view's, asked once for every snippet
};

class TAlphaListPageHTML : public TSnippetListPageHTML
{
public:
    // Asserts a letter view.
    explicit TAlphaListPageHTML(const IViewPtr& view);

protected:
    bool IsSnippetRequired(const TSnippet* snippet) const override;
    QString GetNarrative() const override;
    QString GetEmptyListNote() const override;

private:
    QString fLetter; // the view's, asked once for every snippet
    // Whether a display name beginning with the key starts with the letter: the answer depends
    // on that first unit alone, and the comparison is slow beside a look-up.
    mutable QHash<char16_t, bool> fFirstUnitMatches;
};

class TDetailPageHTMLFactory : public TNoConstructObject
{
public:
    // The generator for the kind of View; the caller owns it. A kind of view without a
    // generator is an assertion.
    static std::unique_ptr<TDetailPageHTML> CreateGenerator(const IViewPtr& view);
};
