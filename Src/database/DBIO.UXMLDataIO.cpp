#include "DBIO.UXMLDataIO.h"

#include "ActiveText.UValidator.h"
#include "DBIO.UIniDataReader.h"
#include "UFormat.h"
#include "UIOUtils.h"
#include "UPlatformErrors.h"
#include "USnippetExtraHelper.h"
#include "UXMLDocConsts.h"

#include <QDir>
#include <QFileInfo>
#include <QMultiHash>
#include <QSet>
#include <QXmlStreamWriter>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString cRootNode = QStringLiteral("pelorin-data");
const QString cWatermark = QStringLiteral("531257EA-1EE3-4B0F-8E46-C6E7F7140106");
const int cEarliestVersion = 1;
const int cCurrentVersion = 6;

const QString cCategoriesNode = QStringLiteral("categories");
const QString cCategoryNode = QStringLiteral("category");
const QString cCatRoutinesNode = QStringLiteral("cat-routines");
const QString cSnippetsNode = QStringLiteral("routines");
const QString cSnippetNode = QStringLiteral("routine");
const QString cIdAttr = QStringLiteral("id");
const QString cNameAttr = QStringLiteral("name");
const QString cDescriptionNode = QStringLiteral("description");
const QString cCatIdNode = QStringLiteral("cat-id");
const QString cSourceCodeNode = QStringLiteral("source-code");
const QString cHighlightNode = QStringLiteral("highlight-source");
const QString cDisplayNameNode = QStringLiteral("display-name");
const QString cExtraNode = QStringLiteral("extra");
const QString cCreditsUrlNode = QStringLiteral("credits-url");
const QString cCreditsNode = QStringLiteral("credits");
const QString cCommentsNode = QStringLiteral("comments");
const QString cUnitsNode = QStringLiteral("units");
const QString cDependsNode = QStringLiteral("depends");
const QString cXRefNode = QStringLiteral("xref");
const QString cVersionAttr = QStringLiteral("version");

TXMLDataWriter::TFileOpHook& FileOpHook()
{
    static TXMLDataWriter::TFileOpHook hook;
    return hook;
}

void NotifyFileOp(const QString& operation, const QString& fileName)
{
    if (FileOpHook())
        FileOpHook()(operation, fileName);
}

// What a failed check names. A save checks every text of every snippet, so the name is made
// only when a check fails.
class TWhat
{
public:
    TWhat(const QString& text) : fPattern(text) {}
    TWhat(const QString& pattern, const QString& arg) : fPattern(pattern), fArg(&arg) {}
    QString Text() const { return fArg ? Format(fPattern, {*fArg}) : fPattern; }

private:
    QString fPattern;
    const QString* fArg = nullptr;
};

// Text that XML cannot hold would make a file that never loads again: refuse it by name.
void CheckXMLText(const QString& text, const TWhat& what)
{
    const qint64 c = FirstNonXMLChar(text);
    if (c >= 0)
        throw EDataIO(EAssignable::Fmt(
            QStringLiteral("%s holds the character #$%.4x, which cannot be saved in the user "
                           "database: remove it and save again"),
            {what.Text(), uint(c)}));
}

// An active text whose structure the REML reader would refuse would make a file that never loads
// again too: refuse it by name before anything is written.
void CheckActiveText(const IActiveTextPtr& text, const TWhat& what)
{
    TActiveTextValidator::TErrorInfo info;
    if (!TActiveTextValidator::ValidateStructure(text, info))
        throw EDataIO(
            EAssignable::Fmt(QStringLiteral("%s cannot be saved in the user database: %s"),
                             {what.Text(), info.Description}));
}

// Mark-up of a snippet's description or extra notes that cannot be read: the file is damaged,
// and the snippet is named so that the user knows where.
IActiveTextPtr ReadActiveText(const std::function<IActiveTextPtr()>& read, const QString& what)
{
    try {
        return read();
    } catch (const EActiveTextParserError& e) {
        throw EDataIO(
            EAssignable::Fmt(QStringLiteral("%s cannot be read: %s"), {what, e.Message()}));
    }
}

void CheckXMLText(const std::shared_ptr<IStringList>& names, const TWhat& what)
{
    if (names)
        for (const QString& name : *names)
            CheckXMLText(name, what);
}

