#pragma once

#include "DB.UMain.h"
#include "DBIO.UFileIOIntf.h"
#include "UBaseObjects.h"
#include "UExceptions.h"
#include "UVersionInfo.h"

#include <QString>
#include <memory>

// Fills the database's two master lists from the main and then the user database, and writes
// the user database back.

// A loading error, its text beginning with the heading of the half that failed.
class EDatabaseLoader : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EDatabaseLoader, EPelorin)
};

class IDatabaseLoader : public virtual IInterface
{
public:
    virtual void Load(TSnippetList& snipList, TCategoryList& categories,
                      const IDBDataItemFactoryPtr& dbDataItemFactory) = 0;
};
using IDatabaseLoaderPtr = std::shared_ptr<IDatabaseLoader>;

class IDatabaseWriter : public virtual IInterface
{
public:
    virtual void Write(const TSnippetList& snipList, const TCategoryList& categories,
                       const IDBDataProviderPtr& provider) = 0;
};
using IDatabaseWriterPtr = std::shared_ptr<IDatabaseWriter>;

class TDatabaseIOFactory : public TNoConstructObject
{
public:
    // On the main-database folder of TAppInfo, or on DBDir when it is given. The database's
    // version-conditional blocks are evaluated against the program's own version, or against
    // Version when it is given.
    static IDatabaseLoaderPtr CreateMainDBLoader(const QString& dbDir = QString());
    static IDatabaseLoaderPtr CreateMainDBLoader(const QString& dbDir,
                                                 const TVersionNumber& version);
    // On the user data folder of TAppInfo, or on DBDir when it is given.
    static IDatabaseLoaderPtr CreateUserDBLoader(const QString& dbDir = QString());
    static IDatabaseWriterPtr CreateWriter(const QString& dbDir = QString());
    // Makes the database object load and save through the loaders and the writer above.
    static void InstallDatabaseHooks();
    // True after a load of the database began and no user database has been loaded since:
    // the user database files were not (or not fully) read, so they must not be written over.
    static bool UserDatabaseUnread();
};

class TDatabaseLoader : public IDatabaseLoader
{
public:
    void Load(TSnippetList& snipList, TCategoryList& categories,
              const IDBDataItemFactoryPtr& dbDataItemFactory) override;

protected:
    explicit TDatabaseLoader(const QString& dbDir) : fDBDir(dbDir) {}

    virtual IDataReaderPtr CreateReader() = 0;
    virtual TSnippet* FindSnippet(const QString& snippetName, const TSnippetList& snipList) = 0;
    virtual bool IsNativeSnippet(const TSnippet* snippet) = 0;
    virtual bool IsUserDatabase() = 0;
    virtual QString ErrorMessageHeading() = 0;
    virtual void LoadCategories();

    QString fDBDir;
    IDataReaderPtr fReader;
    TSnippetList* fSnipList = nullptr;
    TCategoryList* fCategories = nullptr;
    IDBDataItemFactoryPtr fFactory;

private:
    void LoadSnippets(TCategory* cat);
    void LoadReferences(TSnippet* snippet);

    // Where the last name a category listed was looked for in the list: the next category's
    // first name is looked for there first, as good a guess as the list's start, and the right
    // one where a category goes on in the order of the one before.
    int fPlace = 0;
};

class TMainDatabaseLoader : public TDatabaseLoader
{
public:
    // Evaluates the version-conditional blocks against the program's own version.
    explicit TMainDatabaseLoader(const QString& dbDir);
    TMainDatabaseLoader(const QString& dbDir, const TVersionNumber& version);
    void Load(TSnippetList& snipList, TCategoryList& categories,
              const IDBDataItemFactoryPtr& dbDataItemFactory) override;

protected:
    IDataReaderPtr CreateReader() override;
    TSnippet* FindSnippet(const QString& snippetName, const TSnippetList& snipList) override;
    bool IsNativeSnippet(const TSnippet* snippet) override;
    bool IsUserDatabase() override { return false; }
    QString ErrorMessageHeading() override;

private:
    TVersionNumber fVersion;
};

class TUserDatabaseLoader : public TDatabaseLoader
{
public:
    explicit TUserDatabaseLoader(const QString& dbDir) : TDatabaseLoader(dbDir) {}
    void Load(TSnippetList& snipList, TCategoryList& categories,
              const IDBDataItemFactoryPtr& dbDataItemFactory) override;

protected:
    IDataReaderPtr CreateReader() override;
    TSnippet* FindSnippet(const QString& snippetName, const TSnippetList& snipList) override;
    bool IsNativeSnippet(const TSnippet* snippet) override;
    bool IsUserDatabase() override { return true; }
    QString ErrorMessageHeading() override;
    void LoadCategories() override;
};

class TDatabaseWriter : public IDatabaseWriter
{
public:
    explicit TDatabaseWriter(const QString& dbDir) : fDBDir(dbDir) {}
    // Refuses (EDataIO) while the user database is unread: see UserDatabaseUnread.
    void Write(const TSnippetList& snipList, const TCategoryList& categories,
               const IDBDataProviderPtr& provider) override;

private:
    QString fDBDir;
    IDataWriterPtr fWriter;
    const TSnippetList* fSnipList = nullptr;
    const TCategoryList* fCategories = nullptr;
    IDBDataProviderPtr fProvider;
};
