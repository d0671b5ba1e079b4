/*
 * Checks the preferences object, from its starting values to what ends up in the settings.
 * TPreferences is the plain value holder; TPreferencesPersist loads when it is created and saves
 * when it is destroyed, so tests use inner blocks or dropped references to decide when a save
 * happens. SetEverything and ExpectEverything form a pair for the round trip. Later tests cover
 * which parts are copied or shared, reads from other threads during an assignment, and the
 * lifetime of the process-wide object.
 */
#include "../../foundation/settings/SettingsTestEnv.h"
#include "Hiliter.UAttrs.h"
#include "UExceptions.h"
#include "UIStringList.h"
#include "UPreferences.h"
#include "USettings.h"
#include "USnippetPageStructure.h"
#include "UWarnings.h"

#include <QLocale>
#include <QSet>
#include <atomic>
#include <thread>

namespace
{
using E = THiliteElement;
using K = TSnippetKind;
using P = TSnippetPagePartId;

// Sets the program's locale for one test and puts the old one back.
class TLocaleScope
{
public:
    // The old locale is already held when this body runs, because members are initialised first.
    explicit TLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TLocaleScope() { QLocale::setDefault(fOld); }

private:
    // A default-constructed QLocale takes the default locale in force at that moment. Setting it
    // again on destruction also works when a failed ASSERT leaves the test early.
    QLocale fOld;
};

// Opens the section anew on each call, so a check sees what is stored now and not what an earlier
// section object held.
std::shared_ptr<ISettingsSection> Prefs(const QString& sub)
{
    return Settings()->ReadSection(TSettingsSectionId::ssPreferences, sub);
}

QList<P> IdsOf(const TSnippetPageStructure& page)
{
    QList<P> ids;
    for (const TSnippetPagePart& part : page.Parts())
        ids.append(part.Id());
    return ids;
}

// Compares font, colours and font styles by value, so it can be used on two separate objects, such
// as a preference and a newly made default style.
void ExpectSameStyle(const IHiliteAttrs& a, const IHiliteAttrs& b)
{
    EXPECT_EQ(a.GetFontName(), b.GetFontName());
    EXPECT_EQ(a.GetFontSize(), b.GetFontSize());
    for (const E e : AllHiliteElements) {
        EXPECT_EQ(a.GetElement(e)->GetForeColor(), b.GetElement(e)->GetForeColor()) << int(e);
        EXPECT_EQ(a.GetElement(e)->GetFontStyle(), b.GetElement(e)->GetFontStyle()) << int(e);
    }
}

TEST(PreferencesObject, ANewObjectHoldsTheStartingValues)
{
    // These are the values before any settings are read, and several differ from the defaults for
    // empty settings: the file type is sfText here but sfPascal there, and margins are 0 here but
    // 25 there.
    const TPreferences p;
    ExpectSameStyle(*p.GetHiliteAttrs(), *THiliteAttrsFactory::CreateDefaultAttrs());
    EXPECT_TRUE(p.GetNamedHiliteAttrs()->IsEmpty());
    EXPECT_TRUE(p.GetWarnings()->IsEmpty());
    EXPECT_FALSE(p.GetWarnings()->GetEnabled());
    for (const TSnippetPageStructure& page : *p.GetPageStructures())
        EXPECT_EQ(IdsOf(page), TDefaultPageStructures::GetParts(page.Kind()));
    // The lists must exist even when empty, because callers use them without a null check. ASSERT
    // stops the test before a null list would be dereferenced.
    for (const auto& list : {p.GetDBHeadingCustomColours(false), p.GetDBHeadingCustomColours(true),
                             p.GetSourceCodeBGCustomColours(), p.GetCustomHiliteColours()}) {
        ASSERT_TRUE(list);
        EXPECT_EQ(list->Count(), 0);
    }
    // Pointers are compared here: the two kinds of heading need separate list objects, or adding a
    // colour for one would add it for the other.
    EXPECT_NE(p.GetDBHeadingCustomColours(false), p.GetDBHeadingCustomColours(true));
    EXPECT_EQ(p.GetSourceDefaultFileType(), TSourceFileType::sfText);
    EXPECT_EQ(p.GetSourceCommentStyle(), TCommentStyle::csNone);
    EXPECT_EQ(p.GetMeasurementUnits(), TMeasurementUnits::muInches);
    EXPECT_EQ(p.GetPrinterOptions(), TPrintOptions());
    EXPECT_EQ(p.GetPrinterPageMargins(), TPageMargins(0, 0, 0, 0));
    EXPECT_EQ(p.GetNewsAge(), 0);
    EXPECT_EQ(p.GetAutoCheckProgramFrequency(), 0);
    EXPECT_EQ(p.GetDBHeadingColour(true), 0);
}

using PreferencesStore = SettingsTest;

TEST_F(PreferencesStore, EmptySettingsGiveEveryDefaultAndEveryLocaleGivesAUnit)
{
    // Only the United States gives inches. Britain has a measurement system of its own in Qt,
    // neither metric nor the American one, so it gets its own row to prove that it gives
    // millimetres.
    const std::pair<QLocale, TMeasurementUnits> locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), TMeasurementUnits::muInches},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), TMeasurementUnits::muMillimeters},
        {QLocale(QLocale::German, QLocale::Germany), TMeasurementUnits::muMillimeters},
        {QLocale::c(), TMeasurementUnits::muMillimeters},
    };
    // If this locale stopped reporting ImperialUKSystem, the British row would still pass without
    // testing anything special, so the test stops here.
    ASSERT_EQ(locales[1].first.measurementSystem(), QLocale::ImperialUKSystem)
        << "the British case must reach the British measurement system";
    for (const auto& [locale, units] : locales) {
        // The locale must be set before the object is created, since the default units are picked
        // while it loads.
        const TLocaleScope scope(locale);
        {
            TPreferencesPersist p;
            EXPECT_EQ(p.GetMeasurementUnits(), units) << locale.name().toStdString();
        }
        // The save on release stored the units: start the next locale from empty settings.
        QFile::remove(UserFile());
        // Both files go, so that no stored unit from the last round can take precedence over the
        // next locale.
        QFile::remove(CommonFile());
    }

    // Fixes the locale for the remaining checks, so that the result does not depend on the machine
    // running them.
    const TLocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    TPreferencesPersist p;
    EXPECT_EQ(p.GetOverviewStartState(), TOverviewStartState::ossExpanded);
    EXPECT_FALSE(p.GetShowEmptySections());
    EXPECT_FALSE(p.GetShowNewSnippetsInNewTabs());
    EXPECT_EQ(p.GetDBHeadingColour(false), clWindowText);
    EXPECT_EQ(p.GetDBHeadingColour(true), clBlue);
    // Colours are 0x00BBGGRR, so this is red FF, green FF and blue CC, a pale yellow.
    EXPECT_EQ(p.GetSourceCodeBGColour(), TColor(0xCCFFFF));
    for (const auto& list : {p.GetDBHeadingCustomColours(false), p.GetDBHeadingCustomColours(true),
                             p.GetSourceCodeBGCustomColours(), p.GetCustomHiliteColours()})
        EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(p.GetSourceDefaultFileType(), TSourceFileType::sfPascal);
    EXPECT_EQ(p.GetSourceCommentStyle(), TCommentStyle::csAfter);
    EXPECT_FALSE(p.GetTruncateSourceComments());
    EXPECT_FALSE(p.GetSourceSyntaxHilited());
    EXPECT_EQ(p.GetPrinterOptions(), TPrintOption::poUseColor | TPrintOption::poSyntaxPrint);
    EXPECT_EQ(p.GetPrinterPageMargins(), TPageMargins(25.0, 25.0, 25.0, 25.0));
    ExpectSameStyle(*p.GetHiliteAttrs(), *THiliteAttrsFactory::CreateDefaultAttrs());
    EXPECT_TRUE(p.GetNamedHiliteAttrs()->IsEmpty());
    EXPECT_TRUE(p.GetWarnings()->IsEmpty());
    EXPECT_FALSE(p.GetWarnings()->GetEnabled());
    EXPECT_EQ(p.GetNewsAge(), 92);
    for (const TSnippetPageStructure& page : *p.GetPageStructures())
        EXPECT_EQ(IdsOf(page), TDefaultPageStructures::GetParts(page.Kind()));
    EXPECT_EQ(p.GetAutoCheckProgramFrequency(), 7);
    EXPECT_EQ(p.GetAutoCheckDatabaseFrequency(), 7);
}

