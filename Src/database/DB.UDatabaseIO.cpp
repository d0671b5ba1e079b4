#include "DB.UDatabaseIO.h"

#include "DBIO.UIniDataReader.h"
#include "DBIO.UNulDataReader.h"
#include "DBIO.UXMLDataIO.h"
#include "UAppInfo.h"
#include "UReservedCategories.h"
#include "UStrUtils.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
// Set when a load begins, cleared only when the user database has been read whole.
std::atomic<bool> gUserDatabaseUnread{false};

QString MainDir(const QString& dbDir)
{
    return dbDir.isEmpty() ? TAppInfo::AppDataDir() : dbDir;
}

QString UserDir(const QString& dbDir)
{
    return dbDir.isEmpty() ? TAppInfo::UserDataDir() : dbDir;
}

std::shared_ptr<IStringList> IDListNames(const ISnippetIDListPtr& ids)
{
    auto result = std::make_shared<TIStringList>();
    if (ids)
        for (int i = 0; i < ids->Count(); ++i)
            result->Add(ids->GetItem(i).Name());
    return result;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TDatabaseIOFactory

IDatabaseLoaderPtr TDatabaseIOFactory::CreateMainDBLoader(const QString& dbDir)
{
    return std::make_shared<TMainDatabaseLoader>(MainDir(dbDir));
}

IDatabaseLoaderPtr TDatabaseIOFactory::CreateMainDBLoader(const QString& dbDir,
                                                          const TVersionNumber& version)
{
    return std::make_shared<TMainDatabaseLoader>(MainDir(dbDir), version);
}

IDatabaseLoaderPtr TDatabaseIOFactory::CreateUserDBLoader(const QString& dbDir)
{
    return std::make_shared<TUserDatabaseLoader>(UserDir(dbDir));
}

IDatabaseWriterPtr TDatabaseIOFactory::CreateWriter(const QString& dbDir)
{
    return std::make_shared<TDatabaseWriter>(UserDir(dbDir));
}

void TDatabaseIOFactory::InstallDatabaseHooks()
{
    TDatabaseIOHooks hooks;
    // The folders are looked up at every load and save: the user may move the user database.
    hooks.LoadMain = [](TSnippetList& snippets, TCategoryList& categories,
                        const IDBDataItemFactoryPtr& factory) {
        CreateMainDBLoader()->Load(snippets, categories, factory);
    };
    hooks.LoadUser = [](TSnippetList& snippets, TCategoryList& categories,
                        const IDBDataItemFactoryPtr& factory) {
        CreateUserDBLoader()->Load(snippets, categories, factory);
    };
    hooks.Write = [](const TSnippetList& snippets, const TCategoryList& categories,
                     const IDBDataProviderPtr& provider) {
        CreateWriter()->Write(snippets, categories, provider);
    };
    TDatabase::SetIOHooks(hooks);
}

bool TDatabaseIOFactory::UserDatabaseUnread()
{
    return gUserDatabaseUnread;
}

// ---------------------------------------------------------------------------------------------
// TDatabaseLoader

void TDatabaseLoader::Load(TSnippetList& snipList, TCategoryList& categories,
                           const IDBDataItemFactoryPtr& dbDataItemFactory)
{
    // Every snippet and category is looked up and added by a name compared ignoring case.
    const TTextCompareScope compareScope;
    fReader = CreateReader();
    fSnipList = &snipList;
    fCategories = &categories;
    fFactory = dbDataItemFactory;
    fPlace = 0;
    try {
        LoadCategories();
        for (TCategory* cat : categories)
            LoadSnippets(cat);
        for (TSnippet* snippet : snipList) {
            if (IsNativeSnippet(snippet))
                LoadReferences(snippet);
        }
    } catch (const EPelorin& e) {
        throw EDatabaseLoader(ErrorMessageHeading() + QStringLiteral("\r\n\r\n") + e.Message());
    }
}

void TDatabaseLoader::LoadCategories()
{
    const std::shared_ptr<IStringList> catIDs = fReader->GetAllCatIDs();
    for (const QString& catID : *catIDs) {
        if (fCategories->Find(catID))
            continue;
        std::unique_ptr<TCategory> cat(
            fFactory->CreateCategory(catID, IsUserDatabase(), fReader->GetCatProps(catID)));
        fCategories->Add(cat.get());
        cat.release();
    }
}

void TDatabaseLoader::LoadSnippets(TCategory* cat)
{
    const std::shared_ptr<IStringList> names = fReader->GetCatSnippets(cat->ID());
    // A run of new names in descending order would each go in at the same place of both lists,
    // moving every snippet after it up one place. Such a run is held back and added in ascending
    // order once it ends (or as soon as a snippet fails to load), which leaves the same lists.
    // Every held snippet sorts just before HeldAt in the list, so a name that sorts anywhere
    // else is none of them.
    std::vector<TSnippet*> held;
    int heldAt = -1;
    auto addHeld = [&] {
        int place = heldAt;
        int catPlace = 0;
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            place = fSnipList->AddAt(*it, place) + 1;
            if (IsNativeSnippet(*it))
                catPlace = cat->Snippets()->AddAt(*it, catPlace) + 1;
        }
        held.clear();
    };
    // Where the snippet before went, in the list and in the category: the next name mostly
    // sorts just after it, and is looked for there first.
    int& place = fPlace;
    int catPlace = 0;
    int lastNew = -1; // where the last new snippet went in the list
    try {
        for (const QString& name : *names) {
            TSnippet* snippet = fSnipList->Find(name, IsUserDatabase(), place);
            bool isNew = false;
            bool hold = false;
            if (!snippet && !held.empty()) {
                const int c =
                    place == heldAt
                        ? TSnippetID::Compare(TSnippetID(name, IsUserDatabase()), held.back()->ID())
                        : 1;
                if (c == 0)
                    continue; // held already, and in the category when added
                if (c > 0) {
                    addHeld();
                    lastNew = -1;
                    snippet = fSnipList->Find(name, IsUserDatabase(), place);
                } else {
                    hold = true;
                }
            } else if (!snippet && place == lastNew) {
                // Sorts just before the new snippet added before it: a descending run starts.
                hold = true;
                heldAt = place;
            }
            if (!snippet) {
                std::unique_ptr<TSnippet> created(fFactory->CreateSnippet(
                    name, IsUserDatabase(), fReader->GetSnippetProps(name)));
                if (hold) {
                    held.push_back(created.get());
                    created.release();
                    continue;
                }
                lastNew = fSnipList->AddAt(created.get(), place);
                place = lastNew + 1;
                snippet = created.release();
                isNew = true;
            }
            // A snippet made just now is in no category yet.
            if (IsNativeSnippet(snippet) && (isNew || !cat->Snippets()->Contains(snippet)))
                catPlace = cat->Snippets()->AddAt(snippet, catPlace) + 1;
        }
    } catch (...) {
        addHeld();
        throw;
    }
    addHeld();
}

