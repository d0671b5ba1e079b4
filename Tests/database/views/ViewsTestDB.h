#pragma once

// A small database for the view and grouping tests, loaded through fake loader hooks.
//
// Categories, in the order loaded:   ID       description  user
//                                    strings  "Strings"    no
//                                    arrays   "Arrays"     no
//                                    zzz      "Arrays"     yes  (same description: sorts by ID)
//                                    empty    "Empty"      no   (holds nothing)
// Snippets:  name     user  kind        category  display name
//            bravo    no    Routine     strings
//            Alpha    no    Constant    strings
//            Zed      no    Routine     strings   "apex"
//            charlie  no    TypeDef     arrays
//            Delta    no    Class       arrays
//            alpha    yes   Routine     zzz

#include "DB.UMain.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace viewtest
{

struct SnippetDef
{
    const char* name;
    bool user;
    TSnippetKind kind;
    const char* cat;
    const char* displayName;
};

struct CategoryDef
{
    const char* id;
    const char* desc;
    bool user;
};

using K = TSnippetKind;

inline const QList<CategoryDef>& StandardCategories()
{
    static const QList<CategoryDef> cats = {{"strings", "Strings", false},
                                            {"arrays", "Arrays", false},
                                            {"zzz", "Arrays", true},
                                            {"empty", "Empty", false}};
    return cats;
}

inline const QList<SnippetDef>& StandardSnippets()
{
    static const QList<SnippetDef> snippets = {{"bravo", false, K::skRoutine, "strings", ""},
                                               {"Alpha", false, K::skConstant, "strings", ""},
                                               {"Zed", false, K::skRoutine, "strings", "apex"},
                                               {"charlie", false, K::skTypeDef, "arrays", ""},
                                               {"Delta", false, K::skClass, "arrays", ""},
                                               {"alpha", true, K::skRoutine, "zzz", ""}};
    return snippets;
}

// Loads exactly the given categories and snippets.
inline void LoadDatabase(const QList<CategoryDef>& cats, const QList<SnippetDef>& snippets)
{
    TDatabaseIOHooks hooks;
    hooks.LoadMain = [cats, snippets](TSnippetList& allSnippets, TCategoryList& allCats,
                                      const IDBDataItemFactoryPtr& factory) {
        for (const CategoryDef& def : cats) {
            TCategoryData data;
            data.Desc = def.desc;
            allCats.Add(factory->CreateCategory(def.id, def.user, data));
        }
        for (const SnippetDef& def : snippets) {
            TSnippetData props;
            props.Kind = def.kind;
            props.Cat = def.cat;
            props.DisplayName = def.displayName;
            TSnippet* snippet = factory->CreateSnippet(def.name, def.user, props);
            allSnippets.Add(snippet);
            allCats.Find(def.cat)->Snippets()->Add(snippet);
        }
    };
    TDatabase::SetIOHooks(hooks);
    Database()->Load();
}

class ViewsDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadDatabase(StandardCategories(), StandardSnippets()); }
    void TearDown() override
    {
        TDatabase::SetIOHooks({});
        Database()->Clear();
    }
    static TSnippet* Snippet(const QString& name, bool user = false)
    {
        return Database()->GetSnippets()->Find(name, user);
    }
    static TCategory* Category(const QString& id) { return Database()->GetCategories()->Find(id); }
};

// Display names of a sorted snippet list, in list order, with "(u)" after user snippets.
template <class TList> QStringList Shown(const TList& list)
{
    QStringList result;
    for (const TSnippet* snippet : list)
        result << snippet->DisplayName() + (snippet->UserDefined() ? "(u)" : "");
    return result;
}

} // namespace viewtest
