/*
 * Builds the HTML fragments that show a snippet in a page: links, active text, highlighted source,
 * compile results and the testing image. Plain text is escaped on its way into the markup, and
 * links to snippets and categories call page script instead of going to an address. The free
 * functions render active text and decide which addresses may stay links; the class reads its data
 * from the snippet it was given and shares those functions. It keeps only a pointer, so the
 * snippet must outlive the object.
 */
#include "USnippetHTML.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "DB.USnippetKind.h"
#include "Hiliter.UAttrs.h"
#include "Hiliter.UHiliters.h"
#include "UCompResHTML.h"
#include "UExceptions.h"
#include "UHTMLBuilder.h"
#include "UHTMLUtils.h"
#include "UJavaScriptUtils.h"
#include "UResourceUtils.h"
#include "UStrUtils.h"

#include <QStringList>
#include <QVarLengthArray>

#include <iterator>

namespace
{

const QString cEOL = QStringLiteral("\r\n");

// A link that runs a page function: the browser follows nothing, the script does the work.
QString ScriptLink(const QString& jsFn, const QString& cssClass, const QString& text)
{
    // "return false" stops the browser from following "#", which would otherwise move the page to
    // its top. The text is escaped here, so callers pass it plain.
    return MakeCompoundTag(
        QStringLiteral("a"),
        THTMLAttributes::Make({
            {QStringLiteral("href"), QStringLiteral("#")},
            {QStringLiteral("onclick"), jsFn + QStringLiteral("; return false;")},
            {QStringLiteral("class"), cssClass},
        }),
        MakeSafeHTMLText(text));
}

QString CategoryALink(const TCategory& cat)
{
    return ScriptLink(TJavaScript::LiteralFunc(QStringLiteral("displayCategory"), {cat.ID()}),
                      QStringLiteral("category-link"), cat.Description());
}

QString NoneSentence()
{
    return MakeSafeHTMLText(StrMakeSentence(QStringLiteral("None")));
}

// Links to the snippets of List joined by ", " with a full stop, or "None.".
QString SnippetLinkList(const TSnippetList* list)
{
    // Null and empty lists read the same. The full stop is added outside the last link, so it is
    // not part of the clickable text.
    if (!list || list->IsEmpty())
        return NoneSentence();
    QStringList links;
    for (const TSnippet* snippet : *list)
        links << TSnippetHTML::SnippetALink(*snippet);
    return links.join(QStringLiteral(", ")) + QStringLiteral(".");
}

QString RenderActiveText(const IActiveTextPtr& activeText)
{
    QString html;
    AppendSnippetActiveTextHTML(html, activeText);
    return html;
}

bool IsLink(const IActiveTextElemPtr& elem, TActiveTextElemState state)
{
    // The cast gives null for a text element, so those are never taken for links.
    const auto action = std::dynamic_pointer_cast<IActiveTextActionElem>(elem);
    return action && action->GetKind() == TActiveTextActionElemKind::ekLink &&
           action->GetState() == state;
}

QString LinkHref(const IActiveTextElemPtr& elem)
{
    // The cast is not tested, so the element must be an action element. Both callers have
    // established that it is a link first. A link without attributes or without "href" gives an
    // empty address, which IsFollowableLinkURL rejects.
    const auto attrs = std::dynamic_pointer_cast<IActiveTextActionElem>(elem)->GetAttrs();
    if (!attrs)
        return {};
    for (const IActiveTextAttrs::TAttr& attr : attrs->GetEnumerator())
        if (attr.first == QStringLiteral("href"))
            return attr.second;
    return {};
}

// The tags of each kind of active-text element, by ordinal, as the renderer writes them with
// its usual class names; a link's opening tag is made with its address.
struct TActiveTextTags
{
    QLatin1StringView Open;
    QLatin1StringView Close;
};
// Rows must stay in the order of TActiveTextActionElemKind, because the kind is used directly as
// the index. The opening tag of the link row is not written, since a link needs its address, but
// its closing tag is.
constexpr TActiveTextTags cActiveTextTags[] = {
    {QLatin1StringView("<a>"), QLatin1StringView("</a>")},
    {QLatin1StringView("<strong>"), QLatin1StringView("</strong>")},
    {QLatin1StringView("<em>"), QLatin1StringView("</em>")},
    {QLatin1StringView("<var>"), QLatin1StringView("</var>")},
    {QLatin1StringView("<p>"), QLatin1StringView("</p>")},
    {QLatin1StringView("<span class=\"warning\">"), QLatin1StringView("</span>")},
    {QLatin1StringView("<h2>"), QLatin1StringView("</h2>")},
    {QLatin1StringView("<code>"), QLatin1StringView("</code>")},
};
// Checks the number of rows only: with eight rows ekMono must have ordinal 7. A kind added after
// ekMono would pass unnoticed, and two swapped rows would too.
static_assert(std::size(cActiveTextTags) == std::size_t(TActiveTextActionElemKind::ekMono) + 1);

// Whether a snippet's name goes into a script's string literal as it stands: the characters
// TJavaScript escapes are not in it.
bool IsPlainScriptString(QStringView text)
{
    // Characters special to HTML, such as "&" and "<", do not matter here, because the caller
    // escapes the name for HTML in either case.
    for (const QChar c : text)
        switch (c.unicode()) {
        case u'"':
        case u'\'':
        case u'\\':
        case u'\n':
        case u'\r':
        case u'\t':
        case u'\f':
        case u'\b':
            return false;
        default:
            break;
        }
    return true;
}

} // namespace