QString SourceFileName(int fileNum)
{
    return Format(QStringLiteral("%d.dat"), {fileNum});
}

// The staging folder is private to the save, so its files need no atomic write of their own:
// they are flushed together (FlushFileSystem) before anything of the old database moves. Each is
// a new file: writing through a name that exists could change an old file linked to it.
void WriteStagedFile(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes) != bytes.size() ||
        !f.flush())
        throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot write file \"%s\": %s"),
                                       {fileName, f.errorString()}));
}

// The XML writer of the user database's file, with the layout of the program's documents.
class TXMLOut
{
public:
    explicit TXMLOut(QString* text) : fW(text)
    {
        fW.setAutoFormatting(true);
        fW.setAutoFormattingIndent(2);
    }

    QXmlStreamWriter& W() { return fW; }

    // A carriage return written as itself would be read back as a line feed (XML normalises line
    // ends), so it is written as a character reference.
    void Text(const QString& text)
    {
        if (!text.contains(QLatin1Char('\r'))) {
            if (!text.isEmpty())
                fW.writeCharacters(text);
            return;
        }
        const QStringList parts = text.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                fW.writeEntityReference(QStringLiteral("#13"));
            if (!parts[i].isEmpty())
                fW.writeCharacters(parts[i]);
        }
    }

    void TextElement(const QString& name, const QString& text)
    {
        fW.writeStartElement(name);
        Text(text);
        fW.writeEndElement();
    }

    void NameList(const QString& listName, const QStringList& names)
    {
        fW.writeStartElement(listName);
        for (const QString& name : names)
            TextElement(QStringLiteral("pascal-name"), name);
        fW.writeEndElement();
    }

private:
    QXmlStreamWriter fW;
};

// The bytes of a regular file of the database being replaced, when Wanted accepts its size;
// none for anything else, or a file that cannot be read (it is then replaced like a changed one).
std::optional<QByteArray> ReadOldFile(const QString& fileName,
                                      const std::function<bool(qint64)>& wanted)
{
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> result;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && wanted(qint64(st.st_size))) {
        QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (n == 0 || errno != EINTR)
                break;
        }
        char more = 0;
        // A file that changed size while it was read is no file to compare with.
        if (done == bytes.size() && ::read(fd, &more, 1) == 0)
            result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

bool LinkFile(const QString& existing, const QString& newName)
{
    return ::link(QFile::encodeName(existing).constData(),
                  QFile::encodeName(newName).constData()) == 0;
}

// One flush of the whole file system is far cheaper than one per source file.
void FlushFileSystem(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::syncfs(fd) != 0) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot flush the files of \"%s\": %s"),
                                       {dir, QString::fromLocal8Bit(strerror(err))}));
    }
    ::close(fd);
}

void RemoveDir(const QString& path)
{
    QDir dir(path);
    if (dir.exists())
        dir.removeRecursively();
}

// Renames From over To, replacing To in one step.
bool ReplaceFile(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Renames From to To, never over a file that exists: one call, as a save makes thousands.
bool MoveFile(const QString& from, const QString& to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dest = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dest.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot refuse to replace: Qt checks first.
    return (errno == EINVAL || errno == ENOSYS) && QFile::rename(from, to);
}

// A save that was cut short (the program crashed, the power went) leaves its work folders behind.
// The staged "database.xml" replaces the old one as the very last step of a save, so while it is
// still staged the old "database.xml" is the current one and the source files set aside belong
// to it: they go back. Once it has been moved, the new database is complete and the folders are
// leftovers.
void RecoverInterruptedSave(const QString& dbDir, const QString& stagingName,
                            const QString& backupName, const QString& xmlName)
{
    const QDir db(dbDir);
    const QDir staging(db.filePath(stagingName));
    const QDir backup(db.filePath(backupName));
    if (backup.exists() && staging.exists(xmlName)) {
        for (const QString& name : backup.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!ReplaceFile(backup.filePath(name), db.filePath(name)))
                throw EDataIO(EAssignable::Fmt(
                    QStringLiteral("An interrupted save left the user database's source files in "
                                   "\"%s\" and they cannot be moved back: %s"),
                    {backup.path(), QString::fromLocal8Bit(strerror(errno))}));
    }
    RemoveDir(staging.path());
    RemoveDir(backup.path());
}
} // namespace

