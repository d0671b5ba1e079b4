#pragma once

// A small database for the database-object, search and query tests: main-database snippets and
// categories come in through a fake loader hook, user snippets through the edit interface.

#include "DB.UMain.h"
#include "UQuery.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace dbtest
{

inline IActiveTextPtr Text(const QString& s)
{
    auto text = TActiveTextFactory::CreateActiveText();
    if (!s.isEmpty())
        text->AddElem(TActiveTextFactory::CreateTextElem(s));
    return text;
}

inline TSnippetEditData EditData(const QString& cat, const QString& source = QString(),
                                 const QList<TSnippetID>& depends = {},
                                 const QList<TSnippetID>& xrefs = {})
{
    TSnippetEditData data;
    data.Init();
    data.Props.Kind = TSnippetKind::skRoutine;
    data.Props.Cat = cat;
    data.Props.SourceCode = source;
    for (const TSnippetID& id : depends)
        data.Refs.Depends->Add(id);
    for (const TSnippetID& id : xrefs)
        data.Refs.XRef->Add(id);
    return data;
}

inline TSnippetID U(const QString& name)
{
    return TSnippetID(name, true);
}

inline TSnippetID M(const QString& name)
{
    return TSnippetID(name, false);
}

inline IDatabaseEditPtr Edit()
{
    return std::dynamic_pointer_cast<IDatabaseEdit>(Database());
}

inline TSnippet* Find(const QString& name, bool user = true)
{
    return Database()->GetSnippets()->Find(name, user);
}

inline TCategory* Cat(const QString& id)
{
    return Database()->GetCategories()->Find(id);
}

// Names of a snippet list, in list order.
inline QStringList Names(const TSnippetList* list)
{
    QStringList result;
    for (const TSnippet* snippet : *list)
        result << snippet->Name();
    return result;
}

using TMainLoader =
    std::function<void(TSnippetList&, TCategoryList&, const IDBDataItemFactoryPtr&)>;

// Main database: categories "main" and "user" (user-defined, as after a real load), plus snippets
// MainA and Shared in "main".
inline void StandardMain(TSnippetList& snippets, TCategoryList& cats,
                         const IDBDataItemFactoryPtr& factory)
{
    TCategoryData data;
    data.Desc = "Main";
    TCategory* main = factory->CreateCategory("main", false, data);
    cats.Add(main);
    data.Desc = "User";
    cats.Add(factory->CreateCategory("user", true, data));
    for (const QString& name : {QStringLiteral("MainA"), QStringLiteral("Shared")}) {
        TSnippetData props;
        props.Cat = "main";
        TSnippet* snippet = factory->CreateSnippet(name, false, props);
        snippets.Add(snippet);
        main->Snippets()->Add(snippet);
    }
}

// Loads the database afresh through a fake main-database loader before each test, and leaves
// it empty after.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadWith(StandardMain); }
    void TearDown() override
    {
        TDatabase::SetIOHooks({});
        Database()->Clear();
    }
    static void LoadWith(const TMainLoader& loader)
    {
        TDatabaseIOHooks hooks;
        hooks.LoadMain = loader;
        // These tests are about the database object, not its files: saves go nowhere.
        hooks.Write = [](const TSnippetList&, const TCategoryList&, const IDBDataProviderPtr&) {};
        TDatabase::SetIOHooks(hooks);
        Database()->Load();
        Query()->Reset();
    }
    static TSnippet* AddUser(const QString& name, const TSnippetEditData& data)
    {
        return Edit()->AddSnippet(name, data);
    }
};

} // namespace dbtest
