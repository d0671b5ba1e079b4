/*
 * Serves the main database from its ini files and source files. On construction Init reads the
 * master file and the section names of each category file, building a map from snippet name to
 * category and file; a missing master file leaves the reader empty. GetCatSnippets then starts
 * reading a category's sources ahead, and GetSnippetProps builds one snippet and keeps its
 * reference lists in the map. Once each snippet of a category file has been read, the file's text
 * is freed. The public calls that read files run inside Guard, which turns the readers' errors
 * into EDataIO.
 */
#include "DBIO.UIniDataReader.h"

#include "UFormat.h"
#include "UIOUtils.h"
#include "UIniDataLoader.h"
#include "ULogging.h"
#include "UMainDBFileReader.h"
#include "USnippetExtraHelper.h"
#include "UStrUtils.h"
#include "UUtils.h"
#include "UXMLDocConsts.h"

#include <QDir>
#include <QFileInfo>

namespace
{
const QString cMasterFileName = QStringLiteral("categories.ini");
// These keys are used both by GetSnippetProps, which stores the values, and by the list getters,
// which read the file directly when nothing is stored yet.
const QString cDependsKey = QStringLiteral("Depends");
const QString cSeeAlsoKey = QStringLiteral("SeeAlso");
const QString cUnitsKey = QStringLiteral("Units");

// Key of each compiler, in compiler ID order.
const std::array<QString, CompilerIDCount> cCompilerKeys = {
    QStringLiteral("Delphi2"),         QStringLiteral("Delphi3"),
    QStringLiteral("Delphi4"),         QStringLiteral("Delphi5"),
    QStringLiteral("Delphi6"),         QStringLiteral("Delphi7"),
    QStringLiteral("Delphi2005Win32"), QStringLiteral("Delphi2006Win32"),
    QStringLiteral("Delphi2007"),      QStringLiteral("Delphi2009Win32"),
    QStringLiteral("Delphi2010"),      QStringLiteral("DelphiXE"),
    QStringLiteral("DelphiXE2"),       QStringLiteral("DelphiXE3"),
    QStringLiteral("DelphiXE4"),       QStringLiteral("DelphiXE5"),
    QStringLiteral("DelphiXE6"),       QStringLiteral("DelphiXE7"),
    QStringLiteral("DelphiXE8"),       QStringLiteral("Delphi10S"),
    QStringLiteral("Delphi101B"),      QStringLiteral("FPC"),
};

// Only the first letter counts. Compiled with warnings is still a success in this database.
TCompileResult CompileResultFromLetter(const QString& value)
{
    // front() needs a character, so an empty value is replaced by "?" and ends as crQuery. Case
    // matters: "Yes" is a success, "yes" a query.
    const QChar letter = value.isEmpty() ? QLatin1Char('?') : value.front();
    if (letter == QLatin1Char('Y') || letter == QLatin1Char('W'))
        return TCompileResult::crSuccess;
    if (letter == QLatin1Char('N'))
        return TCompileResult::crError;
    return TCompileResult::crQuery;
}

// Unrecognised text gives stiNone, whereas a missing key gives stiBasic, because GetSnippetProps
// passes "basic" as the default.
TSnippetTestInfo TestInfoFromText(const QString& value)
{
    if (StrSameText(value, QStringLiteral("basic")))
        return TSnippetTestInfo::stiBasic;
    if (StrSameText(value, QStringLiteral("advanced")))
        return TSnippetTestInfo::stiAdvanced;
    return TSnippetTestInfo::stiNone;
}

// Stored references and those read straight from the file both pass through here, so they split
// alike: "A,B" gives two names.
std::shared_ptr<IStringList> CommaList(const QString& value)
{
    return std::make_shared<TIStringList>(value, QStringLiteral(","), false, true);
}

// Damaged extra notes lose only the notes, and the log says which. Called while the reading
// error is being handled.
IActiveTextPtr NotesLost(const QString& snippet)
{
    qCWarning(lcDatabase).noquote()
        << "The extra notes of snippet" << snippet
        << "cannot be read and are left out:" << ExceptionDescription(std::current_exception());
    return TActiveTextFactory::CreateActiveText();
}
} // namespace

void CheckBareFileName(const QString& fileName)
{
    // A NUL in the name is shown as a backslash and a zero, so that it is visible in the message.
    if (!IsBareFileName(fileName))
        throw EDataIO(EAssignable::Fmt(
            QStringLiteral("The database names the file \"%s\", which is not a plain file name "
                           "inside the database folder"),
            {QString(fileName).replace(QChar(0), QStringLiteral("\\0"))}));
}

