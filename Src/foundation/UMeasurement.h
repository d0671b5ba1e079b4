#pragma once

#include <QLocale>
#include <QString>

class QPaintDevice;

enum class TMeasurementUnits
{
    muInches,
    muMillimeters
};

enum class TMeasurementAxis
{
    maHorizontal,
    maVertical
};

// The units the user's locale measures paper in. Every measurement system a locale can report
// gives a unit: metric and the British system (whose paper is metric) give millimetres, the U.S.
// system gives inches.
TMeasurementUnits DefaultMeasurementUnits();
TMeasurementUnits DefaultMeasurementUnits(const QLocale& locale);
TMeasurementUnits MeasurementUnitsOf(QLocale::MeasurementSystem system);

double InchesToMM(double inches);
double MMToInches(double mm);

// Inches along Axis in the device's pixels (its logical resolution), rounded half to even.
int InchesToDeviceUnits(const QPaintDevice* device, TMeasurementAxis axis, double inches);

// "Inches" or "Millimeters".
QString UnitName(TMeasurementUnits units);
