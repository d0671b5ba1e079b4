/*
 * Derives the name, settings id and registry key of a first-generation Delphi compiler from one
 * number, its product version.
 */
#include "Compilers.UDelphi.h"

#include "UFormat.h"

TDelphiCompiler::TDelphiCompiler(TCompilerID ver) : TBorlandCompiler(ver)
{
    Assert(ver <= TCompilerID::ciD7, "TDelphiCompiler.Create: Invalid Ver");
    InitSwitches();
}

int TDelphiCompiler::ProductVersion() const
{
    // Ordinal 0 gives 2 and ordinal 5 gives 7, so these ids must stay first and in order.
    return static_cast<int>(GetID()) + 2;
}

QString TDelphiCompiler::GetName() const
{
    return Format(QStringLiteral("Delphi %d"), {ProductVersion()});
}

QString TDelphiCompiler::GetIDString() const
{
    return Format(QStringLiteral("D%d"), {ProductVersion()});
}

QString TDelphiCompiler::InstallationRegKey() const
{
    return Format(QStringLiteral("\\SOFTWARE\\Borland\\Delphi\\%d.0"), {ProductVersion()});
}

std::shared_ptr<IInterface> TDelphiCompiler::Clone() const
{
    return std::make_shared<TDelphiCompiler>(*this);
}
