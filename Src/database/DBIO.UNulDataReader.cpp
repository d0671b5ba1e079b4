/*
 * Answers queries with a newly made empty list or a default record and ignores the name passed in.
 * No call depends on another.
 */
#include "DBIO.UNulDataReader.h"

std::shared_ptr<IStringList> TNulDataReader::GetAllCatIDs()
{
    return std::make_shared<TIStringList>();
}

TCategoryData TNulDataReader::GetCatProps(const QString&)
{
    return TCategoryData();
}

std::shared_ptr<IStringList> TNulDataReader::GetCatSnippets(const QString&)
{
    return std::make_shared<TIStringList>();
}

TSnippetData TNulDataReader::GetSnippetProps(const QString&)
{
    // An unknown name is no error here, whereas TIniDataReader throws EDataIO for one.
    return TSnippetData();
}

std::shared_ptr<IStringList> TNulDataReader::GetSnippetXRefs(const QString&)
{
    return std::make_shared<TIStringList>();
}

std::shared_ptr<IStringList> TNulDataReader::GetSnippetDepends(const QString&)
{
    return std::make_shared<TIStringList>();
}

std::shared_ptr<IStringList> TNulDataReader::GetSnippetUnits(const QString&)
{
    return std::make_shared<TIStringList>();
}
