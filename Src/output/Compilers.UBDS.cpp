/*
 * Supplies what differs between the second-generation Delphi compilers: names, settings ids,
 * registry keys and the handling of run-time library namespaces. A fixed table, indexed by
 * compiler id, holds the registry keys and the later names and ids, while the earlier names and
 * ids are formatted from a product year. The constructor sets the default switches and namespaces.
 * The base classes then call InstallationRegKey to locate the executable and NamespaceParam to
 * build the command line.
 */
#include "Compilers.UBDS.h"

#include "UFormat.h"
#include "UStrUtils.h"

namespace
{

// One row of the table below. idString and name are null for the compilers that YearOf knows, so
// read them only after the year has been ruled out.
struct TBDSInfo
{
    TCompilerID id;
    const char* idString;
    const char* name;
    const char* regKey;
};

// The second generation's names and installation keys. The key versions skip 13.0.
constexpr TBDSInfo cBDSInfo[] = {
    {TCompilerID::ciD2005w32, nullptr, nullptr, "\\SOFTWARE\\Borland\\BDS\\3.0"},
    {TCompilerID::ciD2006w32, nullptr, nullptr, "\\SOFTWARE\\Borland\\BDS\\4.0"},
    {TCompilerID::ciD2007, nullptr, nullptr, "\\SOFTWARE\\Borland\\BDS\\5.0"},
    {TCompilerID::ciD2009w32, nullptr, nullptr, "\\SOFTWARE\\CodeGear\\BDS\\6.0"},
    {TCompilerID::ciD2010, nullptr, nullptr, "\\SOFTWARE\\CodeGear\\BDS\\7.0"},
    {TCompilerID::ciDXE, "DXE", "Delphi XE", "\\Software\\Embarcadero\\BDS\\8.0"},
    {TCompilerID::ciDXE2, "DXE2", "Delphi XE2", "\\Software\\Embarcadero\\BDS\\9.0"},
    {TCompilerID::ciDXE3, "DXE3", "Delphi XE3", "\\Software\\Embarcadero\\BDS\\10.0"},
    {TCompilerID::ciDXE4, "DXE4", "Delphi XE4", "\\Software\\Embarcadero\\BDS\\11.0"},
    {TCompilerID::ciDXE5, "DXE5", "Delphi XE5", "\\Software\\Embarcadero\\BDS\\12.0"},
    {TCompilerID::ciDXE6, "DXE6", "Delphi XE6", "\\Software\\Embarcadero\\BDS\\14.0"},
    {TCompilerID::ciDXE7, "DXE7", "Delphi XE7", "\\Software\\Embarcadero\\BDS\\15.0"},
    {TCompilerID::ciDXE8, "DXE8", "Delphi XE8", "\\Software\\Embarcadero\\BDS\\16.0"},
    {TCompilerID::ciD10S, "D10S", "Delphi 10 Seattle", "\\Software\\Embarcadero\\BDS\\17.0"},
    {TCompilerID::ciD101B, "D101B", "Delphi 10.1 Berlin", "\\Software\\Embarcadero\\BDS\\18.0"},
};

// Guards the table index: an id outside this range, such as ciD7, has no row.
bool IsBDSId(TCompilerID id)
{
    return id >= TCompilerID::ciD2005w32 && id <= TCompilerID::ciD101B;
}

const TBDSInfo* InfoOf(TCompilerID id)
{
    // The row is the distance from ciD2005w32, so the rows must follow the enumeration's order
    // without gaps: ciDXE lies 5 places on and finds the sixth row.
    return IsBDSId(id) ? &cBDSInfo[int(id) - int(TCompilerID::ciD2005w32)] : nullptr;
}

// The product year of the compilers whose names and ids are formatted from it.
int YearOf(TCompilerID id)
{
    switch (id) {
    case TCompilerID::ciD2005w32:
        return 2005;
    case TCompilerID::ciD2006w32:
        return 2006;
    case TCompilerID::ciD2007:
        return 2007;
    case TCompilerID::ciD2009w32:
        return 2009;
    case TCompilerID::ciD2010:
        return 2010;
    default:
        // Zero tells GetName to take the name from the table instead.
        return 0;
    }
}

} // namespace

TBDSCompiler::TBDSCompiler(TCompilerID id) : TBorlandCompiler(id)
{
    Assert(IsBDSId(id), "TBDSCompiler.Create: Invalid Id");
    InitSwitches();
    // Empty for compilers before ciDXE2, which take no namespaces.
    fRTLNamespaces = GetDefaultRTLNamespaces();
}

QString TBDSCompiler::GetName() const
{
    // The year is tried first because the rows with a year have a null name: ciD2007 gives "Delphi
    // 2007", while ciDXE goes on to the table.
    if (const int year = YearOf(GetID()))
        return Format(QStringLiteral("Delphi %d"), {year});
    const TBDSInfo* info = InfoOf(GetID());
    return info ? QString::fromLatin1(info->name) : QString();
}

QString TBDSCompiler::GetIDString() const
{
    // These ids name the settings sections, so changing one would detach the settings already
    // saved under it. ciD2006w32 gives "D2006w32" and ciD2010 gives "D2010".
    switch (GetID()) {
    case TCompilerID::ciD2005w32:
    case TCompilerID::ciD2006w32:
    case TCompilerID::ciD2009w32:
        return Format(QStringLiteral("D%dw32"), {YearOf(GetID())});
    case TCompilerID::ciD2007:
    case TCompilerID::ciD2010:
        return Format(QStringLiteral("D%d"), {YearOf(GetID())});
    default:
        if (const TBDSInfo* info = InfoOf(GetID()))
            return QString::fromLatin1(info->idString);
        throw EBug("TBDSCompiler.GetIDString: Invalid ID");
    }
}

bool TBDSCompiler::RequiresRTLNamespaces() const
{
    return GetID() >= TCompilerID::ciDXE2;
}

QString TBDSCompiler::GetDefaultRTLNamespaces() const
{
    if (!RequiresRTLNamespaces())
        return {};
    return QStringLiteral("System Vcl winapi Vcl.Imaging System.Win");
}

QString TBDSCompiler::GetRTLNamespaces() const
{
    return RequiresRTLNamespaces() ? fRTLNamespaces : QString();
}

void TBDSCompiler::SetRTLNamespaces(const QString& namespaces)
{
    // Older compilers ignore the value silently, so callers need not test first.
    if (RequiresRTLNamespaces())
        fRTLNamespaces = namespaces;
}

QString TBDSCompiler::InstallationRegKey() const
{
    const TBDSInfo* info = InfoOf(GetID());
    if (!info)
        throw EBug("TBDSCompiler.InstallationRegKey: Invalid ID");
    return QString::fromLatin1(info->regKey);
}

QString TBDSCompiler::NamespaceParam() const
{
    if (!RequiresRTLNamespaces())
        return {};
    // The blanks become semicolons within a single argument: "System Vcl" gives "-NSSystem;Vcl".
    QStringList names;
    StrExplode(fRTLNamespaces, QStringLiteral(" "), names, false, true);
    if (names.isEmpty())
        return {};
    return QStringLiteral("-NS") + names.join(u';');
}

std::shared_ptr<IInterface> TBDSCompiler::Clone() const
{
    return std::make_shared<TBDSCompiler>(*this);
}
