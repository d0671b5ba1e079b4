/*
 * Presents an empty database through IDataReader, so callers can run their usual queries and
 * simply receive no categories or snippets. It keeps no state and opens no files, and its methods
 * may be called in any order.
 */
#pragma once

#include "DBIO.UFileIOIntf.h"

// The reader of a database that does not exist: it holds nothing.
class TNulDataReader : public IDataReader
{
public:
    bool DatabaseExists() override { return true; }
    std::shared_ptr<IStringList> GetAllCatIDs() override;
    TCategoryData GetCatProps(const QString& catID) override;
    std::shared_ptr<IStringList> GetCatSnippets(const QString& catID) override;
    TSnippetData GetSnippetProps(const QString& snippet) override;
    std::shared_ptr<IStringList> GetSnippetXRefs(const QString& snippet) override;
    std::shared_ptr<IStringList> GetSnippetDepends(const QString& snippet) override;
    std::shared_ptr<IStringList> GetSnippetUnits(const QString& snippet) override;
};
