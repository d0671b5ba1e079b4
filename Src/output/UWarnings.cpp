/*
 * Keeps a list of compiler warnings, turns it into a block of Pascal directives and stores it in
 * settings. TWarning checks its symbol and version by assertion, and TWarnings::Add lets in only
 * valid warnings with new symbols, which look-up, rendering and saving rely on. Load and Assign
 * both fill a list through Add, so the same rules hold however the list was made.
 */
#include "UWarnings.h"

#include "UDelphiRTL.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "USettings.h"
#include "UStrUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const QString kEOL = QStringLiteral("\r\n");

const QString kEnabled = QStringLiteral("EmitWarnDirs");
const QString kCount = QStringLiteral("WarningCount");
const QString kItemFmt = QStringLiteral("Warning%d.%s");
const QString kSymbol = QStringLiteral("Symbol");
const QString kMinCompiler = QStringLiteral("MinCompiler");
const QString kState = QStringLiteral("State");

// Builds the settings key of one item: index 0 and "Symbol" give "Warning0.Symbol". Load and Save
// must both use it, or stored lists can't be read back.
QString ItemKey(int idx, const QString& name)
{
    return Format(kItemFmt, {idx, name});
}
} // namespace

// TWarning

TWarning::TWarning(const QString& symbol, float minCompiler, bool state)
    : fSymbol(symbol), fState(state)
{
    Assert(!symbol.isEmpty(), "TWarning.Create: ASymbol is empty string");
    // Going through the setter applies the version check here too; a NaN fails it, since every
    // comparison with NaN is false.
    SetMinCompiler(minCompiler);
}

QString TWarning::Symbol() const
{
    Assert(!fSymbol.isEmpty(), "TWarning.GetSymbol: fSymbol is empty string");
    return fSymbol;
}

float TWarning::MinCompiler() const
{
    Assert(fMinCompiler >= MinSupportedCompiler, "TWarning.GetMinCompiler: fMinCompiler too small");
    return fMinCompiler;
}

void TWarning::SetMinCompiler(float value)
{
    Assert(value >= MinSupportedCompiler, "TWarning.SetMinCompiler: AValue too small");
    fMinCompiler = value;
}

bool TWarning::IsValid() const
{
    return !fSymbol.isEmpty() && fMinCompiler >= MinSupportedCompiler;
}

// TWarnings

std::shared_ptr<IWarnings> TWarnings::Defaults()
{
    struct TDefault
    {
        const char* Symbol;
        float MinCompiler;
    };
    static const TDefault defaults[] = {
        {"UNSAFE_TYPE", 15.0f},          {"UNSAFE_CAST", 15.0f},          {"UNSAFE_CODE", 15.0f},
        {"SYMBOL_PLATFORM", 14.0f},      {"SYMBOL_DEPRECATED", 14.0f},    {"SYMBOL_LIBRARY", 14.0f},
        {"IMPLICIT_STRING_CAST", 20.0f}, {"EXPLICIT_STRING_CAST", 20.0f},
    };
    auto result = std::make_shared<TWarnings>();
    for (const TDefault& d : defaults)
        result->Add(TWarning(QString::fromLatin1(d.Symbol), d.MinCompiler, false));
    return result;
}

// A linear search that ignores case, so "unsafe_type" finds "UNSAFE_TYPE"; -1 means not found.
qsizetype TWarnings::IndexOf(const QString& symbol) const
{
    for (qsizetype i = 0; i < fItems.size(); ++i)
        if (StrSameText(fItems[i].Symbol(), symbol))
            return i;
    return -1;
}

void TWarnings::Add(const TWarning& warning)
{
    Assert(warning.IsValid(), "TWarnings.Add: AWarning not valid");
    if (IndexOf(warning.Symbol()) >= 0)
        throw EBug(Format(QStringLiteral("%s.Add: AWarning %s already in list"),
                          {QStringLiteral("TWarnings"), warning.Symbol()}));
    fItems.append(warning);
}

void TWarnings::Clear()
{
    fItems.clear();
}

int TWarnings::Count() const
{
    return int(fItems.size());
}

bool TWarnings::IsEmpty() const
{
    return fItems.isEmpty();
}

bool TWarnings::Contains(const QString& symbol) const
{
    return IndexOf(symbol) >= 0;
}

void TWarnings::Delete(const TWarning& warning)
{
    // Only the symbol is matched; the version and state of the warning passed in play no part.
    // Symbols are unique, so one removal is enough.
    const qsizetype i = IndexOf(warning.Symbol());
    if (i >= 0)
        fItems.removeAt(i);
}

