/*
 * Checks syntax highlighting styles from creation to storage. The plain tests compare the
 * factory's styles with a table, then probe copying, printing and the collection of named styles.
 * The HiliterPersist tests write a settings section, read it back as a fresh section and compare
 * it element by element, so they run on the settings fixture. Elements are known by their enum
 * value, both as table columns and in stored keys such as Elem2.Style.
 */
#include "../../foundation/settings/SettingsTestEnv.h"
#include "Hiliter.UAttrs.h"
#include "Hiliter.UPersist.h"
#include "UExceptions.h"
#include "USettings.h"

#include <gtest/gtest.h>

namespace
{
using E = THiliteElement;
using S = TPredefinedHiliteStyle;

const TFontStyles B = TFontStyle::fsBold;
const TFontStyles I = TFontStyle::fsItalic;
const TFontStyles N = {};

struct TElemExpect
{
    // clNone means no colour at all, which differs from 0, an explicit black. The Delphi 7 row
    // relies on this: its identifiers are {0, N} and must not count as nul.
    TColor Colour;
    TFontStyles Styles;
};

// Compares a whole style with one table row. The enum value of an element picks its column, so
// enum order and table order must agree. The font is fixed here at Courier New 9, hence a style
// whose font was changed can't be passed. The name goes into the failure messages because many
// styles run through the same lines.
void ExpectStyle(const IHiliteAttrs& attrs, const std::array<TElemExpect, 12>& expected,
                 const char* name)
{
    EXPECT_EQ(attrs.GetFontName(), QStringLiteral("Courier New")) << name;
    EXPECT_EQ(attrs.GetFontSize(), 9) << name;
    for (const E e : AllHiliteElements) {
        const auto elem = attrs.GetElement(e);
        const TElemExpect& x = expected[std::size_t(e)];
        EXPECT_EQ(elem->GetForeColor(), x.Colour) << name << " element " << int(e);
        EXPECT_EQ(elem->GetFontStyle(), x.Styles) << name << " element " << int(e);
        // An element is nul only when both parts are unset: {clNone, B} is bold without a colour
        // and must report false.
        EXPECT_EQ(elem->IsNul(), x.Colour == clNone && x.Styles == N) << name << " " << int(e);
    }
}

const TElemExpect Nul = {clNone, N};

TEST(HiliteAttrs, PredefinedStyles)
{
    // Columns: whitespace, comment, reserved, identifier, symbol, string, number, float, hex,
    // preprocessor, assembler, error. Colours are 0x00BBGGRR: clNavy is RGB #000080.
    const std::pair<S, std::array<TElemExpect, 12>> cases[] = {
        {S::hsNul, {Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul}},
        {S::hsPelorin,
         {{Nul,
           {0x800000, I},
           {clNone, B},
           Nul,
           Nul,
           {0x800080, N},
           {0x000080, N},
           {0x000080, N},
           {0x000080, N},
           {0x008000, N},
           {clNone, I},
           {0x0000FF, N}}}},
        {S::hsDelphi7,
         {{Nul,
           {0x800000, I},
           {0, B},
           {0, N},
           {0, N},
           {0x800000, N},
           {0x800000, N},
           {0x800000, N},
           {0x800000, N},
           {0x800000, N},
           {0, N},
           {0x0000FF, N}}}},
        {S::hsRADStudio,
         {{Nul,
           {0x008000, I},
           {0x800000, B},
           Nul,
           Nul,
           {0xFF0000, N},
           {0xFF0000, N},
           {0xFF0000, N},
           {0xFF0000, N},
           {0x808000, N},
           Nul,
           {0x0000FF, N}}}},
        {S::hsVisualStudio,
         {{Nul,
           {0x008000, N},
           {0xFF0000, N},
           {0, N},
           Nul,
           Nul,
           Nul,
           Nul,
           Nul,
           {0xFF0000, N},
           {0, N},
           {0x0000FF, N}}}},
    };
    // The factory's temporary result and the string behind c_str() both live until the end of the
    // full expression, so the references stay valid during the comparison.
    for (const auto& [style, expected] : cases)
        ExpectStyle(*THiliteAttrsFactory::CreatePredefinedAttrs(style), expected,
                    std::to_string(int(style)).c_str());
    // Row 3 is hsRADStudio, so the default style must equal it, while a newly built object and
    // CreateNulAttrs must equal row 0. Reordering the table means changing these indexes too.
    ExpectStyle(*THiliteAttrsFactory::CreateDefaultAttrs(), cases[3].second, "default");
    ExpectStyle(THiliteAttrs(), cases[0].second, "new");
    ExpectStyle(*THiliteAttrsFactory::CreateNulAttrs(), cases[0].second, "nul");
}

TEST(HiliteAttrs, ElementsAreTheStylesOwnAndCopiesAreDeep)
{
    auto style = THiliteAttrsFactory::CreateDefaultAttrs();
    style->SetFontName(QStringLiteral("Mono"));
    style->SetFontSize(12);
    // A change made through GetElement must reach the style itself: the next line fetches the
    // symbol element again and expects to find it bold.
    style->GetElement(E::heSymbol)->SetFontStyle(B);
    EXPECT_FALSE(style->GetElement(E::heSymbol)->IsNul()) << "bold without colour is not nul";

    const auto copy = THiliteAttrsFactory::CloneAttrs(style);
    // The source changes after cloning. The clone must keep its symbol element at clNone and bold,
    // which a copy sharing its element objects would not do.
    style->GetElement(E::heSymbol)->SetForeColor(clRed);
    EXPECT_EQ(copy->GetElement(E::heSymbol)->GetForeColor(), clNone);
    EXPECT_EQ(copy->GetElement(E::heSymbol)->GetFontStyle(), B);
    EXPECT_EQ(copy->GetFontName(), QStringLiteral("Mono"));
    EXPECT_EQ(copy->GetFontSize(), 12);
    copy->ResetDefaultFont();
    EXPECT_EQ(copy->GetFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(copy->GetFontSize(), 9);

    THiliteAttrs attrs;
    // Filling the object first gives the null assignment something to undo: Mono 12, a red bold
    // symbol and the default colours must all give way to nul elements and Courier New 9.
    attrs.Assign(*style);
    attrs.Assign(nullptr);
    ExpectStyle(attrs, {Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul}, "reset");
    ExpectStyle(*THiliteAttrsFactory::CloneAttrs(nullptr),
                {Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul, Nul}, "clone of none");

    THiliteElemAttrs elem;
    elem.Assign(*style->GetElement(E::heReserved));
    EXPECT_EQ(elem.GetForeColor(), clNavy);
    elem.Assign(nullptr);
    EXPECT_TRUE(elem.IsNul());

    // A collection of named styles is not a single style, so assigning it has to raise EBug with
    // this exact text. FAIL inside the try block ends the test if no exception comes.
    const TNamedHiliterAttrs wrong;
    try {
        attrs.Assign(wrong);
        FAIL() << "wrong source accepted";
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("THiliteAttrs.Assign: Src does not support IHiliteAttrs"));
    }
    try {
        elem.Assign(attrs);
        FAIL() << "wrong source accepted";
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("THiliteElemAttrs.Assign: Src does not support IHiliteElemAttrs"));
    }
    // The opposite direction, a single style assigned to a collection, is expected to raise
    // another exception type.
    EXPECT_THROW(TNamedHiliterAttrs().Assign(attrs), EAssertionFailed);
}

