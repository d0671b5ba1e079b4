// The favourites file: the favourites it holds must save as a file that loads as the same
// favourites, with the same times. The database holds the snippets the seeds name.

#include "FuzzCommon.h"

#include "DB.UMain.h"
#include "Favourites.UFavourites.h"
#include "Favourites.UPersist.h"

namespace
{
// Fills the database from memory: the hook builds two categories and four snippets, so no database
// folder is read. It is called once, at start-up, and each input then runs against the same
// snippets.
void LoadDatabase()
{
    TDatabaseIOHooks hooks;
    hooks.LoadMain = [](TSnippetList& snippets, TCategoryList& cats,
                        const IDBDataItemFactoryPtr& factory) {
        TCategoryData cat;
        cat.Desc = QStringLiteral("Main");
        // Both categories must be in the list before the loop below, which uses the result of
        // cats.Find without a null check.
        cats.Add(factory->CreateCategory(QStringLiteral("main"), false, cat));
        cat.Desc = QStringLiteral("User");
        cats.Add(factory->CreateCategory(QStringLiteral("user"), true, cat));
        // ArrayMax is there twice, as a main and as a user snippet, so a favourite that lost its
        // user flag would name another existing snippet.
        for (const auto& [name, user] : {std::pair{"ArrayMax", false}, std::pair{"ArrayMin", false},
                                         std::pair{"ArrayMax", true}, std::pair{"Mine", true}}) {
            TSnippetData props;
            props.Cat = user ? QStringLiteral("user") : QStringLiteral("main");
            TSnippet* s = factory->CreateSnippet(QString::fromUtf8(name), user, props);
            snippets.Add(s);
            cats.Find(props.Cat)->Snippets()->Add(s);
        }
    };
    // The hooks must be set before Load, or it would not fill the lists from here.
    TDatabase::SetIOHooks(hooks);
    Database()->Load();
}

// One line per favourite in list order, so a changed order counts as a difference. Times are cut
// to whole seconds: a user snippet ArrayMax last accessed 60.9 seconds after the epoch gives
// "ArrayMax* 60".
QString Dump(const TFavourites& favourites)
{
    QString out;
    for (const TFavourite& f : favourites)
        out += f.SnippetID.Name() + (f.SnippetID.UserDefined() ? QStringLiteral("*") : QString()) +
               QStringLiteral(" ") + QString::number(f.LastAccessed.toSecsSinceEpoch()) +
               QStringLiteral("\n");
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    LoadDatabase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = TFavouritesPersist::FavouritesFileName();
    QDir().mkpath(QFileInfo(file).path());
    fuzz::WriteFileBytes(file, fuzz::Bytes(data, size));

    TFavourites first;
    if (!fuzz::Guard([&] { TFavouritesPersist::LoadFavourites(first); }))
        return 0;
    // Taken before the save, so that the comparison is with the favourites as they were loaded.
    const QString before = Dump(first);
    fuzz::Guard([&] {
        // The input was accepted, so an EPelorin from here on is a failure to report, not a
        // refusal that ends the run quietly.
        try {
            TFavouritesPersist::SaveFavourites(first);
        } catch (const EPelorin& e) {
            fuzz::Fail("favourites that loaded cannot be saved", e.Message());
        }
    });
    const QByteArray saved = fuzz::ReadFileBytes(file);
    TFavourites second;
    try {
        TFavouritesPersist::LoadFavourites(second);
    } catch (const EPelorin& e) {
        fuzz::Fail("saved favourites do not load",
                   e.Message() + QStringLiteral("\n") + fuzz::Escaped(QString::fromUtf8(saved)));
    }
    fuzz::Check(before == Dump(second), "saved favourites load as other favourites",
                fuzz::Escaped(before) + QStringLiteral("\n") + fuzz::Escaped(Dump(second)) +
                    QStringLiteral("\nfile: ") + fuzz::Escaped(QString::fromUtf8(saved)));
    return 0;
}
