#pragma once

#include "DB.UCategory.h"
#include "UBaseObjects.h"

#include <QString>

struct TReservedCategoryInfo
{
    QString Name; // the category ID
    TCategoryData Data;
};

// The categories that always exist in the user database and can never be deleted.
class TReservedCategories : public TNoConstructObject
{
public:
    static const QString UserCatID;    // default category of new user snippets
    static const QString ImportsCatID; // snippets imported from export files
    static const QString SWAGCatID;    // snippets imported from the SWAG archive

    static int Count();
    // The reserved category at Idx (0 to Count - 1).
    static TReservedCategoryInfo Info(int idx);
    // True when the category's ID is one of the reserved IDs, ignoring case.
    static bool IsReserved(const TCategory* cat);
};
