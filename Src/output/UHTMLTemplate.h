#pragma once

#include "UResourceUtils.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

// An HTML page held among the program's resources in which placeholders, each a name between
// "<%" and "%>", are replaced by generated HTML or by escaped text. Placeholders never resolved
// stay in the text as they were.
class THTMLTemplate
{
public:
    // Writes the HTML of a placeholder at the end of Out.
    using TWriter = std::function<void(QString& out)>;

    // Loads the resource as text, its bytes read as Windows-1252 as every page resource is
    // written. A missing resource raises the resource error.
    THTMLTemplate(const TModuleHandle& inst, const TResIdent& resType, const TResIdent& resName);

    // Replaces every "<%Placeholder%>" (exact and case-sensitive) by HTML as it stands. A
    // placeholder resolved a second time keeps its first value. Names hold no "%>".
    void ResolvePlaceholderHTML(const QString& placeholder, const QString& html);
    // Replaces every "<%Placeholder%>" by Text made safe for HTML.
    void ResolvePlaceholderText(const QString& placeholder, const QString& text);
    // Replaces every "<%Placeholder%>" by what Write writes there: for a large part of a page,
    // which then goes straight into the page. SizeHint is about how many characters it writes.
    void ResolvePlaceholderWriter(const QString& placeholder, const TWriter& write,
                                  qsizetype sizeHint);

    // The template with the placeholders replaced so far.
    const QString& HTML() const;

private:
    struct TResolution
    {
        QString Placeholder;
        QString HTML;
        TWriter Write; // null: HTML is the value
        qsizetype SizeHint = 0;
    };
    const TResolution* Resolution(QStringView placeholder) const;
    // Replaces the placeholders resolved since the last time in one pass over the text, so
    // nothing written in place of a placeholder is read again as a placeholder.
    void ApplyResolutions() const;

    mutable QString fHTML;
    mutable std::vector<TResolution> fPending;
};
