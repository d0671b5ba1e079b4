/*
 * Keeps the preferences in memory, loads them from the settings store when the shared object is
 * made and writes them back when it is destroyed. Getters and setters take one recursive lock per
 * object, so Load, Save, Clone and Assign can hold it across many of them. A clone is a plain
 * in-memory object: dropping it saves nothing, and Assign can copy its values back. Preferences
 * hands out the shared object under a separate mutex that guards only the pointer;
 * FinalizePreferences lets go of it, and the save follows once the last user releases it.
 */
#include "UPreferences.h"

#include "Hiliter.UAttrs.h"
#include "Hiliter.UPersist.h"
#include "UExceptions.h"
#include "UIStringList.h"
#include "ULogging.h"
#include "USettings.h"
#include "USnippetPageStructure.h"
#include "UWarnings.h"

#include <QLocale>
#include <atomic>
#include <cmath>
#include <limits>

namespace
{
using Guard = std::lock_guard<std::recursive_mutex>;

// Subsections of the preferences section. Load and Save share these constants and the key names
// below, so changing a text makes values stored under the old one unreachable, and the next load
// falls back to defaults.
const QString kGeneral = QStringLiteral("General");
const QString kDisplay = QStringLiteral("Display");
const QString kSourceCode = QStringLiteral("SourceCode");
const QString kPrinting = QStringLiteral("Printing");
const QString kHiliter = QStringLiteral("Hiliter");
const QString kCodeGen = QStringLiteral("CodeGen");
const QString kNews = QStringLiteral("News");
const QString kSnippetPageStructure = QStringLiteral("SnippetPageStructure");
const QString kUpdating = QStringLiteral("Updating");

const QString kUnits = QStringLiteral("Units");
const QString kOverviewStartState = QStringLiteral("OverviewStartState");
const QString kShowEmptySections = QStringLiteral("ShowEmptySections");
const QString kShowNewSnippetsInNewTabs = QStringLiteral("ShowNewSnippetsInNewTabs");
// The two-element key arrays are indexed through Idx: the main database's key first, the user
// database's second.
const QString kDBHeadingColour[2] = {QStringLiteral("MainDBHeadingColour"),
                                     QStringLiteral("UserDBHeadingColour")};
const QString kDBHeadingCustomColourCount[2] = {QStringLiteral("MainDBHeadingCustomColourCount"),
                                                QStringLiteral("UserDBHeadingCustomColourCount")};
// A custom colour list is stored under a count key and a numbered key pattern; the two are handed
// over together on reading and on writing, so they must stay paired.
const QString kDBHeadingCustomColourFmt[2] = {QStringLiteral("MainDBHeadingCustomColour%d"),
                                              QStringLiteral("UserDBHeadingCustomColour%d")};
const QString kSourceCodeBGColour = QStringLiteral("SourceCodeBGColour");
const QString kSourceCodeBGCustomColourCount = QStringLiteral("SourceCodeBGCustomColourCount");
const QString kSourceCodeBGCustomColourFmt = QStringLiteral("SourceCodeBGCustomColour%d");
const QString kFileType = QStringLiteral("FileType");
const QString kCommentStyle = QStringLiteral("CommentStyle");
const QString kTruncateComments = QStringLiteral("TruncateComments");
const QString kUseSyntaxHiliting = QStringLiteral("UseSyntaxHiliting");
const QString kUseColor = QStringLiteral("UseColor");
const QString kSyntaxPrint = QStringLiteral("SyntaxPrint");
const QString kLeftMargin = QStringLiteral("LeftMargin");
const QString kTopMargin = QStringLiteral("TopMargin");
const QString kRightMargin = QStringLiteral("RightMargin");
const QString kBottomMargin = QStringLiteral("BottomMargin");
const QString kCustomColourCount = QStringLiteral("CustomColourCount");
const QString kCustomColourFmt = QStringLiteral("CustomColour%d");
const QString kMaxAge = QStringLiteral("MaxAge");
const QString kAutoCheckProgramFrequency = QStringLiteral("AutoCheckProgramFrequency");
const QString kAutoCheckDatabaseFrequency = QStringLiteral("AutoCheckDatabaseFrequency");

constexpr TColor kDefaultUserDBHeadingColour = clBlue;
constexpr TColor kDefaultSourceCodeBGColour = 0xCCFFFF; // pale yellow, RGB #FFFFCC
constexpr double kDefaultMargin = 25.0;
constexpr int kDefaultNewsAge = 92;
constexpr int kDefaultCheckFrequency = 7;

// Maps the flag to an array position: false gives 0 (main), true gives 1 (user). The key arrays
// and the fields for heading colours both rely on this order.
int Idx(bool userDefined)
{
    return userDefined ? 1 : 0;
}

// A stored enumeration ordinal; a value outside the enumeration gives the default instead of an
// enumeration value that nothing handles.
template <class E> E ReadEnum(const ISettingsSection& section, const QString& key, E def, E last)
{
    // The default goes in as its ordinal and comes back through the same range test. The test
    // assumes an enumeration numbered from 0 without gaps, with the argument "last" naming its
    // highest member.
    const int value = section.GetInteger(key, static_cast<int>(def));
    if (value < 0 || value > static_cast<int>(last))
        return def;
    return static_cast<E>(value);
}

// Days between checks fit 16 bits; a value that does not gives the default rather than wrapping
// round to another interval, 0 (never) included.
uint16_t ReadFrequency(const ISettingsSection& section, const QString& key)
{
    // The whole int is read first so that the range can be tested before narrowing: 65536 cast
    // straight to 16 bits would become 0 and 65543 would become 7, while here both give the
    // default, as does -1.
    const int value = section.GetInteger(key, kDefaultCheckFrequency);
    if (value < 0 || value > std::numeric_limits<uint16_t>::max())
        return kDefaultCheckFrequency;
    return uint16_t(value);
}

// A margin that is not a number would reach the printer as garbage.
double ReadMargin(const ISettingsSection& section, const QString& key)
{
    const double value = section.GetFloat(key, kDefaultMargin);
    // Only NaN and the infinities are replaced; a finite value passes through whatever its size or
    // sign.
    return std::isfinite(value) ? value : kDefaultMargin;
}

// Used by Load alone; Save gets its sections from EmptyPrefsSection, under the same names.
std::shared_ptr<ISettingsSection> ReadPrefsSection(const QString& subSection)
{
    return Settings()->ReadSection(TSettingsSectionId::ssPreferences, subSection);
}

// Save starts each section here and then sets the same keys that Load reads, so a key added to one
// has to be added to the other.
std::shared_ptr<ISettingsSection> EmptyPrefsSection(const QString& subSection)
{
    return Settings()->EmptySection(TSettingsSectionId::ssPreferences, subSection);
}

// Copies every value of Src into Dest through Dest's setters.
void CopyPreferences(const IPreferences& src, IPreferences& dest)
{
    // Assign and Clone both depend on this list being complete: a preference left out here would
    // keep its old value in Dest without any error. Each getter and setter locks for itself, so a
    // caller that needs one consistent set of values must hold the source's lock around the whole
    // call.
    dest.SetSourceCommentStyle(src.GetSourceCommentStyle());
    dest.SetTruncateSourceComments(src.GetTruncateSourceComments());
    dest.SetSourceDefaultFileType(src.GetSourceDefaultFileType());
    dest.SetSourceSyntaxHilited(src.GetSourceSyntaxHilited());
    dest.SetMeasurementUnits(src.GetMeasurementUnits());
    dest.SetOverviewStartState(src.GetOverviewStartState());
    dest.SetShowEmptySections(src.GetShowEmptySections());
    dest.SetShowNewSnippetsInNewTabs(src.GetShowNewSnippetsInNewTabs());
    for (const bool userDefined : {false, true}) {
        dest.SetDBHeadingColour(userDefined, src.GetDBHeadingColour(userDefined));
        dest.SetDBHeadingCustomColours(userDefined, src.GetDBHeadingCustomColours(userDefined));
    }
    dest.SetSourceCodeBGColour(src.GetSourceCodeBGColour());
    dest.SetSourceCodeBGCustomColours(src.GetSourceCodeBGCustomColours());
    dest.SetPrinterOptions(src.GetPrinterOptions());
    dest.SetPrinterPageMargins(src.GetPrinterPageMargins());
    dest.SetHiliteAttrs(src.GetHiliteAttrs());
    dest.SetNamedHiliteAttrs(src.GetNamedHiliteAttrs());
    dest.SetCustomHiliteColours(src.GetCustomHiliteColours());
    dest.SetWarnings(src.GetWarnings());
    dest.SetNewsAge(src.GetNewsAge());
    // The getter gives a pointer to the structures Src still owns; the setter copies their content
    // into the ones Dest owns, so the two objects do not end up with the same pointer.
    dest.SetPageStructures(*src.GetPageStructures());
    dest.SetAutoCheckProgramFrequency(src.GetAutoCheckProgramFrequency());
    dest.SetAutoCheckDatabaseFrequency(src.GetAutoCheckDatabaseFrequency());
}
} // namespace

