#pragma once

#include "Compilers.UBorland.h"
#include "IntfCommon.h"

// A first-generation Delphi compiler, Delphi 2 to Delphi 7.
class TDelphiCompiler final : public TBorlandCompiler, public IClonable, public ICompilerAutoDetect
{
public:
    explicit TDelphiCompiler(TCompilerID ver);
    TDelphiCompiler(const TDelphiCompiler& obj) = default;

    QString GetName() const override;
    QString GetIDString() const override;
    QString InstallationRegKey() const override;
    bool DetectExeFile() override { return TBorlandCompiler::DetectExeFile(); }

    // IClonable: an independent copy.
    std::shared_ptr<IInterface> Clone() const override;

private:
    // 2 for Delphi 2 and so on.
    int ProductVersion() const;
};
