/*
 * Maps a Qt locale to a Windows language identifier by means of two constant tables, and supplies
 * a fixed ANSI code page number. LanguageIDOf looks up the language first, then refines the result
 * by territory; UserDefaultLanguageID applies it to the system locale.
 */
#include "ULocales.h"

int SystemANSICodePage()
{
    return 1252;
}

namespace
{
// One language and its primary code. Zero must not be used as a code, since LanguageIDOf reads it
// as not found.
struct TLangRow
{
    QLocale::Language Language;
    uint16_t Primary;
};

// One language and territory pair. The language must also have a row in the other table, or this
// row is never reached.
struct TSubLangRow
{
    QLocale::Language Language;
    QLocale::Territory Territory;
    uint16_t Sub;
};

// Used when the territory has no row of its own, as with English in the United States, which gives
// 0x0409.
constexpr uint16_t SubLangDefault = 1;

// Windows' primary language codes of the languages people use most.
constexpr TLangRow Languages[] = {
    {QLocale::Arabic, 0x01},     {QLocale::Bulgarian, 0x02},       {QLocale::Catalan, 0x03},
    {QLocale::Chinese, 0x04},    {QLocale::Czech, 0x05},           {QLocale::Danish, 0x06},
    {QLocale::German, 0x07},     {QLocale::Greek, 0x08},           {QLocale::English, 0x09},
    {QLocale::Spanish, 0x0A},    {QLocale::Finnish, 0x0B},         {QLocale::French, 0x0C},
    {QLocale::Hebrew, 0x0D},     {QLocale::Hungarian, 0x0E},       {QLocale::Icelandic, 0x0F},
    {QLocale::Italian, 0x10},    {QLocale::Japanese, 0x11},        {QLocale::Korean, 0x12},
    {QLocale::Dutch, 0x13},      {QLocale::NorwegianBokmal, 0x14}, {QLocale::Polish, 0x15},
    {QLocale::Portuguese, 0x16}, {QLocale::Romanian, 0x18},        {QLocale::Russian, 0x19},
    {QLocale::Croatian, 0x1A},   {QLocale::Slovak, 0x1B},          {QLocale::Swedish, 0x1D},
    {QLocale::Thai, 0x1E},       {QLocale::Turkish, 0x1F},         {QLocale::Ukrainian, 0x22},
    {QLocale::Slovenian, 0x24},  {QLocale::Estonian, 0x25},        {QLocale::Latvian, 0x26},
    {QLocale::Lithuanian, 0x27}, {QLocale::Vietnamese, 0x2A},
};

// Sub-languages other than the default one.
constexpr TSubLangRow SubLanguages[] = {
    {QLocale::English, QLocale::UnitedKingdom, 2}, {QLocale::English, QLocale::Australia, 3},
    {QLocale::English, QLocale::Canada, 4},        {QLocale::English, QLocale::NewZealand, 5},
    {QLocale::English, QLocale::Ireland, 6},       {QLocale::English, QLocale::SouthAfrica, 7},
    {QLocale::English, QLocale::India, 0x10},      {QLocale::German, QLocale::Switzerland, 2},
    {QLocale::German, QLocale::Austria, 3},        {QLocale::French, QLocale::Belgium, 2},
    {QLocale::French, QLocale::Canada, 3},         {QLocale::French, QLocale::Switzerland, 4},
    {QLocale::Spanish, QLocale::Spain, 3},         {QLocale::Spanish, QLocale::Mexico, 2},
    {QLocale::Portuguese, QLocale::Portugal, 2},   {QLocale::Dutch, QLocale::Belgium, 2},
    {QLocale::Chinese, QLocale::China, 2},         {QLocale::Chinese, QLocale::Taiwan, 1},
    {QLocale::Italian, QLocale::Switzerland, 2},
};
} // namespace

uint16_t LanguageIDOf(const QLocale& locale)
{
    uint16_t primary = 0;
    for (const TLangRow& row : Languages)
        if (row.Language == locale.language())
            primary = row.Primary;
    // Without a primary code a sub-language would mean nothing, so the territory is not looked at.
    if (primary == 0)
        return 0;
    uint16_t sub = SubLangDefault;
    // Both fields must match because a territory can occur under several languages: Switzerland is
    // 2 for German but 4 for French.
    for (const TSubLangRow& row : SubLanguages)
        if (row.Language == locale.language() && row.Territory == locale.territory())
            sub = row.Sub;
    // The sub-language sits above the ten low bits. German in Austria is 0x07 | (3 << 10) =
    // 0x0C07.
    return uint16_t(primary | (sub << 10));
}

uint16_t UserDefaultLanguageID()
{
    return LanguageIDOf(QLocale::system());
}