TEST_F(PreferencesStore, UnusableStoredValuesGiveTheDefaults)
{
    // Each row holds a subsection, a key and a value that can't be used: enum numbers past the
    // last or below the first value, a margin that is not a number, and a frequency one above the
    // 16-bit limit. 65536 cut to 16 bits would be 0, which is itself a legal setting.
    const std::pair<QString, QStringList> bad[] = {
        {QStringLiteral("General"), {QStringLiteral("Units"), QStringLiteral("2")}},
        {QStringLiteral("Display"), {QStringLiteral("OverviewStartState"), QStringLiteral("-1")}},
        {QStringLiteral("SourceCode"), {QStringLiteral("FileType"), QStringLiteral("4")}},
        {QStringLiteral("Printing"), {QStringLiteral("TopMargin"), QStringLiteral("NAN")}},
        {QStringLiteral("Updating"),
         {QStringLiteral("AutoCheckProgramFrequency"), QStringLiteral("65536")}},
    };
    for (const auto& [sub, item] : bad) {
        const auto s = Settings()->EmptySection(TSettingsSectionId::ssPreferences, sub);
        s->SetString(item[0], item[1]);
        s->Save();
    }
    // The default for units depends on the locale, so inches can only be expected once the locale
    // is fixed.
    const TLocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    const TPreferencesPersist p;
    EXPECT_EQ(p.GetMeasurementUnits(), TMeasurementUnits::muInches);
    EXPECT_EQ(p.GetOverviewStartState(), TOverviewStartState::ossExpanded);
    EXPECT_EQ(p.GetSourceDefaultFileType(), TSourceFileType::sfPascal);
    EXPECT_EQ(p.GetPrinterPageMargins().Top, 25.0);
    EXPECT_EQ(p.GetAutoCheckProgramFrequency(), 7) << "not wrapped round to 0, never";
}