// Appends to Out instead of returning a string, which spares a copy when a page is built from many
// snippets. Null active text still produces the enclosing div, only empty.
void AppendSnippetActiveTextHTML(QString& out, const IActiveTextPtr& activeText)
{
    out += QLatin1StringView("<div class=\"active-text\">\r\n");
    if (activeText) {
        // Whether each open link was kept, as WithUnfollowableLinksAsText decides.
        QVarLengthArray<bool, 8> keptLinks;
        // True between the opening and closing of a block element. Text and inline tags outside a
        // block are dropped, so nothing but blocks stands directly in the div.
        bool inBlock = false;
        // Held const, so that walking it does not copy the elements.
        const QList<IActiveTextElemPtr> elems = activeText->GetEnumerator();
        for (const IActiveTextElemPtr& elem : elems) {
            if (const IActiveTextTextElem* text = elem->AsTextElem()) {
                if (inBlock)
                    AppendSafeHTMLText(out, text->GetText());
                continue;
            }
            const IActiveTextActionElem* action = elem->AsActionElem();
            if (!action)
                continue;
            const bool opening = action->GetState() == TActiveTextElemState::fsOpen;
            const TActiveTextActionElemKind kind = action->GetKind();
            QString href;
            if (kind == TActiveTextActionElemKind::ekLink) {
                bool keep = true;
                if (opening) {
                    href = LinkHref(elem);
                    keep = IsFollowableLinkURL(href);
                    // The decision is stored on opening because a closing element is judged by its
                    // opener. This happens before the block test below, so links outside a block
                    // also keep the list in step.
                    keptLinks.append(keep);
                } else if (!keptLinks.isEmpty()) {
                    keep = keptLinks.last();
                    keptLinks.removeLast();
                }
                // Only the tag is skipped. The text between the two tags is separate elements and
                // still appears, as ordinary text.
                if (!keep)
                    continue;
            }
            // The flag is set before the tag is written, so a block's own tags pass in both
            // directions. Inline tags are let through only while a block is open.
            const bool block = action->GetDisplayStyle() == TActiveTextDisplayStyle::dsBlock;
            if (block)
                inBlock = opening;
            else if (!inBlock)
                continue;
            const TActiveTextTags& tags = cActiveTextTags[std::size_t(kind)];
            if (!opening)
                out += tags.Close;
            else if (kind == TActiveTextActionElemKind::ekLink) {
                // A kept link has an address: an empty one is not followable.
                out += QLatin1StringView("<a href=\"");
                // Writes the address as it was given, not the cleaned copy that was used to judge
                // it. Escaping keeps a quote in it from ending the attribute.
                AppendSafeHTMLText(out, href);
                out += QLatin1StringView("\" class=\"external-link\">");
            } else
                out += tags.Open;
            // A line break follows each closed block, which puts blocks on separate lines of the
            // markup without adding space inside them.
            if (block && !opening)
                out += QLatin1StringView("\r\n");
        }
    }
    out += QLatin1StringView("</div>\r\n");
}

