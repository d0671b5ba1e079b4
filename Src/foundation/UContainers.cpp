/*
 * Holds the message texts and the throwing functions that the container templates call. Bad list
 * operations raise EListError and impossible ownership EInvalidCast, while a missing comparer or a
 * wrong index gets an exception of its own.
 */
#include "UContainers.h"

#include <stdexcept>
#include <string>

namespace UContainers
{

QString DuplicateItemText()
{
    return QStringLiteral("Duplicate item not permitted");
}

QString ListDuplicatesText()
{
    return QStringLiteral("List contains duplicates");
}

QString KeyNotFoundText()
{
    return QStringLiteral("Key not found");
}

QString KeyNotObjectText()
{
    return QStringLiteral("Key must be a TObject to be owned");
}

QString ValueNotObjectText()
{
    return QStringLiteral("Value must be a TObject to be owned");
}

void RaiseListError(const QString& msg)
{
    throw EListError(msg);
}

void RaiseInvalidCast(const QString& msg)
{
    throw EInvalidCast(msg);
}

void RaiseNoComparer()
{
    throw EBug("A sorted container was given no comparer for a type without an order");
}

void RaiseIndexOutOfRange(std::ptrdiff_t index, std::size_t count)
{
    // Index -1 on three items reads "index -1 of 3 items"; the signed parameter keeps the minus.
    throw std::out_of_range("Argument out of range: index " + std::to_string(index) + " of " +
                            std::to_string(count) + " items");
}

} // namespace UContainers