// TPreferences

TPreferences::TPreferences()
    : fDBHeadingCustomColours{std::make_shared<TIStringList>(), std::make_shared<TIStringList>()},
      fSourceCodeBGCustomColours(std::make_shared<TIStringList>()),
      fHiliteAttrs(THiliteAttrsFactory::CreateDefaultAttrs()),
      fNamedHiliteAttrs(THiliteAttrsFactory::CreateNamedAttrs()),
      fHiliteCustomColours(std::make_shared<TIStringList>()),
      fWarnings(std::make_shared<TWarnings>()),
      fPageStructures(std::make_unique<TSnippetPageStructures>())
{
    // The default page layout is in place before anything is loaded or assigned, so a freshly made
    // object can be used as it is.
    TDefaultPageStructures::SetDefaults(*fPageStructures);
}

TPreferences::~TPreferences() = default;

// Replaces the values held here by those of another preferences object. Any other type raises EBug
// before a value is changed, and assigning an object to itself does nothing.
void TPreferences::Assign(const IInterface& src)
{
    const auto* prefs = dynamic_cast<const IPreferences*>(&src);
    if (prefs == nullptr)
        throw EBug(QStringLiteral("TPreferences.Assign: Src is wrong type"));
    if (prefs == this)
        return;
    // Held over the whole copy so that other threads see either the old set of values or the new
    // one where they hold this lock too. The setters lock again on the same thread, which works
    // only because the mutex is recursive.
    const Guard guard(fLock);
    CopyPreferences(*prefs, *this);
}

