#pragma once

#include "ActiveText.UMain.h"

#include <QString>

class TSnippet;

// Whether a page may make Url a link: only http, https, file and help links are followed by
// the program's pages. The test is made on the URL as a browser reads it, so white space and
// control characters do not hide another scheme.
bool IsFollowableLinkURL(const QString& url);

// A copy of ActiveText in which every link the pages may not follow (IsFollowableLinkURL) is
// plain text: its text stays, the link around it goes.
IActiveTextPtr WithUnfollowableLinksAsText(const IActiveTextPtr& activeText);

// Appends ActiveText as HTML to Out, with every link the pages may not follow as plain text:
// what the active-text renderer makes of WithUnfollowableLinksAsText(ActiveText) with its usual
// class names, made in one pass. A null text is an empty one.
void AppendSnippetActiveTextHTML(QString& out, const IActiveTextPtr& activeText);

// The pieces of a snippet's detail page, each as HTML.
class TSnippetHTML
{
public:
    // The snippet stays the caller's and must outlive this object.
    explicit TSnippetHTML(const TSnippet* snippet);

    QString SnippetName() const;
    // A link that displays the snippet itself.
    QString SnippetALink() const;
    QString Description() const;
    QString Extra() const;
    // The kind's name as a sentence.
    QString SnippetKind() const;
    // A link to the snippet's category, and a full stop.
    QString Category() const;
    // The required units, or "None.".
    QString Units() const;
    // Links to the required snippets, or "None.".
    QString Depends() const;
    // Links to the cross-referenced snippets, or "None.".
    QString XRefs() const;
    // The source in a pre element of class "pas-source", highlighted in the user's style when
    // the snippet asks for highlighting.
    QString SourceCode() const;
    // The rows of the compile-results table.
    QString CompileResults() const;
    // The picture that says how far the snippet has been tested.
    QString TestingImage() const;

    // A link that displays Snippet.
    static QString SnippetALink(const TSnippet& snippet);
    // SnippetALink and Description appended to Out, for pages that list many snippets.
    static void AppendSnippetALink(QString& out, const TSnippet& snippet);
    void AppendDescription(QString& out) const;

private:
    const TSnippet* fSnippet;
};
