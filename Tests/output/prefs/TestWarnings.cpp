/*
 * Checks how a list of compiler warnings turns into Delphi $WARN directives, how the list guards
 * its entries, and how it is stored in settings. The plain tests build TWarnings in memory and
 * compare Render with exact text, which Block wraps in the fixed outer conditionals. The
 * persistence tests go through the CodeGen settings section: they write to an empty section, then
 * read the section afresh, so the values must have reached the storage in between. Symbols reduces
 * a list to its names, which makes content and order easy to compare.
 */
#include "../../foundation/settings/SettingsTestEnv.h"
#include "UExceptions.h"
#include "USettings.h"
#include "UWarnings.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{
// The head opens two conditionals and leaves them open; kFrameTail closes both. The $IF in between
// is already closed by its own $IFEND. Line ends are CR LF, and the comparisons are exact, so
// spacing counts too.
const QString kFrameHead = QStringLiteral("{$IFNDEF FPC}\r\n"
                                          "  {$IFDEF CONDITIONALEXPRESSIONS}\r\n"
                                          "    {$IF CompilerVersion >= 24.00}\r\n"
                                          "      {$LEGACYIFEND ON}\r\n"
                                          "    {$IFEND}\r\n");
const QString kFrameTail = QStringLiteral("  {$ENDIF}\r\n{$ENDIF}\r\n");

// Groups must bring their own four-space indent and final line end, because the three parts are
// joined with nothing between them.
QString Block(const QString& groups)
{
    return kFrameHead + groups + kFrameTail;
}

// Names come out in the list's own order, not in the version order that Render uses.
QStringList Symbols(const IWarnings& warnings)
{
    QStringList symbols;
    for (const TWarning& w : warnings)
        symbols.append(w.Symbol());
    return symbols;
}

TEST(Warnings, RenderGroupsByVersion)
{
    // With no warnings there is no frame either: the result is an empty string, not a Block around
    // nothing.
    TWarnings empty;
    empty.SetEnabled(true);
    EXPECT_EQ(empty.Render(), QString()) << "enabled but empty";

    TWarnings one;
    one.Add(TWarning(QStringLiteral("UNSAFE_CODE"), 15, true));
    EXPECT_EQ(one.Render(), QString()) << "disabled";
    // The same list gives text as soon as it is enabled, so the flag is looked at when rendering,
    // not when adding.
    one.SetEnabled(true);
    EXPECT_EQ(one.Render(), Block(QStringLiteral("    {$IF CompilerVersion >= 15.00}\r\n"
                                                 "      {$WARN UNSAFE_CODE ON}\r\n"
                                                 "    {$IFEND}\r\n")));

    // Added 20, 14, 20: one group per version, in version order. A German locale must not turn
    // the point into a comma, or the directive stops compiling.
    const QLocale old;
    // The default locale is shared by the whole process, so it is put back straight after Render
    // and before any check runs.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TWarnings mixed;
    mixed.SetEnabled(true);
    mixed.Add(TWarning(QStringLiteral("IMPLICIT_STRING_CAST"), 20, false));
    mixed.Add(TWarning(QStringLiteral("SYMBOL_PLATFORM"), 14, true));
    mixed.Add(TWarning(QStringLiteral("EXPLICIT_STRING_CAST"), 20, false));
    // A fractional version shows that versions are written with two decimals: 18.5 becomes 18.50,
    // and it sorts between 14 and 20.
    mixed.Add(TWarning(QStringLiteral("ODD_ONE"), 18.5f, true));
    const QString rendered = mixed.Render();
    QLocale::setDefault(old);
    // Both version 20 warnings share one $IF and keep the order in which they were added, IMPLICIT
    // before EXPLICIT, although EXPLICIT comes first in the alphabet.
    EXPECT_EQ(rendered, Block(QStringLiteral("    {$IF CompilerVersion >= 14.00}\r\n"
                                             "      {$WARN SYMBOL_PLATFORM ON}\r\n"
                                             "    {$IFEND}\r\n"
                                             "    {$IF CompilerVersion >= 18.50}\r\n"
                                             "      {$WARN ODD_ONE ON}\r\n"
                                             "    {$IFEND}\r\n"
                                             "    {$IF CompilerVersion >= 20.00}\r\n"
                                             "      {$WARN IMPLICIT_STRING_CAST OFF}\r\n"
                                             "      {$WARN EXPLICIT_STRING_CAST OFF}\r\n"
                                             "    {$IFEND}\r\n")));
    EXPECT_EQ(Symbols(mixed).first(), QStringLiteral("IMPLICIT_STRING_CAST"))
        << "rendering leaves the list's own order alone";
}

