#pragma once

#include "IntfCommon.h"
#include "UPrintOptions.h"
#include "USingleton.h"

// The page margins and print options in force while the program runs. They start as the
// preferences' and changes made here last until the program ends without reaching the
// preferences.
class IPrintInfo : public virtual IInterface
{
public:
    // Options and margins := the preferences' printer options and page margins.
    virtual void LoadDefaults() = 0;
    virtual TPageMargins GetPageMargins() const = 0;
    virtual void SetPageMargins(const TPageMargins& margins) = 0;
    virtual TPrintOptions GetPrintOptions() const = 0;
    virtual void SetPrintOptions(TPrintOptions options) = 0;
};

class TPrintInfo : public TSingleton, public IPrintInfo
{
    friend class TSingleton;

public:
    void LoadDefaults() override;
    TPageMargins GetPageMargins() const override;
    void SetPageMargins(const TPageMargins& margins) override;
    TPrintOptions GetPrintOptions() const override;
    void SetPrintOptions(TPrintOptions options) override;

protected:
    TPrintInfo() = default;
    void Initialize() override;

private:
    TPageMargins fPageMargins;
    TPrintOptions fPrintOptions;
};

// The process-wide print information, made with the defaults when first asked for; never freed
// by its users.
IPrintInfo* PrintInfo();
