#pragma once

#include "UExceptions.h"

#include <QDateTime>
#include <QDomNode>
#include <QString>
#include <memory>
#include <vector>

class IXMLDocumentEx;

// The channel and items of an RSS 2.0 document.
//
// A feed comes from outside, so every field is read defensively: a missing element, or one that
// holds mark-up in place of text, reads as an empty string, and a date that cannot be read as
// 1 January 1900. Links (of the channel and of the items, permalinks included) are answered only
// when they are absolute http or https URLs; anything else - a relative path, "javascript:",
// "file:", a link to one of the program's own pages - reads as no link, so that nothing built
// from a feed can lead anywhere else.

// A document that is not an RSS feed.
class ERSS20 : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ERSS20, EPelorin)
};

// One item of a feed.
class TRSS20Item
{
public:
    virtual ~TRSS20Item() = default;

    virtual QString GetDescription() const = 0;
    virtual QString GetGUID() const = 0;
    // False without a "guid"; true for a "guid" without an "isPermaLink" attribute; otherwise
    // whether the attribute is "true".
    virtual bool GetGUIDIsPermalink() const = 0;
    // The item's web link; empty unless it is an http or https URL.
    virtual QString GetLink() const = 0;
    virtual QString GetPubDateAsText() const = 0;
    virtual QString GetTitle() const = 0;
    // The GUID when it is a permalink that is an http or https URL, else empty.
    virtual QString GetPermalink() const;
    // The pubDate read as an RFC 2822 date in Universal Time; 1 January 1900 when missing or bad.
    virtual QDateTime GetPubDate() const;

    QString Description() const { return GetDescription(); }
    QString GUID() const { return GetGUID(); }
    bool GUIDIsPermalink() const { return GetGUIDIsPermalink(); }
    QString Link() const { return GetLink(); }
    QString PubDateAsText() const { return GetPubDateAsText(); }
    QString Title() const { return GetTitle(); }
    QString Permalink() const { return GetPermalink(); }
    QDateTime PubDate() const { return GetPubDate(); }
};

// An item read from its "item" element; it keeps the document the element belongs to.
class TRSS20ItemImpl : public TRSS20Item
{
public:
    TRSS20ItemImpl(const std::shared_ptr<IXMLDocumentEx>& xmlDoc, const QDomNode& itemNode);

    QString GetDescription() const override;
    QString GetGUID() const override;
    bool GetGUIDIsPermalink() const override;
    QString GetLink() const override;
    QString GetPubDateAsText() const override;
    QString GetTitle() const override;

private:
    QString SubTagText(const QString& name) const;

    std::shared_ptr<IXMLDocumentEx> fXMLDoc;
    QDomNode fItemNode;
};

// A feed: its channel and the channel's items in document order.
class TRSS20
{
public:
    using TItems = std::vector<std::unique_ptr<TRSS20Item>>;

    // Iterates over the items as references.
    class TEnumerator
    {
    public:
        explicit TEnumerator(TItems::const_iterator it) : fIt(it) {}
        const TRSS20Item& operator*() const { return **fIt; }
        const TRSS20Item* operator->() const { return fIt->get(); }
        TEnumerator& operator++()
        {
            ++fIt;
            return *this;
        }
        bool operator==(const TEnumerator& other) const { return fIt == other.fIt; }
        bool operator!=(const TEnumerator& other) const { return fIt != other.fIt; }

    private:
        TItems::const_iterator fIt;
    };

    TRSS20();
    ~TRSS20();
    TRSS20(const TRSS20&) = delete;
    TRSS20& operator=(const TRSS20&) = delete;

    // Reads the channel "rss\channel" of XMLDoc and one item per "item" child of it. Raises ERSS20
    // "Invalid RSS document" when there is no such channel; the feed is then empty. The document
    // is kept for as long as this object reads from it.
    void Load(const std::shared_ptr<IXMLDocumentEx>& xmlDoc);

    // Parses Bytes as an XML document and loads it. Bytes that are not well-formed XML raise
    // ERSS20 with the parser's message, so every failure of reading a feed is an EPelorin.
    void LoadFromBytes(const QByteArray& bytes);

    QString Title() const;
    // The channel's web link; empty unless it is an http or https URL.
    QString Link() const;
    QString Description() const;
    QString Language() const;
    QString Copyright() const;
    QString Docs() const;
    QString PubDateAsText() const;
    // The channel's pubDate in Universal Time; 1 January 1900 when missing or bad.
    QDateTime PubDate() const;

    int Count() const { return int(fItems.size()); }
    const TRSS20Item& Items(int idx) const;
    TEnumerator begin() const { return TEnumerator(fItems.cbegin()); }
    TEnumerator end() const { return TEnumerator(fItems.cend()); }
    TEnumerator GetEnumerator() const { return begin(); }

private:
    void Clear();
    QString ChannelText(const QString& name) const;

    std::shared_ptr<IXMLDocumentEx> fXMLDoc;
    QDomNode fChannel;
    TItems fItems;
};