// Sets every preference away from its default.
void SetEverything(IPreferences& p)
{
    // Each value here differs from the one a load from empty settings gives under a United States
    // locale, so a preference that is not saved or not loaded shows up in ExpectEverything. A new
    // preference needs a line in both functions.
    p.SetSourceCommentStyle(TCommentStyle::csBefore);
    p.SetTruncateSourceComments(true);
    p.SetSourceDefaultFileType(TSourceFileType::sfRTF);
    p.SetSourceSyntaxHilited(true);
    p.SetMeasurementUnits(TMeasurementUnits::muMillimeters);
    p.SetOverviewStartState(TOverviewStartState::ossCollapsed);
    p.SetShowEmptySections(true);
    p.SetShowNewSnippetsInNewTabs(true);
    p.SetDBHeadingColour(false, clMaroon);
    p.SetDBHeadingColour(true, clWindow);
    // The four colour lists have different contents, and three have different lengths from their
    // neighbours, so lists stored under each other's keys would be noticed.
    p.SetDBHeadingCustomColours(false, std::make_shared<TIStringList>(QStringList{"1", "2"}));
    p.SetDBHeadingCustomColours(true, std::make_shared<TIStringList>(QStringList{"3"}));
    p.SetSourceCodeBGColour(clCream);
    p.SetSourceCodeBGCustomColours(std::make_shared<TIStringList>(QStringList{"4", "5", "6"}));
    p.SetPrinterOptions(TPrintOption::poSyntaxPrint);
    // Four different margins reveal swapped sides. All of them are exact in binary, so they can be
    // compared with == after the trip through the settings.
    p.SetPrinterPageMargins(TPageMargins(10.5, 20.25, 30, 0.125));
    auto style = THiliteAttrsFactory::CreatePredefinedAttrs(TPredefinedHiliteStyle::hsDelphi7);
    style->SetFontName(QStringLiteral("Mono"));
    style->SetFontSize(11);
    p.SetHiliteAttrs(style);
    auto named = THiliteAttrsFactory::CreateNamedAttrs();
    named->SetHiliter(QStringLiteral("Plain"), THiliteAttrsFactory::CreateNulAttrs());
    named->SetHiliter(QStringLiteral("Studio"), THiliteAttrsFactory::CreatePredefinedAttrs(
                                                    TPredefinedHiliteStyle::hsVisualStudio));
    p.SetNamedHiliteAttrs(named);
    p.SetCustomHiliteColours(std::make_shared<TIStringList>(QStringList{"7"}));
    auto warnings = TWarnings::Defaults();
    warnings->SetEnabled(true);
    p.SetWarnings(warnings);
    p.SetNewsAge(30);
    TSnippetPageStructures ps;
    TDefaultPageStructures::SetDefaults(ps);
    // Description moves from first to last on class pages, and freeform pages lose it, which
    // leaves SourceCode first. ExpectEverything looks at just those two ends.
    ps.Pages(K::skClass).MovePart(0, 8);
    ps.Pages(K::skFreeform).DeletePart(0);
    p.SetPageStructures(ps);
    // 0 and 65535 are the ends of the 16-bit range, and both must survive storage.
    p.SetAutoCheckProgramFrequency(0);
    p.SetAutoCheckDatabaseFrequency(65535);
}