const QString TXMLDataIO::cDatabaseFileName = QStringLiteral("database.xml");
const QString TXMLDataWriter::cStagingDirName = QStringLiteral(".save-new");
const QString TXMLDataWriter::cBackupDirName = QStringLiteral(".save-old");

// ---------------------------------------------------------------------------------------------
// TXMLDataIO

TXMLDataIO::TXMLDataIO(const QString& dbDir) : fDBDir(dbDir), fXMLDoc(TXMLDocHelper::CreateXMLDoc())
{
}

TXMLDataIO::~TXMLDataIO() = default;

QString TXMLDataIO::DataFile(const QString& fileName) const
{
    return QDir(fDBDir).filePath(fileName);
}

// ---------------------------------------------------------------------------------------------
// TXMLDataReader

template <class T> T TXMLDataReader::Guard(const std::function<T()>& op)
{
    try {
        return op();
    } catch (const EDataIO&) {
        throw;
    } catch (const EPelorinXML& e) {
        throw EDataIO(e);
    } catch (const EXMLDocError& e) {
        throw EDataIO(e);
    } catch (const EFileIOError& e) {
        throw EDataIO(e);
    } catch (const EConvertError& e) {
        // A version attribute that is not a number is a damaged file, not a program fault.
        throw EDataIO(e);
    }
}

TXMLDataReader::TXMLDataReader(const QString& dbDir) : TXMLDataIO(dbDir)
{
    Guard<bool>([this] {
        Load();
        return true;
    });
}

void TXMLDataReader::Load()
{
    if (QDir(fDBDir).exists())
        RecoverInterruptedSave(fDBDir, TXMLDataWriter::cStagingDirName,
                               TXMLDataWriter::cBackupDirName, cDatabaseFileName);
    const QString fileName = DataFile(cDatabaseFileName);
    if (!QFileInfo(fileName).isFile())
        return;
    fExists = true;
    const QByteArray bytes = TFileIO::ReadAllBytes(fileName);
    try {
        // Each snippet's element is read into its record and taken out of the tree as soon as
        // it ends; the rest of the document stays as it is.
        fXMLDoc->LoadFromBytes(bytes, [this](QDomElement& element, int depth) {
            if (depth == 3 && element.tagName() == cSnippetNode)
                TakeSnippet(element);
        });
    } catch (const EDOMParseError&) {
        throw EDataIO(QStringLiteral("User database file has an invalid format"));
    }
    TXMLDocHelper::ValidateProcessingInstr(fXMLDoc);
    fVersion = TXMLDocHelper::ValidateRootNode(fXMLDoc, cRootNode, cWatermark,
                                               TRange(cEarliestVersion, cCurrentVersion));
    for (const QString& node : {cCategoriesNode, cSnippetsNode}) {
        if (fXMLDoc->FindFirstChildNode(fXMLDoc->DocumentElement(), node).isNull())
            throw EDataIO(EAssignable::Fmt(QStringLiteral("Document has no %s node."), {node}));
    }
    TakeCategories();
    // Everything the reader answers is in its records now: the tree is let go.
    fXMLDoc->Document() = QDomDocument();
}

void TXMLDataReader::TakeCategories()
{
    const QDomNode cats = fXMLDoc->FindFirstChildNode(fXMLDoc->DocumentElement(), cCategoriesNode);
    const auto catNodes = fXMLDoc->FindChildNodes(cats, cCategoryNode);
    for (const QDomNode& n : *catNodes) {
        const QString id = n.toElement().attribute(cIdAttr);
        fCatIDs.append(id);
        if (fCategories.contains(id))
            continue;
        TCategoryRecord r;
        r.Desc = TXMLDocHelper::GetSubTagText(fXMLDoc, n, cDescriptionNode);
        auto names = std::make_shared<TIStringList>();
        TXMLDocHelper::GetPascalNameList(fXMLDoc, fXMLDoc->FindFirstChildNode(n, cCatRoutinesNode),
                                         names);
        r.Snippets = names->ToArray();
        fCategories.insert(id, std::move(r));
    }
}

