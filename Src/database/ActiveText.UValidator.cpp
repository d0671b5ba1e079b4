/*
 * Judges an active text in two passes over its elements, links first and nesting second, and stops
 * at the first fault. Each failing path fills errorInfo with a code, the offending element and a
 * message; on success errorInfo is left as it was. The link pass decodes each href and measures it
 * against the protocol table, while the structural pass keeps a stack of the elements still open.
 * The structural pass can also be called alone, and then no URL is judged.
 */
#include "ActiveText.UValidator.h"

#include "UFormat.h"
#include "UPlatformErrors.h"
#include "UREMLDataIO.h"
#include "UURIEncode.h"

namespace
{

// Protocols are ASCII, so they are matched ASCII letter for ASCII letter ignoring case. Folding
// other characters (a long s, the Kelvin sign) onto ASCII ones would let a scheme no browser
// reads as http or https pass for one.
bool StartsWithProtocol(const QString& protocol, const QString& url)
{
    // This test also keeps url[i] in range in the loop below.
    if (url.length() < protocol.length())
        return false;
    // Only A to Z move: 'H' (72) becomes 'h' (104), and any other character is compared as it
    // stands.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (int i = 0; i < protocol.length(); ++i)
        if (lower(url[i].unicode()) != lower(protocol[i].unicode()))
            return false;
    return true;
}

} // namespace

const QList<TActiveTextValidator::TProtocolInfo>& TActiveTextValidator::Protocols()
{
    // MinURLLength counts the characters needed after the protocol, not the whole URL. The list is
    // built on the first call and shared by later ones.
    static const QList<TProtocolInfo> cProtocols = {
        {"http://", 6},
        {"https://", 6},
        {"file://", 4},
    };
    return cProtocols;
}

bool TActiveTextValidator::Validate(const IActiveTextPtr& activeText, TErrorInfo& errorInfo)
{
    if (!activeText)
        return true;
    for (const auto& elem : activeText->GetEnumerator()) {
        auto action = std::dynamic_pointer_cast<IActiveTextActionElem>(elem);
        // The state is not tested, so a closing link element is judged by its own href as well.
        if (action && action->GetKind() == TActiveTextActionElemKind::ekLink &&
            !ValidateLink(action, errorInfo))
            return false;
    }
    return ValidateStructure(activeText, errorInfo);
}

bool TActiveTextValidator::ValidateStructure(const IActiveTextPtr& activeText,
                                             TErrorInfo& errorInfo)
{
    if (!activeText)
        return true;
    auto tagName = [](TActiveTextActionElemKind kind) {
        QString name;
        TREMLTags::LookupTagName(kind, name);
        return name;
    };
    auto fault = [&errorInfo](const IActiveTextElemPtr& elem, const QString& description) {
        errorInfo = TErrorInfo(TErrorCode::errBadStructure, elem, description);
        return false;
    };
    // Holds the elements opened and not yet closed; text elements never enter it.
    QList<IActiveTextActionElemPtr> open; // innermost last
    for (const auto& elem : activeText->GetEnumerator()) {
        auto action = std::dynamic_pointer_cast<IActiveTextActionElem>(elem);
        if (!action)
            continue;
        const QString name = tagName(action->GetKind());
        if (action->GetState() == TActiveTextElemState::fsClose) {
            if (open.isEmpty())
                return fault(
                    elem, Format("End tag \"%s\" encountered with no matching start tag", {name}));
            // With A opened and then B, an end of A faults here, because B is still the innermost.
            if (open.last()->GetKind() != action->GetKind())
                return fault(elem, Format("End tag \"%0:s\" does not match opening tag \"%1:s\"",
                                          {name, tagName(open.last()->GetKind())}));
            open.removeLast();
            continue;
        }
        // Only the opening of a block is restricted: an inline element may open inside a block,
        // but a block may not open inside an inline element.
        if (action->GetDisplayStyle() == TActiveTextDisplayStyle::dsBlock && !open.isEmpty())
            return fault(elem, Format("Illegal nesting of \"%0:s\" tag inside \"%1:s\" tag",
                                      {name, tagName(open.last()->GetKind())}));
        QString paramName;
        TREMLTags::LookupParamName(action->GetKind(), paramName);
        // An empty name means that the tag needs no attribute, so there is nothing to look for.
        if (!paramName.isEmpty()) {
            bool hasValue = false;
            for (const auto& attr : action->GetAttrs()->GetEnumerator())
                hasValue = hasValue || (attr.first == paramName && !attr.second.isEmpty());
            if (!hasValue)
                return fault(elem, Format("Expected a \"%0:s\" parameter value in tag \"%1:s\"",
                                          {paramName, name}));
        }
        open.append(action);
    }
    // Several elements may be left open; the innermost is the one reported.
    if (!open.isEmpty())
        return fault(open.last(),
                     Format("Tag \"%s\" is not closed", {tagName(open.last()->GetKind())}));
    return true;
}

bool TActiveTextValidator::ValidateLink(const IActiveTextActionElemPtr& link, TErrorInfo& errorInfo)
{
    // Links are judged before the structure, so one may lack the attribute: it is judged as an
    // empty URL.
    QString href;
    for (const auto& attr : link->GetAttrs()->GetEnumerator())
        if (attr.first == QLatin1String("href"))
            href = attr.second;
    QString url;
    try {
        url = URIDecode(href);
    } catch (const EConvertError&) {
        // A link that can't be decoded can't be judged, so it is never accepted.
        errorInfo = TErrorInfo(TErrorCode::errBadLinkURL, link,
                               Format("Link URL \"%s\" is badly formed", {href}));
        return false;
    }
    for (const auto& protocol : Protocols()) {
        if (!StartsWithProtocol(protocol.Protocol, url))
            continue;
        if (url.length() >= protocol.Protocol.length() + protocol.MinURLLength)
            return true;
        errorInfo = TErrorInfo(TErrorCode::errBadLinkURL, link,
                               Format("Link URL \"%s\" is badly formed", {url}));
        return false;
    }
    // Reached only when no protocol matched, which includes an empty URL.
    errorInfo = TErrorInfo(
        TErrorCode::errBadLinkProtocol, link,
        Format("Link URL \"%s\" must use one of the \"http://\", \"https://\" or \"file://\" "
               "protocols",
               {url}));
    return false;
}
