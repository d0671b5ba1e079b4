/*
 * Creates, copies and upgrades the program's ini files, one for the user and one common to all
 * users. Edits gather in the object that Ini opens on first use; the editing methods do not save,
 * so a run of them must end with Commit or Stamp. Copying or creating a file drops that object
 * first, because the file beneath it is replaced. The two derived classes differ in where the
 * program version is stamped, and the user class adds the steps that bring older settings up to
 * date.
 */
#include "FirstRun.UConfigFile.h"

#include "UAppInfo.h"
#include "UDelphiRTL.h"
#include "UEncodings.h"
#include "UFormat.h"
#include "UIOUtils.h"
#include "UPlatformErrors.h"
#include "UStrUtils.h"
#include "UVersionInfo.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>

namespace
{
const QString kIniFileSection = QStringLiteral("IniFile");
const QString kVersionKey = QStringLiteral("Version");
const QString kMainWindowSection = QStringLiteral("MainWindow");
const QString kCodeGenSection = QStringLiteral("Prefs:CodeGen");

// mkpath makes missing parent folders too and succeeds when the folder is already there.
void MakeFolderOf(const QString& fileName)
{
    const QString dir = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(dir))
        throw EFileIOError(EAssignable::Fmt(QStringLiteral("Cannot create folder \"%s\""), {dir}));
}

// Paths are case-sensitive here; a link to the file is the file itself.
bool IsSameFile(const QString& a, const QString& b)
{
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    // canonicalFilePath resolves links but is empty for a file that does not exist, so two
    // different missing files would look the same. Unless both exist, the cleaned absolute paths
    // are compared instead.
    if (ia.exists() && ib.exists())
        return ia.canonicalFilePath() == ib.canonicalFilePath();
    return QDir::cleanPath(ia.absoluteFilePath()) == QDir::cleanPath(ib.absoluteFilePath());
}

