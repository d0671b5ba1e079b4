#pragma once

#include "DB.UCategory.h"
#include "DB.USnippet.h"
#include "IntfCommon.h"
#include "UIStringList.h"
#include "UMultiCastEvents.h"
#include "USnippetIDs.h"

#include <QString>
#include <functional>
#include <memory>
#include <variant>

// The one database object of the process: it owns every snippet and category of the main and the
// user database, loads them, saves the user half and carries out every edit of the user database,
// announcing each edit to its listeners.

enum class TDatabaseChangeEventKind
{
    evChangeBegin,
    evChangeEnd,
    evSnippetAdded,
    evBeforeSnippetDelete,
    evSnippetDeleted,
    evBeforeSnippetChange,
    evSnippetChanged,
    evCategoryAdded,
    evBeforeCategoryDelete,
    evCategoryDeleted,
    evBeforeCategoryChange,
    evCategoryChanged,
};

// What a change event is about: nothing, a snippet or a category.
using TDatabaseChangeInfo = std::variant<std::monostate, TSnippet*, TCategory*>;

// The details of a change event, as listeners receive them (std::dynamic_pointer_cast the event
// information to this interface).
class IDatabaseChangeEventInfo : public virtual IInterface
{
public:
    virtual TDatabaseChangeEventKind GetKind() const = 0;
    virtual TDatabaseChangeInfo GetInfo() const = 0;
    // The snippet or category the event is about, or null when it is about nothing or the other.
    TSnippet* GetSnippet() const;
    TCategory* GetCategory() const;
};

// Makes the objects the loaders put into the database.
class IDBDataItemFactory : public virtual IInterface
{
public:
    // A new TCategoryEx; the caller owns it until it is added to a list.
    virtual TCategory* CreateCategory(const QString& catID, bool userDefined,
                                      const TCategoryData& data) = 0;
    // A new TSnippetEx; the caller owns it until it is added to a list.
    virtual TSnippet* CreateSnippet(const QString& name, bool userDefined,
                                    const TSnippetData& props) = 0;
    // The same from a record nothing else holds: its texts are taken, not cloned.
    virtual TSnippet* CreateSnippet(const QString& name, bool userDefined,
                                    TSnippetData&& props) = 0;
};
using IDBDataItemFactoryPtr = std::shared_ptr<IDBDataItemFactory>;

class TDBDataItemFactory : public IDBDataItemFactory
{
public:
    TCategory* CreateCategory(const QString& catID, bool userDefined,
                              const TCategoryData& data) override;
    TSnippet* CreateSnippet(const QString& name, bool userDefined,
                            const TSnippetData& props) override;
    TSnippet* CreateSnippet(const QString& name, bool userDefined, TSnippetData&& props) override;
};

// What the user-database writer needs to know about the database's objects.
class IDBDataProvider : public virtual IInterface
{
public:
    virtual TCategoryData GetCategoryProps(const TCategory* cat) const = 0;
    // Names of the category's user-defined snippets, in the category list's (ID) order.
    virtual std::shared_ptr<IStringList> GetCategorySnippets(const TCategory* cat) const = 0;
    virtual TSnippetData GetSnippetProps(const TSnippet* snippet) const = 0;
    virtual TSnippetReferences GetSnippetRefs(const TSnippet* snippet) const = 0;
};
using IDBDataProviderPtr = std::shared_ptr<IDBDataProvider>;

class TUserDataProvider : public IDBDataProvider
{
public:
    // Both lists are borrowed and must outlive the provider.
    TUserDataProvider(const TSnippetList* snippets, const TCategoryList* categories);

    TCategoryData GetCategoryProps(const TCategory* cat) const override;
    std::shared_ptr<IStringList> GetCategorySnippets(const TCategory* cat) const override;
    TSnippetData GetSnippetProps(const TSnippet* snippet) const override;
    TSnippetReferences GetSnippetRefs(const TSnippet* snippet) const override;

private:
    const TSnippetList* fSnippets;
    const TCategoryList* fCategories;
};

