#pragma once

// Small test databases, loaded through the database's main-database hook: categories first, then
// the snippets, then their references (which name snippets, so they can only be resolved once
// every snippet is there).

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UQuery.h"
#include "UREMLDataIO.h"

#include <QList>
#include <QString>
#include <vector>

struct TTestCategory
{
    const char* ID;
    const char* Desc;
    bool User;
};

struct TTestSnippet
{
    QString Name;
    bool User;
    TSnippetData Props;
    TSnippetReferences Refs;
};

inline IActiveTextPtr ActiveTextFromREML(const QString& reml)
{
    return TActiveTextFactory::CreateActiveText(reml, std::make_shared<TREMLReader>());
}

// Loads a database that holds just these categories and snippets and starts the query again
// from every snippet.
inline void LoadTestDatabase(const std::vector<TTestCategory>& cats,
                             const QList<TTestSnippet>& snippets)
{
    TDatabaseIOHooks hooks;
    hooks.LoadMain = [cats, snippets](TSnippetList& allSnippets, TCategoryList& allCats,
                                      const IDBDataItemFactoryPtr& factory) {
        for (const TTestCategory& cat : cats) {
            TCategoryData data;
            data.Desc = QString::fromUtf8(cat.Desc);
            allCats.Add(factory->CreateCategory(QString::fromUtf8(cat.ID), cat.User, data));
        }
        for (const TTestSnippet& s : snippets) {
            TSnippet* snippet = factory->CreateSnippet(s.Name, s.User, s.Props);
            allSnippets.Add(snippet);
            allCats.Find(s.Props.Cat)->Snippets()->Add(snippet);
        }
        for (const TTestSnippet& s : snippets)
            static_cast<TSnippetEx*>(allSnippets.Find(s.Name, s.User))
                ->UpdateRefs(s.Refs, allSnippets);
    };
    TDatabase::SetIOHooks(hooks);
    Database()->Load();
    Query()->Reset();
}

// Empties the database, removes the hooks and lets the query forget the old snippets.
inline void ClearTestDatabase()
{
    TDatabase::SetIOHooks({});
    Database()->Clear();
    Query()->Reset();
}

inline TSnippet* Snippet(const QString& name, bool user = false)
{
    return Database()->GetSnippets()->Find(name, user);
}

inline TCategory* Category(const QString& id)
{
    return Database()->GetCategories()->Find(id);
}
