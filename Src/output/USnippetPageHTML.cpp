/*
 * Turns a snippet into the HTML of its detail page, one short-lived fragment object per page part.
 * RenderSnippetPageFragments walks the structure's parts, has the factory choose a fragment class
 * for each part ID and joins what ToString returns. The inner HTML comes from the TSnippetHTML
 * that each fragment holds; the classes here add the enclosing elements, their IDs and the labels.
 * Parts made of a label and a short content share one base class and differ just in the prefix, ID
 * and member function they pass to it.
 */
#include "USnippetPageHTML.h"

#include "UExceptions.h"
#include "UHTMLUtils.h"

namespace
{

// The inner HTML must be finished markup: it is passed on as it is, and the callers hand over what
// TSnippetHTML returns.
QString DivWithID(const QString& id, const QString& innerHTML)
{
    return MakeCompoundTag(QStringLiteral("div"), THTMLAttributes::Make(QStringLiteral("id"), id),
                           innerHTML);
}

// Called from the constructor's initialiser list, so that a null snippet is caught before
// TSnippetHTML is built on it. A check in the constructor's body would come after that.
const TSnippet* Checked(const TSnippet* snippet)
{
    Assert(snippet != nullptr, "TSnippetHTMLFragment.Create: Snippet is nil");
    return snippet;
}

} // namespace

TSnippetHTMLFragment::TSnippetHTMLFragment(const TSnippet* snippet) : fSnippetHTML(Checked(snippet))
{
}

// Create hands out derived fragments through a base pointer, so this destructor must stay virtual
// for the strings of a prefixed fragment to be released.
TSnippetHTMLFragment::~TSnippetHTMLFragment() = default;

std::unique_ptr<TSnippetHTMLFragment> TSnippetHTMLFragment::Create(TSnippetPagePartId partId,
                                                                   const TSnippet* snippet)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new part ID that has no fragment class yet.
    switch (partId) {
    case TSnippetPagePartId::sppDescription:
        return std::make_unique<TSnippetDescHTMLFragment>(snippet);
    case TSnippetPagePartId::sppSourceCode:
        return std::make_unique<TSnippetSourceCodeHTMLFragment>(snippet);
    case TSnippetPagePartId::sppKind:
        return std::make_unique<TSnippetKindHTMLFragment>(snippet);
    case TSnippetPagePartId::sppCategory:
        return std::make_unique<TSnippetCategoryHTMLFragment>(snippet);
    case TSnippetPagePartId::sppUnits:
        return std::make_unique<TSnippetUnitsHTMLFragment>(snippet);
    case TSnippetPagePartId::sppDepends:
        return std::make_unique<TSnippetDependsHTMLFragment>(snippet);
    case TSnippetPagePartId::sppXRefs:
        return std::make_unique<TSnippetXRefsHTMLFragment>(snippet);
    case TSnippetPagePartId::sppCompileResults:
        return std::make_unique<TSnippetCompileResultsHTMLFragment>(snippet);
    case TSnippetPagePartId::sppExtra:
        return std::make_unique<TSnippetExtraHTMLFragment>(snippet);
    }
    // Each enumerator returns above, so only a value cast from outside the enumeration gets here.
    Assert(false, "TSnippetHTMLFragment.Create: Unknown page part");
    return nullptr;
}

// The content function is stored here, not called. It runs at each ToString, on the fragment's own
// TSnippetHTML.
TPrefixedSnippetHTMLFragment::TPrefixedSnippetHTMLFragment(const TSnippet* snippet,
                                                           const QString& prefix,
                                                           const QString& contentID,
                                                           TContentFn content)
    : TSnippetHTMLFragment(snippet), fPrefix(prefix), fContentID(contentID), fContent(content)
{
}

QString TPrefixedSnippetHTMLFragment::ToString() const
{
    // Only the prefix is plain text and needs escaping; the content function already returns HTML,
    // and escaping that would show its links as text. The category part, for example, becomes a
    // paragraph with "Category:" in bold, a space, and a span with the ID "category" around the
    // link.
    return MakeCompoundTag(
        QStringLiteral("p"),
        MakeCompoundTag(QStringLiteral("strong"), MakeSafeHTMLText(fPrefix)) + QStringLiteral(" ") +
            MakeCompoundTag(QStringLiteral("span"),
                            THTMLAttributes::Make(QStringLiteral("id"), fContentID),
                            (SnippetHTML().*fContent)()));
}

QString TSnippetDescHTMLFragment::ToString() const
{
    return DivWithID(QStringLiteral("description"), SnippetHTML().Description());
}

QString TSnippetSourceCodeHTMLFragment::ToString() const
{
    return DivWithID(QStringLiteral("sourcecode"), SnippetHTML().SourceCode());
}

TSnippetKindHTMLFragment::TSnippetKindHTMLFragment(const TSnippet* snippet)
    : TPrefixedSnippetHTMLFragment(snippet, QStringLiteral("Snippet type:"), QStringLiteral("kind"),
                                   &TSnippetHTML::SnippetKind)
{
}

TSnippetCategoryHTMLFragment::TSnippetCategoryHTMLFragment(const TSnippet* snippet)
    : TPrefixedSnippetHTMLFragment(snippet, QStringLiteral("Category:"), QStringLiteral("category"),
                                   &TSnippetHTML::Category)
{
}

TSnippetUnitsHTMLFragment::TSnippetUnitsHTMLFragment(const TSnippet* snippet)
    : TPrefixedSnippetHTMLFragment(snippet, QStringLiteral("Required units:"),
                                   QStringLiteral("units"), &TSnippetHTML::Units)
{
}

TSnippetDependsHTMLFragment::TSnippetDependsHTMLFragment(const TSnippet* snippet)
    : TPrefixedSnippetHTMLFragment(snippet, QStringLiteral("Required snippets:"),
                                   QStringLiteral("depends"), &TSnippetHTML::Depends)
{
}

TSnippetXRefsHTMLFragment::TSnippetXRefsHTMLFragment(const TSnippet* snippet)
    : TPrefixedSnippetHTMLFragment(snippet, QStringLiteral("See also:"), QStringLiteral("xrefs"),
                                   &TSnippetHTML::XRefs)
{
}

QString TSnippetCompileResultsHTMLFragment::ToString() const
{
    // CompileResults gives the table's rows alone, so the table element has to be supplied here.
    return DivWithID(QStringLiteral("compile-results"),
                     MakeCompoundTag(QStringLiteral("table"),
                                     THTMLAttributes::Make({
                                         {QStringLiteral("class"), QStringLiteral("comptable")},
                                         {QStringLiteral("cellspacing"), QStringLiteral("1")},
                                         {QStringLiteral("cellpadding"), QStringLiteral("4")},
                                     }),
                                     SnippetHTML().CompileResults()));
}

QString TSnippetExtraHTMLFragment::ToString() const
{
    return DivWithID(QStringLiteral("extra"), SnippetHTML().Extra());
}

// An empty structure gives an empty string, and a part listed twice is rendered twice. Each
// fragment is destroyed at the end of its own statement, which is fine because ToString returns a
// string of its own.
QString RenderSnippetPageFragments(const TSnippet* snippet, const TSnippetPageStructure& structure)
{
    QString html;
    for (const TSnippetPagePart& part : structure.Parts())
        html +=
            TSnippetHTMLFragment::Create(part.Id(), snippet)->ToString() + QStringLiteral("\r\n");
    return html;
}