void TDatabaseLoader::LoadReferences(TSnippet* snippet)
{
    // The targets are put in order once and appended: added one by one, a long list given in
    // descending order would move every earlier entry up for each new one. A file mostly lists
    // them in ascending or descending order, which one pass finds with a comparison each, in
    // place of a sort's n log n; only another order is sorted. The sort and the merge with the
    // entries already held are stable and keep the first of two equal IDs, held ones first.
    auto addRefs = [&](const std::shared_ptr<IStringList>& names, TSnippetList* refs) {
        std::vector<TSnippet*> targets(refs->begin(), refs->end());
        const std::ptrdiff_t held = std::ptrdiff_t(targets.size());
        targets.reserve(targets.size() + std::size_t(names->Count()));
        for (const QString& name : *names)
            if (TSnippet* target = FindSnippet(name, *fSnipList))
                targets.push_back(target);
        if (std::ptrdiff_t(targets.size()) == held)
            return;
        auto less = [](TSnippet* left, TSnippet* right) {
            return TSnippetID::Compare(left->ID(), right->ID()) < 0;
        };
        const auto added = targets.begin() + held;
        bool distinct = true;
        if (std::adjacent_find(added, targets.end(), [&](TSnippet* left, TSnippet* right) {
                return !less(left, right);
            }) == targets.end()) {
            // Ascending, no two equal: in order already.
        } else if (std::adjacent_find(added, targets.end(), [&](TSnippet* left, TSnippet* right) {
                       return !less(right, left);
                   }) == targets.end()) {
            std::reverse(added, targets.end());
        } else {
            std::stable_sort(added, targets.end(), less);
            distinct = false;
        }
        if (held > 0) {
            std::inplace_merge(targets.begin(), added, targets.end(), less);
            distinct = false;
        }
        if (!distinct)
            targets.erase(
                std::unique(targets.begin(), targets.end(),
                            [&](TSnippet* left, TSnippet* right) { return !less(left, right); }),
                targets.end());
        refs->Clear();
        for (TSnippet* target : targets)
            refs->AppendInOrder(target);
    };
    addRefs(fReader->GetSnippetDepends(snippet->Name()), snippet->Depends());
    addRefs(fReader->GetSnippetXRefs(snippet->Name()), snippet->XRef());
    QStringList units = fReader->GetSnippetUnits(snippet->Name())->ToArray();
    if (snippet->Units().isEmpty()) {
        // Kept for the life of the snippet: no room to spare.
        units.squeeze();
        snippet->Units() = std::move(units);
    } else {
        snippet->Units().append(units);
    }
}

