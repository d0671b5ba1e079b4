#pragma once

#include "SWAG.UCommon.h"
#include "UExceptions.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class TSWAGRESTMgr;

// A failed request to the SWAG archive, with a message for the user.
class ESWAGReader : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ESWAGReader, EPelorin)
};

// The complete snippets fetched lately, so that going back and forth in the import wizard does
// not fetch them again.
class TSWAGSnippetCache
{
public:
    static constexpr int MinCacheSize = 10;
    static constexpr int MaxCacheSize = 200;

    // Holds at most CacheSize (brought into MinCacheSize..MaxCacheSize) snippets.
    explicit TSWAGSnippetCache(int cacheSize);

    // Drops the least recently used snippet when full. An entry with the same ID is not looked
    // for: the reader adds only snippets the cache did not have.
    void Add(const TSWAGSnippet& snippet);
    // Finds the snippet and makes it the most recently used.
    bool Retrieve(quint32 snippetID, TSWAGSnippet& snippet);

    int Capacity() const { return fCacheSize; }
    int Count() const { return int(fCache.size()); }

private:
    QList<TSWAGSnippet> fCache; // least recently used first
    int fCacheSize;
};

// What the SWAG import wizard reads from the archive: the categories and the snippet lists of
// each category, fetched once for the reader's life, and the complete snippets through a cache.
// Every request runs inside a call wrapper (the wizard's shows a wait dialog); web errors leave it
// as ESWAGReader.
class TSWAGReader
{
public:
    // Runs the procedure it is given. An empty wrapper stands for the reader's default one.
    using TRESTCallWrapper = std::function<void(const std::function<void()>&)>;

    static constexpr int CacheSize = 50;

    // An empty DefaultRESTCallWrapper runs each call directly.
    explicit TSWAGReader(TRESTCallWrapper defaultRESTCallWrapper);
    // The same over the given client (another host, such as a test server).
    TSWAGReader(TRESTCallWrapper defaultRESTCallWrapper, std::unique_ptr<TSWAGRESTMgr> restMgr);
    ~TSWAGReader();
    TSWAGReader(const TSWAGReader&) = delete;
    TSWAGReader& operator=(const TSWAGReader&) = delete;

    // Each appends to its list. A failed fetch leaves the reader as it was, so it is tried again
    // next time.
    void GetCategories(QList<TSWAGCategory>& cats, const TRESTCallWrapper& callWrapper = {});
    // The snippets of the category with only ID and Title.
    void GetPartialSnippets(const QString& catID, QList<TSWAGSnippet>& snippets,
                            const TRESTCallWrapper& callWrapper = {});
    TSWAGSnippet GetCompleteSnippet(quint32 id, const TRESTCallWrapper& callWrapper = {});
    // The cached snippets first, in the order of SnipIDs, then the others fetched in that order.
    void GetCompleteSnippets(const QList<quint32>& snipIDs, QList<TSWAGSnippet>& snippets,
                             const TRESTCallWrapper& callWrapper = {});

private:
    // Runs Call through CallWrapper (or the default one) with the web errors translated.
    void CallServer(const std::function<void()>& call, const TRESTCallWrapper& callWrapper);
    static void TranslateErrors(const std::function<void()>& call);

    QList<TSWAGCategory> fCategories;
    std::map<QString, QList<TSWAGSnippet>> fSnippetsByCategory; // case-sensitive keys
    std::unique_ptr<TSWAGRESTMgr> fSWAGRESTMgr;
    TRESTCallWrapper fDefaultCallWrapper;
    TSWAGSnippetCache fSnippetCache;
};