// The counterpart of SetEverything. Styles and warnings are built again from the same steps
// instead of being passed in, so the two functions must be changed together.
void ExpectEverything(const IPreferences& p)
{
    EXPECT_EQ(p.GetSourceCommentStyle(), TCommentStyle::csBefore);
    EXPECT_TRUE(p.GetTruncateSourceComments());
    EXPECT_EQ(p.GetSourceDefaultFileType(), TSourceFileType::sfRTF);
    EXPECT_TRUE(p.GetSourceSyntaxHilited());
    EXPECT_EQ(p.GetMeasurementUnits(), TMeasurementUnits::muMillimeters);
    EXPECT_EQ(p.GetOverviewStartState(), TOverviewStartState::ossCollapsed);
    EXPECT_TRUE(p.GetShowEmptySections());
    EXPECT_TRUE(p.GetShowNewSnippetsInNewTabs());
    EXPECT_EQ(p.GetDBHeadingColour(false), clMaroon);
    EXPECT_EQ(p.GetDBHeadingColour(true), clWindow);
    EXPECT_EQ(p.GetDBHeadingCustomColours(false)->ToArray(), (QStringList{"1", "2"}));
    EXPECT_EQ(p.GetDBHeadingCustomColours(true)->ToArray(), QStringList{"3"});
    EXPECT_EQ(p.GetSourceCodeBGColour(), clCream);
    EXPECT_EQ(p.GetSourceCodeBGCustomColours()->ToArray(), (QStringList{"4", "5", "6"}));
    EXPECT_EQ(p.GetPrinterOptions(), TPrintOptions(TPrintOption::poSyntaxPrint));
    EXPECT_EQ(p.GetPrinterPageMargins(), TPageMargins(10.5, 20.25, 30, 0.125));
    auto style = THiliteAttrsFactory::CreatePredefinedAttrs(TPredefinedHiliteStyle::hsDelphi7);
    style->SetFontName(QStringLiteral("Mono"));
    style->SetFontSize(11);
    ExpectSameStyle(*p.GetHiliteAttrs(), *style);
    EXPECT_EQ(p.GetNamedHiliteAttrs()->GetNames(), (QStringList{"Plain", "Studio"}));
    ExpectSameStyle(
        *p.GetNamedHiliteAttrs()->GetHiliter(QStringLiteral("Studio")),
        *THiliteAttrsFactory::CreatePredefinedAttrs(TPredefinedHiliteStyle::hsVisualStudio));
    EXPECT_EQ(p.GetCustomHiliteColours()->ToArray(), QStringList{"7"});
    auto warnings = TWarnings::Defaults();
    warnings->SetEnabled(true);
    // The rendered text stands for the whole list, so the warnings need not be compared one at a
    // time.
    EXPECT_EQ(p.GetWarnings()->Render(), warnings->Render());
    EXPECT_EQ(p.GetNewsAge(), 30);
    const TSnippetPageStructures& ps = *p.GetPageStructures();
    EXPECT_EQ(IdsOf(ps.Pages(K::skClass)).last(), P::sppDescription);
    EXPECT_EQ(IdsOf(ps.Pages(K::skFreeform)).first(), P::sppSourceCode);
    EXPECT_EQ(p.GetAutoCheckProgramFrequency(), 0);
    EXPECT_EQ(p.GetAutoCheckDatabaseFrequency(), 65535);
}

