#pragma once

#include "UExceptions.h"

#include <QString>
#include <memory>

class IXMLDocumentEx;
class THTTPEx;

// A web or XML error met while fetching a document, with the same message.
class EXMLRequestor : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EXMLRequestor, EPelorin)
};

// Fetches a URL and parses the answer as an XML document (the news feed).
class TXMLRequestor
{
public:
    TXMLRequestor();
    ~TXMLRequestor();
    TXMLRequestor(const TXMLRequestor&) = delete;
    TXMLRequestor& operator=(const TXMLRequestor&) = delete;

    std::shared_ptr<IXMLDocumentEx> GetDocument(const QString& uri);

    // The document in Text, already decoded by the response's character set.
    static std::shared_ptr<IXMLDocumentEx> ParseDocument(const QString& text);

private:
    std::unique_ptr<THTTPEx> fHTTP;
};