bool TXMLDataReader::DatabaseExists()
{
    return fExists;
}

void TXMLDataReader::TakeSnippet(QDomElement& element)
{
    // Only the snippets of the root's first snippets list count.
    const QDomNode list = element.parentNode();
    // The document being read, not yet the reader's.
    const QDomElement root = element.ownerDocument().documentElement();
    if (list.parentNode() != root || fXMLDoc->FindFirstChildNode(root, cSnippetsNode) != list)
        return;
    const QString name = element.attribute(cNameAttr);
    if (!fSnippets.contains(name)) {
        auto text = [&](const QString& tag) {
            return TXMLDocHelper::GetSubTagText(fXMLDoc, element, tag);
        };
        auto names = [&](const QString& tag) {
            auto result = std::make_shared<TIStringList>();
            TXMLDocHelper::GetPascalNameList(fXMLDoc, fXMLDoc->FindFirstChildNode(element, tag),
                                             result);
            return result->ToArray();
        };
        TSnippetRecord r;
        r.CatID = text(cCatIdNode);
        r.Description = text(cDescriptionNode);
        r.SourceFile = text(cSourceCodeNode);
        r.DisplayName = text(cDisplayNameNode);
        r.Extra = text(cExtraNode);
        r.Comments = text(cCommentsNode);
        r.Credits = text(cCreditsNode);
        r.CreditsURL = text(cCreditsUrlNode);
        r.HiliteSource = TXMLDocHelper::GetHiliteSource(fXMLDoc, element, true);
        const TSnippetKind defaultKind = TXMLDocHelper::GetStandardFormat(fXMLDoc, element, false)
                                             ? TSnippetKind::skRoutine
                                             : TSnippetKind::skFreeform;
        r.Kind = TXMLDocHelper::GetSnippetKind(fXMLDoc, element, defaultKind);
        r.CompilerResults = TXMLDocHelper::GetCompilerResults(fXMLDoc, element);
        r.Units = names(cUnitsNode);
        r.Depends = names(cDependsNode);
        r.XRefs = names(cXRefNode);
        fSnippets.insert(name, std::move(r));
    }
    element.parentNode().removeChild(element);
}

const TXMLDataReader::TCategoryRecord* TXMLDataReader::FindCategory(const QString& catID) const
{
    const auto it = fCategories.constFind(catID);
    return it == fCategories.constEnd() ? nullptr : &*it;
}

const TXMLDataReader::TSnippetRecord& TXMLDataReader::SnippetRecord(const QString& snippet) const
{
    const auto it = fSnippets.constFind(snippet);
    if (it == fSnippets.constEnd())
        throw EDataIO(EAssignable::Fmt(
            QStringLiteral("Can't find reference to snippet \"%s\" in XML file"), {snippet}));
    return *it;
}

std::shared_ptr<IStringList> TXMLDataReader::GetAllCatIDs()
{
    return Guard<std::shared_ptr<IStringList>>([this] {
        auto result = std::make_shared<TIStringList>();
        for (const QString& id : std::as_const(fCatIDs))
            result->Add(id);
        return result;
    });
}

TCategoryData TXMLDataReader::GetCatProps(const QString& catID)
{
    return Guard<TCategoryData>([&] {
        const TCategoryRecord* cat = FindCategory(catID);
        if (!cat)
            throw EDataIO(EAssignable::Fmt(
                QStringLiteral("Can't find reference to category \"%s\" in XML file"), {catID}));
        TCategoryData result;
        result.Desc = cat->Desc;
        return result;
    });
}

std::shared_ptr<IStringList> TXMLDataReader::GetCatSnippets(const QString& catID)
{
    return Guard<std::shared_ptr<IStringList>>([&] {
        std::shared_ptr<IStringList> result = std::make_shared<TIStringList>();
        if (const TCategoryRecord* cat = FindCategory(catID))
            for (const QString& name : cat->Snippets)
                result->Add(name);
        return result;
    });
}

