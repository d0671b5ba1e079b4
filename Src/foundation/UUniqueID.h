#pragma once

#include "UBaseObjects.h"

#include <QString>

class QUuid;

class TUniqueID : public TNoConstructObject
{
public:
    // A new GUID as 32 upper-case hex digits without separators (see ToText).
    static QString Generate();
    // The GUID's 16 bytes in memory order, read as four little-endian 32-bit numbers, each
    // written as eight digits: {12345678-9ABC-DEF0-...} begins 12345678DEF09ABC.
    static QString ToText(const QUuid& guid);
};
