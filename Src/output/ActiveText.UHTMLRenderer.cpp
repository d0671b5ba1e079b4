/*
 * Builds HTML by appending to one string while WalkActiveText hands over each text run and each
 * opening or closing element. An element's kind picks its tag name and attribute callback from one
 * table and its CSS class from another. The string and the in-block flag are members that Render
 * resets, so a renderer can be used again but not for two renderings at once.
 */
#include "ActiveText.UHTMLRenderer.h"

#include "ActiveText.UWalker.h"
#include "UHTMLUtils.h"

namespace
{

const QString cEOL = QStringLiteral("\r\n");

// The result indexes two arrays of eight slots without a range check, so another kind means
// resizing both in the header.
std::size_t Idx(TActiveTextActionElemKind kind)
{
    return std::size_t(kind);
}

} // namespace

// TCSSStyles

TActiveTextHTML::TCSSStyles::TCSSStyles() : fWrapperClass(QStringLiteral("active-text"))
{
    fElemClassMap[Idx(TActiveTextActionElemKind::ekLink)] = QStringLiteral("external-link");
    fElemClassMap[Idx(TActiveTextActionElemKind::ekWarning)] = QStringLiteral("warning");
}

const QString& TActiveTextHTML::TCSSStyles::ElemClass(TActiveTextActionElemKind kind) const
{
    return fElemClassMap[Idx(kind)];
}

void TActiveTextHTML::TCSSStyles::SetElemClass(TActiveTextActionElemKind kind, const QString& name)
{
    fElemClassMap[Idx(kind)] = name;
}

// TTagInfo

TActiveTextHTML::TTagInfo::TTagInfo(const QString& name, const TTagAttrCallback& attrs)
    : fName(name), fAttrs(attrs)
{
}

// TActiveTextHTML

TActiveTextHTML::TActiveTextHTML() : fCSSStyles(std::make_unique<TCSSStyles>())
{
    using enum TActiveTextActionElemKind;
    // Called when a link's opening tag is made, not here, so each link supplies its own href.
    const auto linkAttrs = [](const IActiveTextActionElem& elem) {
        return THTMLAttributes::Make(QStringLiteral("href"),
                                     elem.GetAttrs()->GetAttr(QStringLiteral("href")));
    };
    const std::pair<TActiveTextActionElemKind, const char*> tags[] = {
        {ekLink, "a"}, {ekStrong, "strong"}, {ekEm, "em"},      {ekVar, "var"},
        {ekPara, "p"}, {ekWarning, "span"},  {ekHeading, "h2"}, {ekMono, "code"}};
    // Kinds other than links get an empty callback, which MakeOpeningTag tests for before it
    // calls.
    for (const auto& [kind, name] : tags)
        fTagInfoMap[Idx(kind)] = std::make_unique<TTagInfo>(
            QString::fromLatin1(name), kind == ekLink ? TTagAttrCallback(linkAttrs) : nullptr);
}

TActiveTextHTML::~TActiveTextHTML() = default;

const TActiveTextHTML::TTagInfo& TActiveTextHTML::TagInfo(TActiveTextActionElemKind kind) const
{
    // Dereferenced unchecked: a kind absent from the constructor's tag table would be a null
    // pointer here.
    return *fTagInfoMap[Idx(kind)];
}

QString TActiveTextHTML::MakeOpeningTag(const IActiveTextActionElem& elem) const
{
    const TTagInfo& info = TagInfo(elem.GetKind());
    // An attribute set is made even without a callback, since a class may have to be added. With
    // the default styles a link carries href and class "external-link", while a paragraph carries
    // neither.
    std::shared_ptr<IHTMLAttributes> attrs =
        info.Attrs() ? info.Attrs()(elem) : THTMLAttributes::Make();
    const QString& className = fCSSStyles->ElemClass(elem.GetKind());
    if (!className.isEmpty())
        attrs->Add(QStringLiteral("class"), className);
    return MakeTag(info.Name(), attrs);
}

QString TActiveTextHTML::MakeClosingTag(const IActiveTextActionElem& elem) const
{
    // The global function is meant; without the qualifier the name would find this member.
    return ::MakeClosingTag(TagInfo(elem.GetKind()).Name());
}

QString TActiveTextHTML::Render(const IActiveTextPtr& activeText)
{
    fBuilder.clear();
    fInBlock = false;
    const QString& wrapperClass = fCSSStyles->WrapperClass();
    fBuilder += MakeTag(QStringLiteral("div"),
                        wrapperClass.isEmpty()
                            ? nullptr
                            : THTMLAttributes::Make(QStringLiteral("class"), wrapperClass)) +
                cEOL;
    WalkActiveText(
        activeText,
        [this](const QString& text) {
            if (fInBlock)
                fBuilder += MakeSafeHTMLText(text);
        },
        [this](const IActiveTextActionElem& elem) {
            const bool opening = elem.GetState() == TActiveTextElemState::fsOpen;
            if (elem.GetDisplayStyle() == TActiveTextDisplayStyle::dsBlock) {
                if (opening) {
                    fBuilder += MakeOpeningTag(elem);
                    fInBlock = true;
                } else {
                    fInBlock = false;
                    // Only a block's end brings a line break. One after an inline tag would show
                    // as a space within the sentence.
                    fBuilder += MakeClosingTag(elem) + cEOL;
                }
            } else if (fInBlock)
                fBuilder += opening ? MakeOpeningTag(elem) : MakeClosingTag(elem);
        });
    fBuilder += QStringLiteral("</div>") + cEOL;
    return fBuilder;
}
