// News feeds: any bytes read as a feed or fail with the feed's error, and every field of a feed
// that reads is safe to use: links are empty or http(s) URLs.

#include "FuzzCommon.h"

#include "URSS20.h"

#include <QUrl>

namespace
{
void CheckLink(const QString& link, const char* what)
{
    if (link.isEmpty())
        return;
    const QString scheme = QUrl(link).scheme().toLower();
    fuzz::Check(scheme == QStringLiteral("http") || scheme == QStringLiteral("https"), what,
                fuzz::Escaped(link));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Guard([&] {
        TRSS20 feed;
        feed.LoadFromBytes(fuzz::Bytes(data, size));
        (void)feed.Title();
        CheckLink(feed.Link(), "a channel link that is not an http(s) URL");
        (void)feed.Description();
        (void)feed.Language();
        (void)feed.Copyright();
        (void)feed.Docs();
        (void)feed.PubDateAsText();
        (void)feed.PubDate();
        for (const TRSS20Item& item : feed) {
            (void)item.Title();
            (void)item.Description();
            (void)item.GUID();
            (void)item.GUIDIsPermalink();
            CheckLink(item.Link(), "an item link that is not an http(s) URL");
            CheckLink(item.Permalink(), "a permalink that is not an http(s) URL");
            (void)item.PubDateAsText();
            (void)item.PubDate();
        }
    });
    return 0;
}
