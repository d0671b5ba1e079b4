#pragma once

#include "IntfCommon.h"
#include "UBaseObjects.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

// File times as 32-bit DOS date stamps: the date in the high word (years from 1980, month, day),
// the local time of day in the low word in two-second steps. Backup files and the database
// download carry file times in this form.

class IDOSDateTime : public virtual IInterface
{
public:
    // Self's stamp minus DT's stamp; 0 when they are at most 2 apart, which absorbs the two-second
    // rounding of DOS times. The difference is taken without overflow, so stamps far apart never
    // change sign.
    virtual int CompareTo(const IDOSDateTime& DT) const = 0;
    // Sets the file's last modification time from the stamp. EConvertError when the stamp is not
    // a valid DOS date-time, EFOpenError when the file cannot be opened or its time not set.
    virtual void ApplyToFile(const QString& fileName) const = 0;
    virtual int32_t DateStamp() const = 0;
};

using IDOSDateTimePtr = std::shared_ptr<IDOSDateTime>;

class TDOSDateTime : public IDOSDateTime, public IAssignable
{
public:
    explicit TDOSDateTime(int32_t dateStamp) : fDateStamp(dateStamp) {}

    int CompareTo(const IDOSDateTime& DT) const override;
    void ApplyToFile(const QString& fileName) const override;
    int32_t DateStamp() const override { return fDateStamp; }
    // Copies the stamp of another IDOSDateTime; EBug for any other source.
    void Assign(const IInterface& Src) override;

private:
    int32_t fDateStamp;
};

class TDOSDateTimeFactory : public TNoConstructObject
{
public:
    static IDOSDateTimePtr CreateFromDOSTimeStamp(int32_t dateStamp);
    // The file's modification time; -1 when FileName names a folder or cannot be opened for
    // reading, or its time lies outside the years 1980 to 2107 that a stamp can hold.
    static IDOSDateTimePtr CreateFromFile(const QString& fileName);
    // Seconds since 1 January 1970 UTC, as local time; -1 outside the years a stamp can hold.
    static IDOSDateTimePtr CreateFromUnixTimeStamp(int64_t unixTimeStamp);
};

// The stamp of a local date-time; -1 when it is invalid or outside 1980 to 2107. Seconds are
// rounded down to an even number.
int32_t DateTimeToDOSDateStamp(const QDateTime& dateTime);

// True, with DateTime set to the local date-time, when Stamp holds a valid date and time.
bool DOSDateStampToDateTime(int32_t stamp, QDateTime& dateTime);