TEST(Warnings, DefaultsRenderThreeGroupsAllOff)
{
    // The defaults are filled in but disabled, so they render nothing until SetEnabled is called.
    const auto defaults = TWarnings::Defaults();
    EXPECT_FALSE(defaults->GetEnabled());
    EXPECT_EQ(Symbols(*defaults),
              (QStringList{"UNSAFE_TYPE", "UNSAFE_CAST", "UNSAFE_CODE", "SYMBOL_PLATFORM",
                           "SYMBOL_DEPRECATED", "SYMBOL_LIBRARY", "IMPLICIT_STRING_CAST",
                           "EXPLICIT_STRING_CAST"}));
    defaults->SetEnabled(true);
    // The list itself starts with the three UNSAFE symbols of version 15, yet the version 14 group
    // is rendered first. Inside each group the list order stays.
    EXPECT_EQ(defaults->Render(), Block(QStringLiteral("    {$IF CompilerVersion >= 14.00}\r\n"
                                                       "      {$WARN SYMBOL_PLATFORM OFF}\r\n"
                                                       "      {$WARN SYMBOL_DEPRECATED OFF}\r\n"
                                                       "      {$WARN SYMBOL_LIBRARY OFF}\r\n"
                                                       "    {$IFEND}\r\n"
                                                       "    {$IF CompilerVersion >= 15.00}\r\n"
                                                       "      {$WARN UNSAFE_TYPE OFF}\r\n"
                                                       "      {$WARN UNSAFE_CAST OFF}\r\n"
                                                       "      {$WARN UNSAFE_CODE OFF}\r\n"
                                                       "    {$IFEND}\r\n"
                                                       "    {$IF CompilerVersion >= 20.00}\r\n"
                                                       "      {$WARN IMPLICIT_STRING_CAST OFF}\r\n"
                                                       "      {$WARN EXPLICIT_STRING_CAST OFF}\r\n"
                                                       "    {$IFEND}\r\n")));
}

// A symbol identifies a warning whatever its letter case, and this holds for Contains, Add and
// Delete alike. Broken preconditions raise EAssertionFailed, while a repeated symbol raises EBug.
TEST(Warnings, SymbolsCompareIgnoringCaseAndBadWarningsAreRefused)
{
    TWarnings list;
    list.Add(TWarning(QStringLiteral("UNSAFE_TYPE"), 15, false));
    EXPECT_TRUE(list.Contains(QStringLiteral("Unsafe_Type")));
    try {
        // Version and state differ from the entry in the list, so the symbol alone makes it a
        // duplicate. The message quotes the spelling that was passed in.
        list.Add(TWarning(QStringLiteral("unsafe_type"), 16, true));
        FAIL() << "duplicate accepted";
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("TWarnings.Add: AWarning unsafe_type already in list"));
    }
    // A default-constructed warning is invalid: it can be made and asked IsValid, but it cannot be
    // added, and reading its symbol asserts.
    EXPECT_THROW(list.Add(TWarning()), EAssertionFailed);
    EXPECT_THROW(TWarning(QString(), 15, true), EAssertionFailed);
    // The lowest version accepted lies above 13.9; the tests use 14 as the smallest valid one.
    EXPECT_THROW(TWarning(QStringLiteral("X"), 13.9f, true), EAssertionFailed);
    EXPECT_THROW(TWarning().Symbol(), EAssertionFailed);
    EXPECT_FALSE(TWarning().IsValid());

    // A different spelling still finds the entry, so the list ends up empty.
    list.Delete(TWarning(QStringLiteral("unsafe_TYPE"), 15, false));
    EXPECT_TRUE(list.IsEmpty());
    list.Delete(TWarning(QStringLiteral("ABSENT"), 15, false)); // nothing to do

    const auto defaults = TWarnings::Defaults();
    defaults->SetEnabled(true);
    // Assign takes over the enabled flag as well as the warnings.
    list.Assign(*defaults);
    EXPECT_TRUE(list.GetEnabled());
    EXPECT_EQ(Symbols(list), Symbols(*defaults));
    // An Assign that cleared the target before copying would lose all eight entries here.
    list.Assign(list);
    EXPECT_EQ(list.Count(), 8) << "assigning itself keeps everything";
}

using WarningsPersist = SettingsTest;

