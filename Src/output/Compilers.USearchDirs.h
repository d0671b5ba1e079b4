#pragma once

#include "Compilers.UIntfs.h"
#include "IntfCommon.h"

// The search folders of one compiler, in the order given.
class TSearchDirs : public ISearchDirs, public IClonable
{
public:
    TSearchDirs() = default;
    explicit TSearchDirs(const QStringList& dirNames);

    QStringList::const_iterator begin() const override { return fDirs.cbegin(); }
    QStringList::const_iterator end() const override { return fDirs.cend(); }
    void Add(const QString& dirName) override;
    void Clear() override;
    bool IsEmpty() const override;
    QStringList ToStrings() const override;

    // IClonable: an independent copy.
    std::shared_ptr<IInterface> Clone() const override;

private:
    QStringList fDirs;
};
