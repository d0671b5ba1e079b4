/*
 * Holds working copies of the printer options and page margins, which the setters change without
 * touching the preferences.
 */
#include "UPrintInfo.h"

#include "UPreferences.h"

void TPrintInfo::Initialize()
{
    LoadDefaults();
}

void TPrintInfo::LoadDefaults()
{
    // The values are copied, so later changes to the preferences show here only after another
    // LoadDefaults.
    const std::shared_ptr<IPreferences> prefs = Preferences();
    fPrintOptions = prefs->GetPrinterOptions();
    fPageMargins = prefs->GetPrinterPageMargins();
}

TPageMargins TPrintInfo::GetPageMargins() const
{
    return fPageMargins;
}

void TPrintInfo::SetPageMargins(const TPageMargins& margins)
{
    fPageMargins = margins;
}

TPrintOptions TPrintInfo::GetPrintOptions() const
{
    return fPrintOptions;
}

void TPrintInfo::SetPrintOptions(TPrintOptions options)
{
    fPrintOptions = options;
}

IPrintInfo* PrintInfo()
{
    return TSingleton::Instance<TPrintInfo>();
}