TEST_F(PreferencesStore, SaveThenLoadRoundTripsAndDropsUnusedKeys)
{
    // Puts a key that no preference uses into four sections. It must be gone after the save, which
    // shows that saving rewrites a section instead of adding to it.
    for (const QString sub : {"Display", "Hiliter", "CodeGen", "Updating"}) {
        const auto s = Settings()->EmptySection(TSettingsSectionId::ssPreferences, sub);
        s->SetString(QStringLiteral("RemovedFeature"), QStringLiteral("1"));
        s->Save();
    }
    {
        // The block ends before the settings are read: destroying the object is what writes them.
        TPreferencesPersist p;
        SetEverything(p);
    }
    // The sums follow the values set above. In Display, 2, 1 and 3 are the lengths of the heading
    // and background colour lists. In Hiliter, 26 is one full style, followed by the count of
    // named styles, their 2 names, 2 more styles of 26 and the custom colours, 83 in all. CodeGen
    // has 8 default warnings with 3 keys each. Adding a stored key or changing SetEverything
    // changes these numbers.
    const std::pair<QString, int> keyCounts[] = {
        {QStringLiteral("General"), 1},
        {QStringLiteral("Display"), 6 + 3 + 2 + 1 + 3},
        {QStringLiteral("SourceCode"), 4},
        {QStringLiteral("Printing"), 6},
        {QStringLiteral("Hiliter"), 26 + 1 + 2 + 2 * 26 + 1 + 1},
        {QStringLiteral("CodeGen"), 2 + 8 * 3},
        {QStringLiteral("News"), 1},
        {QStringLiteral("SnippetPageStructure"), 6},
        {QStringLiteral("Updating"), 2},
    };
    for (const auto& [sub, count] : keyCounts) {
        const auto s = Prefs(sub);
        EXPECT_EQ(s->GetItemCount(), count) << sub.toStdString();
        EXPECT_FALSE(s->ItemExists(QStringLiteral("RemovedFeature"))) << sub.toStdString();
    }
    // Reads a few raw items to pin the stored form as well: the left margin is the first argument
    // of TPageMargins, and sfRTF is stored as 3.
    EXPECT_EQ(Prefs(QStringLiteral("Printing"))->GetFloat(QStringLiteral("LeftMargin")), 10.5);
    EXPECT_EQ(Prefs(QStringLiteral("SourceCode"))->GetString(QStringLiteral("FileType")),
              QStringLiteral("3"));
    EXPECT_EQ(
        Prefs(QStringLiteral("Display"))->GetString(QStringLiteral("UserDBHeadingCustomColour0")),
        QStringLiteral("3"));

    // The locale no longer decides once units are stored.
    const TLocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    // Loads in a new object, so the values can only come from the settings. Millimetres are
    // expected although this locale alone would give inches.
    TPreferencesPersist loaded;
    ExpectEverything(loaded);
}