// Plain values are returned as copies made under the lock, so a reader cannot meet a value that
// another thread is halfway through writing. Two getters called in a row are still two separate
// locks: a setter may run between them.
TCommentStyle TPreferences::GetSourceCommentStyle() const
{
    const Guard guard(fLock);
    return fSourceCommentStyle;
}

void TPreferences::SetSourceCommentStyle(TCommentStyle value)
{
    const Guard guard(fLock);
    fSourceCommentStyle = value;
}

bool TPreferences::GetTruncateSourceComments() const
{
    const Guard guard(fLock);
    return fTruncateSourceComments;
}

void TPreferences::SetTruncateSourceComments(bool value)
{
    const Guard guard(fLock);
    fTruncateSourceComments = value;
}

TSourceFileType TPreferences::GetSourceDefaultFileType() const
{
    const Guard guard(fLock);
    return fSourceDefaultFileType;
}

void TPreferences::SetSourceDefaultFileType(TSourceFileType value)
{
    const Guard guard(fLock);
    fSourceDefaultFileType = value;
}

bool TPreferences::GetSourceSyntaxHilited() const
{
    const Guard guard(fLock);
    return fSourceSyntaxHilited;
}

void TPreferences::SetSourceSyntaxHilited(bool value)
{
    const Guard guard(fLock);
    fSourceSyntaxHilited = value;
}

TMeasurementUnits TPreferences::GetMeasurementUnits() const
{
    const Guard guard(fLock);
    return fMeasurementUnits;
}

void TPreferences::SetMeasurementUnits(TMeasurementUnits value)
{
    const Guard guard(fLock);
    fMeasurementUnits = value;
}

