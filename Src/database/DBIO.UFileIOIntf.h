#pragma once

#include "DB.UCategory.h"
#include "DB.USnippet.h"
#include "IntfCommon.h"
#include "UExceptions.h"
#include "UIStringList.h"

#include <QString>
#include <memory>

// The interfaces through which the loader reads either half of the database and through which
// the user database is written.

// The error of every database reader and writer.
class EDataIO : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EDataIO, EPelorin)
};

class IDataReader : public virtual IInterface
{
public:
    // The database's files are there.
    virtual bool DatabaseExists() = 0;
    virtual std::shared_ptr<IStringList> GetAllCatIDs() = 0;
    virtual TCategoryData GetCatProps(const QString& catID) = 0;
    // Names of the snippets in the category.
    virtual std::shared_ptr<IStringList> GetCatSnippets(const QString& catID) = 0;
    virtual TSnippetData GetSnippetProps(const QString& snippet) = 0;
    // Names of cross-referenced snippets.
    virtual std::shared_ptr<IStringList> GetSnippetXRefs(const QString& snippet) = 0;
    // Names of required snippets.
    virtual std::shared_ptr<IStringList> GetSnippetDepends(const QString& snippet) = 0;
    // Required unit names.
    virtual std::shared_ptr<IStringList> GetSnippetUnits(const QString& snippet) = 0;
};
using IDataReaderPtr = std::shared_ptr<IDataReader>;

// Called in this order: Initialise, WriteCatProps and WriteCatSnippets for each category, the
// four snippet writes for each snippet, Finalise.
class IDataWriter : public virtual IInterface
{
public:
    virtual void Initialise() = 0;
    virtual void WriteCatProps(const QString& catID, const TCategoryData& props) = 0;
    virtual void WriteCatSnippets(const QString& catID,
                                  const std::shared_ptr<IStringList>& snipList) = 0;
    virtual void WriteSnippetProps(const QString& snippetName, const TSnippetData& props) = 0;
    virtual void WriteSnippetUnits(const QString& snippetName,
                                   const std::shared_ptr<IStringList>& units) = 0;
    virtual void WriteSnippetDepends(const QString& snippetName,
                                     const std::shared_ptr<IStringList>& depends) = 0;
    virtual void WriteSnippetXRefs(const QString& snippetName,
                                   const std::shared_ptr<IStringList>& xRefs) = 0;
    virtual void Finalise() = 0;
};
using IDataWriterPtr = std::shared_ptr<IDataWriter>;