TEST(HiliteAttrs, PrintStylesDropColoursOnlyWhenAsked)
{
    const auto style = THiliteAttrsFactory::CreateDefaultAttrs();
    // With false, colours become clNone but font styles stay: a reserved word goes from navy bold
    // to plain bold. With true the colours survive as well.
    const auto mono = THiliteAttrsFactory::CreatePrintAttrs(style, false);
    const auto colour = THiliteAttrsFactory::CreatePrintAttrs(style, true);
    for (const E e : AllHiliteElements) {
        EXPECT_EQ(mono->GetElement(e)->GetForeColor(), clNone);
        EXPECT_EQ(mono->GetElement(e)->GetFontStyle(), style->GetElement(e)->GetFontStyle());
        EXPECT_EQ(colour->GetElement(e)->GetForeColor(), style->GetElement(e)->GetForeColor());
    }
    EXPECT_EQ(style->GetElement(E::heError)->GetForeColor(), clRed) << "the original is kept";
    // Passing no style must still give an object whose elements can be read, whichever way the
    // flag is set.
    for (const bool useColour : {false, true}) {
        const auto none = THiliteAttrsFactory::CreatePrintAttrs(nullptr, useColour);
        for (const E e : AllHiliteElements)
            EXPECT_TRUE(none->GetElement(e)->IsNul());
    }
}