TSnippetData TXMLDataReader::GetSnippetProps(const QString& snippet)
{
    return Guard<TSnippetData>([&] {
        const TSnippetRecord& r = SnippetRecord(snippet);
        TSnippetData props;
        props.Cat = r.CatID;
        props.Desc = ReadActiveText(
            [&] {
                return fVersion >= 6 ? TSnippetExtraHelper::BuildActiveText(r.Description)
                                     : TSnippetExtraHelper::PlainTextToActiveText(r.Description);
            },
            Format(QStringLiteral("The description of snippet \"%s\""), {snippet}));

        if (r.SourceFile.isEmpty())
            throw EDataIO(EAssignable::Fmt(
                QStringLiteral("Source code file name missing for snippet \"%s\""), {snippet}));
        CheckBareFileName(r.SourceFile);
        props.SourceCode =
            TFileIO::ReadAllText(DataFile(r.SourceFile),
                                 fVersion >= 5 ? TEncoding::UTF8() : TEncoding::Default(), false);

        props.HiliteSource = r.HiliteSource;
        props.DisplayName = r.DisplayName;
        // Notes that cannot be read fail the load like a description: emptied, they would be
        // lost for good at the next save.
        props.Extra = ReadActiveText(
            [&] {
                return fVersion >= 2 ? TSnippetExtraHelper::BuildActiveText(r.Extra)
                                     : TSnippetExtraHelper::BuildActiveText(r.Comments, r.Credits,
                                                                            r.CreditsURL);
            },
            Format(QStringLiteral("The extra notes of snippet \"%s\""), {snippet}));
        props.Kind = r.Kind;
        props.CompilerResults = r.CompilerResults;
        props.TestInfo = TSnippetTestInfo::stiNone;
        return props;
    });
}

std::shared_ptr<IStringList> TXMLDataReader::GetSnippetXRefs(const QString& snippet)
{
    return Guard<std::shared_ptr<IStringList>>(
        [&] { return std::make_shared<TIStringList>(SnippetRecord(snippet).XRefs); });
}

std::shared_ptr<IStringList> TXMLDataReader::GetSnippetDepends(const QString& snippet)
{
    return Guard<std::shared_ptr<IStringList>>(
        [&] { return std::make_shared<TIStringList>(SnippetRecord(snippet).Depends); });
}

std::shared_ptr<IStringList> TXMLDataReader::GetSnippetUnits(const QString& snippet)
{
    return Guard<std::shared_ptr<IStringList>>(
        [&] { return std::make_shared<TIStringList>(SnippetRecord(snippet).Units); });
}

// ---------------------------------------------------------------------------------------------
// TXMLDataWriter

void TXMLDataWriter::SetFileOpHook(const TFileOpHook& hook)
{
    FileOpHook() = hook;
}

TXMLDataWriter::TXMLDataWriter(const QString& dbDir) : TXMLDataIO(dbDir) {}

TXMLDataWriter::~TXMLDataWriter()
{
    // An abandoned save leaves nothing behind.
    if (fInitialised && !fFinalised)
        RemoveDir(DataFile(cStagingDirName));
}

void TXMLDataWriter::Guard(const std::function<void()>& op)
{
    try {
        op();
    } catch (const EDataIO&) {
        throw;
    } catch (const EPelorin& e) {
        throw EDataIO(e);
    } catch (const EXMLDocError& e) {
        throw EDataIO(e);
    }
}

void TXMLDataWriter::RemoveWorkDirs() const
{
    RemoveDir(DataFile(cStagingDirName));
    RemoveDir(DataFile(cBackupDirName));
}

void TXMLDataWriter::Initialise()
{
    Guard([this] {
        if (!QDir().mkpath(fDBDir))
            throw EDataIO(
                EAssignable::Fmt(QStringLiteral("Cannot create the folder \"%s\""), {fDBDir}));
        RecoverInterruptedSave(fDBDir, cStagingDirName, cBackupDirName, cDatabaseFileName);
        if (!QDir().mkpath(DataFile(cStagingDirName)))
            throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot create the folder \"%s\""),
                                           {DataFile(cStagingDirName)}));
        fFileNum = 0;
        fSources.clear();
        fInitialised = true;
        fFinalised = false;
        fCats.clear();
        fSnippets.clear();
        fCatIndex.clear();
        fSnippetIndex.clear();
    });
}