// ---------------------------------------------------------------------------------------------
// TIniDataReader::TIniFileCache

TIniDataReader::TIniFileCache::TIniFileCache(const TMainDBFileReader& fileReader,
                                             const TVersionNumber& version)
    : fFileReader(fileReader), fVersion(version)
{
}

// Defined here because the header only forward-declares TDatabaseIniFile, and deleting the cached
// files needs the complete type.
TIniDataReader::TIniFileCache::~TIniFileCache() = default;

TDatabaseIniFile& TIniDataReader::TIniFileCache::GetIniFile(const QString& pathToFile)
{
    // The file is opened before anything is inserted, so one that fails to open leaves no entry
    // behind. The returned reference lasts until Release is called for the path, even if the map
    // grows.
    auto it = fCache.find(pathToFile);
    if (it == fCache.end())
        it = fCache
                 .emplace(pathToFile,
                          std::make_unique<TDatabaseIniFile>(fFileReader, pathToFile, fVersion))
                 .first;
    return *it->second;
}

void TIniDataReader::TIniFileCache::Release(const QString& pathToFile)
{
    // This destroys the TDatabaseIniFile, so a TCatFile::File that points to it must be cleared
    // too, as GetSnippetProps does.
    fCache.erase(pathToFile);
}

// ---------------------------------------------------------------------------------------------
// TIniDataReader

template <class T> T TIniDataReader::Guard(const std::function<T()>& op)
{
    try {
        return op();
    } catch (const EDataIO&) {
        // Already the error callers expect, so it goes on unchanged. Exception types not listed
        // here also pass through as they are.
        throw;
    } catch (const EFileIOError& e) {
        throw EDataIO(e);
    } catch (const EIOUtils& e) {
        // A file not in the database's encoding is as much a reading fault as a missing one.
        throw EDataIO(e);
    } catch (const EDatabaseIniFile& e) {
        throw EDataIO(e);
    }
}

TIniDataReader::TIniDataReader(const QString& dbDir)
    : TIniDataReader(dbDir, TVersionInfo::ProductVerNum())
{
}

TIniDataReader::TIniDataReader(const QString& dbDir, const TVersionNumber& version,
                               int readAheadThreads)
    : fDBDir(dbDir), fDir(dbDir), fVersion(version), fReadAheadThreads(readAheadThreads),
      fCatIDs(std::make_shared<TIStringList>())
{
    // A broken database throws out of the constructor, so no half-read reader exists. The true is
    // there only because Guard returns a value.
    Guard<bool>([this] {
        Init();
        return true;
    });
}

TIniDataReader::~TIniDataReader() = default;

QString TIniDataReader::DataFile(const QString& fileName) const
{
    // Checked before the join, so that a name from the database cannot lead out of its folder.
    CheckBareFileName(fileName);
    return fDir.filePath(fileName);
}

void TIniDataReader::Init()
{
    const QString masterFile = DataFile(cMasterFileName);
    // Returning here leaves fFileReader, fIniFiles and fMasterIni null, so later methods must test
    // fExists or fMasterIni before using them.
    if (!QFileInfo(masterFile).isFile())
        return;
    fExists = true;
    // Made first, since the cache keeps a reference to it. It is also declared before the cache,
    // and so is destroyed after it.
    fFileReader = std::make_unique<TMainDBFileReader>(masterFile, fReadAheadThreads);
    fIniFiles = std::make_unique<TIniFileCache>(*fFileReader, fVersion);
    fMasterIni = std::make_unique<TDatabaseIniFile>(*fFileReader, masterFile, fVersion);
    fCatIDs->CopyFrom(fMasterIni->ReadSections(), true);
    // Every category file is opened here, so a broken one fails the whole read at once.
    fSnippetCats.reserve(4096);
    for (const QString& catID : *fCatIDs) {
        const QString iniPath = CatToCatIni(catID);
        // Categories naming the same file share one TCatFile. Its address stays valid as the map
        // grows, which lets each TSnippetHome keep a pointer to it.
        TCatFile& catFile = fCatFiles.try_emplace(iniPath, TCatFile{iniPath}).first->second;
        const QStringList snippets = IniFile(catFile).ReadSections();
        catFile.Unread += int(snippets.size());
        for (const QString& snippet : snippets) {
            // emplace leaves an existing entry alone, so on a duplicate the iterator still gives
            // the first category for the message. Names differing only in case are duplicates.
            const auto [it, added] =
                fSnippetCats.emplace(snippet, TSnippetHome{catID, &catFile, std::nullopt});
            if (!added)
                throw EDataIO(EAssignable::Fmt(
                    QStringLiteral("Snippet \"%s\" is defined in both category \"%s\" and "
                                   "category \"%s\" of the main database"),
                    {snippet, it->second.CatID, catID}));
        }
    }
}