bool IsFollowableLinkURL(const QString& url)
{
    // Browsers drop leading and trailing C0 controls and spaces from a URL and every tab and
    // line break inside it before they read the scheme; do the same so that "java\tscript:"
    // or " javascript:" is judged as what it is.
    QString clean;
    for (const QChar c : url)
        if (c.unicode() > 0x20)
            clean += c;
    clean = clean.toLower();
    // A list of what is accepted, so an unknown scheme, a relative address or an empty string is
    // refused. The prefixes must be lower case to match the cleaned text.
    static const QStringList cAllowed = {QStringLiteral("http://"), QStringLiteral("https://"),
                                         QStringLiteral("file:"), QStringLiteral("help:")};
    for (const QString& prefix : cAllowed)
        if (clean.startsWith(prefix))
            return true;
    return false;
}

// Returns a new active text that shares the kept elements with the original, which is left
// unchanged. ActiveText must not be null. Keep the pairing rule the same as in
// AppendSnippetActiveTextHTML, which applies it while rendering.
IActiveTextPtr WithUnfollowableLinksAsText(const IActiveTextPtr& activeText)
{
    const IActiveTextPtr result = TActiveTextFactory::CreateActiveText();
    // Links do not nest, but a stray closer must not remove a link we keep.
    QList<bool> keptLinks;
    for (const IActiveTextElemPtr& elem : activeText->GetEnumerator()) {
        if (IsLink(elem, TActiveTextElemState::fsOpen)) {
            const bool keep = IsFollowableLinkURL(LinkHref(elem));
            keptLinks.append(keep);
            if (!keep)
                continue;
        } else if (IsLink(elem, TActiveTextElemState::fsClose)) {
            // The empty test must come first, as takeLast needs an entry. A closer with no opener
            // is kept and removes nothing; otherwise the closer shares the fate of the latest
            // opener.
            const bool keep = keptLinks.isEmpty() || keptLinks.takeLast();
            if (!keep)
                continue;
        }
        result->AddElem(elem);
    }
    return result;
}

TSnippetHTML::TSnippetHTML(const TSnippet* snippet) : fSnippet(snippet) {}

QString TSnippetHTML::SnippetName() const
{
    return MakeSafeHTMLText(fSnippet->DisplayName());
}

QString TSnippetHTML::SnippetALink(const TSnippet& snippet)
{
    QString link;
    AppendSnippetALink(link, snippet);
    return link;
}

void TSnippetHTML::AppendSnippetALink(QString& out, const TSnippet& snippet)
{
    // What ScriptLink makes of the call of displaySnippet, written straight into Out: a name
    // with nothing to escape for the script (nearly every one) is quoted here, the others go
    // through TJavaScript.
    const QString& name = snippet.Name();
    // For a database snippet named Foo the attribute becomes
    // onclick="displaySnippet(&quot;Foo&quot;, false); return false;". The quotes of the script
    // string are written as entities because the attribute itself is delimited by quotes. The
    // Boolean tells the script whether the snippet is user defined, and the link shows the display
    // name, which may differ from the name passed.
    out += QLatin1StringView("<a href=\"#\" onclick=\"");
    if (IsPlainScriptString(name)) {
        out += QLatin1StringView("displaySnippet(&quot;");
        AppendSafeHTMLText(out, name);
        out += snippet.UserDefined() ? QLatin1StringView("&quot;, true)")
                                     : QLatin1StringView("&quot;, false)");
    } else
        AppendSafeHTMLText(out, TJavaScript::LiteralFunc(QStringLiteral("displaySnippet"),
                                                         {name, snippet.UserDefined()}));
    out += QLatin1StringView("; return false;\" class=\"snippet-link\">");
    AppendSafeHTMLText(out, snippet.DisplayName());
    out += QLatin1StringView("</a>");
}

