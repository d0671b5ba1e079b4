#pragma once

// Fills the lists of a small test database, for tests that load one through the database's load
// hooks: categories first, then the snippets, then their references (which name snippets, so
// they can only be resolved once every snippet is there).

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UREMLDataIO.h"

#include <QList>
#include <QString>
#include <initializer_list>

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

inline void AddTestDatabase(TSnippetList& allSnippets, TCategoryList& allCats,
                            const IDBDataItemFactoryPtr& factory,
                            std::initializer_list<TTestCategory> cats,
                            const QList<TTestSnippet>& snippets)
{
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
        static_cast<TSnippetEx*>(allSnippets.Find(s.Name, s.User))->UpdateRefs(s.Refs, allSnippets);
}
