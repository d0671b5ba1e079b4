#pragma once

#include "UExceptions.h"

#include <QDateTime>
#include <QString>

// Date-times written as the RFC 2822 date of an RSS feed, read into Universal Time.
//
// The form read is "day-of-week, day month year hour:minute[:second] zone"; the day of the week is
// required but not checked against the date. Numbers are decimal digits only. The zone is a
// numeric offset "+hhmm" or "-hhmm" or one of the names UT, GMT, EST, EDT, CST, CDT, MST, MDT,
// PST and PDT; any other name (a military letter, say) counts as Universal Time.

// A date text that cannot be read.
class ERFC2822Date : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ERFC2822Date, EPelorin)
};

// The date-time DateStr stands for, in Universal Time (a QDateTime of Qt::UTC). Raises
// ERFC2822Date naming the piece at fault.
QDateTime RFC2822DateToDateTime(const QString& dateStr);

// As RFC2822DateToDateTime, but an empty or unreadable text gives RFC2822NullDate: a feed's bad
// date must never stop the feed from being shown.
QDateTime RFC2822DateToDateTimeDef(const QString& dateStr);

// 1 January 1900, 00:00 Universal Time: the date shown for one that cannot be read.
QDateTime RFC2822NullDate();