QString TWarnings::Render() const
{
    if (!fEnabled || fItems.isEmpty())
        return QString();
    // A copy is sorted, so the list keeps its own order. Sorting brings equal versions together,
    // which the grouping below needs, and the stable sort keeps list order within a version.
    QList<TWarning> sorted = fItems;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TWarning& a, const TWarning& b) {
        return a.MinCompiler() < b.MinCompiler();
    });
    // Free Pascal skips the whole block, and so do compilers without $IF expressions. From version
    // 24 on, LEGACYIFEND is switched on so that $IFEND closes each $IF, as the groups below
    // expect.
    QString result = QStringLiteral("{$IFNDEF FPC}") + kEOL +
                     QStringLiteral("  {$IFDEF CONDITIONALEXPRESSIONS}") + kEOL +
                     QStringLiteral("    {$IF CompilerVersion >= 24.00}") + kEOL +
                     QStringLiteral("      {$LEGACYIFEND ON}") + kEOL +
                     QStringLiteral("    {$IFEND}") + kEOL;
    bool groupOpen = false;
    float groupVersion = 0.0f;
    for (const TWarning& w : sorted) {
        // A new $IF group opens at the first warning and whenever the version changes. The default
        // list, once enabled, gives three groups: 14.00 with three warnings, 15.00 with three and
        // 20.00 with two.
        if (!groupOpen || w.MinCompiler() != groupVersion) {
            if (groupOpen)
                result += QStringLiteral("    {$IFEND}") + kEOL;
            // Format always writes a point, so the directive compiles whatever the locale.
            result +=
                QStringLiteral("    ") +
                Format(QStringLiteral("{$IF CompilerVersion >= %.2f}"), {double(w.MinCompiler())}) +
                kEOL;
            groupOpen = true;
            groupVersion = w.MinCompiler();
        }
        result += Format(QStringLiteral("      {$WARN %0:s %1:s}"),
                         {w.Symbol(), w.State() ? QStringLiteral("ON") : QStringLiteral("OFF")}) +
                  kEOL;
    }
    // The loop closes a group only when the next one opens, so the last is closed here.
    if (groupOpen)
        result += QStringLiteral("    {$IFEND}") + kEOL;
    result += QStringLiteral("  {$ENDIF}") + kEOL + QStringLiteral("{$ENDIF}") + kEOL;
    return result;
}

TWarning TWarnings::GetItem(int idx) const
{
    // Valid indexes run from 0 to Count() - 1; others, negative ones included, raise EListError.
    if (idx < 0 || idx >= fItems.size())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {idx}));
    return fItems[idx];
}

bool TWarnings::GetEnabled() const
{
    return fEnabled;
}

void TWarnings::SetEnabled(bool value)
{
    fEnabled = value;
}

// The iterators point into fItems, so the list must not be changed while a loop over it runs.
QList<TWarning>::const_iterator TWarnings::begin() const
{
    return fItems.cbegin();
}

QList<TWarning>::const_iterator TWarnings::end() const
{
    return fItems.cend();
}

void TWarnings::Assign(const IInterface& src)
{
    // The type is checked before anything is cleared, so an unsuitable source leaves this list as
    // it was.
    const auto* warnings = dynamic_cast<const IWarnings*>(&src);
    if (warnings == nullptr)
        throw EBug(QStringLiteral("TWarnings.Assign: Src does not support IWarnings"));
    if (warnings == this)
        return; // clearing first would lose everything
    Clear();
    for (const TWarning& w : *warnings)
        Add(w);
    fEnabled = warnings->GetEnabled();
}

// TWarningsPersist

void TWarningsPersist::Load(const ISettingsSection& storage, IWarnings& warnings)
{
    // What the list held before is replaced, not merged. With no stored count, or a negative one,
    // it ends up empty.
    warnings.Clear();
    warnings.SetEnabled(storage.GetBoolean(kEnabled, false));
    const int count = storage.GetInteger(kCount, 0);
    for (int i = 0; i < count; ++i) {
        const QString symbol = storage.GetString(ItemKey(i, kSymbol));
        // Add would fail on an empty or repeated symbol, so such entries are skipped first. Of
        // several with the same symbol, the first wins.
        if (symbol.isEmpty() || warnings.Contains(symbol))
            continue;
        double minCompiler = storage.GetFloat(ItemKey(i, kMinCompiler), 14.0);
        // A hand-edited value that is not a usable version must not stop the load, nor reach
        // the directive block as "NAN" or "INF".
        if (!std::isfinite(minCompiler) || minCompiler < TWarning::MinSupportedCompiler ||
            minCompiler > std::numeric_limits<float>::max())
            minCompiler = TWarning::MinSupportedCompiler;
        const bool state = storage.GetBoolean(ItemKey(i, kState), false);
        // The version was checked as a double, so narrowing it can't overflow and Add's validity
        // check holds. A stored 13.5, for example, arrives here as 14.
        warnings.Add(TWarning(symbol, float(minCompiler), state));
    }
}

void TWarningsPersist::Save(ISettingsSection& storage, const IWarnings& warnings)
{
    storage.SetBoolean(kEnabled, warnings.GetEnabled());
    storage.SetInteger(kCount, warnings.Count());
    // Items are numbered from 0 without gaps, in list order, matching the count written above;
    // Load walks the same numbers and so restores the order.
    int i = 0;
    for (const TWarning& w : warnings) {
        storage.SetString(ItemKey(i, kSymbol), w.Symbol());
        storage.SetFloat(ItemKey(i, kMinCompiler), w.MinCompiler());
        storage.SetBoolean(ItemKey(i, kState), w.State());
        ++i;
    }
    storage.Save();
}
