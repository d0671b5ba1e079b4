#pragma once

#include "Compilers.UBorland.h"
#include "IntfCommon.h"

// A second-generation Delphi compiler, Delphi 2005 to Delphi 10.1 Berlin. From Delphi XE2 on the
// run-time library's units live in namespaces the compiler must be told about.
class TBDSCompiler final : public TBorlandCompiler, public IClonable, public ICompilerAutoDetect
{
public:
    explicit TBDSCompiler(TCompilerID id);
    TBDSCompiler(const TBDSCompiler& obj) = default;

    QString GetName() const override;
    QString GetIDString() const override;
    bool RequiresRTLNamespaces() const override;
    QString GetDefaultRTLNamespaces() const override;
    QString GetRTLNamespaces() const override;
    void SetRTLNamespaces(const QString& namespaces) override;
    QString InstallationRegKey() const override;
    bool DetectExeFile() override { return TBorlandCompiler::DetectExeFile(); }

    // IClonable: an independent copy.
    std::shared_ptr<IInterface> Clone() const override;

protected:
    QString NamespaceParam() const override;

private:
    QString fRTLNamespaces;
};