TDatabaseIniFile& TIniDataReader::IniFile(TCatFile& catFile)
{
    // Null before the first use and again after a release; the cache then opens the file if it
    // does not hold it.
    if (!catFile.File)
        catFile.File = &fIniFiles->GetIniFile(catFile.Path);
    return *catFile.File;
}

QString TIniDataReader::CatToCatIni(const QString& catID) const
{
    // A category without an "Ini" value yields an empty name, which DataFile refuses with EDataIO.
    return DataFile(fMasterIni->ReadString(catID, QStringLiteral("Ini"), QString()));
}

TIniDataReader::TSnippetHome& TIniDataReader::FindHome(const QString& snippet)
{
    // This comparison is case-sensitive, so a name in another case merely falls through to the
    // map, which ignores case. The pointer stays valid because entries are added only in Init.
    if (fLastHome && snippet == fLastSnippet)
        return *fLastHome;
    const auto it = fSnippetCats.find(snippet);
    if (it == fSnippetCats.end())
        throw EDataIO(
            EAssignable::Fmt(QStringLiteral("Snippet \"%s\" not found in database."), {snippet}));
    fLastSnippet = snippet;
    fLastHome = &it->second;
    return it->second;
}

QString TIniDataReader::MasterFileName()
{
    return cMasterFileName;
}

bool TIniDataReader::DatabaseExists()
{
    return fExists;
}

std::shared_ptr<IStringList> TIniDataReader::GetAllCatIDs()
{
    return std::make_shared<TIStringList>(fCatIDs);
}

TCategoryData TIniDataReader::GetCatProps(const QString& catID)
{
    return Guard<TCategoryData>([&] {
        TCategoryData result;
        // Without a database there is no master file to ask, and the description stays empty.
        if (fMasterIni)
            result.Desc = fMasterIni->ReadString(catID, QStringLiteral("Desc"), QString());
        return result;
    });
}

std::shared_ptr<IStringList> TIniDataReader::GetCatSnippets(const QString& catID)
{
    return Guard<std::shared_ptr<IStringList>>([&]() -> std::shared_ptr<IStringList> {
        if (!fExists)
            return std::make_shared<TIStringList>();
        // Asked for by path, so a file already released is read again here.
        const TDatabaseIniFile& ini = fIniFiles->GetIniFile(CatToCatIni(catID));
        const QStringList snippets = ini.ReadSections();
        // Started now because the properties of these snippets are what the loader asks for next.
        ReadSourcesAhead(ini, snippets);
        return std::make_shared<TIStringList>(snippets);
    });
}

void TIniDataReader::ReadSourcesAhead(const TDatabaseIniFile& ini,
                                      const QStringList& snippets) const
{
    // The loader asks for the properties of a category's snippets in the order given, and each
    // reads the file its "Snip" value names. A name that is not a bare file name is left out:
    // its snippet fails with that error when its turn comes.
    QStringList files;
    files.reserve(snippets.size());
    for (const QString& snippet : snippets) {
        const QString snip = ini.ReadString(snippet, QStringLiteral("Snip"), QString());
        if (IsBareFileName(snip))
            files.append(fDir.filePath(snip));
    }
    fFileReader->ReadAhead(files);
}