TOverviewStartState TPreferences::GetOverviewStartState() const
{
    const Guard guard(fLock);
    return fOverviewStartState;
}

void TPreferences::SetOverviewStartState(TOverviewStartState value)
{
    const Guard guard(fLock);
    fOverviewStartState = value;
}

bool TPreferences::GetShowEmptySections() const
{
    const Guard guard(fLock);
    return fShowEmptySections;
}

void TPreferences::SetShowEmptySections(bool value)
{
    const Guard guard(fLock);
    fShowEmptySections = value;
}

bool TPreferences::GetShowNewSnippetsInNewTabs() const
{
    const Guard guard(fLock);
    return fShowNewSnippetsInNewTabs;
}

void TPreferences::SetShowNewSnippetsInNewTabs(bool value)
{
    const Guard guard(fLock);
    fShowNewSnippetsInNewTabs = value;
}

TColor TPreferences::GetDBHeadingColour(bool userDefined) const
{
    const Guard guard(fLock);
    return fDBHeadingColours[Idx(userDefined)];
}

void TPreferences::SetDBHeadingColour(bool userDefined, TColor value)
{
    const Guard guard(fLock);
    fDBHeadingColours[Idx(userDefined)] = value;
}

// Returns the list held here, not a copy. The lock covers fetching the pointer only; what the
// caller then does with the list is outside it.
std::shared_ptr<IStringList> TPreferences::GetDBHeadingCustomColours(bool userDefined) const
{
    const Guard guard(fLock);
    return fDBHeadingCustomColours[Idx(userDefined)];
}

// Keeps the caller's list itself, so anyone else holding the same pointer shares it with this
// object. Null is not an accepted value: an empty list stands for no custom colours, as it does
// after construction.
void TPreferences::SetDBHeadingCustomColours(bool userDefined,
                                             const std::shared_ptr<IStringList>& value)
{
    Assert(bool(value), "TPreferences.SetDBHeadingCustomColours: Value is nil");
    const Guard guard(fLock);
    fDBHeadingCustomColours[Idx(userDefined)] = value;
}

TColor TPreferences::GetSourceCodeBGColour() const
{
    const Guard guard(fLock);
    return fSourceCodeBGColour;
}

void TPreferences::SetSourceCodeBGColour(TColor value)
{
    const Guard guard(fLock);
    fSourceCodeBGColour = value;
}

std::shared_ptr<IStringList> TPreferences::GetSourceCodeBGCustomColours() const
{
    const Guard guard(fLock);
    return fSourceCodeBGCustomColours;
}

// Takes over the pointer in the same way as the heading colour lists do.
void TPreferences::SetSourceCodeBGCustomColours(const std::shared_ptr<IStringList>& value)
{
    Assert(bool(value), "TPreferences.SetSourceCodeBGCustomColours: Value is nil");
    const Guard guard(fLock);
    fSourceCodeBGCustomColours = value;
}

TPrintOptions TPreferences::GetPrinterOptions() const
{
    const Guard guard(fLock);
    return fPrinterOptions;
}

void TPreferences::SetPrinterOptions(TPrintOptions value)
{
    const Guard guard(fLock);
    fPrinterOptions = value;
}

// All four margins are copied under one lock, so they belong together; reading them one by one
// could mix old and new sides.
TPageMargins TPreferences::GetPrinterPageMargins() const
{
    const Guard guard(fLock);
    return fPrinterPageMargins;
}

void TPreferences::SetPrinterPageMargins(const TPageMargins& value)
{
    const Guard guard(fLock);
    fPrinterPageMargins = value;
}

// Hands out the live style object. Load relies on this to fill the styles in place, and
// SetHiliteAttrs changes the content of that same object, so a pointer kept from here shows later
// changes.
std::shared_ptr<IHiliteAttrs> TPreferences::GetHiliteAttrs() const
{
    const Guard guard(fLock);
    return fHiliteAttrs;
}