// How Load and Save reach the database files. The program's loader (UDatabaseLoader) installs the
// real ones every time it loads (tests install fakes): LoadMain and LoadUser fill the two master
// lists, in that order, making every object with the factory; Write saves the user database. A
// loading hook that is not set loads nothing. Write must be set: a Save without it is a fault of
// the program and raises EAssertionFailed, leaving the changes unsaved and Updated set.
struct TDatabaseIOHooks
{
    std::function<void(TSnippetList& snippets, TCategoryList& categories,
                       const IDBDataItemFactoryPtr& factory)>
        LoadMain;
    std::function<void(TSnippetList& snippets, TCategoryList& categories,
                       const IDBDataItemFactoryPtr& factory)>
        LoadUser;
    std::function<void(const TSnippetList& snippets, const TCategoryList& categories,
                       const IDBDataProviderPtr& provider)>
        Write;
};

class IDatabase : public virtual IInterface
{
public:
    // Empties the database and loads the main, then the user database. When loading fails the
    // database is emptied again and the error passes on.
    virtual void Load() = 0;
    // Frees every snippet and category.
    virtual void Clear() = 0;
    // Listeners get the database as sender and an IDatabaseChangeEventInfo as information.
    virtual void AddChangeEventHandler(const TNotifyEventInfo& handler) = 0;
    virtual void RemoveChangeEventHandler(const TNotifyEventInfo& handler) = 0;
    // The master lists; the database owns what they hold.
    virtual TSnippetList* GetSnippets() const = 0;
    virtual TCategoryList* GetCategories() const = 0;
};
using IDatabasePtr = std::shared_ptr<IDatabase>;

// Every edit of the user database. Each edit raises evChangeBegin first and evChangeEnd last,
// also when it fails, and leaves Updated True.
class IDatabaseEdit : public virtual IInterface
{
public:
    // Defaults for null, else the snippet's edit data; the snippet must be user-defined.
    virtual TSnippetEditData GetEditableSnippetInfo(const TSnippet* snippet = nullptr) const = 0;
    // IDs of the other snippets that require the snippet, in ID order.
    virtual ISnippetIDListPtr GetDependents(const TSnippet* snippet) const = 0;
    // IDs of the other snippets that cross-reference the snippet, in ID order.
    virtual ISnippetIDListPtr GetReferrers(const TSnippet* snippet) const = 0;
    // Replaces the snippet with a new object (renamed when NewName is not empty) and answers it;
    // every link to the old object now goes to the new one.
    virtual TSnippet* UpdateSnippet(TSnippet* snippet, const TSnippetEditData& data,
                                    const QString& newName = QString()) = 0;
    virtual TSnippet* AddSnippet(const QString& snippetName, const TSnippetEditData& data) = 0;
    virtual TSnippet* DuplicateSnippet(const TSnippet* snippet, const QString& uniqueName,
                                       const QString& catID, const QString& displayName) = 0;
    // Snippets outside the database for previews and validation; the caller owns them.
    virtual std::unique_ptr<TTempSnippet> CreateTempSnippet(const QString& snippetName,
                                                            const TSnippetEditData& data) const = 0;
    virtual std::unique_ptr<TTempSnippet> CreateTempSnippet(const TSnippet* snippet) const = 0;
    // Removes the snippet and every link to it from other snippets; the snippet is freed.
    virtual void DeleteSnippet(TSnippet* snippet) = 0;
    virtual TCategoryData GetEditableCategoryInfo(const TCategory* category = nullptr) const = 0;
    virtual TCategory* AddCategory(const QString& catID, const TCategoryData& data) = 0;
    // Replaces the category with a new object, last in the category list, and answers it.
    virtual TCategory* UpdateCategory(TCategory* category, const TCategoryData& data) = 0;
    virtual void DeleteCategory(TCategory* category) = 0;
    // The user database has changed since it was loaded or saved.
    virtual bool Updated() const = 0;
    virtual void Save() = 0;
};
using IDatabaseEditPtr = std::shared_ptr<IDatabaseEdit>;

