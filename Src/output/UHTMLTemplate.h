#pragma once

#include "UResourceUtils.h"

#include <QString>

// An HTML page held among the program's resources in which placeholders, each a name between
// "<%" and "%>", are replaced by generated HTML or by escaped text. Placeholders never resolved
// stay in the text as they were.
class THTMLTemplate
{
public:
    // Loads the resource as text, its bytes read as Windows-1252 as every page resource is
    // written. A missing resource raises the resource error.
    THTMLTemplate(const TModuleHandle& inst, const TResIdent& resType, const TResIdent& resName);

    // Replaces every "<%Placeholder%>" (exact and case-sensitive) by HTML as it stands.
    void ResolvePlaceholderHTML(const QString& placeholder, const QString& html);
    // Replaces every "<%Placeholder%>" by Text made safe for HTML.
    void ResolvePlaceholderText(const QString& placeholder, const QString& text);

    // The template with the placeholders replaced so far.
    const QString& HTML() const { return fHTML; }

private:
    QString fHTML;
};
