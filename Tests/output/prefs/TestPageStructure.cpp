/*
 * Checks which parts a snippet's information page shows for each snippet kind, and in what order.
 * The first tests cover the catalogue of parts, the default lists and the editing of one page by
 * index. The PageStructurePersist tests then store pages as comma-separated part keys, one
 * settings item per kind, and load them again. Most comparisons go through IdsOf, which reduces a
 * page to its list of part ids.
 */
#include "../../foundation/settings/SettingsTestEnv.h"
#include "UDelphiRTL.h"
#include "UExceptions.h"
#include "USettings.h"
#include "USnippetPageStructure.h"

#include <gtest/gtest.h>

namespace
{
using P = TSnippetPagePartId;
using K = TSnippetKind;

// Order and repeats are kept, so comparing two results checks the sequence of parts and not just
// which ones are present.
QList<P> IdsOf(const TSnippetPageStructure& page)
{
    QList<P> ids;
    for (const TSnippetPagePart& part : page.Parts())
        ids.append(part.Id());
    return ids;
}

// The order matters twice: it is the default page order, and the key and name lists in the next
// test are matched to it by index.
const QList<P> kAllParts = {P::sppDescription, P::sppSourceCode,     P::sppKind,
                            P::sppCategory,    P::sppUnits,          P::sppDepends,
                            P::sppXRefs,       P::sppCompileResults, P::sppExtra};

TEST(PageParts, CatalogueKeysAndNamesAndExactKeyLookup)
{
    // Keys are what settings store, names are what is displayed, and they may differ: sppKind has
    // the key Kind but the name Type.
    const QStringList keys = {"Description", "SourceCode", "Kind",           "Category", "Units",
                              "Depends",     "XRefs",      "CompileResults", "ExtraInfo"};
    const QStringList names = {"Description",
                               "Source Code",
                               "Type",
                               "Category",
                               "Required Units List",
                               "Required Snippets List",
                               "Cross Reference List",
                               "Compile Results Table",
                               "Extra Information"};
    for (int i = 0; i < kAllParts.size(); ++i) {
        const TSnippetPagePart& part = TAllSnippetPageParts::Part(kAllParts[i]);
        EXPECT_EQ(part.Key(), keys[i]);
        EXPECT_EQ(part.DisplayName(), names[i]);
        P id = P::sppExtra;
        EXPECT_TRUE(TAllSnippetPageParts::GetPartId(keys[i], id));
        EXPECT_EQ(id, kAllParts[i]);
    }
    // Lookup must be exact. A key in the wrong case fails, and so does Extra, because the key of
    // sppExtra is ExtraInfo.
    P id;
    EXPECT_FALSE(TAllSnippetPageParts::GetPartId(QStringLiteral("sourcecode"), id));
    EXPECT_FALSE(TAllSnippetPageParts::GetPartId(QStringLiteral("Extra"), id));
}

TEST(PageParts, DefaultsForEachKind)
{
    // Freeform snippets lack compile results, which leaves 8 of the 9 parts; units lack the unit
    // and snippet requirement lists, which leaves 7. The other kinds have all of them.
    QList<P> noCompile = kAllParts;
    noCompile.removeAll(P::sppCompileResults);
    QList<P> unit = kAllParts;
    unit.removeAll(P::sppUnits);
    unit.removeAll(P::sppDepends);
    const std::pair<K, QList<P>> cases[] = {{K::skFreeform, noCompile}, {K::skRoutine, kAllParts},
                                            {K::skConstant, kAllParts}, {K::skTypeDef, kAllParts},
                                            {K::skUnit, unit},          {K::skClass, kAllParts}};
    TSnippetPageStructures ps;
    // New pages hold nothing until SetDefaults runs, so the lists checked afterwards must come
    // from that call.
    for (TSnippetPageStructure& page : ps)
        EXPECT_TRUE(page.IsEmpty()) << "made empty";
    TDefaultPageStructures::SetDefaults(ps);
    for (const auto& [kind, parts] : cases) {
        EXPECT_EQ(TDefaultPageStructures::GetParts(kind), parts) << int(kind);
        EXPECT_EQ(IdsOf(ps.Pages(kind)), parts) << int(kind);
        EXPECT_EQ(ps.Pages(kind).Kind(), kind);
    }
}

TEST(PageParts, EditingAStructure)
{
    TSnippetPageStructure page(K::skRoutine);
    // AppendPart returns the index of the new entry, hence 0 and then 1.
    EXPECT_EQ(page.AppendPart(P::sppKind), 0);
    EXPECT_EQ(page.AppendPart(P::sppKind), 1) << "a part may appear twice";
    page.AppendParts({P::sppUnits, P::sppExtra});
    page.InsertPart(0, P::sppDescription);
    page.InsertPart(5, P::sppXRefs); // at the end
    EXPECT_EQ(IdsOf(page), (QList<P>{P::sppDescription, P::sppKind, P::sppKind, P::sppUnits,
                                     P::sppExtra, P::sppXRefs}));
    // Moving index 5 to 1 gives Description, XRefs, Kind, Kind, Units, Extra; deleting index 2
    // then removes the first Kind and leaves five parts.
    page.MovePart(5, 1);
    page.DeletePart(2);
    EXPECT_EQ(IdsOf(page),
              (QList<P>{P::sppDescription, P::sppXRefs, P::sppKind, P::sppUnits, P::sppExtra}));
    EXPECT_TRUE(page.HasPart(P::sppUnits));
    EXPECT_FALSE(page.HasPart(P::sppSourceCode));
    // With five parts, 0 to 4 can be deleted, while an insertion may also use 5, the end. So 5
    // fails for the one and 6 for the other.
    EXPECT_THROW(page.DeletePart(5), EListError);
    EXPECT_THROW(page.InsertPart(6, P::sppKind), EListError);
    EXPECT_THROW(page.MovePart(0, -1), EListError);

    TSnippetPageStructure copy(K::skUnit);
    // The copy starts as a unit page and must take over the kind along with the parts.
    copy.Assign(&page);
    EXPECT_EQ(copy.Kind(), K::skRoutine);
    EXPECT_EQ(copy.Parts(), page.Parts());
    EXPECT_THROW(copy.Assign(nullptr), EAssertionFailed);
    page.Clear();
    EXPECT_TRUE(page.IsEmpty());
    EXPECT_FALSE(copy.IsEmpty()) << "the copy is independent";
}

using PageStructurePersist = SettingsTest;

TEST_F(PageStructurePersist, LoadFallsBackPerKindAndSkipsUnknownKeys)
{
    {
        auto s = Settings()->EmptySection(TSettingsSectionId::ssPreferences,
                                          QStringLiteral("SnippetPageStructure"));
        // Spaces around a key are trimmed, blank items and the unknown key Bogus are skipped, and
        // the two usable keys keep their order.
        s->SetString(QStringLiteral("PageKind0"),
                     QStringLiteral(" SourceCode , ,Description,Bogus"));
        // Neither key matches in this case, so nothing usable remains and the kind gets its
        // default page, just as for the empty value below.
        s->SetString(QStringLiteral("PageKind1"), QStringLiteral("sourcecode,DESCRIPTION"));
        s->SetString(QStringLiteral("PageKind2"), QString());
        // Repeats are legal in storage too and must not be merged.
        s->SetString(QStringLiteral("PageKind4"), QStringLiteral("Kind,Kind"));
        s->Save();
    }
    TSnippetPageStructures ps;
    ps.Pages(K::skClass).AppendPart(P::sppExtra); // replaced, not added to
    TSnippetPageStructuresPersist::Load(
        *Settings()->ReadSection(TSettingsSectionId::ssPreferences,
                                 QStringLiteral("SnippetPageStructure")),
        ps);
    EXPECT_EQ(IdsOf(ps.Pages(K::skFreeform)), (QList<P>{P::sppSourceCode, P::sppDescription}));
    EXPECT_EQ(IdsOf(ps.Pages(K::skUnit)), (QList<P>{P::sppKind, P::sppKind}));
    for (const K kind : {K::skRoutine, K::skConstant, K::skTypeDef, K::skClass})
        EXPECT_EQ(IdsOf(ps.Pages(kind)), TDefaultPageStructures::GetParts(kind))
            << "only unknown, empty or missing: " << int(kind);
}

TEST_F(PageStructurePersist, SaveThenLoadKeepsTheUsersOrder)
{
    TSnippetPageStructures saved;
    TDefaultPageStructures::SetDefaults(saved);
    // Moving index 8 to the front puts Extra first and shifts the rest by one, so index 3 is then
    // Kind, and that is the part deleted.
    saved.Pages(K::skConstant).MovePart(8, 0);
    saved.Pages(K::skConstant).DeletePart(3);
    saved.Pages(K::skUnit).Clear();
    saved.Pages(K::skUnit).AppendParts({P::sppSourceCode, P::sppDescription, P::sppKind});
    auto out = Settings()->EmptySection(TSettingsSectionId::ssPreferences,
                                        QStringLiteral("SnippetPageStructure"));
    // The section is not saved separately here, yet the ReadSection that follows must already see
    // the values.
    TSnippetPageStructuresPersist::Save(*out, saved);

    const auto in = Settings()->ReadSection(TSettingsSectionId::ssPreferences,
                                            QStringLiteral("SnippetPageStructure"));
    // One item for each of the six kinds, including those left at their defaults.
    EXPECT_EQ(in->GetItemCount(), 6);
    EXPECT_EQ(in->GetString(QStringLiteral("PageKind4")),
              QStringLiteral("SourceCode,Description,Kind"));
    TSnippetPageStructures loaded;
    TSnippetPageStructuresPersist::Load(*in, loaded);
    for (const TSnippetPageStructure& page : saved)
        EXPECT_EQ(loaded.Pages(page.Kind()).Parts(), page.Parts()) << int(page.Kind());

    TSnippetPageStructures assigned;
    assigned.Assign(&loaded);
    EXPECT_EQ(assigned.Pages(K::skConstant).Parts(), saved.Pages(K::skConstant).Parts());
    EXPECT_THROW(assigned.Assign(nullptr), EAssertionFailed);
}
} // namespace
