/*
 * Builds the in-memory snippet database from the installed load hooks, applies each edit to it and
 * hands the user's half to the write hook. Two master lists own the objects, while category lists
 * and the Depends and XRef lists only borrow snippets, so borrowed pointers are taken away before
 * a snippet is freed. An edit of a snippet or category replaces the object rather than changing
 * it, which means that pointers held across an update go stale. The public edits run inside
 * RunEdit, which brackets them with begin and end events. Load must succeed before Save is
 * accepted, and the outcome of the last load and the unsaved changes are kept in two flags.
 */
#include "DB.UMain.h"

#include "UExceptions.h"
#include "UQuery.h"
#include "UStrUtils.h"

#include <QHash>
#include <QList>

namespace
{

const char* const sCatNotFound =
    "Category \"%0:s\" referenced by new snippet named \"%1:s\" does not exist";
const char* const sSnippetExists = "Snippet \"%s\" already exists in user database";
// The arguments are picked by index, so the new name can appear twice: with "Foo" and "Bar" the
// text names Foo once and Bar twice.
const char* const sCantRename = "Can't rename snippet named %0:s to %1:s: Snippet with name %1:s "
                                "already exists in user database";
const char* const sCategoryExists = "Category %s already exists in user database";
const char* const sNotSavedAfterFailedLoad =
    "The user database can't be saved because it failed to load: saving now would overwrite "
    "the files it failed to read";

// Snippet lists other than the master list do not own their snippets and have no Delete, so a
// snippet leaves them by rebuilding the list without it.
void RemoveFromList(TSnippetList* list, const TSnippet* snippet)
{
    // Most lists do not hold the snippet, and these are left as they are instead of being rebuilt.
    if (!list->Contains(snippet))
        return;
    TSnippetList kept;
    for (TSnippet* item : *list)
        if (!item->IsEqual(snippet))
            kept.Add(item);
    list->Assign(&kept);
}

// Keeps a list free of duplicates when UpdateSnippet links the replacement object into it.
void AddIfMissing(TSnippetList* list, TSnippet* snippet)
{
    if (!list->Contains(snippet))
        list->Add(snippet);
}

// The other snippets whose Depends (or XRef) list holds the snippet, in ID order.
QList<TSnippet*> Holders(const TSnippetList& all, const TSnippet* snippet, bool depends)
{
    // Makes one pass over the whole list, looking into one reference list of each snippet. The
    // snippet itself is skipped by address, so one that refers to itself is not counted among its
    // own holders.
    QList<TSnippet*> result;
    for (TSnippet* other : all) {
        if (other == snippet)
            continue;
        const TSnippetList* refs = depends ? other->Depends() : other->XRef();
        if (refs->Contains(snippet))
            result.append(other);
    }
    return result;
}

// The snippets that link to a snippet, found before the links are taken away.
struct TLinks
{
    QList<TSnippet*> Dependents; // whose Depends held it
    QList<TSnippet*> Referrers;  // whose XRef held it
};

// Takes the snippet out of the reference lists of all others and answers who held it. If A depends
// on B and C cross-references B, unlinking B answers A as dependent and C as referrer. Both groups
// are collected before the first removal, because afterwards the lists no longer show who held it.
// UpdateSnippet uses the answer to restore the links; DeleteSnippet drops it. The snippet's own
// lists are not touched.
TLinks Unlink(const TSnippetList& all, const TSnippet* snippet)
{
    TLinks links{Holders(all, snippet, true), Holders(all, snippet, false)};
    for (TSnippet* referrer : links.Referrers)
        RemoveFromList(referrer->XRef(), snippet);
    for (TSnippet* dependent : links.Dependents)
        RemoveFromList(dependent->Depends(), snippet);
    return links;
}

ISnippetIDListPtr IDsOf(const QList<TSnippet*>& snippets)
{
    auto result = std::make_shared<TSnippetIDList>();
    for (const TSnippet* snippet : snippets)
        result->Add(snippet->ID());
    return result;
}

// A null snippet fails here too, since dynamic_cast turns null into null. The method name serves
// only to tell in the message which caller was given the wrong object.
const TSnippetEx* AsSnippetEx(const TSnippet* snippet, const char* method)
{
    const auto* result = dynamic_cast<const TSnippetEx*>(snippet);
    Assert(result != nullptr, QStringLiteral("TDatabase.") + QString::fromLatin1(method) +
                                  QStringLiteral(": Snippet is not a TSnippetEx"));
    return result;
}

// Being a local static, the hooks are constructed on first use, so they can be installed before
// the database object exists.
TDatabaseIOHooks& Hooks()
{
    static TDatabaseIOHooks hooks;
    return hooks;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Event information

TSnippet* IDatabaseChangeEventInfo::GetSnippet() const
{
    // The variant comes back by value and std::get_if needs an address, so it is held in a local.
    // An event without a subject, such as evSnippetDeleted, holds std::monostate and gives null.
    const TDatabaseChangeInfo info = GetInfo();
    const auto* snippet = std::get_if<TSnippet*>(&info);
    return snippet ? *snippet : nullptr;
}

TCategory* IDatabaseChangeEventInfo::GetCategory() const
{
    const TDatabaseChangeInfo info = GetInfo();
    const auto* cat = std::get_if<TCategory*>(&info);
    return cat ? *cat : nullptr;
}

TDatabase::TEventInfo::TEventInfo(TDatabaseChangeEventKind kind, TDatabaseChangeInfo info)
    : fKind(kind), fInfo(info)
{
}

// ---------------------------------------------------------------------------------------------
// Factory and provider

TCategory* TDBDataItemFactory::CreateCategory(const QString& catID, bool userDefined,
                                              const TCategoryData& data)
{
    return new TCategoryEx(catID, userDefined, data);
}

TSnippet* TDBDataItemFactory::CreateSnippet(const QString& name, bool userDefined,
                                            const TSnippetData& props)
{
    return new TSnippetEx(name, props, userDefined);
}

TSnippet* TDBDataItemFactory::CreateSnippet(const QString& name, bool userDefined,
                                            TSnippetData&& props)
{
    return new TSnippetEx(name, std::move(props), userDefined);
}

TUserDataProvider::TUserDataProvider(const TSnippetList* snippets, const TCategoryList* categories)
    : fSnippets(snippets), fCategories(categories)
{
}

TCategoryData TUserDataProvider::GetCategoryProps(const TCategory* cat) const
{
    TCategoryData result;
    result.Desc = cat->Description();
    return result;
}

std::shared_ptr<IStringList> TUserDataProvider::GetCategorySnippets(const TCategory* cat) const
{
    // A category can hold snippets of both databases, because a user's snippet may be added to any
    // existing category; the filter keeps the main database's names out of what is saved.
    auto result = std::make_shared<TIStringList>();
    for (const TSnippet* snippet : *cat->Snippets())
        if (snippet->UserDefined())
            result->Add(snippet->Name());
    return result;
}

TSnippetData TUserDataProvider::GetSnippetProps(const TSnippet* snippet) const
{
    return AsSnippetEx(snippet, "GetSnippetProps")->GetProps();
}

TSnippetReferences TUserDataProvider::GetSnippetRefs(const TSnippet* snippet) const
{
    return AsSnippetEx(snippet, "GetSnippetRefs")->GetReferences();
}

// ---------------------------------------------------------------------------------------------
// TDatabase

TDatabase::TDatabase()
    : fCategories(std::make_unique<TCategoryListEx>(true)),
      fSnippets(std::make_unique<TSnippetListEx>(true)),
      fChangeEvents(std::make_unique<TMultiCastEvents>(this))
{
}

// Empties the lists directly instead of calling Clear, so the query is not touched while the
// program shuts down.
TDatabase::~TDatabase()
{
    // Categories go first: their lists point at snippets the master list frees.
    fCategories->Clear();
    fSnippets->Clear();
}

// Replaces all three hooks together: one left unset in the argument is unset afterwards, even if
// it was installed before.
void TDatabase::SetIOHooks(const TDatabaseIOHooks& hooks)
{
    Hooks() = hooks;
}

const TDatabaseIOHooks& TDatabase::IOHooks()
{
    return Hooks();
}

void TDatabase::Load()
{
    Clear();
    try {
        const IDBDataItemFactoryPtr factory = std::make_shared<TDBDataItemFactory>();
        if (Hooks().LoadMain)
            Hooks().LoadMain(*fSnippets, *fCategories, factory);
        if (Hooks().LoadUser)
            Hooks().LoadUser(*fSnippets, *fCategories, factory);
        // Must come before the packing: the display names are packed category by category, and a
        // snippet still held by two categories would be packed twice.
        HoldEachSnippetOnce();
        PackSnippetNames();
    } catch (...) {
        Clear();
        // Stays set until a later Load succeeds. Clear does not reset it, so emptying the database
        // is not enough to make Save possible again.
        fLoadFailed = true;
        throw;
    }
    fLoadFailed = false;
    fUpdated = false;
}

// Raises no change event and leaves both flags alone. Categories are emptied first for the same
// reason as in the destructor.
void TDatabase::Clear()
{
    fCategories->Clear();
    fSnippets->Clear();
    // The selection points at the snippets just freed: it must not outlive them, also when a
    // failed load means nobody resets the query afterwards.
    if (QueryExists())
        Query()->Reset();
}

void TDatabase::PackSnippetNames()
{
    // The names side by side in the list's order: a selection of every snippet copies each name,
    // and with names allocated one by one among everything else read with them, at tens of
    // thousands of snippets every copy wrote to a memory line of its own.
    TStringPacker packer;
    for (TSnippet* snippet : *fSnippets)
        snippet->PackName(packer);
    // The display names side by side too, in the categories' order: the overview sorts each
    // category's snippets by the names shown, and read one by one from wherever the load left
    // them, nearly every one missed the processor's caches.
    TStringPacker shown;
    for (TCategory* cat : *fCategories)
        for (TSnippet* snippet : *cat->Snippets())
            snippet->PackDisplayName(shown);
}

// Works in two steps: note which categories hold each snippet, then remove it from all but one.
// For a snippet held by A, B and C whose own category is B, the keeper starts as A, becomes B, and
// the snippet leaves A and C. If its own category is none of the three, it stays in A, the first
// in category order.
void TDatabase::HoldEachSnippetOnce()
{
    QHash<const TSnippet*, QList<TCategory*>> holders;
    // QHash has no dependable iteration order, so the order of first sight is kept beside it.
    QList<const TSnippet*> order;
    for (TCategory* cat : *fCategories)
        for (const TSnippet* snippet : *cat->Snippets()) {
            // Has to be asked before the next statement, whose operator[] creates the missing
            // entry.
            if (!holders.contains(snippet))
                order.append(snippet);
            holders[snippet].append(cat);
        }
    for (const TSnippet* snippet : order) {
        const QList<TCategory*>& cats = holders[snippet];
        if (cats.size() < 2)
            continue;
        TCategory* keeper = cats.first();
        for (TCategory* cat : cats)
            if (StrSameText(cat->ID(), snippet->Category())) {
                keeper = cat;
                break;
            }
        for (TCategory* cat : cats)
            if (cat != keeper)
                RemoveFromList(cat->Snippets(), snippet);
    }
}

void TDatabase::AddChangeEventHandler(const TNotifyEventInfo& handler)
{
    fChangeEvents->AddHandler(handler);
}

void TDatabase::RemoveChangeEventHandler(const TNotifyEventInfo& handler)
{
    fChangeEvents->RemoveHandler(handler);
}

TSnippetList* TDatabase::GetSnippets() const
{
    return fSnippets.get();
}

TCategoryList* TDatabase::GetCategories() const
{
    return fCategories.get();
}

// The event carries plain pointers. In the evBefore events the object is about to be freed, so a
// listener must not keep it.
void TDatabase::TriggerEvent(TDatabaseChangeEventKind kind, TDatabaseChangeInfo info)
{
    fChangeEvents->TriggerEvents(std::make_shared<TEventInfo>(kind, info));
}

void TDatabase::RunEdit(const std::function<void()>& edit, const std::function<void()>& closing)
{
    auto close = [&] {
        // Set before the closing events, so a listener that asks Updated during them already gets
        // True. A refused edit, such as adding a name that exists, sets it as well.
        fUpdated = true;
        if (closing)
            closing();
        TriggerEvent(TDatabaseChangeEventKind::evChangeEnd);
    };
    TriggerEvent(TDatabaseChangeEventKind::evChangeBegin);
    try {
        edit();
    } catch (...) {
        close();
        throw;
    }
    close();
}

void TDatabase::CheckSnippetCategory(const QString& snippetName, const TSnippetEditData& data) const
{
    if (!fCategories->Find(data.Props.Cat))
        throw EPelorin(
            EAssignable::Fmt(QString::fromUtf8(sCatNotFound), {data.Props.Cat, snippetName}));
}

TSnippet* TDatabase::InternalAddSnippet(const QString& snippetName, const TSnippetEditData& data)
{
    CheckSnippetCategory(snippetName, data);
    // Held by a unique_ptr until the master list has taken it, so a failure while the references
    // are set frees the new snippet.
    auto snippet = std::make_unique<TSnippetEx>(snippetName, data.Props, true);
    // The references are looked up in the master list before the new snippet is in it.
    snippet->UpdateRefs(data.Refs, *fSnippets);
    // Not tested for null, because CheckSnippetCategory has already refused a category that does
    // not exist.
    TCategory* cat = fCategories->Find(snippet->Category());
    fSnippets->Add(snippet.get()); // owned by the master list from here on
    TSnippet* result = snippet.release();
    cat->Snippets()->Add(result);
    return result;
}

void TDatabase::InternalDeleteSnippet(TSnippet* snippet)
{
    // Every category, not just the snippet's own: a list left pointing at the freed snippet
    // would dangle.
    for (TCategory* cat : *fCategories)
        RemoveFromList(cat->Snippets(), snippet);
    // Comes last: taking the snippet out of the category lists compares against the object, which
    // must still be alive.
    fSnippets->Delete(snippet);
}

TCategory* TDatabase::InternalAddCategory(const QString& catID, const TCategoryData& data)
{
    auto cat = std::make_unique<TCategoryEx>(catID, true, data);
    fCategories->Add(cat.get());
    return cat.release();
}

TSnippetEditData TDatabase::GetEditableSnippetInfo(const TSnippet* snippet) const
{
    TSnippetEditData result;
    if (!snippet) {
        result.Init();
        return result;
    }
    Assert(snippet->UserDefined(), "TDatabase.GetEditableSnippetInfo: Snippet is not user-defined");
    return AsSnippetEx(snippet, "GetEditableSnippetInfo")->GetEditData();
}

ISnippetIDListPtr TDatabase::GetDependents(const TSnippet* snippet) const
{
    return IDsOf(Holders(*fSnippets, snippet, true));
}

ISnippetIDListPtr TDatabase::GetReferrers(const TSnippet* snippet) const
{
    return IDsOf(Holders(*fSnippets, snippet, false));
}

TSnippet* TDatabase::UpdateSnippet(TSnippet* snippet, const TSnippetEditData& data,
                                   const QString& newName)
{
    Assert(snippet && snippet->UserDefined(),
           "TDatabase.UpdateSnippet: Snippet is not user-defined");
    TSnippet* result = nullptr;
    RunEdit([&] {
        TriggerEvent(TDatabaseChangeEventKind::evBeforeSnippetChange, snippet);
        // A copy, needed because the snippet is freed below while its name is still used for the
        // replacement.
        const QString oldName = snippet->Name();
        const QString name = newName.isEmpty() ? oldName : newName;
        // A name that counts as the same text skips the search, which would otherwise find the
        // snippet being updated and refuse it.
        if (!StrSameText(name, oldName) && fSnippets->Find(name, true))
            throw EPelorin(EAssignable::Fmt(QString::fromUtf8(sCantRename), {oldName, name}));
        // Checked before the old object goes, so that a failed update loses nothing.
        CheckSnippetCategory(name, data);

        const TLinks links = Unlink(*fSnippets, snippet);

        InternalDeleteSnippet(snippet);
        result = InternalAddSnippet(name, data);

        // These pointers are still good: only the old snippet was freed, and Holders never lists
        // the snippet itself. When B, required by A, is renamed to C, A lost B in Unlink and gets
        // C here.
        for (TSnippet* referrer : links.Referrers)
            AddIfMissing(referrer->XRef(), result);
        for (TSnippet* dependent : links.Dependents)
            AddIfMissing(dependent->Depends(), result);

        // Done before the event, so that listeners do not meet a selection still pointing at the
        // freed object.
        Query()->Update();
        TriggerEvent(TDatabaseChangeEventKind::evSnippetChanged, result);
    });
    return result;
}

TSnippet* TDatabase::AddSnippet(const QString& snippetName, const TSnippetEditData& data)
{
    TSnippet* result = nullptr;
    RunEdit([&] {
        if (fSnippets->Find(snippetName, true))
            throw EPelorin(EAssignable::Fmt(QString::fromUtf8(sSnippetExists), {snippetName}));
        result = InternalAddSnippet(snippetName, data);
        Query()->Update();
        TriggerEvent(TDatabaseChangeEventKind::evSnippetAdded, result);
    });
    return result;
}

TSnippet* TDatabase::DuplicateSnippet(const TSnippet* snippet, const QString& uniqueName,
                                      const QString& catID, const QString& displayName)
{
    // The source may come from the main database, since no user-defined check is made; the copy is
    // always user-defined. AddSnippet refuses a name already taken and an unknown category.
    TSnippetEditData data = AsSnippetEx(snippet, "DuplicateSnippet")->GetEditData();
    data.Props.Cat = catID;
    data.Props.DisplayName = displayName;
    return AddSnippet(uniqueName, data);
}

std::unique_ptr<TTempSnippet> TDatabase::CreateTempSnippet(const QString& snippetName,
                                                           const TSnippetEditData& data) const
{
    // Joins neither the master list nor a category, and the category named in the data is not
    // checked. Its references are resolved against the master list.
    auto result = std::make_unique<TTempSnippet>(snippetName, data.Props, true);
    result->UpdateRefs(data.Refs, *fSnippets);
    return result;
}

std::unique_ptr<TTempSnippet> TDatabase::CreateTempSnippet(const TSnippet* snippet) const
{
    Assert(snippet != nullptr, "TDatabase.CreateTempSnippet: Snippet is nil");
    const TSnippetEx* source = AsSnippetEx(snippet, "CreateTempSnippet");
    // Keeps the source's own user-defined flag, whereas the overload above always makes a
    // user-defined snippet.
    auto result =
        std::make_unique<TTempSnippet>(snippet->Name(), source->GetProps(), snippet->UserDefined());
    result->UpdateRefs(source->GetReferences(), *fSnippets);
    return result;
}

void TDatabase::DeleteSnippet(TSnippet* snippet)
{
    Assert(snippet && snippet->UserDefined(),
           "TDatabase.DeleteSnippet: Snippet is not user-defined");
    // The object itself, not just its ID: a temporary copy must not take the original with it.
    Assert(fSnippets->Find(snippet->ID()) == snippet,
           "TDatabase.DeleteSnippet: Snippet is not in the database");
    // The deleted event goes out as the closing step and names no snippet, because by then the
    // object is normally gone. It is raised after a failed deletion too, so listeners cannot take
    // it as proof of success.
    RunEdit(
        [&] {
            TriggerEvent(TDatabaseChangeEventKind::evBeforeSnippetDelete, snippet);
            Unlink(*fSnippets, snippet);
            InternalDeleteSnippet(snippet);
            Query()->Update();
        },
        [&] { TriggerEvent(TDatabaseChangeEventKind::evSnippetDeleted); });
}

TCategoryData TDatabase::GetEditableCategoryInfo(const TCategory* category) const
{
    TCategoryData result;
    if (!category)
        return result;
    Assert(category->UserDefined(),
           "TDatabase.GetEditableCategoryInfo: Category is not user-defined");
    result.Desc = category->Description();
    return result;
}

TCategory* TDatabase::AddCategory(const QString& catID, const TCategoryData& data)
{
    TCategory* result = nullptr;
    RunEdit([&] {
        if (fCategories->Find(catID))
            throw EPelorin(EAssignable::Fmt(QString::fromUtf8(sCategoryExists), {catID}));
        result = InternalAddCategory(catID, data);
        Query()->Update();
        TriggerEvent(TDatabaseChangeEventKind::evCategoryAdded, result);
    });
    return result;
}

TCategory* TDatabase::UpdateCategory(TCategory* category, const TCategoryData& data)
{
    // Refused before anything is announced: the update frees the category it is given, so one
    // the database does not own would be freed by no one, or twice.
    Assert(category != nullptr, "TDatabase.UpdateCategory: Category is nil");
    Assert(fCategories->Contains(category),
           "TDatabase.UpdateCategory: Category is not in the database");
    TCategory* result = nullptr;
    RunEdit([&] {
        TriggerEvent(TDatabaseChangeEventKind::evBeforeCategoryChange, category);
        // The pointers and the ID are copied first, because deleting the category takes its list
        // with it. The snippets survive, as they belong to the master list.
        const QList<TSnippet*> snippets(category->Snippets()->begin(), category->Snippets()->end());
        const QString catID = category->ID();
        // The old category goes before the new one is added, so two with the same ID are never in
        // the list together.
        fCategories->Delete(category);
        result = InternalAddCategory(catID, data);
        for (TSnippet* snippet : snippets)
            result->Snippets()->Add(snippet);
        Query()->Update();
        TriggerEvent(TDatabaseChangeEventKind::evCategoryChanged, result);
    });
    return result;
}

void TDatabase::DeleteCategory(TCategory* category)
{
    Assert(category && category->CanDelete(),
           "TDatabase.DeleteCategory: Category can't be deleted");
    Assert(fCategories->Contains(category),
           "TDatabase.DeleteCategory: Category is not in the database");
    RunEdit(
        [&] {
            // The last event in which listeners can still look at the category; the deleted event
            // carries none.
            TriggerEvent(TDatabaseChangeEventKind::evBeforeCategoryDelete, category);
            fCategories->Delete(category);
            Query()->Update();
        },
        [&] { TriggerEvent(TDatabaseChangeEventKind::evCategoryDeleted); });
}

void TDatabase::Save()
{
    if (fLoadFailed)
        throw EPelorin(QString::fromUtf8(sNotSavedAfterFailedLoad));
    // With nothing to write to, the user's changes would be lost while reported as saved.
    Assert(bool(Hooks().Write), "TDatabase.Save: no database writer is installed");
    Hooks().Write(*fSnippets, *fCategories,
                  std::make_shared<TUserDataProvider>(fSnippets.get(), fCategories.get()));
    // Only once the writer has finished: a save that failed leaves the changes still to save.
    fUpdated = false;
}

IDatabasePtr Database()
{
    // Initialised once, even when threads make the first call together. The static holds one
    // reference, so a caller that keeps its own pointer can prolong the database's life.
    static const IDatabasePtr instance = std::make_shared<TDatabase>();
    return instance;
}
