/*
 * Reads an RSS feed from an XML document tree. Load finds the channel and wraps each of its item
 * nodes in an object that shares ownership of the document; LoadFromBytes parses raw bytes first
 * and then hands over to Load. Field text is not stored at that point but looked up in the tree on
 * each call. Links then pass through WebLink and dates through the RFC 2822 reader, so bad values
 * turn into defaults instead of errors.
 */
#include "URSS20.h"

#include "URFC2822Date.h"
#include "UStrUtils.h"
#include "UXMLDocHelper.h"
#include "UXMLDocumentEx.h"

#include <QUrl>

namespace
{
// Text when, trimmed, it is an absolute http or https URL with a host; else empty. Strict parsing
// refuses blanks and control characters inside the URL.
QString WebLink(const QString& text)
{
    const QString link = StrTrim(text);
    if (link.isEmpty())
        return QString();
    const QUrl url(link, QUrl::StrictMode);
    // A relative path such as "news/1" can be a valid QUrl, so validity alone is not enough and
    // the host is tested too.
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    const QString scheme = url.scheme(); // QUrl answers the scheme in lower case
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    return link;
}

const QString sTitle = QStringLiteral("title");
const QString sLink = QStringLiteral("link");
const QString sDescription = QStringLiteral("description");
const QString sLanguage = QStringLiteral("language");
const QString sCopyright = QStringLiteral("copyright");
const QString sDocs = QStringLiteral("docs");
const QString sPubDate = QStringLiteral("pubDate");
const QString sGUID = QStringLiteral("guid");
const QString sIsPermaLink = QStringLiteral("isPermaLink");
} // namespace

QString TRSS20Item::GetPermalink() const
{
    // Both tests are needed: a guid "post-17" with no attribute counts as a permalink, yet WebLink
    // turns it into an empty string because it has no scheme or host.
    return GetGUIDIsPermalink() ? WebLink(GetGUID()) : QString();
}

QDateTime TRSS20Item::GetPubDate() const
{
    return RFC2822DateToDateTimeDef(GetPubDateAsText());
}

TRSS20ItemImpl::TRSS20ItemImpl(const std::shared_ptr<IXMLDocumentEx>& xmlDoc,
                               const QDomNode& itemNode)
    : fXMLDoc(xmlDoc), fItemNode(itemNode)
{
    Assert(fXMLDoc != nullptr, "TRSS20ItemImpl.Create: XMLDoc is nil");
}

QString TRSS20ItemImpl::SubTagText(const QString& name) const
{
    return TXMLDocHelper::GetSubTagText(fXMLDoc, fItemNode, name);
}

QString TRSS20ItemImpl::GetDescription() const
{
    return SubTagText(sDescription);
}

QString TRSS20ItemImpl::GetGUID() const
{
    return SubTagText(sGUID);
}

bool TRSS20ItemImpl::GetGUIDIsPermalink() const
{
    const QDomElement guid = TXMLNodeHelper::FindChild(fItemNode, sGUID).toElement();
    if (guid.isNull())
        return false;
    if (!guid.hasAttribute(sIsPermaLink))
        return true;
    // The match is exact, so "True" or "1" makes the guid a plain identifier.
    return guid.attribute(sIsPermaLink) == QLatin1String("true");
}

QString TRSS20ItemImpl::GetLink() const
{
    return WebLink(SubTagText(sLink));
}

QString TRSS20ItemImpl::GetPubDateAsText() const
{
    return SubTagText(sPubDate);
}

QString TRSS20ItemImpl::GetTitle() const
{
    return SubTagText(sTitle);
}

TRSS20::TRSS20() = default;
TRSS20::~TRSS20() = default;

// Destroys the item objects, so references and enumerators obtained from this feed are invalid
// after any later load.
void TRSS20::Clear()
{
    fItems.clear();
    fChannel = QDomNode();
    fXMLDoc.reset();
}

void TRSS20::Load(const std::shared_ptr<IXMLDocumentEx>& xmlDoc)
{
    Assert(xmlDoc != nullptr, "TRSS20.Load: XMLDoc is nil");
    Clear();
    const QDomNode channel = xmlDoc->FindNode(QStringLiteral("rss\\channel"));
    if (channel.isNull() || !channel.isElement())
        throw ERSS20(QStringLiteral("Invalid RSS document"));
    // Set only once the channel is known to be an element, so a refused document is not kept and
    // fChannel stays null.
    fXMLDoc = xmlDoc;
    fChannel = channel;
    const auto itemNodes = xmlDoc->FindChildNodes(fChannel, QStringLiteral("item"));
    for (const QDomNode& node : *itemNodes)
        fItems.push_back(std::make_unique<TRSS20ItemImpl>(xmlDoc, node));
}

void TRSS20::LoadFromBytes(const QByteArray& bytes)
{
    // Load clears as well, but is not reached when parsing fails; clearing here keeps the previous
    // feed from surviving bad bytes.
    Clear();
    const auto xmlDoc = TXMLDocHelper::CreateXMLDoc();
    try {
        xmlDoc->LoadFromBytes(bytes);
    } catch (const EDOMParseError& e) {
        // Only parse errors are translated; any other exception passes through unchanged.
        throw ERSS20(e.Message());
    }
    Load(xmlDoc);
}

QString TRSS20::ChannelText(const QString& name) const
{
    // Before a successful load fXMLDoc is null as well, so this test also keeps a null document
    // from the helper.
    if (fChannel.isNull())
        return QString();
    return TXMLDocHelper::GetSubTagText(fXMLDoc, fChannel, name);
}

QString TRSS20::Title() const
{
    return ChannelText(sTitle);
}

QString TRSS20::Link() const
{
    return WebLink(ChannelText(sLink));
}

QString TRSS20::Description() const
{
    return ChannelText(sDescription);
}

QString TRSS20::Language() const
{
    return ChannelText(sLanguage);
}

QString TRSS20::Copyright() const
{
    return ChannelText(sCopyright);
}

QString TRSS20::Docs() const
{
    return ChannelText(sDocs);
}

QString TRSS20::PubDateAsText() const
{
    return ChannelText(sPubDate);
}

QDateTime TRSS20::PubDate() const
{
    return RFC2822DateToDateTimeDef(PubDateAsText());
}

const TRSS20Item& TRSS20::Items(int idx) const
{
    // Valid indexes run from 0 to Count() - 1, so an empty feed has none.
    Assert(idx >= 0 && idx < Count(), "TRSS20.Items: index out of bounds");
    return *fItems[std::size_t(idx)];
}
