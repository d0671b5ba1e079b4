// The page-setup dialog in each measurement unit.
#include "Screens.h"
#include "UPageSetupDialogEx.h"

namespace
{
// The dialog is made only by its Execute; the pictures need it shown without a modal loop.
class TScreenPageSetupDlg : public TPageSetupDialogEx
{
public:
    explicit TScreenPageSetupDlg(const TPageSetupDlgParams& params)
        : TPageSetupDialogEx(nullptr, params, QPageSize(QPageSize::A4))
    {
    }
};

std::unique_ptr<QWidget> PageSetupScreen(TMeasurementUnits units)
{
    TPageSetupDlgParams params;
    params.Units = units;
    params.HelpKeyword = QStringLiteral("PageSetupDlg");
    const double mm[] = {25, 20, 25, 30};
    int* fields[] = {&params.Left, &params.Top, &params.Right, &params.Bottom};
    for (int i = 0; i < 4; ++i)
        *fields[i] = TPageSetupDlgMgr::MMToDlgUnits(mm[i], units);
    return std::make_unique<TScreenPageSetupDlg>(params);
}
} // namespace

std::unique_ptr<QWidget> MakePageSetupMMScreen()
{
    return PageSetupScreen(TMeasurementUnits::muMillimeters);
}

std::unique_ptr<QWidget> MakePageSetupInchesScreen()
{
    return PageSetupScreen(TMeasurementUnits::muInches);
}
