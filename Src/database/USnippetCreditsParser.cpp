/*
 * Splits the mark-up at its one bracket pair and appends the pieces to the caller's active text
 * only after all bracket and URL checks have passed, so a fault in the mark-up leaves that text as
 * it was.
 */
#include "USnippetCreditsParser.h"

TSnippetCreditsParser::TSnippetCreditsParser(const QString& url) : fURL(url) {}

void TSnippetCreditsParser::Parse(const QString& markup, const IActiveTextPtr& activeText)
{
    Assert(activeText != nullptr, "TSnippetCreditsParser.Parse: ActiveText is nil");
    const int openPos = markup.indexOf(u'[');
    const int closePos = markup.indexOf(u']');
    // Without brackets the whole mark-up is one text element and the URL is not needed; empty
    // mark-up adds nothing.
    if (openPos < 0) {
        if (closePos >= 0)
            throw EActiveTextParserError("Unexpected closing bracket found");
        if (!markup.isEmpty())
            activeText->AddElem(TActiveTextFactory::CreateTextElem(markup));
        return;
    }
    // The order of these checks decides which fault a user is told about first.
    if (closePos < 0)
        throw EActiveTextParserError("Unterminated link");
    if (closePos == openPos + 1)
        throw EActiveTextParserError("Empty link definition");
    // Both positions are first occurrences, so "a][b]" is reported here and not as a second close
    // bracket.
    if (closePos < openPos)
        throw EActiveTextParserError("Close bracket preceeds link open bracket");
    if (markup.count(u'[') > 1)
        throw EActiveTextParserError("More than one open bracket is present");
    if (markup.count(u']') > 1)
        throw EActiveTextParserError("More than one close bracket is present");
    if (fURL.isEmpty())
        throw EActiveTextParserError("No URL specified");

    // For "See [site] now" the brackets are at 4 and 9: before is "See ", the link text is the 4
    // characters from 5, and after is " now".
    const QString before = markup.left(openPos);
    const QString linkText = markup.mid(openPos + 1, closePos - openPos - 1);
    const QString after = markup.mid(closePos + 1);
    if (!before.isEmpty())
        activeText->AddElem(TActiveTextFactory::CreateTextElem(before));
    auto attrs = TActiveTextFactory::CreateAttrs({"href", fURL});
    // The link is an open and a close element around its text, both carrying the same attributes.
    activeText->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekLink,
                                                             attrs, TActiveTextElemState::fsOpen));
    activeText->AddElem(TActiveTextFactory::CreateTextElem(linkText));
    activeText->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekLink,
                                                             attrs, TActiveTextElemState::fsClose));
    if (!after.isEmpty())
        activeText->AddElem(TActiveTextFactory::CreateTextElem(after));
}