void TPreferences::SetHiliteAttrs(const std::shared_ptr<IHiliteAttrs>& value)
{
    // The cast below counts on the factory's default attributes being a THiliteAttrs; a factory
    // that returned another class would make it yield null.
    const Guard guard(fLock);
    // No style resets the one held to the nul style, as assigning nothing to a style does.
    std::dynamic_pointer_cast<THiliteAttrs>(fHiliteAttrs)->Assign(value.get());
}

std::shared_ptr<INamedHiliteAttrs> TPreferences::GetNamedHiliteAttrs() const
{
    const Guard guard(fLock);
    return fNamedHiliteAttrs;
}

// Copies into the object already held rather than replacing it, so pointers from
// GetNamedHiliteAttrs go on showing the current styles. Unlike SetHiliteAttrs, it dereferences its
// argument and so has no meaning for null.
void TPreferences::SetNamedHiliteAttrs(const std::shared_ptr<INamedHiliteAttrs>& value)
{
    Assert(bool(value), "TPreferences.SetNamedHiliteAttrs: Value is nil");
    const Guard guard(fLock);
    std::dynamic_pointer_cast<IAssignable>(fNamedHiliteAttrs)->Assign(*value);
}

std::shared_ptr<IStringList> TPreferences::GetCustomHiliteColours() const
{
    const Guard guard(fLock);
    return fHiliteCustomColours;
}

// Stores the pointer as given, in contrast to the two style setters above, which copy the content.
void TPreferences::SetCustomHiliteColours(const std::shared_ptr<IStringList>& value)
{
    Assert(bool(value), "TPreferences.SetCustomHiliteColours: Value is nil");
    const Guard guard(fLock);
    fHiliteCustomColours = value;
}

// The pointer serves as a snapshot: SetWarnings puts a new list in the field instead of changing
// this one, and the caller's reference keeps the older list alive for as long as it is needed.
std::shared_ptr<IWarnings> TPreferences::GetWarnings() const
{
    const Guard guard(fLock);
    return fWarnings;
}

void TPreferences::SetWarnings(const std::shared_ptr<IWarnings>& value)
{
    // The copy is made before the lock is taken and swapped in under it: a worker still reading
    // the list it was given earlier never sees it half rewritten.
    Assert(bool(value), "TPreferences.SetWarnings: Value is nil");
    auto copy = std::make_shared<TWarnings>();
    // Filled while no other thread can reach it; changes the caller makes to its own list
    // afterwards do not arrive here.
    copy->Assign(*value);
    const Guard guard(fLock);
    fWarnings = std::move(copy);
}

int TPreferences::GetNewsAge() const
{
    const Guard guard(fLock);
    return fNewsAge;
}

void TPreferences::SetNewsAge(int value)
{
    const Guard guard(fLock);
    fNewsAge = value;
}

// A borrowed pointer: this object keeps ownership, so it must not be deleted, nor used after the
// preferences are gone. SetPageStructures assigns into the same object, which leaves the pointer
// valid.
TSnippetPageStructures* TPreferences::GetPageStructures() const
{
    const Guard guard(fLock);
    return fPageStructures.get();
}

void TPreferences::SetPageStructures(const TSnippetPageStructures& value)
{
    const Guard guard(fLock);
    fPageStructures->Assign(&value);
}

uint16_t TPreferences::GetAutoCheckProgramFrequency() const
{
    const Guard guard(fLock);
    return fAutoCheckProgramFrequency;
}

void TPreferences::SetAutoCheckProgramFrequency(uint16_t value)
{
    const Guard guard(fLock);
    fAutoCheckProgramFrequency = value;
}

uint16_t TPreferences::GetAutoCheckDatabaseFrequency() const
{
    const Guard guard(fLock);
    return fAutoCheckDatabaseFrequency;
}

void TPreferences::SetAutoCheckDatabaseFrequency(uint16_t value)
{
    const Guard guard(fLock);
    fAutoCheckDatabaseFrequency = value;
}

// TPreferencesPersist

TPreferencesPersist::TPreferencesPersist()
{
    // The base constructor has already put defaults in place and created the style and page
    // structure objects that Load fills.
    Load();
}

