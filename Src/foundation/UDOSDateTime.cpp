#include "UDOSDateTime.h"

#include "UExceptions.h"
#include "UPlatformErrors.h"
#include "UUtils.h"

#include <QFile>
#include <algorithm>
#include <limits>

int32_t DateTimeToDOSDateStamp(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return -1;
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    if (d.year() < 1980 || d.year() > 2107)
        return -1;
    const uint32_t stamp = (uint32_t(d.year() - 1980) << 25) | (uint32_t(d.month()) << 21) |
                           (uint32_t(d.day()) << 16) | (uint32_t(t.hour()) << 11) |
                           (uint32_t(t.minute()) << 5) | uint32_t(t.second() / 2);
    return int32_t(stamp);
}

bool DOSDateStampToDateTime(int32_t stamp, QDateTime& dateTime)
{
    const uint32_t s = uint32_t(stamp);
    const QDate d(int(s >> 25) + 1980, int((s >> 21) & 0x0F), int((s >> 16) & 0x1F));
    const QTime t(int((s >> 11) & 0x1F), int((s >> 5) & 0x3F), int(s & 0x1F) * 2);
    if (!d.isValid() || !t.isValid())
        return false;
    const QDateTime dt(d, t, Qt::LocalTime);
    if (!dt.isValid())
        return false;
    dateTime = dt;
    return true;
}

int TDOSDateTime::CompareTo(const IDOSDateTime& DT) const
{
    // The stamps are bit fields with the year at the top, so a stamp from 2044 on has the sign
    // bit set: compared as signed numbers it would come before every earlier date.
    const int64_t diff = int64_t(uint32_t(fDateStamp)) - int64_t(uint32_t(DT.DateStamp()));
    if (diff >= -2 && diff <= 2)
        return 0;
    return int(std::clamp<int64_t>(diff, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max()));
}

void TDOSDateTime::ApplyToFile(const QString& fileName) const
{
    QDateTime dt;
    if (!DOSDateStampToDateTime(fDateStamp, dt))
        throw EConvertError(EAssignable::Fmt(QStringLiteral("Invalid DOS date stamp $%.8x"),
                                             {uint32_t(fDateStamp)}));
    // Setting a time needs an open file, not write access to its content: a file we may only
    // write to is opened for appending, which changes nothing.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) &&
        !f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
        throw EFOpenError(EAssignable::Fmt(QStringLiteral("Cannot open file \"%s\". %s"),
                                           {fileName, f.errorString()}));
    if (!f.setFileTime(dt, QFileDevice::FileModificationTime))
        throw EFOpenError(
            EAssignable::Fmt(QStringLiteral("Cannot set the modification time of file \"%s\". %s"),
                             {fileName, f.errorString()}));
}

void TDOSDateTime::Assign(const IInterface& Src)
{
    const auto* src = dynamic_cast<const IDOSDateTime*>(&Src);
    if (!src)
        throw EBug("TDOSDateTime.Assign: Src is wrong type");
    fDateStamp = src->DateStamp();
}

IDOSDateTimePtr TDOSDateTimeFactory::CreateFromDOSTimeStamp(int32_t dateStamp)
{
    return std::make_shared<TDOSDateTime>(dateStamp);
}

IDOSDateTimePtr TDOSDateTimeFactory::CreateFromFile(const QString& fileName)
{
    return std::make_shared<TDOSDateTime>(FileDOSDateStamp(fileName));
}

IDOSDateTimePtr TDOSDateTimeFactory::CreateFromUnixTimeStamp(int64_t unixTimeStamp)
{
    // Years beyond what QDateTime holds give an invalid date-time, and so the stamp -1.
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(unixTimeStamp, Qt::UTC);
    return std::make_shared<TDOSDateTime>(DateTimeToDOSDateStamp(utc.toLocalTime()));
}
