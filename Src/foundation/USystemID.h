#pragma once

#include <QString>

// The machine identifier from which the program key is made. It never holds the raw machine id:
// it is the product ID (a salted hash of /etc/machine-id, see TOSInfo::ProductID) followed by a
// volume serial number as eight upper-case hex digits. Linux has no drive-letter volumes with
// serial numbers, so that part is always "00000000".
QString SystemIDStr();

// The identifier for the given product ID and serial number.
QString SystemIDStrOf(const QString& productID, quint32 volumeSerial);