TEST_F(PreferencesStore, CloneAndAssignCopyStylesAndShareColourLists)
{
    TPreferencesPersist shared;
    // Works like an edit that can be cancelled: the clone is changed freely and reaches the
    // original only through the Assign further down.
    const auto clone = CloneAs<IPreferences>(shared);
    ASSERT_TRUE(clone);
    EXPECT_EQ(std::dynamic_pointer_cast<TPreferencesPersist>(clone), nullptr)
        << "a clone is plain and never saved by itself";

    // Deep copies: changing the clone leaves the shared object alone until assigned back.
    clone->GetHiliteAttrs()->GetElement(E::heComment)->SetForeColor(clFuchsia);
    // The style added here already has the fuchsia comment colour, but under a name known to the
    // clone alone.
    clone->GetNamedHiliteAttrs()->SetHiliter(QStringLiteral("New"), clone->GetHiliteAttrs());
    clone->GetWarnings()->Add(TWarning(QStringLiteral("UNSAFE_CODE"), 15, true));
    clone->GetPageStructures()->Pages(K::skUnit).Clear();
    clone->SetNewsAge(5);
    // clGreen is the comment colour of the default style, so the original still has its own
    // element.
    EXPECT_EQ(shared.GetHiliteAttrs()->GetElement(E::heComment)->GetForeColor(), clGreen);
    EXPECT_TRUE(shared.GetNamedHiliteAttrs()->IsEmpty());
    EXPECT_TRUE(shared.GetWarnings()->IsEmpty());
    EXPECT_FALSE(shared.GetPageStructures()->Pages(K::skUnit).IsEmpty());
    // Shared: the colour lists are one object.
    clone->GetCustomHiliteColours()->Add(QStringLiteral("FF00FF"));
    EXPECT_EQ(shared.GetCustomHiliteColours()->ToArray(), QStringList{"FF00FF"});
    EXPECT_EQ(clone->GetDBHeadingCustomColours(true), shared.GetDBHeadingCustomColours(true));

    // Holds the inner objects across the assignment. Assign must fill these same objects and not
    // swap in new ones, so that code which fetched them earlier sees the new values.
    const auto heldStyle = shared.GetHiliteAttrs();
    const auto heldStructures = shared.GetPageStructures();
    shared.Assign(*clone);
    EXPECT_EQ(shared.GetHiliteAttrs(), heldStyle) << "assigned into the object held";
    EXPECT_EQ(heldStyle->GetElement(E::heComment)->GetForeColor(), clFuchsia);
    EXPECT_EQ(shared.GetPageStructures(), heldStructures);
    EXPECT_TRUE(heldStructures->Pages(K::skUnit).IsEmpty());
    // The style was added as New; finding it as new shows that lookup ignores case in the assigned
    // collection too.
    EXPECT_TRUE(shared.GetNamedHiliteAttrs()->Contains(QStringLiteral("new")));
    EXPECT_TRUE(shared.GetWarnings()->Contains(QStringLiteral("UNSAFE_CODE")));
    EXPECT_EQ(shared.GetNewsAge(), 5);

    // Setters copy: a later change to the argument has no effect; the colour lists are taken as
    // they are.
    auto style = THiliteAttrsFactory::CreateNulAttrs();
    shared.SetHiliteAttrs(style);
    // A setter that kept the pointer would report 40 here instead of the nul style's 9.
    style->SetFontSize(40);
    EXPECT_EQ(shared.GetHiliteAttrs()->GetFontSize(), 9);
    auto warnings = TWarnings::Defaults();
    shared.SetWarnings(warnings);
    warnings->Clear();
    // The default list has 8 warnings. They replace the single UNSAFE_CODE entry and outlast the
    // clearing of the caller's list.
    EXPECT_EQ(shared.GetWarnings()->Count(), 8);
    auto colours = std::make_shared<TIStringList>();
    shared.SetSourceCodeBGCustomColours(colours);
    // Adding to the caller's list after the setter must show through the getter, the reverse of
    // the behaviour for styles and warnings.
    colours->Add(QStringLiteral("123456"));
    EXPECT_EQ(shared.GetSourceCodeBGCustomColours()->Count(), 1);

    // Since Assign refills the objects it holds, a self-assignment that cleared them first would
    // empty the warnings; the count must stay at 8.
    shared.Assign(shared); // harmless
    EXPECT_EQ(shared.GetWarnings()->Count(), 8);
    try {
        shared.Assign(TIStringList());
        FAIL() << "wrong source accepted";
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TPreferences.Assign: Src is wrong type"));
    }
}

