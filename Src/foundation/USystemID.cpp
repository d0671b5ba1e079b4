/*
 * Appends the serial to the product ID, zero-padded: 0x1A2B becomes 00001A2B.
 */
#include "USystemID.h"

#include "UFormat.h"
#include "USystemInfo.h"

QString SystemIDStrOf(const QString& productID, quint32 volumeSerial)
{
    return productID + Format(QStringLiteral("%.8X"), {volumeSerial});
}

QString SystemIDStr()
{
    return SystemIDStrOf(TOSInfo::ProductID(), 0);
}
