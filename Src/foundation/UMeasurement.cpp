/*
 * Chooses inches or millimetres for a locale and converts lengths between inches, millimetres and
 * device pixels. The DefaultMeasurementUnits overloads both end in MeasurementUnitsOf, where the
 * choice is made.
 */
#include "UMeasurement.h"

#include "UExceptions.h"

#include <QPaintDevice>
#include <cmath>

namespace
{
constexpr double MMPerInch = 25.4;
}

TMeasurementUnits MeasurementUnitsOf(QLocale::MeasurementSystem system)
{
    switch (system) {
    case QLocale::ImperialUSSystem:
        return TMeasurementUnits::muInches;
    case QLocale::MetricSystem:
    case QLocale::ImperialUKSystem:
        break;
    }
    // Paper in the U.K. is metric (A4), so its imperial system still measures pages in
    // millimetres; anything unknown is metric too, as most of the world is.
    return TMeasurementUnits::muMillimeters;
}

TMeasurementUnits DefaultMeasurementUnits(const QLocale& locale)
{
    return MeasurementUnitsOf(locale.measurementSystem());
}

TMeasurementUnits DefaultMeasurementUnits()
{
    return DefaultMeasurementUnits(QLocale::system());
}

double InchesToMM(double inches)
{
    return inches * MMPerInch;
}

double MMToInches(double mm)
{
    return mm / MMPerInch;
}

int InchesToDeviceUnits(const QPaintDevice* device, TMeasurementAxis axis, double inches)
{
    // The device is dereferenced just below, so null is checked first.
    Assert(device != nullptr, "InchesToDeviceUnits: Device is nil");
    const int dpi =
        axis == TMeasurementAxis::maHorizontal ? device->logicalDpiX() : device->logicalDpiY();
    // Under the default rounding mode ties go to the even number: at 100 dpi, 0.125 inch is 12.5
    // and gives 12, while 0.375 inch is 37.5 and gives 38.
    return int(std::nearbyint(dpi * inches));
}

QString UnitName(TMeasurementUnits units)
{
    switch (units) {
    case TMeasurementUnits::muInches:
        return QStringLiteral("Inches");
    case TMeasurementUnits::muMillimeters:
        return QStringLiteral("Millimeters");
    }
    // Reached only by a value cast from outside the enumeration.
    return QString();
}
