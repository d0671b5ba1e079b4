#pragma once
// The database's two master lists as the database object holds them, and a readable picture of
// them for comparing a database before and after a save.

#include "FuzzCommon.h"

#include "DB.UDatabaseIO.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "USnippetExtraHelper.h"

namespace fuzz
{
struct TLists
{
    TSnippetListEx Snippets{true};
    TCategoryListEx Categories{true};
    IDBDataItemFactoryPtr Factory = std::make_shared<TDBDataItemFactory>();

    void LoadMain(const QString& dir)
    {
        TDatabaseIOFactory::CreateMainDBLoader(dir)->Load(Snippets, Categories, Factory);
    }
    void LoadUser(const QString& dir)
    {
        TDatabaseIOFactory::CreateUserDBLoader(dir)->Load(Snippets, Categories, Factory);
    }
    void SaveUser(const QString& dir)
    {
        TDatabaseIOFactory::CreateWriter(dir)->Write(
            Snippets, Categories, std::make_shared<TUserDataProvider>(&Snippets, &Categories));
    }
};

// The text as stored: written and read again, so that white space the mark-up folds anyway
// (a legacy plain-text description keeps its runs of blanks until it is first saved as REML)
// does not count as a change. That REML itself reads back as written is fuzz_reml's part.
inline QString ActiveTextREML(const IActiveTextPtr& text)
{
    if (!text)
        return QStringLiteral("(none)");
    return TSnippetExtraHelper::BuildREMLMarkup(
        TSnippetExtraHelper::BuildActiveText(TSnippetExtraHelper::BuildREMLMarkup(text)));
}

inline QString SnippetNames(const TSnippetList* list)
{
    QStringList names;
    for (const TSnippet* s : *list)
        names << s->Name() + (s->UserDefined() ? QStringLiteral("*") : QString());
    return names.join(QLatin1Char(','));
}

inline QString DumpSnippet(const TSnippet* s)
{
    QString results;
    for (TCompilerID id : AllCompilerIDs)
        results += QString::number(int(s->Compatibility()[id]));
    return s->Name() + QStringLiteral("|") + s->Category() + QStringLiteral("|") +
           ActiveTextREML(s->Description()) + QStringLiteral("|") + ActiveTextREML(s->Extra()) +
           QStringLiteral("|") + s->SourceCode() + QStringLiteral("|") + s->DisplayName() +
           QStringLiteral("|") + QString::number(int(s->Kind())) + QStringLiteral("|") +
           QString::number(int(s->HiliteSource())) + QString::number(int(s->TestInfo())) +
           QStringLiteral("|") + results + QStringLiteral("|") + SnippetNames(s->Depends()) +
           QStringLiteral("|") + SnippetNames(s->XRef()) + QStringLiteral("|") +
           s->Units().join(QLatin1Char(','));
}

inline QString Dump(const TLists& l)
{
    QString out;
    for (const TCategory* c : l.Categories)
        out += c->ID() + QStringLiteral("|") + c->Description() + QStringLiteral("|") +
               SnippetNames(c->Snippets()) + QStringLiteral("\n");
    for (const TSnippet* s : l.Snippets)
        out += DumpSnippet(s) + QStringLiteral("\n");
    return out;
}
} // namespace fuzz