void TXMLDataWriter::WriteCatProps(const QString& catID, const TCategoryData& props)
{
    Guard([&] {
        CheckXMLText(catID, {QStringLiteral("The ID of category \"%s\""), catID});
        CheckXMLText(props.Desc, {QStringLiteral("The description of category \"%s\""), catID});
        fCats.push_back({catID, props.Desc, {}});
        fCatIndex.insert(catID, fCats.size() - 1);
    });
}

void TXMLDataWriter::WriteCatSnippets(const QString& catID,
                                      const std::shared_ptr<IStringList>& snipList)
{
    Guard([&] {
        if (!snipList || snipList->Count() == 0)
            return;
        const auto cat = fCatIndex.constFind(catID);
        Assert(cat != fCatIndex.cend(),
               QStringLiteral("TXMLDataWriter.WriteCatSnippets: unknown category"));
        CheckXMLText(snipList, {QStringLiteral("A snippet name of category \"%s\""), catID});
        fCats[*cat].Lists.push_back({cCatRoutinesNode, snipList->ToArray()});
    });
}

void TXMLDataWriter::WriteSnippetProps(const QString& snippetName, const TSnippetData& props)
{
    Guard([&] {
        CheckXMLText(snippetName, QStringLiteral("A snippet name"));
        CheckXMLText(props.Cat, {QStringLiteral("The category of snippet \"%s\""), snippetName});
        CheckXMLText(props.DisplayName,
                     {QStringLiteral("The display name of snippet \"%s\""), snippetName});
        CheckActiveText(props.Desc,
                        {QStringLiteral("The description of snippet \"%s\""), snippetName});
        CheckActiveText(props.Extra,
                        {QStringLiteral("The extra notes of snippet \"%s\""), snippetName});
        // REML writes every character outside printable ASCII as an entity, so both texts
        // survive whatever they hold.
        TSnippetRecord snippet;
        snippet.Desc = props.Desc ? TSnippetExtraHelper::BuildREMLMarkup(props.Desc) : QString();
        snippet.Extra = props.Extra && !props.Extra->IsEmpty()
                            ? TSnippetExtraHelper::BuildREMLMarkup(props.Extra)
                            : QString();
        CheckXMLText(snippet.Desc,
                     {QStringLiteral("The description of snippet \"%s\""), snippetName});
        CheckXMLText(snippet.Extra,
                     {QStringLiteral("The extra notes of snippet \"%s\""), snippetName});

        // The sources are written at the end, when the save knows which files change.
        fSources.push_back(TEncoding::UTF8()->GetBytes(props.SourceCode));
        ++fFileNum;
        snippet.Name = snippetName;
        snippet.Cat = props.Cat;
        snippet.FileName = SourceFileName(fFileNum);
        snippet.HiliteSource = props.HiliteSource;
        snippet.DisplayName = props.DisplayName;
        snippet.Kind = props.Kind;
        snippet.CompilerResults = props.CompilerResults;
        fSnippets.push_back(std::move(snippet));
        fSnippetIndex.insert(snippetName, fSnippets.size() - 1);
    });
}

void TXMLDataWriter::WriteNameList(const QString& snippetName, const QString& listName,
                                   const std::shared_ptr<IStringList>& names)
{
    Guard([&] {
        if (!names || names->Count() == 0)
            return;
        CheckXMLText(names, {QStringLiteral("A name required by snippet \"%s\""), snippetName});
        const auto snippet = fSnippetIndex.constFind(snippetName);
        Assert(snippet != fSnippetIndex.cend(),
               QStringLiteral("TXMLDataWriter: snippet written before its properties"));
        fSnippets[*snippet].Lists.push_back({listName, names->ToArray()});
    });
}

void TXMLDataWriter::WriteSnippetUnits(const QString& snippetName,
                                       const std::shared_ptr<IStringList>& units)
{
    WriteNameList(snippetName, cUnitsNode, units);
}

void TXMLDataWriter::WriteSnippetDepends(const QString& snippetName,
                                         const std::shared_ptr<IStringList>& depends)
{
    WriteNameList(snippetName, cDependsNode, depends);
}

