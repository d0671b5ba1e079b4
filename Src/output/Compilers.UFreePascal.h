/*
 * Adapts the shared running and logging of compilers to Free Pascal by supplying its identity,
 * default switches, search parameters and output encoding.
 */
#pragma once

#include "Compilers.UCompilerBase.h"
#include "IntfCommon.h"

// The Free Pascal compiler, whose executable the user names.
class TFreePascalCompiler final : public TCompilerBase, public IClonable
{
public:
    TFreePascalCompiler();
    TFreePascalCompiler(const TFreePascalCompiler& obj) = default;

    QString GetName() const override;
    TCompilerID GetID() const override { return TCompilerID::ciFPC; }
    QString GetIDString() const override;
    QString GetDefaultSwitches() const override;
    void DeleteObjFiles(const QString& path, const QString& project) override;

    // IClonable: an independent copy.
    std::shared_ptr<IInterface> Clone() const override;

protected:
    // ReadLog decodes the output with this before the log prefixes are sought in it.
    TEncodingType CompilerOutputEncoding() const override;
    QStringList SearchDirParams() const override;
};