bool KeyExists(const TUnicodeIniFile& ini, const QString& section, const QString& key)
{
    // Items have the form "key=value". For an item without "=" the index is -1, and left(-1)
    // returns the whole text, which is then compared as the key.
    for (const QString& item : ini.ReadSectionValues(section))
        if (item.left(item.indexOf(QLatin1Char('='))).compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A stamped program version that cannot be read as one says nothing about which program is newer.
bool IsLaterProgramVersion(const QString& stamped)
{
    if (stamped.isEmpty())
        return false;
    try {
        return TVersionNumber::Parse(stamped) >
               TVersionNumber::Parse(TAppInfo::ProgramReleaseVersion());
    } catch (const EConvertError&) {
        return false;
    }
}
} // namespace

TConfigFileUpdater::TConfigFileUpdater(const QString& cfgFileName) : fCfgFileName(cfgFileName) {}

TUnicodeIniFile& TConfigFileUpdater::Ini()
{
    if (!fIni)
        fIni.emplace(fCfgFileName);
    return *fIni;
}

void TConfigFileUpdater::Commit()
{
    if (!fIni)
        return;
    MakeFolderOf(fCfgFileName);
    fIni->UpdateFile();
    // Dropped after saving, so the next use of Ini opens the file again.
    fIni.reset();
}

int TConfigFileUpdater::ReadInteger(const QString& section, const QString& key, int def)
{
    // A missing key reads as empty text, so it gives the default just as a value that is not a
    // number does.
    return StrToIntDef(Ini().ReadString(section, key, QString()), def);
}

void TConfigFileUpdater::WriteInteger(const QString& section, const QString& key, int value)
{
    Ini().WriteString(section, key, QString::number(value));
}

void TConfigFileUpdater::CopyFile(const QString& srcFileName, bool isAnsi)
{
    // Leaves before the reset below, so edits not yet saved survive a copy of the file onto
    // itself.
    if (srcFileName.isEmpty() || IsSameFile(srcFileName, fCfgFileName))
        return;
    fIni.reset();
    MakeFolderOf(fCfgFileName);
    if (isAnsi) {
        // The text is decoded with the default encoding and written again as UTF-16 with its byte
        // order mark. Each line gets an ending, the last included: lines "a" and "b" become
        // "a\r\nb\r\n".
        const QStringList lines = TFileIO::ReadAllLines(srcFileName, TEncoding::Default(), false);
        QString text;
        for (const QString& line : lines)
            text += line + QLatin1String("\r\n");
        const TEncodingPtr utf16 = TEncoding::Unicode();
        TFileIO::WritePrivateFile(fCfgFileName, utf16->GetPreamble() + utf16->GetBytes(text));
    } else {
        TFileIO::WritePrivateFile(fCfgFileName, TFileIO::ReadAllBytes(srcFileName));
    }
}

void TConfigFileUpdater::CreateNewFile()
{
    fIni.reset();
    MakeFolderOf(fCfgFileName);
    TUnicodeIniFile::CreateEmptyFile(fCfgFileName);
}

int TConfigFileUpdater::FileVer()
{
    // A file without a readable version number counts as version 1.
    return ReadInteger(kIniFileSection, kVersionKey, 1);
}

bool TConfigFileUpdater::IsCurrentProgramVer()
{
    // An exact comparison of text; a file with no stamp gives an empty string.
    return Ini().ReadString(ProgramVerSection(), ProgramVerKey(), QString()) ==
           TAppInfo::ProgramReleaseVersion();
}

bool TConfigFileUpdater::IsCurrentProgramVer(const QString& cfgFileName)
{
    // Uses the per-user class, so the stamp is looked for in that file's section and key, not in
    // those of the common file.
    return TUserConfigFileUpdater(cfgFileName).IsCurrentProgramVer();
}

bool TConfigFileUpdater::IsNewerThanProgram()
{
    // Either sign is enough: a higher file version, or a later program version in the stamp. Equal
    // versions do not count as newer.
    return FileVer() > FileVersion() ||
           IsLaterProgramVersion(Ini().ReadString(ProgramVerSection(), ProgramVerKey(), QString()));
}

void TConfigFileUpdater::Stamp()
{
    // A file from a later program keeps its own stamp, and edits not yet saved are dropped instead
    // of being written to it.
    if (IsNewerThanProgram()) {
        fIni.reset();
        return;
    }
    WriteInteger(kIniFileSection, kVersionKey, FileVersion());
    Ini().WriteString(ProgramVerSection(), ProgramVerKey(), TAppInfo::ProgramReleaseVersion());
    // Saves the stamp together with the edits made since the last commit.
    Commit();
}

// ---- per-user file ----

QString TUserConfigFileUpdater::ProgramVerSection() const
{
    return kIniFileSection;
}

QString TUserConfigFileUpdater::ProgramVerKey() const
{
    return QStringLiteral("ProgramVersion");
}

void TUserConfigFileUpdater::CreateDefaultCodeGenEntries()
{
    struct TWarning
    {
        const char* Symbol;
        const char* MinCompiler;
    };
    static const TWarning kWarnings[] = {
        {"UNSAFE_TYPE", "15.00"},          {"UNSAFE_CAST", "15.00"},
        {"UNSAFE_CODE", "15.00"},          {"SYMBOL_PLATFORM", "14.00"},
        {"SYMBOL_DEPRECATED", "14.00"},    {"SYMBOL_LIBRARY", "14.00"},
        {"IMPLICIT_STRING_CAST", "20.00"}, {"EXPLICIT_STRING_CAST", "20.00"},
    };
    WriteInteger(kCodeGenSection, QStringLiteral("EmitWarnDirs"), 0);
    // Taken from the table, so the count follows when a row is added. The eight rows give
    // WarningCount=8 with keys numbered from Warning0 to Warning7.
    WriteInteger(kCodeGenSection, QStringLiteral("WarningCount"), int(std::size(kWarnings)));
    for (int n = 0; n < int(std::size(kWarnings)); ++n) {
        Ini().WriteString(kCodeGenSection, Format(QStringLiteral("Warning%d.Symbol"), {n}),
                          QString::fromLatin1(kWarnings[n].Symbol));
        Ini().WriteString(kCodeGenSection, Format(QStringLiteral("Warning%d.MinCompiler"), {n}),
                          QString::fromLatin1(kWarnings[n].MinCompiler));
    }
}

void TUserConfigFileUpdater::DeleteDetailsPaneIndex()
{
    Ini().DeleteKey(kMainWindowSection, QStringLiteral("DetailTab"));
}

void TUserConfigFileUpdater::DeleteHighligherPrefs()
{
    Ini().EraseSection(QStringLiteral("Prefs:Hiliter"));
}

void TUserConfigFileUpdater::DeleteProxyPassword()
{
    // The key stays with an empty value, which HasProxyPassword treats like a missing one.
    Ini().WriteString(QStringLiteral("ProxyServer"), QStringLiteral("Password"), QString());
}

bool TUserConfigFileUpdater::HasProxyPassword()
{
    return !Ini()
                .ReadString(QStringLiteral("ProxyServer"), QStringLiteral("Password"), QString())
                .isEmpty();
}

void TUserConfigFileUpdater::RenameMainWindowSection()
{
    // Without this test, a file that lacks the old section would have zeros written over its
    // window state. It also makes a second call do nothing.
    if (!Ini().SectionExists(kMainWindowSection))
        return;
    const QString target = QStringLiteral("WindowState:MainForm");
    // Only these keys are carried over; anything else goes when the old section is erased. A
    // missing or non-numeric value becomes 0.
    for (const char* key :
         {"Left", "Top", "Width", "Height", "State", "SplitterPos", "OverviewTab"})
        WriteInteger(target, QString::fromLatin1(key),
                     ReadInteger(kMainWindowSection, QString::fromLatin1(key), 0));
    Ini().EraseSection(kMainWindowSection);
}

// A key is moved under a new name with its integer value, or written with the default when the
// file never had it.
namespace
{
void RenameIntegerKey(TUnicodeIniFile& ini, const QString& section, const QString& oldKey,
                      const QString& newKey, int def)
{
    int value = def;
    if (KeyExists(ini, section, oldKey)) {
        value = StrToIntDef(ini.ReadString(section, oldKey, QString()), def);
        ini.DeleteKey(section, oldKey);
    }
    // Written whether or not the old key was there, replacing any value under the new name. For
    // UpdateFindXRefs, IncludeRoutine=0 becomes IncludeSnippet=0, and without the old key it
    // becomes 1. Call it once per upgrade: a second call finds no old key and puts the default
    // over the moved value.
    ini.WriteString(section, newKey, QString::number(value));
}
} // namespace

void TUserConfigFileUpdater::UpdateCodeGenEntries()
{
    RenameIntegerKey(Ini(), kCodeGenSection, QStringLiteral("SwitchOffWarnings"),
                     QStringLiteral("EmitWarnDirs"), 0);
}

void TUserConfigFileUpdater::UpdateFindXRefs()
{
    RenameIntegerKey(Ini(), QStringLiteral("FindXRefs"), QStringLiteral("IncludeRoutine"),
                     QStringLiteral("IncludeSnippet"), 1);
}

void TUserConfigFileUpdater::UpdateFromOriginal()
{
    for (const char* section : {"Application", "SourceOutput", "HiliteOutput"})
        Ini().EraseSection(QString::fromLatin1(section));
    // Covers twelve sections, Elem0 to Elem11.
    for (int i = 0; i <= 11; ++i)
        Ini().EraseSection(Format(QStringLiteral("HiliteOutput:Elem%d"), {i}));
    DeleteHighligherPrefs();
    // Goes into the old section, so RenameMainWindowSection has to come later to carry it over; in
    // the other order this write would bring the old section back.
    WriteInteger(kMainWindowSection, QStringLiteral("OverviewTab"), 0);
}

void TUserConfigFileUpdater::SplitNamespaceSwitches(const QString& switches, QString& remaining,
                                                    QStringList& namespaces)
{
    // Trims the items and drops empty ones. For "-B, -NSSystem;Vcl,-NSData" the remaining switches
    // are "-B" and the namespaces Data, System, Vcl. Names are added to the caller's list without
    // clearing it, while the remaining text is replaced.
    QStringList items;
    for (const QString& item : switches.split(QLatin1Char(','))) {
        const QString trimmed = StrTrim(item);
        if (!trimmed.isEmpty())
            items.append(trimmed);
    }
    // Runs backwards so that removing an item does not shift those still to be visited. As a
    // result, names from a later switch come before those of an earlier one.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (!items[i].startsWith(QLatin1String("-NS")))
            continue;
        for (const QString& name : items[i].mid(3).split(QLatin1Char(';')))
            namespaces.append(name);
        items.removeAt(i);
    }
    remaining = items.join(QLatin1Char(','));
}