// The update checkers and the test-compile worker read while the user-interface thread assigns.
// Every read must see one whole generation of the values, never a list half cleared or refilled.
TEST_F(PreferencesStore, WorkersNeverSeeAHalfAssignedObject)
{
    TPreferencesPersist shared;
    // Two complete sets of values to switch between. Names, states and frequencies differ by
    // generation, so each value read can be traced to one of them: 100 and 200 belong to the
    // first, 101 and 201 to the second.
    std::shared_ptr<TPreferences> generations[2] = {std::make_shared<TPreferences>(),
                                                    std::make_shared<TPreferences>()};
    QSet<QString> renders;
    for (int g = 0; g < 2; ++g) {
        auto warnings = std::make_shared<TWarnings>();
        warnings->SetEnabled(true);
        // Both lists have 12 entries, so any other count means a list caught while being cleared
        // or refilled. The versions run from 14 to 18 and repeat.
        for (int i = 0; i < 12; ++i)
            warnings->Add(TWarning(QStringLiteral("W%1_%2").arg(g).arg(i), 14.0f + i % 5, g == 1));
        generations[g]->SetWarnings(warnings);
        generations[g]->SetAutoCheckProgramFrequency(uint16_t(100 + g));
        generations[g]->SetAutoCheckDatabaseFrequency(uint16_t(200 + g));
        // The set is complete before the threads start and is only read afterwards, so it needs no
        // lock.
        renders.insert(warnings->Render());
    }
    // Must come before the readers start: a new object has no warnings and other frequencies,
    // which would count as bad reads.
    shared.Assign(*generations[0]);

    // The threads share these with the test, so they are atomic. Readers only count failures and
    // leave the expectation to the main thread after the join.
    std::atomic<bool> stop{false};
    std::atomic<int> badReads{0};
    std::atomic<int> reads{0};
    auto reader = [&] {
        while (!stop) {
            // Text and count are taken by separate calls and may come from different generations.
            // That is fine, as each is checked by itself; the same goes for the two frequencies,
            // where 100 with 201 is accepted.
            const auto warnings = shared.GetWarnings();
            const QString text = warnings->Render();
            const int count = warnings->Count();
            const int program = shared.GetAutoCheckProgramFrequency();
            const int database = shared.GetAutoCheckDatabaseFrequency();
            if (!renders.contains(text) || count != 12 || (program != 100 && program != 101) ||
                (database != 200 && database != 201))
                ++badReads;
            ++reads;
        }
    };
    std::thread workers[] = {std::thread(reader), std::thread(reader)};
    // Runs for at least 2000 assignments and goes on until 1000 reads are done, so a slow start of
    // the threads can't let the test pass with hardly any reads.
    for (int i = 0; i < 2000 || reads < 1000; ++i)
        shared.Assign(*generations[i % 2]);
    // The readers loop until this is set, so it must come before join. The joins in turn must come
    // before the locals captured by reference go out of scope, and a thread still joinable when
    // destroyed would end the program.
    stop = true;
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(badReads, 0) << "of " << reads << " reads";
}

// The process-wide object: one per process, saved when released.
TEST_F(PreferencesStore, TheAccessorHandsOutOneObjectAndSavesItOnRelease)
{
    // This reference keeps the object alive through FinalizePreferences and so sets the moment of
    // the save.
    auto first = Preferences();
    EXPECT_EQ(Preferences(), first);
    first->SetNewsAge(12);
    first->GetHiliteAttrs()->SetFontSize(14);
    // The user's style is taken from the process-wide object, unsaved changes included: 14 has not
    // reached the settings yet.
    const auto user = THiliteAttrsFactory::CreateUserAttrs();
    EXPECT_EQ(user->GetFontSize(), 14);
    EXPECT_NE(user, first->GetHiliteAttrs()) << "a copy";
    // Gives up the accessor's own reference only. The object lives on in first, so the news age
    // must still be missing from the settings.
    FinalizePreferences();
    EXPECT_FALSE(Prefs(QStringLiteral("News"))->ItemExists(QStringLiteral("MaxAge")))
        << "still referenced here: not saved yet";
    // A weak reference does not keep the object alive, so it can show that the reset below dropped
    // the last owner.
    std::weak_ptr<IPreferences> gone = first;
    first.reset();
    EXPECT_TRUE(gone.expired());
    // Reading the items right after the reset shows that the save took place during destruction
    // and included the style changed in place.
    EXPECT_EQ(Prefs(QStringLiteral("News"))->GetInteger(QStringLiteral("MaxAge")), 12);
    EXPECT_EQ(Prefs(QStringLiteral("Hiliter"))->GetInteger(QStringLiteral("FontSize")), 14);
    EXPECT_EQ(Preferences()->GetNewsAge(), 12) << "made again, from the saved settings";
    // Releases the object made by the line above, so that it does not live on into the next test
    // and save there.
    FinalizePreferences();
}
} // namespace
