/*
 * Converts the print margins from millimetres to whole dialog units, runs the installed dialog on
 * them and converts the result back. Execute needs a runner set beforehand through
 * SetDialogRunner. The measurement units are read once, so both conversions use the same scale,
 * and cancelling leaves the stored margins alone.
 */
#include "UPageSetupDlgMgr.h"

#include "UExceptions.h"
#include "UPreferences.h"
#include "UPrintInfo.h"

#include <cmath>

namespace
{

// A function-local static is built on first use, so a runner can be installed even during another
// file's static initialisation.
TPageSetupDlgRunner& DialogRunner()
{
    static TPageSetupDlgRunner runner;
    return runner;
}

// Rounds halves to even, as margins have always been rounded.
int RoundHalfEven(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

} // namespace

void TPageSetupDlgMgr::SetDialogRunner(const TPageSetupDlgRunner& runner)
{
    DialogRunner() = runner;
}

int TPageSetupDlgMgr::MMToDlgUnits(double mm, TMeasurementUnits units)
{
    switch (units) {
    case TMeasurementUnits::muInches:
        // A margin of 25.4 mm is one inch and becomes 1000; finer detail than a thousandth is
        // rounded off.
        return RoundHalfEven(MMToInches(mm) * 1000.0);
    case TMeasurementUnits::muMillimeters:
        return RoundHalfEven(mm * 100.0);
    }
    throw EBug("TPageSetupDlgMgr.MMToDlgUnits: Unexpected TMeasurementUnits value");
}

double TPageSetupDlgMgr::DlgUnitsToMM(int value, TMeasurementUnits units)
{
    switch (units) {
    case TMeasurementUnits::muInches:
        return InchesToMM(value / 1000.0);
    case TMeasurementUnits::muMillimeters:
        return value / 100.0;
    }
    throw EBug("TPageSetupDlgMgr.DlgUnitsToMM: Unexpected TMeasurementUnits value");
}

bool TPageSetupDlgMgr::Execute()
{
    // An empty std::function tests as false.
    if (!DialogRunner())
        throw EBug("TPageSetupDlgMgr: no page-setup dialog is installed");
    const TMeasurementUnits units = Preferences()->GetMeasurementUnits();
    const TPageMargins margins = PrintInfo()->GetPageMargins();
    TPageSetupDlgParams params;
    params.Units = units;
    params.Left = MMToDlgUnits(margins.Left, units);
    params.Top = MMToDlgUnits(margins.Top, units);
    params.Right = MMToDlgUnits(margins.Right, units);
    params.Bottom = MMToDlgUnits(margins.Bottom, units);
    params.HelpKeyword = QStringLiteral("PageSetupDlg");
    if (!DialogRunner()(params))
        return false;
    PrintInfo()->SetPageMargins(
        TPageMargins(DlgUnitsToMM(params.Left, units), DlgUnitsToMM(params.Top, units),
                     DlgUnitsToMM(params.Right, units), DlgUnitsToMM(params.Bottom, units)));
    return true;
}
