#pragma once

#include "UBaseObjects.h"
#include "UMeasurement.h"

#include <QString>
#include <functional>

// The page-setup command: the print information's margins edited in the user's measurement
// units. The dialog itself belongs to the user interface, which installs a runner for it.

struct TPageSetupDlgParams
{
    // Margins in dialog units: thousandths of an inch or hundredths of a millimetre.
    TMeasurementUnits Units = TMeasurementUnits::muMillimeters;
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    QString HelpKeyword;
    bool PrinterButtonEnabled = false;
    bool ShowMargins = true;
    bool ShowHelp = true;
};

// Runs the dialog over Params; True when it closed with OK, Params then holding the margins.
using TPageSetupDlgRunner = std::function<bool(TPageSetupDlgParams& params)>;

class TPageSetupDlgMgr : public TNoConstructObject
{
public:
    static void SetDialogRunner(const TPageSetupDlgRunner& runner);
    // True when the user chose OK; the margins are then the print information's.
    static bool Execute();

    // EBug for units that are neither inches nor millimetres.
    static int MMToDlgUnits(double mm, TMeasurementUnits units);
    static double DlgUnitsToMM(int value, TMeasurementUnits units);
};