void TUserConfigFileUpdater::UpdateNamespaces()
{
    for (const char* id :
         {"DXE2", "DXE3", "DXE4", "DXE5", "DXE6", "DXE7", "DXE8", "D10S", "D101B"}) {
        const QString section = Format(QStringLiteral("Cmp:%s"), {QString::fromLatin1(id)});
        // A section without the key is left alone; going on would write an empty Switches entry
        // into it.
        if (!KeyExists(Ini(), section, QStringLiteral("Switches")))
            continue;
        const QString switches = Ini().ReadString(section, QStringLiteral("Switches"), QString());
        QString remaining;
        QStringList namespaces;
        SplitNamespaceSwitches(switches, remaining, namespaces);
        Ini().WriteString(section, QStringLiteral("Switches"), remaining);
        // Namespaces is written only when some were found, so a second run, which meets no -NS
        // switch, keeps the value from the first.
        if (!namespaces.isEmpty())
            Ini().WriteString(section, QStringLiteral("Namespaces"),
                              namespaces.join(QLatin1Char(' ')));
    }
}

// ---- common file ----

QString TCommonConfigFileUpdater::ProgramVerSection() const
{
    // The common file stamps its program version in this section, while its file version goes to
    // the IniFile section as for the user file. The two share the key name Version, and only the
    // section keeps them apart.
    return QStringLiteral("Application");
}

QString TCommonConfigFileUpdater::ProgramVerKey() const
{
    return kVersionKey;
}