// ---------------------------------------------------------------------------------------------
// TMainDatabaseLoader

TMainDatabaseLoader::TMainDatabaseLoader(const QString& dbDir)
    : TMainDatabaseLoader(dbDir, TVersionInfo::ProductVerNum())
{
}

TMainDatabaseLoader::TMainDatabaseLoader(const QString& dbDir, const TVersionNumber& version)
    : TDatabaseLoader(dbDir), fVersion(version)
{
}

void TMainDatabaseLoader::Load(TSnippetList& snipList, TCategoryList& categories,
                               const IDBDataItemFactoryPtr& dbDataItemFactory)
{
    // From here until the user database is read, the user database must not be saved.
    gUserDatabaseUnread = true;
    TDatabaseLoader::Load(snipList, categories, dbDataItemFactory);
}

IDataReaderPtr TMainDatabaseLoader::CreateReader()
{
    auto reader = std::make_shared<TIniDataReader>(fDBDir, fVersion);
    if (!reader->DatabaseExists())
        return std::make_shared<TNulDataReader>();
    return reader;
}

TSnippet* TMainDatabaseLoader::FindSnippet(const QString& snippetName, const TSnippetList& snipList)
{
    return snipList.Find(snippetName, false);
}

bool TMainDatabaseLoader::IsNativeSnippet(const TSnippet* snippet)
{
    return !snippet->UserDefined();
}

QString TMainDatabaseLoader::ErrorMessageHeading()
{
    return QStringLiteral("Error loading the Pelorin database:");
}

// ---------------------------------------------------------------------------------------------
// TUserDatabaseLoader

void TUserDatabaseLoader::Load(TSnippetList& snipList, TCategoryList& categories,
                               const IDBDataItemFactoryPtr& dbDataItemFactory)
{
    gUserDatabaseUnread = true;
    TDatabaseLoader::Load(snipList, categories, dbDataItemFactory);
    gUserDatabaseUnread = false;
}

IDataReaderPtr TUserDatabaseLoader::CreateReader()
{
    auto reader = std::make_shared<TXMLDataReader>(fDBDir);
    if (!reader->DatabaseExists())
        return std::make_shared<TNulDataReader>();
    return reader;
}

TSnippet* TUserDatabaseLoader::FindSnippet(const QString& snippetName, const TSnippetList& snipList)
{
    if (TSnippet* snippet = snipList.Find(snippetName, true))
        return snippet;
    return snipList.Find(snippetName, false);
}

bool TUserDatabaseLoader::IsNativeSnippet(const TSnippet* snippet)
{
    return snippet->UserDefined();
}

QString TUserDatabaseLoader::ErrorMessageHeading()
{
    return QStringLiteral("Error loading the user defined database:");
}

void TUserDatabaseLoader::LoadCategories()
{
    TDatabaseLoader::LoadCategories();
    for (int i = 0; i < TReservedCategories::Count(); ++i) {
        const TReservedCategoryInfo info = TReservedCategories::Info(i);
        if (fCategories->Find(info.Name))
            continue;
        std::unique_ptr<TCategory> cat(fFactory->CreateCategory(info.Name, true, info.Data));
        fCategories->Add(cat.get());
        cat.release();
    }
}

// ---------------------------------------------------------------------------------------------
// TDatabaseWriter

void TDatabaseWriter::Write(const TSnippetList& snipList, const TCategoryList& categories,
                            const IDBDataProviderPtr& provider)
{
    if (gUserDatabaseUnread)
        throw EDataIO(QStringLiteral(
            "The user database was not saved: it could not be loaded, and saving now would "
            "overwrite its files with an incomplete database. Correct the problem and reload the "
            "database first."));
    fSnipList = &snipList;
    fCategories = &categories;
    fProvider = provider;
    fWriter = std::make_shared<TXMLDataWriter>(fDBDir);
    fWriter->Initialise();
    for (const TCategory* cat : categories) {
        fWriter->WriteCatProps(cat->ID(), provider->GetCategoryProps(cat));
        fWriter->WriteCatSnippets(cat->ID(), provider->GetCategorySnippets(cat));
    }
    for (const TSnippet* snippet : snipList) {
        if (!snippet->UserDefined())
            continue;
        fWriter->WriteSnippetProps(snippet->Name(), provider->GetSnippetProps(snippet));
        const TSnippetReferences refs = provider->GetSnippetRefs(snippet);
        fWriter->WriteSnippetUnits(snippet->Name(), std::make_shared<TIStringList>(refs.Units));
        fWriter->WriteSnippetDepends(snippet->Name(), IDListNames(refs.Depends));
        fWriter->WriteSnippetXRefs(snippet->Name(), IDListNames(refs.XRef));
    }
    fWriter->Finalise();
}