// Reads everything the snippet needs from its category file before the file may be released at the
// end, since ini refers to an object the cache owns. An unknown snippet throws EDataIO.
TSnippetData TIniDataReader::GetSnippetProps(const QString& snippet)
{
    return Guard<TSnippetData>([&] {
        TSnippetHome& home = FindHome(snippet);
        TDatabaseIniFile& ini = IniFile(*home.CatFile);
        auto read = [&](const QString& key, const QString& def = QString()) {
            return ini.ReadString(snippet, key, def);
        };
        // For values parsed at once: each peek's text lasts until the next.
        TMemIniFile::TPeekBuffer buffer;
        auto peek = [&](const QString& key, const QString& def = QString()) {
            return ini.PeekString(snippet, key, def, buffer);
        };
        // Both texts are set below, or the snippet is not read at all.
        TSnippetData props{TSnippetData::TWithoutTexts()};
        props.Cat = home.CatID;

        // This text lasts only until the next peek, so the search below must finish with it first.
        const QString kind = peek(QStringLiteral("Kind"));
        const auto kindIt = std::find_if(cSnippetKinds.begin(), cSnippetKinds.end(),
                                         [&](const QString& k) { return StrSameText(k, kind); });
        // The position in cSnippetKinds is the enum value, so both must keep the same order. An
        // unknown or missing kind falls back on "StandardFormat", which counts as true when
        // absent.
        if (kindIt != cSnippetKinds.end())
            props.Kind = static_cast<TSnippetKind>(kindIt - cSnippetKinds.begin());
        else
            props.Kind = ini.ReadBool(snippet, QStringLiteral("StandardFormat"), true)
                             ? TSnippetKind::skRoutine
                             : TSnippetKind::skFreeform;

        // A fault in the description's mark-up is the database's fault and is reported.
        const QString descEx = read(QStringLiteral("DescEx"));
        // "DescEx" holds mark-up and wins when present; "Desc" is taken as plain text.
        props.Desc = !descEx.isEmpty()
                         ? TSnippetExtraHelper::BuildActiveText(descEx)
                         : TSnippetExtraHelper::PlainTextToActiveText(read(QStringLiteral("Desc")));

        // Bad extra notes only lose the notes: the snippet is still worth showing.
        try {
            const QString extra = read(QStringLiteral("Extra"));
            props.Extra =
                !extra.isEmpty()
                    ? TSnippetExtraHelper::BuildActiveText(extra)
                    : TSnippetExtraHelper::BuildActiveText(read(QStringLiteral("Comments")),
                                                           read(QStringLiteral("Credits")),
                                                           read(QStringLiteral("Credits_URL")));
        } catch (const EPelorin&) {
            props.Extra = NotesLost(snippet);
        } catch (const EAssertionFailed&) {
            props.Extra = NotesLost(snippet);
        }

        props.DisplayName = read(QStringLiteral("DisplayName"));
        // A missing or unacceptable "Snip" name throws here, so the snippet fails as a whole,
        // unlike one with bad notes.
        props.SourceCode = fFileReader->ReadAllText(DataFile(read(QStringLiteral("Snip"))));
        props.HiliteSource = true;
        // A compiler without a key reads as "?" and so becomes crQuery.
        for (TCompilerID id : AllCompilerIDs)
            props.CompilerResults[id] =
                CompileResultFromLetter(peek(cCompilerKeys[std::size_t(id)], QStringLiteral("?")));
        props.TestInfo =
            TestInfoFromText(peek(QStringLiteral("TestInfo"), QStringLiteral("basic")));
        // Empty Refs mark a first reading. Without this test, reading one snippet twice would
        // lower Unread twice and free the file too early. With three snippets the count goes 3, 2,
        // 1, 0, and the third reading frees it.
        if (!home.Refs) {
            // The values must follow the order of the members in TSnippetRefs: Depends, SeeAlso,
            // Units.
            home.Refs = TSnippetRefs{read(cDependsKey), read(cSeeAlsoKey), read(cUnitsKey)};
            // The last snippet of its file read: nothing more is needed from the file.
            if (--home.CatFile->Unread == 0) {
                fIniFiles->Release(home.CatFile->Path);
                // The object is gone; null makes IniFile fetch the file again if a snippet is read
                // once more.
                home.CatFile->File = nullptr;
            }
        }
        return props;
    });
}

std::shared_ptr<IStringList> TIniDataReader::GetSnippetReferences(const QString& snippet,
                                                                  const QString& key,
                                                                  QString TSnippetRefs::*field)
{
    return Guard<std::shared_ptr<IStringList>>([&] {
        const TSnippetHome& home = FindHome(snippet);
        // Stored references are used first, as the file may already be freed and would have to be
        // read again.
        if (home.Refs)
            return CommaList(*home.Refs.*field);
        return CommaList(IniFile(*home.CatFile).ReadString(snippet, key, QString()));
    });
}

std::shared_ptr<IStringList> TIniDataReader::GetSnippetXRefs(const QString& snippet)
{
    // Key and member must name the same list, or the answer would change once the properties have
    // been read.
    return GetSnippetReferences(snippet, cSeeAlsoKey, &TSnippetRefs::SeeAlso);
}

std::shared_ptr<IStringList> TIniDataReader::GetSnippetDepends(const QString& snippet)
{
    return GetSnippetReferences(snippet, cDependsKey, &TSnippetRefs::Depends);
}

std::shared_ptr<IStringList> TIniDataReader::GetSnippetUnits(const QString& snippet)
{
    return GetSnippetReferences(snippet, cUnitsKey, &TSnippetRefs::Units);
}