TEST(HiliteAttrs, NamedStylesIgnoreCaseAndHandOutCopies)
{
    const auto named = THiliteAttrsFactory::CreateNamedAttrs();
    EXPECT_TRUE(named->IsEmpty());
    auto style = THiliteAttrsFactory::CreateDefaultAttrs();
    named->SetHiliter(QStringLiteral("Mine"), style);
    named->SetHiliter(QStringLiteral("Other"), THiliteAttrsFactory::CreateNulAttrs());
    // The caller's style is now at 20 while the stored one was taken at 9, so the lookup can tell
    // a copy from a shared object.
    style->SetFontSize(20);
    EXPECT_EQ(named->GetHiliter(QStringLiteral("MINE"))->GetFontSize(), 9) << "stored as a copy";
    named->GetHiliter(QStringLiteral("mine"))->SetFontSize(30);
    EXPECT_EQ(named->GetHiliter(QStringLiteral("Mine"))->GetFontSize(), 9)
        << "handed out as a copy";

    // Setting a name that differs only in case replaces the style but keeps the first spelling and
    // the position: Mine stays Mine, ahead of Other.
    named->SetHiliter(QStringLiteral("MINE"), style);
    EXPECT_EQ(named->GetNames(), (QStringList{"Mine", "Other"})) << "replaced, not added";
    EXPECT_EQ(named->GetHiliter(QStringLiteral("mine"))->GetFontSize(), 20);
    EXPECT_TRUE(named->Contains(QStringLiteral("oTHER")));
    EXPECT_THROW(named->GetHiliter(QStringLiteral("Absent")), EAssertionFailed);

    TNamedHiliterAttrs copy;
    copy.Assign(*named);
    // Deleting ignores case too, and deleting an absent name must do nothing. The copy taken
    // beforehand keeps both names.
    named->Delete(QStringLiteral("other"));
    named->Delete(QStringLiteral("absent"));
    EXPECT_EQ(named->GetNames(), QStringList{"Mine"});
    EXPECT_EQ(copy.GetNames(), (QStringList{"Mine", "Other"}));
    // An assignment that cleared the target before reading the source would lose everything here,
    // as both are one object.
    copy.Assign(copy);
    EXPECT_EQ(copy.GetNames().size(), 2) << "assigning itself keeps everything";
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
}

using HiliterPersist = SettingsTest;

// Opens the Hiliter section either emptied, for writing, or as stored, for reading.
std::shared_ptr<ISettingsSection> HiliterSection(bool empty = false)
{
    const QString sub = QStringLiteral("Hiliter");
    return empty ? Settings()->EmptySection(TSettingsSectionId::ssPreferences, sub)
                 : Settings()->ReadSection(TSettingsSectionId::ssPreferences, sub);
}

