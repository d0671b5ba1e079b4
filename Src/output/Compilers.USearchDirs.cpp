/*
 * Keeps search folders in a string list, storing names as given: duplicates and empty names are
 * not filtered out.
 */
#include "Compilers.USearchDirs.h"

TSearchDirs::TSearchDirs(const QStringList& dirNames)
{
    for (const QString& dir : dirNames)
        Add(dir);
}

void TSearchDirs::Add(const QString& dirName)
{
    fDirs.append(dirName);
}

void TSearchDirs::Clear()
{
    fDirs.clear();
}

bool TSearchDirs::IsEmpty() const
{
    return fDirs.isEmpty();
}

QStringList TSearchDirs::ToStrings() const
{
    return fDirs;
}

std::shared_ptr<IInterface> TSearchDirs::Clone() const
{
    // The copy has its own list, so later changes to either do not reach the other.
    return std::make_shared<TSearchDirs>(*this);
}