// Being destroyed is what triggers the save, so it happens when the last shared pointer goes. An
// exception leaving a destructor would end the program; a failed save is therefore logged and the
// changes of this session are lost.
TPreferencesPersist::~TPreferencesPersist()
{
    try {
        Save();
    } catch (...) {
        qCWarning(lcSettings).noquote()
            << "Preferences could not be saved:" << ExceptionDescription(std::current_exception());
    }
}

// Makes a plain TPreferences, not another persistent object: a second one would load again and,
// when dropped, write its values over the stored ones.
std::shared_ptr<IInterface> TPreferencesPersist::Clone() const
{
    auto clone = std::make_shared<TPreferences>();
    // Keeps setters on other threads out until the copy is complete. The clone is not visible to
    // anyone else yet and needs no such hold.
    const Guard guard(Lock());
    CopyPreferences(*this, *clone);
    return clone;
}

// Reads the sections one after another and passes the values through the setters. A missing or
// unusable value becomes a default instead of an error where the readers above are used.
void TPreferencesPersist::Load()
{
    const Guard guard(Lock());

    // The locale is asked on every load, stored units or not. Every measurement system it can
    // report gives a unit (the British one millimetres), so no locale stops the program starting.
    const TMeasurementUnits localeUnits = DefaultMeasurementUnits(QLocale());
    const auto general = ReadPrefsSection(kGeneral);
    // The locale's units are the fallback, so they apply on a first run and also when the stored
    // ordinal is out of range. The last argument must stay the highest enumerator.
    SetMeasurementUnits(ReadEnum(*general, kUnits, localeUnits, TMeasurementUnits::muMillimeters));

    const auto display = ReadPrefsSection(kDisplay);
    SetOverviewStartState(ReadEnum(*display, kOverviewStartState, TOverviewStartState::ossExpanded,
                                   TOverviewStartState::ossCollapsed));
    SetShowEmptySections(display->GetBoolean(kShowEmptySections, false));
    SetShowNewSnippetsInNewTabs(display->GetBoolean(kShowNewSnippetsInNewTabs, false));
    // The main heading falls back to the system's window text colour, the user heading to blue, so
    // the two can be told apart by default.
    SetDBHeadingColour(false, display->GetInteger(kDBHeadingColour[0], clWindowText));
    SetDBHeadingColour(true, display->GetInteger(kDBHeadingColour[1], kDefaultUserDBHeadingColour));
    SetSourceCodeBGColour(display->GetInteger(kSourceCodeBGColour, kDefaultSourceCodeBGColour));
    for (const bool userDefined : {false, true})
        SetDBHeadingCustomColours(userDefined,
                                  display->GetStrings(kDBHeadingCustomColourCount[Idx(userDefined)],
                                                      kDBHeadingCustomColourFmt[Idx(userDefined)]));
    SetSourceCodeBGCustomColours(
        display->GetStrings(kSourceCodeBGCustomColourCount, kSourceCodeBGCustomColourFmt));

    const auto sourceCode = ReadPrefsSection(kSourceCode);
    // The bound is the last file type accepted: a type added after it would be read back as the
    // default until the bound is raised.
    SetSourceDefaultFileType(
        ReadEnum(*sourceCode, kFileType, TSourceFileType::sfPascal, TSourceFileType::sfRTF));
    SetSourceCommentStyle(
        ReadEnum(*sourceCode, kCommentStyle, TCommentStyle::csAfter, TCommentStyle::csBefore));
    SetTruncateSourceComments(sourceCode->GetBoolean(kTruncateComments, false));
    SetSourceSyntaxHilited(sourceCode->GetBoolean(kUseSyntaxHiliting, false));

    const auto printing = ReadPrefsSection(kPrinting);
    // Starts with no options and sets each flag explicitly, so a stored false really turns an
    // option off although both default to true.
    TPrintOptions options;
    options.setFlag(TPrintOption::poUseColor, printing->GetBoolean(kUseColor, true));
    options.setFlag(TPrintOption::poSyntaxPrint, printing->GetBoolean(kSyntaxPrint, true));
    SetPrinterOptions(options);
    // The arguments go in the order left, top, right, bottom. Each side is checked alone, so one
    // bad value does not discard the other three.
    SetPrinterPageMargins(
        TPageMargins(ReadMargin(*printing, kLeftMargin), ReadMargin(*printing, kTopMargin),
                     ReadMargin(*printing, kRightMargin), ReadMargin(*printing, kBottomMargin)));

    const auto hiliter = ReadPrefsSection(kHiliter);
    // These two calls write into the held objects through the pointers the getters return; no
    // setter follows.
    THiliterPersist::Load(*hiliter, *GetHiliteAttrs());
    THiliterPersist::LoadNamed(*hiliter, *GetNamedHiliteAttrs());
    SetCustomHiliteColours(hiliter->GetStrings(kCustomColourCount, kCustomColourFmt));

    const auto codeGen = ReadPrefsSection(kCodeGen);
    // Loaded into a separate list first, because the list in use may already be in a reader's
    // hands; SetWarnings then swaps in a finished copy.
    auto warnings = std::make_shared<TWarnings>();
    TWarningsPersist::Load(*codeGen, *warnings);
    SetWarnings(warnings);

    const auto news = ReadPrefsSection(kNews);
    SetNewsAge(news->GetInteger(kMaxAge, kDefaultNewsAge));

    const auto pageStructure = ReadPrefsSection(kSnippetPageStructure);
    // Filled in place through the borrowed pointer, starting from the defaults set by the
    // constructor on the first load.
    TSnippetPageStructuresPersist::Load(*pageStructure, *GetPageStructures());

    const auto updating = ReadPrefsSection(kUpdating);
    SetAutoCheckProgramFrequency(ReadFrequency(*updating, kAutoCheckProgramFrequency));
    SetAutoCheckDatabaseFrequency(ReadFrequency(*updating, kAutoCheckDatabaseFrequency));
}