// With empty set to true the section starts without values, for writing; otherwise it holds what
// was last saved under the same name.
std::shared_ptr<ISettingsSection> CodeGen(bool empty = false)
{
    return empty ? Settings()->EmptySection(TSettingsSectionId::ssPreferences,
                                            QStringLiteral("CodeGen"))
                 : Settings()->ReadSection(TSettingsSectionId::ssPreferences,
                                           QStringLiteral("CodeGen"));
}

TEST_F(WarningsPersist, SaveThenLoadRoundTrips)
{
    TWarnings saved;
    saved.SetEnabled(true);
    saved.Add(TWarning(QStringLiteral("UNSAFE_CAST"), 15, true));
    saved.Add(TWarning(QStringLiteral("SYMBOL_LIBRARY"), 14, false));
    saved.Add(TWarning(QStringLiteral("ODD_ONE"), 18.5f, true));
    // Save has to store the section itself, because the next step reads a new one from the
    // settings.
    TWarningsPersist::Save(*CodeGen(true), saved);

    const auto in = CodeGen();
    EXPECT_EQ(in->GetInteger(QStringLiteral("WarningCount")), 3);
    // Entries are numbered from 0, so Warning1 is the second one added.
    EXPECT_EQ(in->GetString(QStringLiteral("Warning1.Symbol")), QStringLiteral("SYMBOL_LIBRARY"));
    EXPECT_TRUE(in->GetBoolean(QStringLiteral("EmitWarnDirs")));
    TWarnings loaded;
    // An entry that is not in the settings must be gone after Load, which replaces the list
    // instead of adding to it.
    loaded.Add(TWarning(QStringLiteral("LEFT_OVER"), 14, true));
    TWarningsPersist::Load(*in, loaded);
    EXPECT_TRUE(loaded.GetEnabled());
    // The loop below indexes the list, so a wrong count has to stop the test here.
    ASSERT_EQ(loaded.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded[i].Symbol(), saved[i].Symbol());
        EXPECT_EQ(loaded[i].MinCompiler(), saved[i].MinCompiler());
        EXPECT_EQ(loaded[i].State(), saved[i].State());
    }
    EXPECT_EQ(loaded.Render(), saved.Render());
}

TEST_F(WarningsPersist, LoadCleansUpHandEditedEntries)
{
    {
        const auto out = CodeGen(true);
        // The count claims one entry more than the six written below, numbered 0 to 5.
        out->SetInteger(QStringLiteral("WarningCount"), 7);
        const QString entries[][3] = {
            {"", "15", "True"},              // no symbol: skipped
            {"UNSAFE_TYPE", "15", "True"},   // kept
            {"unsafe_type", "16", "False"},  // repeats a symbol: skipped
            {"OLD", "9", "True"},            // too old a version: 14
            {"NOT_A_NUMBER", "NAN", "True"}, // unusable version: 14
            {"NO_VERSION", "", "no"},        // missing version: 14
        };
        for (int i = 0; i < 6; ++i) {
            const QString prefix = QStringLiteral("Warning%1.").arg(i);
            out->SetString(prefix + "Symbol", entries[i][0]);
            // An empty version is not written at all, which makes the key missing instead of
            // blank.
            if (!entries[i][1].isEmpty())
                out->SetString(prefix + "MinCompiler", entries[i][1]);
            out->SetString(prefix + "State", entries[i][2]);
        }
        out->Save(); // entry 6 is missing altogether: skipped
    }
    TWarnings loaded;
    TWarningsPersist::Load(*CodeGen(), loaded);
    EXPECT_FALSE(loaded.GetEnabled()) << "EmitWarnDirs defaults to false";
    // Of the seven announced entries, numbers 0, 2 and 6 are dropped and four remain, in their
    // stored order.
    EXPECT_EQ(Symbols(loaded), (QStringList{"UNSAFE_TYPE", "OLD", "NOT_A_NUMBER", "NO_VERSION"}));
    // Version 15 and state true show that the first of two equal symbols wins; the later one with
    // 16 and False changes nothing.
    EXPECT_EQ(loaded[0].MinCompiler(), 15.0f);
    EXPECT_TRUE(loaded[0].State());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(loaded[i].MinCompiler(), 14.0f) << loaded[i].Symbol().toStdString();
    // The state text "no" is read as false.
    EXPECT_FALSE(loaded[3].State());

    TWarnings none;
    // A section without any values loads as an empty, disabled list and raises no error.
    TWarningsPersist::Load(*CodeGen(true), none);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.GetEnabled());
}
} // namespace
