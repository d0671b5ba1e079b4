#pragma once

#include "RefServer.h"

// The SWAG archive's REST service under "/api/v1": "categories", "snippet-count/ID",
// "snippets/ID" (or "*"), "snippet/N", answered in XML with the fields asked for.
class TRefSWAGService : public TRefHandler
{
public:
    struct TCategory
    {
        QString ID;
        QString Title;
    };
    struct TSnippet
    {
        quint32 ID;
        QString Category;
        QString FileName;
        QString DateStamp; // "yyyy-mm-dd hh:nn:ss"
        QString Title;
        QString Author;
        QString SourceCode;
        bool IsDocument;
    };

    // Three categories with a few snippets of our own.
    TRefSWAGService();

    QString Prefix() const override { return QStringLiteral("/api/v1"); }
    TRefResponse Handle(const TRefRequest& request) override;

    QList<TCategory>& Categories() { return fCategories; }
    QList<TSnippet>& Snippets() { return fSnippets; }

private:
    QList<TCategory> fCategories;
    QList<TSnippet> fSnippets;
};