void TXMLDataWriter::WriteSnippetXRefs(const QString& snippetName,
                                       const std::shared_ptr<IStringList>& xRefs)
{
    WriteNameList(snippetName, cXRefNode, xRefs);
}

QByteArray TXMLDataWriter::BuildXML() const
{
    // Written straight from what was given, in the layout the program's XML documents have
    // (TXMLDocumentEx::SaveToBytes: declaration, comment, elements indented by two, attributes
    // in name order, carriage returns as references); a DOM of 2,000 snippets built only to be
    // written costs more than the rest of the save. Every text was checked when it was given.
    QString text;
    TXMLOut out(&text);
    out.W().writeProcessingInstruction(QStringLiteral("xml"),
                                       QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
    out.W().writeComment(QStringLiteral(" This file was generated by Pelorin. Do not edit. "));
    out.W().writeStartElement(cRootNode);
    out.W().writeAttribute(cVersionAttr, QString::number(cCurrentVersion));
    out.W().writeAttribute(QStringLiteral("watermark"), cWatermark);
    out.W().writeStartElement(cCategoriesNode);
    for (const TCatRecord& cat : fCats) {
        out.W().writeStartElement(cCategoryNode);
        out.W().writeAttribute(cIdAttr, cat.ID);
        out.TextElement(cDescriptionNode, cat.Desc);
        for (const auto& [listName, names] : cat.Lists)
            out.NameList(listName, names);
        out.W().writeEndElement();
    }
    out.W().writeEndElement();
    out.W().writeStartElement(cSnippetsNode);
    for (const TSnippetRecord& snippet : fSnippets) {
        out.W().writeStartElement(cSnippetNode);
        out.W().writeAttribute(cNameAttr, snippet.Name);
        out.TextElement(cCatIdNode, snippet.Cat);
        out.TextElement(cDescriptionNode, snippet.Desc);
        out.TextElement(cSourceCodeNode, snippet.FileName);
        out.TextElement(cHighlightNode,
                        snippet.HiliteSource ? QStringLiteral("1") : QStringLiteral("0"));
        out.TextElement(cDisplayNameNode, snippet.DisplayName);
        if (!snippet.Extra.isEmpty())
            out.TextElement(cExtraNode, snippet.Extra);
        out.TextElement(QStringLiteral("kind"), cSnippetKinds[std::size_t(snippet.Kind)]);
        out.W().writeStartElement(QStringLiteral("compiler-results"));
        for (TCompilerID id : AllCompilerIDs) {
            const TCompileResult result = snippet.CompilerResults[id];
            if (result == TCompileResult::crQuery)
                continue;
            out.W().writeStartElement(QStringLiteral("compiler-result"));
            out.W().writeAttribute(cIdAttr, cCompilerIDNames[std::size_t(id)]);
            out.Text(cCompileResults[std::size_t(result)]);
            out.W().writeEndElement();
        }
        out.W().writeEndElement();
        for (const auto& [listName, names] : snippet.Lists)
            out.NameList(listName, names);
        out.W().writeEndElement();
    }
    out.W().writeEndElement();
    out.W().writeEndElement();
    // The indenting writer starts the output with a line break.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text.toUtf8();
}

void TXMLDataWriter::Finalise()
{
    Guard([this] {
        if (!QDir().mkpath(fDBDir))
            throw EDataIO(
                EAssignable::Fmt(QStringLiteral("Cannot create the folder \"%s\""), {fDBDir}));
        // Everything that can fail without touching a file happens before the swap.
        Commit(BuildXML());
        fFinalised = true;
    });
}

void TXMLDataWriter::Commit(const QByteArray& xml)
{
    const QDir dbDir(fDBDir);
    const QDir stagingDir(DataFile(cStagingDirName));
    const QDir backupDir(DataFile(cBackupDirName));
    const QStringList oldFiles =
        dbDir.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden | QDir::System);
    const QSet<QString> oldNames(oldFiles.begin(), oldFiles.end());

    // A source file whose bytes are already those of the file of that name stays where it is:
    // the old database and the new one both hold it whole, so no step of the save touches it.
    // Only the others are staged, moved and removed.
    QSet<QString> unchanged;
    QList<int> changed;
    QHash<QString, QByteArray> oldBytes; // read already, and going away
    for (int num = 1; num <= fFileNum; ++num) {
        const QString name = SourceFileName(num);
        const QByteArray& bytes = fSources[std::size_t(num - 1)];
        const auto old = oldNames.contains(name)
                             ? ReadOldFile(dbDir.filePath(name),
                                           [&bytes](qint64 size) { return size == bytes.size(); })
                             : std::nullopt;
        if (old && *old == bytes) {
            unchanged.insert(name);
        } else {
            changed.append(num);
            if (old)
                oldBytes.insert(name, *old);
        }
    }
    QStringList goingAway;
    for (const QString& name : oldFiles)
        if (!unchanged.contains(name))
            goingAway.append(name);

    // Sources that only moved to another number (a snippet added or removed before them) are
    // linked from the old file that goes away, not written again: each old file lends its bytes
    // once, so after the save no two names of the folder share a file.
    QSet<qint64> changedSizes;
    for (int num : changed)
        changedSizes.insert(fSources[std::size_t(num - 1)].size());
    QMultiHash<QByteArray, QString> lenders;
    if (!changed.isEmpty())
        for (const QString& name : goingAway) {
            const auto read = oldBytes.constFind(name);
            if (read != oldBytes.cend())
                lenders.insert(*read, name);
            else if (const auto old = ReadOldFile(dbDir.filePath(name), [&](qint64 size) {
                         return changedSizes.contains(size);
                     }))
                lenders.insert(*old, name);
        }
    for (int num : changed) {
        const QByteArray& bytes = fSources[std::size_t(num - 1)];
        const QString stagedFile = stagingDir.filePath(SourceFileName(num));
        const auto lender = lenders.find(bytes);
        if (lender != lenders.end()) {
            NotifyFileOp(QStringLiteral("link"), stagedFile);
            const bool linked = LinkFile(dbDir.filePath(*lender), stagedFile);
            lenders.erase(lender);
            if (linked)
                continue;
            // A file system without hard links: the bytes are written instead.
        }
        NotifyFileOp(QStringLiteral("write"), stagedFile);
        WriteStagedFile(stagedFile, bytes);
    }

    // The new "database.xml" is staged with the source files and moved into place last, in one
    // rename: whatever point a crash stops the save at, the next load finds either the old
    // database or the new one whole.
    const QString stagedXml = stagingDir.filePath(cDatabaseFileName);
    WriteStagedFile(stagedXml, xml);
    FlushFileSystem(stagingDir.path());
    RemoveDir(backupDir.path());
    if (!QDir().mkpath(backupDir.path()))
        throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot create the folder \"%s\""),
                                       {backupDir.path()}));
    QStringList movedOld;
    QStringList installed;
    auto move = [](const QString& from, const QString& to) {
        if (!MoveFile(from, to))
            throw EDataIO(
                EAssignable::Fmt(QStringLiteral("Cannot move file \"%s\" to \"%s\""), {from, to}));
    };
    try {
        // The old source files go aside, not away, until the new database is in place.
        for (const QString& name : goingAway) {
            NotifyFileOp(QStringLiteral("backup"), dbDir.filePath(name));
            move(dbDir.filePath(name), backupDir.filePath(name));
            movedOld.append(name);
        }
        for (int num : changed) {
            const QString name = SourceFileName(num);
            NotifyFileOp(QStringLiteral("install"), dbDir.filePath(name));
            move(stagingDir.filePath(name), dbDir.filePath(name));
            installed.append(name);
        }
        const QString xmlFile = DataFile(cDatabaseFileName);
        NotifyFileOp(QStringLiteral("commit"), xmlFile);
        if (!ReplaceFile(stagedXml, xmlFile))
            throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot write file \"%s\": %s"),
                                           {xmlFile, QString::fromLocal8Bit(strerror(errno))}));
    } catch (...) {
        for (const QString& name : installed)
            QFile::remove(dbDir.filePath(name));
        for (const QString& name : movedOld)
            QFile::rename(backupDir.filePath(name), dbDir.filePath(name));
        RemoveWorkDirs();
        throw;
    }
    RemoveWorkDirs();
}