class TDatabase : public IDatabase, public IDatabaseEdit
{
public:
    class TEventInfo : public IDatabaseChangeEventInfo
    {
    public:
        explicit TEventInfo(TDatabaseChangeEventKind kind, TDatabaseChangeInfo info = {});
        TDatabaseChangeEventKind GetKind() const override { return fKind; }
        TDatabaseChangeInfo GetInfo() const override { return fInfo; }

    private:
        TDatabaseChangeEventKind fKind;
        TDatabaseChangeInfo fInfo;
    };

    TDatabase();
    ~TDatabase() override;
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // The hooks that Load and Save use; see TDatabaseIOHooks.
    static void SetIOHooks(const TDatabaseIOHooks& hooks);
    static const TDatabaseIOHooks& IOHooks();

    // IDatabase
    void Load() override;
    void Clear() override;
    void AddChangeEventHandler(const TNotifyEventInfo& handler) override;
    void RemoveChangeEventHandler(const TNotifyEventInfo& handler) override;
    TSnippetList* GetSnippets() const override;
    TCategoryList* GetCategories() const override;

    // IDatabaseEdit
    TSnippetEditData GetEditableSnippetInfo(const TSnippet* snippet = nullptr) const override;
    ISnippetIDListPtr GetDependents(const TSnippet* snippet) const override;
    ISnippetIDListPtr GetReferrers(const TSnippet* snippet) const override;
    TSnippet* UpdateSnippet(TSnippet* snippet, const TSnippetEditData& data,
                            const QString& newName = QString()) override;
    TSnippet* AddSnippet(const QString& snippetName, const TSnippetEditData& data) override;
    TSnippet* DuplicateSnippet(const TSnippet* snippet, const QString& uniqueName,
                               const QString& catID, const QString& displayName) override;
    std::unique_ptr<TTempSnippet> CreateTempSnippet(const QString& snippetName,
                                                    const TSnippetEditData& data) const override;
    std::unique_ptr<TTempSnippet> CreateTempSnippet(const TSnippet* snippet) const override;
    void DeleteSnippet(TSnippet* snippet) override;
    TCategoryData GetEditableCategoryInfo(const TCategory* category = nullptr) const override;
    TCategory* AddCategory(const QString& catID, const TCategoryData& data) override;
    TCategory* UpdateCategory(TCategory* category, const TCategoryData& data) override;
    void DeleteCategory(TCategory* category) override;
    bool Updated() const override { return fUpdated; }
    void Save() override;

private:
    void TriggerEvent(TDatabaseChangeEventKind kind, TDatabaseChangeInfo info = {});
    // Runs Edit between evChangeBegin and evChangeEnd; the closing step (Updated set, then
    // Closing, then evChangeEnd) runs also when Edit fails.
    void RunEdit(const std::function<void()>& edit, const std::function<void()>& closing = {});
    // The new user-defined snippet in its category and the master list. The category must exist.
    TSnippet* InternalAddSnippet(const QString& snippetName, const TSnippetEditData& data);
    // Removes the snippet from every category that holds it and from the master list (freed).
    void InternalDeleteSnippet(TSnippet* snippet);
    TCategory* InternalAddCategory(const QString& catID, const TCategoryData& data);
    // Fails with EPelorin unless a category with the data's ID exists.
    void CheckSnippetCategory(const QString& snippetName, const TSnippetEditData& data) const;
    // Makes each snippet held by exactly one category: its own when that one holds it.
    void HoldEachSnippetOnce();
    void PackSnippetNames();

    bool fUpdated = false;
    // Set while the database holds what is left of a load that failed: saving it then would
    // overwrite the files that could not be read.
    bool fLoadFailed = false;
    std::unique_ptr<TCategoryListEx> fCategories;
    std::unique_ptr<TSnippetListEx> fSnippets;
    std::unique_ptr<TMultiCastEvents> fChangeEvents;
};

// The process-wide database, made on first call and released at program end. Editing callers
// ask it for IDatabaseEdit with std::dynamic_pointer_cast.
IDatabasePtr Database();
