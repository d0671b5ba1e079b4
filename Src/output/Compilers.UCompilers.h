#pragma once

#include "Compilers.UIntfs.h"
#include "IntfCommon.h"
#include "UBaseObjects.h"

#include <array>

class ISettings;

// The full set of compilers, one per TCompilerID at the index of its ordinal.
class TCompilers : public ICompilers, public IAssignable
{
public:
    TCompilers();

    std::shared_ptr<ICompiler> GetCompiler(TCompilerID compID) const override;
    int GetCount() const override;
    int GetAvailableCount() const override;
    const std::shared_ptr<ICompiler>* begin() const override { return fCompilers.data(); }
    const std::shared_ptr<ICompiler>* end() const override
    {
        return fCompilers.data() + fCompilers.size();
    }
    bool HaveDisplayable() const override;

    // IAssignable: Src must be an ICompilers; its compilers are cloned.
    void Assign(const IInterface& src) override;

private:
    std::array<std::shared_ptr<ICompiler>, CompilerIDCount> fCompilers;
};

class TCompilerFactory : public TNoConstructObject
{
public:
    static std::shared_ptr<ICompiler> CreateCompiler(TCompilerID compID);
};

class TCompilersFactory : public TNoConstructObject
{
public:
    // Every compiler at its defaults.
    static std::shared_ptr<ICompilers> CreateCompilers();
    // Every compiler with the user's saved settings.
    static std::shared_ptr<ICompilers> CreateAndLoadCompilers();
};

// Keeps each compiler's settings in its own "Cmp:" sub-section of the settings store.
class TPersistCompilers : public IPersistCompilers
{
public:
    // The process-wide store unless another is given.
    explicit TPersistCompilers(std::shared_ptr<ISettings> settings = {});
    void Save(const std::shared_ptr<ICompilers>& compilers) override;
    void Load(const std::shared_ptr<ICompilers>& compilers) override;

private:
    std::shared_ptr<ISettings> fSettings;
};
