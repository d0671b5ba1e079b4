#include "ActiveText.UValidator.h"

#include "UFormat.h"
#include "UPlatformErrors.h"
#include "UURIEncode.h"

namespace
{

// Protocols are ASCII, so they are matched ASCII letter for ASCII letter ignoring case. Folding
// other characters (a long s, the Kelvin sign) onto ASCII ones would let a scheme no browser
// reads as http or https pass for one.
bool StartsWithProtocol(const QString& protocol, const QString& url)
{
    if (url.length() < protocol.length())
        return false;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (int i = 0; i < protocol.length(); ++i)
        if (lower(url[i].unicode()) != lower(protocol[i].unicode()))
            return false;
    return true;
}

} // namespace

const QList<TActiveTextValidator::TProtocolInfo>& TActiveTextValidator::Protocols()
{
    static const QList<TProtocolInfo> cProtocols = {
        {"http://", 6},
        {"https://", 6},
        {"file://", 4},
    };
    return cProtocols;
}

bool TActiveTextValidator::Validate(const IActiveTextPtr& activeText, TErrorInfo& errorInfo)
{
    if (!activeText || activeText->IsEmpty())
        return true;
    for (const auto& elem : activeText->GetEnumerator()) {
        auto action = std::dynamic_pointer_cast<IActiveTextActionElem>(elem);
        if (action && action->GetKind() == TActiveTextActionElemKind::ekLink &&
            !ValidateLink(action, errorInfo))
            return false;
    }
    return true;
}

bool TActiveTextValidator::ValidateLink(const IActiveTextActionElemPtr& link, TErrorInfo& errorInfo)
{
    const QString href = link->GetAttrs()->GetAttr("href");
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
    errorInfo = TErrorInfo(
        TErrorCode::errBadLinkProtocol, link,
        Format("Link URL \"%s\" must use one of the \"http://\", \"https://\" or \"file://\" "
               "protocols",
               {url}));
    return false;
}
