/*
 * Keeps the reserved categories in one table that counting, lookup by index and the ID test all
 * read, so a new row reaches all three.
 */
#include "UReservedCategories.h"

#include "UContainers.h"
#include "UStrUtils.h"

#include <QCoreApplication>

const QString TReservedCategories::UserCatID = QStringLiteral("user");
const QString TReservedCategories::ImportsCatID = QStringLiteral("imports");
const QString TReservedCategories::SWAGCatID = QStringLiteral("_swag_");

namespace
{

struct TReservedEntry
{
    // An address, so building the table never reads the string itself.
    const QString* ID;
    const char* Description;
};

// Row order sets the index Info takes: 0 is the user category, 2 the SWAG one.
const TReservedEntry cReserved[] = {
    {&TReservedCategories::UserCatID,
     QT_TRANSLATE_NOOP("TReservedCategories", "User Defined Snippets")},
    {&TReservedCategories::ImportsCatID,
     QT_TRANSLATE_NOOP("TReservedCategories", "Imported Snippets")},
    {&TReservedCategories::SWAGCatID, QT_TRANSLATE_NOOP("TReservedCategories", "SWAG Imports")},
};

} // namespace

int TReservedCategories::Count()
{
    return int(std::size(cReserved));
}

TReservedCategoryInfo TReservedCategories::Info(int idx)
{
    // With three rows, 0 to 2 pass, while -1 and 3 raise.
    if (idx < 0 || idx >= Count())
        UContainers::RaiseIndexOutOfRange(idx, std::size(cReserved));
    TReservedCategoryInfo result;
    result.Name = *cReserved[idx].ID;
    // Translated at each call, under the same context the table marks its texts with; otherwise
    // the lookup would miss.
    result.Data.Desc =
        QCoreApplication::translate("TReservedCategories", cReserved[idx].Description);
    return result;
}

bool TReservedCategories::IsReserved(const TCategory* cat)
{
    if (!cat)
        return false;
    for (const auto& entry : cReserved)
        if (StrSameText(cat->ID(), *entry.ID))
            return true;
    return false;
}
