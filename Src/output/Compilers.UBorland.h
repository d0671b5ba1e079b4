#pragma once

#include "Compilers.UCompilerBase.h"

// What the Delphi compilers of both generations share: their switches, search-folder parameters,
// object files and how an installation is found in the registry.
class TBorlandCompiler : public TCompilerBase
{
public:
    TCompilerID GetID() const override { return fId; }
    QString GetDefaultSwitches() const override;
    void DeleteObjFiles(const QString& path, const QString& project) override;

    // The installation's registry key, under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
    virtual QString InstallationRegKey() const = 0;
    // Sets the executable from the installation's root folder; False, changing nothing, when no
    // installation is recorded.
    virtual bool DetectExeFile();

protected:
    explicit TBorlandCompiler(TCompilerID id) : fId(id) {}
    TBorlandCompiler(const TBorlandCompiler& obj) = default;

    QStringList SearchDirParams() const override;

private:
    TCompilerID fId;
};
