#pragma once

#include "SWAG.UCommon.h"
#include "Web.UBaseWebService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class IXMLDocumentEx;
class QDomNode;

// The client of the SWAG archive's REST service. Every request is a GET answered in XML; an
// answer that breaks the service's rules raises EWebServiceFailure and an error the service
// reports raises EWebServiceError. The other web errors come from the HTTP client.
class TSWAGRESTMgr : public TBaseWebService
{
public:
    // Part of a result set: Count items from index Start. A Count of 0 asks for everything.
    struct TLimit
    {
        int Start = 0;
        int Count = 0;
    };

    static constexpr const char* URLTemplate = "http://swag.%s/api/v1";
    static constexpr const char* UserAgent = "Pelorin";
    static constexpr const char* MediaType = "text/*";

    // The names of every field a snippet has, in the order of TSWAGSnippet.
    static const QStringList& AllSnippetFields();

    // The service on the program's web host.
    TSWAGRESTMgr();
    // The service described by WebInfo (another host, such as a test server).
    explicit TSWAGRESTMgr(const TWebServiceInfo& webInfo);

    // Appends every category, in the order of the answer.
    void GetCategories(QList<TSWAGCategory>& catList);
    quint32 GetSnippetCount(const QString& catID);
    // Append the snippets of one category, or of all of them, reading only Fields (names from
    // AllSnippetFields).
    void GetSnippets(const QString& catID, const QStringList& fields,
                     QList<TSWAGSnippet>& snipList);
    void GetSnippets(const QString& catID, const QStringList& fields, QList<TSWAGSnippet>& snipList,
                     const TLimit& limit);
    void GetSnippets(const QStringList& fields, QList<TSWAGSnippet>& snipList);
    void GetSnippets(const QStringList& fields, QList<TSWAGSnippet>& snipList, const TLimit& limit);
    TSWAGSnippet GetSnippet(quint32 snippetID, const QStringList& fields);

private:
    // GETs ResourcePath with the parameters every request carries, parses the answer and checks
    // its status; an error answer is raised here.
    std::shared_ptr<IXMLDocumentEx> Request(const QString& resourcePath, const QStringList& fields,
                                            const TLimit& limit);
    void FetchSnippets(const QString& resourcePath, const QStringList& fields,
                       QList<TSWAGSnippet>& snipList, const TLimit& limit);
    static TSWAGSnippet ReadSnippet(const std::shared_ptr<IXMLDocumentEx>& doc,
                                    const QDomNode& snippetNode);
};
