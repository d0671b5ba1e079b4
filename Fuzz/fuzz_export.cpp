// Export files: what the importer reads must export again, and that export must import as the
// same snippets and the same contributor.

#include "FuzzDatabase.h"

#include "UCodeImportExport.h"
#include "UReservedCategories.h"

namespace
{
// The snippets read from a file, as the database would hold them, in file order; a name read
// twice keeps its first snippet, as the import manager keeps one.
struct TImported
{
    TSnippetListEx Snippets{true};
    QList<TSnippet*> InOrder;
};

void Store(const TSnippetInfoList& infos, TImported& into)
{
    TDBDataItemFactory factory;
    for (const TSnippetInfo& info : infos) {
        if (into.Snippets.Find(info.Name, true))
            continue;
        TSnippet* s = factory.CreateSnippet(info.Name, true, info.Data.Props);
        into.Snippets.Add(s);
        into.InOrder.append(s);
    }
    for (const TSnippetInfo& info : infos)
        static_cast<TSnippetEx*>(into.Snippets.Find(info.Name, true))
            ->UpdateRefs(info.Data.Refs, into.Snippets);
}

QString Dump(const TUserInfo& user, const TImported& imported)
{
    QString out = user.Details.Name() + QStringLiteral("|") + user.Details.Email() +
                  QStringLiteral("|") + user.Comments + QStringLiteral("\n");
    // In the list's order: the exporter writes the snippets in the order of the list it is given.
    for (const TSnippet* s : imported.Snippets)
        out += fuzz::DumpSnippet(s) + QStringLiteral("\n");
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TUserInfo user;
    TSnippetInfoList infos;
    if (!fuzz::Guard([&] { TCodeImporter::ImportData(user, infos, fuzz::Bytes(data, size)); }))
        return 0;
    TImported first;
    fuzz::Guard([&] { Store(infos, first); });

    TSnippetList list; // the export's order, not owning
    for (TSnippet* s : first.InOrder)
        list.Add(s);
    TEncodedData exported;
    fuzz::Guard([&] {
        try {
            exported = TCodeExporter::ExportSnippets(user, &list);
        } catch (const EPelorin& e) {
            fuzz::Fail("snippets that were imported cannot be exported", e.Message());
        }
    });

    TUserInfo user2;
    TSnippetInfoList infos2;
    try {
        TCodeImporter::ImportData(user2, infos2, exported.Data());
    } catch (const EPelorin& e) {
        fuzz::Fail("an export of imported snippets does not import",
                   e.Message() + QStringLiteral("\n") +
                       fuzz::Escaped(QString::fromUtf8(exported.Data())));
    }
    TImported second;
    fuzz::Guard([&] { Store(infos2, second); });
    const QString before = Dump(user, first);
    const QString after = Dump(user2, second);
    fuzz::Check(before == after, "an export of imported snippets imports as different ones",
                QStringLiteral("before:\n") + fuzz::Escaped(before) + QStringLiteral("\nafter:\n") +
                    fuzz::Escaped(after));
    return 0;
}