QString TSnippetHTML::SnippetALink() const
{
    return SnippetALink(*fSnippet);
}

QString TSnippetHTML::Description() const
{
    return RenderActiveText(fSnippet->Description());
}

void TSnippetHTML::AppendDescription(QString& out) const
{
    AppendSnippetActiveTextHTML(out, fSnippet->Description());
}

QString TSnippetHTML::Extra() const
{
    return RenderActiveText(fSnippet->Extra());
}

QString TSnippetHTML::SnippetKind() const
{
    const TSnippetKindInfoArray kinds = TSnippetKindInfoList::Items();
    return MakeSafeHTMLText(
        StrMakeSentence(kinds[static_cast<std::size_t>(fSnippet->Kind())].DisplayName()));
}

QString TSnippetHTML::Category() const
{
    const TCategory* cat = Database()->GetCategories()->Find(fSnippet->Category());
    // The link needs a real category object for its ID and description, so a category ID that the
    // database does not hold is an error here.
    Assert(cat != nullptr, QStringLiteral("TSnippetHTML.Category: Category not found"));
    return CategoryALink(*cat) + QStringLiteral(".");
}

QString TSnippetHTML::Units() const
{
    if (fSnippet->Units().isEmpty())
        return NoneSentence();
    return MakeSafeHTMLText(fSnippet->Units().join(QStringLiteral(", ")) + QStringLiteral("."));
}

QString TSnippetHTML::Depends() const
{
    return SnippetLinkList(fSnippet->Depends());
}

QString TSnippetHTML::XRefs() const
{
    return SnippetLinkList(fSnippet->XRef());
}

QString TSnippetHTML::SourceCode() const
{
    THTMLBuilder builder;
    // The renderer writes into the builder, so the builder is declared first and outlives it.
    // Without highlighting the source takes the same path with null attributes, so both cases are
    // built by the same code.
    THTMLHiliteRenderer renderer(&builder, fSnippet->HiliteSource()
                                               ? THiliteAttrsFactory::CreateUserAttrs()
                                               : THiliteAttrsFactory::CreateNulAttrs());
    TSyntaxHiliter::Hilite(fSnippet->SourceCode(), &renderer);
    return builder.HTMLFragment();
}

QString TSnippetHTML::CompileResults() const
{
    return TCompResHTML::TableRows(TCompResHTML::ResultsFor(*fSnippet));
}

QString TSnippetHTML::TestingImage() const
{
    struct TTestingImage
    {
        const char* ImageName;
        const char* Title;
    };
    // By TSnippetTestInfo ordinal.
    static const TTestingImage cImages[] = {
        {"testing-none.png", "Untested\r\nUse with care"},
        {"testing-basic.png", "Passed simple tests"},
        {"testing-advanced.png", "Passed advanced / unit testing"},
    };
    // The ordinal is the index, so a value added to TSnippetTestInfo needs a row at the matching
    // position. The "\r\n" in the first title splits the tooltip over two lines.
    const TTestingImage& img = cImages[static_cast<int>(fSnippet->TestInfo())];
    return MakeSingleTag(
        QStringLiteral("img"),
        THTMLAttributes::Make({
            {QStringLiteral("src"), MakeResourceURL(QString::fromLatin1(img.ImageName))},
            {QStringLiteral("title"), QString::fromLatin1(img.Title)},
            {QStringLiteral("class"), QStringLiteral("testing-img")},
        }));
}
