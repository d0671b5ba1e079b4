/*
 * Builds the full set of compilers, copies it, and moves its settings to and from the settings
 * store. TCompilerFactory picks the class for an id, TCompilers holds the resulting objects, and
 * TPersistCompilers gives each compiler a section named by its GetIDString. Save omits switches
 * and namespaces that equal their defaults, and Load takes their absence to mean that the current
 * value stands. Load therefore expects compilers fresh from their constructors, as
 * CreateAndLoadCompilers supplies them.
 */
#include "Compilers.UCompilers.h"

#include "Compilers.UBDS.h"
#include "Compilers.UDelphi.h"
#include "Compilers.UFreePascal.h"
#include "Compilers.USearchDirs.h"
#include "UFormat.h"
#include "UIStringList.h"
#include "USettings.h"

namespace
{

// Key names shared by Load and Save; renaming one would leave values saved under the old name
// unread.
const QString cExePath = QStringLiteral("ExePath");
const QString cDisplayable = QStringLiteral("Displayable");
// Formatted with the prefix's array index, counted from 0: "Prefix0", "Prefix1" and so on.
const QString cPrefix = QStringLiteral("Prefix%d");
const QString cSwitches = QStringLiteral("Switches");
const QString cNamespaces = QStringLiteral("Namespaces");
const QString cSearchDirCount = QStringLiteral("SearchDirCount");
const QString cSearchDir = QStringLiteral("SearchDir%d");

} // namespace

TCompilers::TCompilers()
{
    // Each slot must be filled, since the methods and loops that go through the list use its
    // pointers without a null test.
    for (TCompilerID id : AllCompilerIDs)
        fCompilers[std::size_t(id)] = TCompilerFactory::CreateCompiler(id);
}

std::shared_ptr<ICompiler> TCompilers::GetCompiler(TCompilerID compID) const
{
    // An id beyond the array raises std::out_of_range here instead of reading past its end.
    return fCompilers.at(std::size_t(compID));
}

int TCompilers::GetCount() const
{
    return int(fCompilers.size());
}

int TCompilers::GetAvailableCount() const
{
    int count = 0;
    for (const auto& compiler : fCompilers)
        if (compiler->IsAvailable())
            ++count;
    return count;
}

bool TCompilers::HaveDisplayable() const
{
    for (const auto& compiler : fCompilers)
        if (compiler->GetDisplayable())
            return true;
    return false;
}

std::shared_ptr<ICompiler> TCompilerFactory::CreateCompiler(TCompilerID compID)
{
    // The ranges rest on the order of TCompilerID, so a new id must be placed inside the range of
    // the class that is to serve it.
    if (compID >= TCompilerID::ciD2 && compID <= TCompilerID::ciD7)
        return std::make_shared<TDelphiCompiler>(compID);
    if (compID >= TCompilerID::ciD2005w32 && compID <= TCompilerID::ciD101B)
        return std::make_shared<TBDSCompiler>(compID);
    if (compID == TCompilerID::ciFPC)
        return std::make_shared<TFreePascalCompiler>();
    throw EBug("TCompilerFactory.CreateCompiler: CompID not known");
}

std::shared_ptr<ICompilers> TCompilersFactory::CreateCompilers()
{
    return std::make_shared<TCompilers>();
}

std::shared_ptr<ICompilers> TCompilersFactory::CreateAndLoadCompilers()
{
    std::shared_ptr<ICompilers> compilers = CreateCompilers();
    TPersistCompilers().Load(compilers);
    return compilers;
}

TPersistCompilers::TPersistCompilers(std::shared_ptr<ISettings> settings)
    : fSettings(settings ? std::move(settings) : Settings())
{
}

void TPersistCompilers::Load(const std::shared_ptr<ICompilers>& compilers)
{
    for (const std::shared_ptr<ICompiler>& compiler : *compilers) {
        const std::shared_ptr<ISettingsSection> section =
            fSettings->ReadSection(TSettingsSectionId::ssCompilerInfo, compiler->GetIDString());
        const QString exePath = section->GetString(cExePath);
        if (!exePath.isEmpty())
            compiler->SetExecFile(exePath);
        compiler->SetDisplayable(section->GetBoolean(cDisplayable, true));
        TCompLogPrefixes prefixes;
        for (std::size_t i = 0; i < prefixes.size(); ++i)
            prefixes[i] = section->GetString(Format(cPrefix, {int(i)}));
        // An empty entry makes SetLogFilePrefixes fall back to that prefix's default.
        compiler->SetLogFilePrefixes(prefixes);
        // Tested for presence, not emptiness, so an empty switch list written by Save stays empty
        // instead of turning back into the defaults.
        if (section->ItemExists(cSwitches))
            compiler->SetSwitches(section->GetString(cSwitches));
        if (compiler->RequiresRTLNamespaces() && section->ItemExists(cNamespaces))
            compiler->SetRTLNamespaces(section->GetString(cNamespaces));
        const std::shared_ptr<IStringList> dirs = section->GetStrings(cSearchDirCount, cSearchDir);
        // Replaces the whole list, unlike the switches above, which stay as they are when nothing
        // was saved.
        compiler->SetSearchDirs(std::make_shared<TSearchDirs>(dirs->ToArray()));
    }
}

void TPersistCompilers::Save(const std::shared_ptr<ICompilers>& compilers)
{
    for (const std::shared_ptr<ICompiler>& compiler : *compilers) {
        // From an empty section, so that keys no longer written (default switches) disappear.
        const std::shared_ptr<ISettingsSection> section =
            fSettings->EmptySection(TSettingsSectionId::ssCompilerInfo, compiler->GetIDString());
        section->SetString(cExePath, compiler->GetExecFile());
        section->SetBoolean(cDisplayable, compiler->GetDisplayable());
        const TCompLogPrefixes prefixes = compiler->GetLogFilePrefixes();
        // Quoted, so that a prefix's trailing space survives the file.
        for (std::size_t i = 0; i < prefixes.size(); ++i)
            section->SetString(Format(cPrefix, {int(i)}), u'"' + prefixes[i] + u'"');
        // Left out when equal to the default, so a compiler whose switches were not changed
        // follows any later change of the defaults.
        if (compiler->GetSwitches() != compiler->GetDefaultSwitches())
            section->SetString(cSwitches, compiler->GetSwitches());
        if (compiler->RequiresRTLNamespaces() &&
            compiler->GetRTLNamespaces() != compiler->GetDefaultRTLNamespaces())
            section->SetString(cNamespaces, compiler->GetRTLNamespaces());
        section->SetStrings(cSearchDirCount, cSearchDir,
                            std::make_shared<TIStringList>(compiler->GetSearchDirs()->ToStrings()));
        section->Save();
    }
}

void TCompilers::Assign(const IInterface& src)
{
    const auto* srcList = dynamic_cast<const ICompilers*>(&src);
    if (!srcList)
        throw EBug("TCompilers.Assign: Src is wrong type");
    // Clone all first, so that assigning a list to itself leaves it whole.
    std::array<std::shared_ptr<ICompiler>, CompilerIDCount> clones;
    // A source with more compilers than slots raises std::out_of_range, and one that cannot be
    // cloned raises std::bad_cast. Either way the current list is still untouched.
    std::size_t i = 0;
    for (const std::shared_ptr<ICompiler>& compiler : *srcList)
        clones.at(i++) = CloneAs<ICompiler>(dynamic_cast<const IClonable&>(*compiler));
    // Pointers obtained earlier from GetCompiler go on referring to the replaced objects.
    fCompilers = clones;
}