// Writes the sections in the order Load reads them. Nothing is caught here: an exception skips the
// sections still to come and reaches the caller, which for the final save is the destructor's
// handler.
void TPreferencesPersist::Save() const
{
    const Guard guard(Lock());

    const auto general = EmptyPrefsSection(kGeneral);
    // Enumerations are stored as ordinals, so reordering or inserting enumerators would change the
    // meaning of values already saved.
    general->SetInteger(kUnits, static_cast<int>(GetMeasurementUnits()));
    general->Save();

    const auto display = EmptyPrefsSection(kDisplay);
    display->SetInteger(kOverviewStartState, static_cast<int>(GetOverviewStartState()));
    display->SetBoolean(kShowEmptySections, GetShowEmptySections());
    display->SetBoolean(kShowNewSnippetsInNewTabs, GetShowNewSnippetsInNewTabs());
    display->SetInteger(kDBHeadingColour[0], GetDBHeadingColour(false));
    display->SetInteger(kDBHeadingColour[1], GetDBHeadingColour(true));
    display->SetInteger(kSourceCodeBGColour, GetSourceCodeBGColour());
    for (const bool userDefined : {false, true})
        display->SetStrings(kDBHeadingCustomColourCount[Idx(userDefined)],
                            kDBHeadingCustomColourFmt[Idx(userDefined)],
                            GetDBHeadingCustomColours(userDefined));
    display->SetStrings(kSourceCodeBGCustomColourCount, kSourceCodeBGCustomColourFmt,
                        GetSourceCodeBGCustomColours());
    display->Save();

    const auto sourceCode = EmptyPrefsSection(kSourceCode);
    sourceCode->SetInteger(kFileType, static_cast<int>(GetSourceDefaultFileType()));
    sourceCode->SetInteger(kCommentStyle, static_cast<int>(GetSourceCommentStyle()));
    sourceCode->SetBoolean(kTruncateComments, GetTruncateSourceComments());
    sourceCode->SetBoolean(kUseSyntaxHiliting, GetSourceSyntaxHilited());
    sourceCode->Save();

    const auto printing = EmptyPrefsSection(kPrinting);
    // Taken once, so that both flags come from the same value.
    const TPrintOptions options = GetPrinterOptions();
    printing->SetBoolean(kUseColor, options.testFlag(TPrintOption::poUseColor));
    printing->SetBoolean(kSyntaxPrint, options.testFlag(TPrintOption::poSyntaxPrint));
    const TPageMargins margins = GetPrinterPageMargins();
    printing->SetFloat(kLeftMargin, margins.Left);
    printing->SetFloat(kTopMargin, margins.Top);
    printing->SetFloat(kRightMargin, margins.Right);
    printing->SetFloat(kBottomMargin, margins.Bottom);
    printing->Save();

    const auto hiliter = EmptyPrefsSection(kHiliter);
    // Three sets of values go into this section, the styles, the named styles and the custom
    // colours, and it is saved once after the last of them.
    THiliterPersist::Save(*hiliter, *GetHiliteAttrs());
    THiliterPersist::SaveNamed(*hiliter, *GetNamedHiliteAttrs());
    hiliter->SetStrings(kCustomColourCount, kCustomColourFmt, GetCustomHiliteColours());
    hiliter->Save();

    const auto codeGen = EmptyPrefsSection(kCodeGen);
    TWarningsPersist::Save(*codeGen, *GetWarnings());

    const auto news = EmptyPrefsSection(kNews);
    news->SetInteger(kMaxAge, GetNewsAge());
    news->Save();

    const auto pageStructure = EmptyPrefsSection(kSnippetPageStructure);
    TSnippetPageStructuresPersist::Save(*pageStructure, *GetPageStructures());

    const auto updating = EmptyPrefsSection(kUpdating);
    updating->SetInteger(kAutoCheckProgramFrequency, GetAutoCheckProgramFrequency());
    updating->SetInteger(kAutoCheckDatabaseFrequency, GetAutoCheckDatabaseFrequency());
    updating->Save();
}

