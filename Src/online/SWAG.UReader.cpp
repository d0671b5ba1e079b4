/*
 * Reads categories, snippet lists and complete snippets from the SWAG web service and remembers
 * them, so that repeated requests need no further call. Categories and the list of each category
 * are kept for the reader's lifetime, complete snippets in a cache of limited size. Each request
 * to the service passes through CallServer, which applies the call wrapper and turns web errors
 * into ESWAGReader. Results are stored only after the call has succeeded, so a failed one can
 * simply be repeated.
 */
#include "SWAG.UReader.h"

#include "UFormat.h"
#include "Web.UExceptions.h"
#include "Web.USWAGRESTMgr.h"

#include <algorithm>

TSWAGSnippetCache::TSWAGSnippetCache(int cacheSize)
    : fCacheSize(std::clamp(cacheSize, MinCacheSize, MaxCacheSize))
{
}

// The list runs from least to most recently used, and a full cache drops its first entry. With
// size 3 and 5, 7, 9 held, retrieving 5 gives 7, 9, 5; adding 11 then drops 7. Add does not look
// for an entry with the same ID: the reader calls it after a miss.
void TSWAGSnippetCache::Add(const TSWAGSnippet& snippet)
{
    if (fCache.size() >= fCacheSize)
        fCache.removeFirst();
    fCache.append(snippet);
}

bool TSWAGSnippetCache::Retrieve(quint32 snippetID, TSWAGSnippet& snippet)
{
    const auto it = std::find_if(fCache.begin(), fCache.end(),
                                 [snippetID](const TSWAGSnippet& s) { return s.ID == snippetID; });
    if (it == fCache.end())
        return false;
    // Copied out before the erase, which invalidates the iterator. On a miss the caller's snippet
    // is left untouched.
    snippet = *it;
    fCache.erase(it);
    fCache.append(snippet);
    return true;
}

TSWAGReader::TSWAGReader(TRESTCallWrapper defaultRESTCallWrapper)
    : TSWAGReader(std::move(defaultRESTCallWrapper), std::make_unique<TSWAGRESTMgr>())
{
}

TSWAGReader::TSWAGReader(TRESTCallWrapper defaultRESTCallWrapper,
                         std::unique_ptr<TSWAGRESTMgr> restMgr)
    : fSWAGRESTMgr(std::move(restMgr)), fDefaultCallWrapper(std::move(defaultRESTCallWrapper)),
      fSnippetCache(CacheSize)
{
    Assert(fSWAGRESTMgr != nullptr, "TSWAGReader.Create: RESTMgr is nil");
}

TSWAGReader::~TSWAGReader() = default;

// The first matching handler is taken, so a handler for a derived class has to stay ahead of its
// base's. Exceptions of other types pass through unchanged.
void TSWAGReader::TranslateErrors(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EHTTPError& e) {
        throw ESWAGReader(
            Format(QStringLiteral("The SWAG web server returned the following error:\r\n\r\n%s"),
                   {e.Message()}));
    } catch (const EWebConnectionError& e) {
        throw ESWAGReader(e.Message());
    } catch (const EWebTransmissionError&) {
        throw ESWAGReader("The data received from the SWAG web service was corrupt");
    } catch (const EWebServiceFailure& e) {
        throw ESWAGReader(Format(QStringLiteral("The following error was detected in the response "
                                                "received from the SWAG web service:\r\n\r\n%s"),
                                 {e.Message()}));
    } catch (const EWebServiceError& e) {
        throw ESWAGReader(
            Format(QStringLiteral("The SWAG web service reported the following error:\r\n\r\n%s"),
                   {e.Message()}));
    }
}

void TSWAGReader::CallServer(const std::function<void()>& call, const TRESTCallWrapper& callWrapper)
{
    // Errors are translated inside the wrapper, which therefore sees ESWAGReader rather than the
    // web exceptions. The calls hold references to the callers' locals, so a wrapper must finish
    // the call before it returns.
    const std::function<void()> translated = [&call] { TranslateErrors(call); };
    const TRESTCallWrapper& wrapper = callWrapper ? callWrapper : fDefaultCallWrapper;
    if (wrapper)
        wrapper(translated);
    else
        translated();
}

void TSWAGReader::GetCategories(QList<TSWAGCategory>& cats, const TRESTCallWrapper& callWrapper)
{
    // An empty list stands for "not fetched yet", so an empty answer is asked for again next time.
    // GetPartialSnippets looks for the key instead and does remember an empty category.
    if (fCategories.isEmpty()) {
        QList<TSWAGCategory> fetched;
        CallServer([this, &fetched] { fSWAGRESTMgr->GetCategories(fetched); }, callWrapper);
        fCategories = fetched;
    }
    cats.append(fCategories);
}

void TSWAGReader::GetPartialSnippets(const QString& catID, QList<TSWAGSnippet>& snippets,
                                     const TRESTCallWrapper& callWrapper)
{
    auto it = fSnippetsByCategory.find(catID);
    if (it == fSnippetsByCategory.end()) {
        QList<TSWAGSnippet> fetched;
        CallServer(
            [this, &catID, &fetched] {
                fSWAGRESTMgr->GetSnippets(catID, {QStringLiteral("id"), QStringLiteral("title")},
                                          fetched);
            },
            callWrapper);
        it = fSnippetsByCategory.emplace(catID, fetched).first;
    }
    snippets.append(it->second);
}

TSWAGSnippet TSWAGReader::GetCompleteSnippet(quint32 id, const TRESTCallWrapper& callWrapper)
{
    TSWAGSnippet snippet;
    if (fSnippetCache.Retrieve(id, snippet))
        return snippet;
    CallServer(
        [this, id, &snippet] {
            snippet = fSWAGRESTMgr->GetSnippet(id, TSWAGRESTMgr::AllSnippetFields());
        },
        callWrapper);
    fSnippetCache.Add(snippet);
    return snippet;
}

// Cached snippets come first, then the fetched ones, so the order can differ from that of SnipIDs:
// for 4, 8, 15 with only 8 cached the result is 8, 4, 15. The missing ones share one CallServer
// call, so the wrapper runs once for them all.
void TSWAGReader::GetCompleteSnippets(const QList<quint32>& snipIDs, QList<TSWAGSnippet>& snippets,
                                      const TRESTCallWrapper& callWrapper)
{
    QList<quint32> missing;
    for (const quint32 id : snipIDs) {
        TSWAGSnippet snippet;
        if (fSnippetCache.Retrieve(id, snippet))
            snippets.append(snippet);
        else
            missing.append(id);
    }
    if (missing.isEmpty())
        return;
    QList<TSWAGSnippet> fetched;
    CallServer(
        [this, &missing, &fetched] {
            for (const quint32 id : missing)
                fetched.append(fSWAGRESTMgr->GetSnippet(id, TSWAGRESTMgr::AllSnippetFields()));
        },
        callWrapper);
    // Reached only when every missing snippet has arrived: a failure part way caches and appends
    // none of them, though the cached ones are already in Snippets.
    for (const TSWAGSnippet& snippet : fetched) {
        fSnippetCache.Add(snippet);
        snippets.append(snippet);
    }
}
