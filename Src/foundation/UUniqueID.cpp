#include "UUniqueID.h"

#include "UFormat.h"

#include <QUuid>

QString TUniqueID::Generate()
{
    return ToText(QUuid::createUuid());
}

QString TUniqueID::ToText(const QUuid& guid)
{
    // The in-memory layout of a GUID: Data1, Data2 and Data3 little-endian, then Data4 as bytes.
    const quint32 words[4] = {
        guid.data1,
        quint32(guid.data2) | (quint32(guid.data3) << 16),
        quint32(guid.data4[0]) | (quint32(guid.data4[1]) << 8) | (quint32(guid.data4[2]) << 16) |
            (quint32(guid.data4[3]) << 24),
        quint32(guid.data4[4]) | (quint32(guid.data4[5]) << 8) | (quint32(guid.data4[6]) << 16) |
            (quint32(guid.data4[7]) << 24),
    };
    QString text;
    for (const quint32 w : words)
        text += Format(QStringLiteral("%.8X"), {w});
    return text;
}