// The accessor

namespace
{
// Made together with the first preferences object, so that everything the settings store builds
// while that object loads is made first and freed after this holder at exit: the final save can
// still use it.
struct TPreferencesHolder
{
    TPreferencesHolder() : Instance(std::make_shared<TPreferencesPersist>()) {}
    // Destroying the last reference here runs the final save. After FinalizePreferences the
    // pointer is normally null already and there is nothing left to do.
    ~TPreferencesHolder()
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Instance.reset();
    }
    // Guards the pointer below, not the values behind it, which have their own lock. It is not
    // recursive, so code that runs while it is held must not call Preferences.
    std::mutex Lock;
    std::shared_ptr<IPreferences> Instance;
};

// Lets FinalizePreferences find out whether a holder exists without calling Holder, which would
// create one and load the preferences only to save them again.
std::atomic<bool> gHolderMade{false};

TPreferencesHolder& Holder()
{
    // Built by the first caller, with other threads waiting until it is complete. Loading happens
    // inside this initialisation, so nothing Load uses may call Preferences: entering the same
    // initialisation again is undefined behaviour. If the load throws, the flag stays false and
    // the next call tries again.
    static TPreferencesHolder holder;
    gHolderMade = true;
    return holder;
}
} // namespace

// Returns a shared reference, so the object outlives FinalizePreferences for as long as a caller
// keeps one, and its save is put off until then.
std::shared_ptr<IPreferences> Preferences()
{
    TPreferencesHolder& holder = Holder();
    const std::lock_guard<std::mutex> guard(holder.Lock);
    // Null only after FinalizePreferences has taken the object away; a later call then loads a new
    // one from the settings, which will be saved in its turn.
    if (!holder.Instance)
        holder.Instance = std::make_shared<TPreferencesPersist>();
    return holder.Instance;
}

// Gives up the holder's reference so that saving can happen at a chosen moment instead of at
// static destruction. Calling it twice is harmless: the second swap finds null.
void FinalizePreferences()
{
    if (!gHolderMade)
        return; // never made: nothing to save
    std::shared_ptr<IPreferences> last;
    {
        TPreferencesHolder& holder = Holder();
        const std::lock_guard<std::mutex> guard(holder.Lock);
        // Leaves null in the holder and moves the reference to the variable declared outside this
        // block, which is destroyed only after the guard has gone.
        last.swap(holder.Instance);
    }
    // Released outside the lock: the save may take a while and must not block a Preferences call.
}