TEST_F(HiliterPersist, KeysDefaultsAndMasks)
{
    {
        const auto out = HiliterSection(true);
        // 21 is 1 + 4 + 16. Bits 0 and 2 are bold and underline; bit 4 has no font style and must
        // be dropped without failing the load.
        out->SetString(QStringLiteral("Elem2.Style"), QStringLiteral("21")); // bits 0, 2, 4
        // -16777208 is the signed 32-bit form of 0xFF000008, which is clWindowText, so negative
        // numbers must load as colours.
        out->SetString(QStringLiteral("Elem3.Color"), QStringLiteral("-16777208"));
        out->SetString(QStringLiteral("FontSize"), QStringLiteral("big"));
        out->Save();
    }
    // Loading into a nul style shows that the default colours expected below come from Load
    // filling in missing keys, not from the target.
    auto loaded = THiliteAttrsFactory::CreateNulAttrs();
    THiliterPersist::Load(*HiliterSection(), *loaded);
    EXPECT_EQ(loaded->GetElement(E::heReserved)->GetFontStyle(),
              TFontStyles(TFontStyle::fsBold | TFontStyle::fsUnderline));
    EXPECT_EQ(loaded->GetElement(E::heIdentifier)->GetForeColor(), clWindowText);
    EXPECT_EQ(loaded->GetFontSize(), 9) << "unreadable: the default";
    // Everything else missing: the default style.
    const auto def = THiliteAttrsFactory::CreateDefaultAttrs();
    EXPECT_EQ(loaded->GetFontName(), def->GetFontName());
    EXPECT_EQ(loaded->GetElement(E::heString)->GetForeColor(), clBlue);
    EXPECT_EQ(loaded->GetElement(E::heComment)->GetFontStyle(), I);

    auto style = THiliteAttrsFactory::CreatePredefinedAttrs(S::hsPelorin);
    style->SetFontName(QStringLiteral("DejaVu Sans Mono"));
    // Italic is bit 1 and strike-out bit 3, so the mask stored for element 11 is 2 + 8 = 10.
    style->GetElement(E::heError)->SetFontStyle(TFontStyle::fsStrikeOut | TFontStyle::fsItalic);
    const auto out = HiliterSection(true);
    THiliterPersist::Save(*out, *style); // saves the section itself
    const auto in = HiliterSection();
    // Font name and size make 2 keys; twelve elements with a colour and a style each make 24. Nul
    // elements are therefore written too.
    EXPECT_EQ(in->GetItemCount(), 2 + 24);
    EXPECT_EQ(in->GetString(QStringLiteral("Elem11.Style")), QStringLiteral("10"));
    EXPECT_EQ(in->GetString(QStringLiteral("Elem2.Color")), QString::number(clNone));
    EXPECT_EQ(in->GetString(QStringLiteral("FontName")), QStringLiteral("DejaVu Sans Mono"));
    auto back = THiliteAttrsFactory::CreateNulAttrs();
    THiliterPersist::Load(*in, *back);
    for (const E e : AllHiliteElements) {
        EXPECT_EQ(back->GetElement(e)->GetForeColor(), style->GetElement(e)->GetForeColor());
        EXPECT_EQ(back->GetElement(e)->GetFontStyle(), style->GetElement(e)->GetFontStyle());
    }
    EXPECT_EQ(back->GetFontName(), style->GetFontName());
}

TEST_F(HiliterPersist, NamedStylesByPosition)
{
    const auto named = THiliteAttrsFactory::CreateNamedAttrs();
    named->SetHiliter(QStringLiteral("First"), THiliteAttrsFactory::CreateNulAttrs());
    auto second = THiliteAttrsFactory::CreatePredefinedAttrs(S::hsVisualStudio);
    second->GetElement(E::heReserved)->SetFontStyle(B | I);
    named->SetHiliter(QStringLiteral("Second"), second);
    named->SetHiliter(QStringLiteral("Third"), THiliteAttrsFactory::CreateDefaultAttrs());
    {
        const auto out = HiliterSection(true);
        THiliterPersist::SaveNamed(*out, *named);
        out->Save();
    }
    const auto in = HiliterSection();
    // Names and styles are tied by position, counted from 0, so Second is found under the
    // NamedHiliter1 prefix. The spelling HilterName belongs to the stored format and must be kept
    // as it is.
    EXPECT_EQ(in->GetString(QStringLiteral("NamedHiliterCount")), QStringLiteral("3"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(in->GetString(QStringLiteral("HilterName%1").arg(i)), named->GetNames()[i]);
    // Bold is 1 and italic 2, which gives 3.
    EXPECT_EQ(in->GetString(QStringLiteral("NamedHiliter1.Elem2.Style")), QStringLiteral("3"));
    EXPECT_EQ(in->GetString(QStringLiteral("NamedHiliter1.Elem2.Color")), QString::number(clBlue));
    EXPECT_FALSE(in->ItemExists(QStringLiteral("FontName"))) << "named styles only";

    const auto loaded = THiliteAttrsFactory::CreateNamedAttrs();
    // An entry present before loading must vanish: LoadNamed replaces the collection and does not
    // merge into it.
    loaded->SetHiliter(QStringLiteral("Stale"), second);
    THiliterPersist::LoadNamed(*in, *loaded);
    EXPECT_EQ(loaded->GetNames(), named->GetNames());
    const auto back = loaded->GetHiliter(QStringLiteral("second"));
    for (const E e : AllHiliteElements) {
        EXPECT_EQ(back->GetElement(e)->GetForeColor(), second->GetElement(e)->GetForeColor());
        EXPECT_EQ(back->GetElement(e)->GetFontStyle(), second->GetElement(e)->GetFontStyle());
    }
    // A nul style has to come back nul and must not turn into the default style that missing keys
    // would give.
    EXPECT_TRUE(loaded->GetHiliter(QStringLiteral("First"))->GetElement(E::heError)->IsNul());
}
} // namespace
