#include "DBIO.UXMLDataIO.h"

#include "ActiveText.UValidator.h"
#include "DBIO.UIniDataReader.h"
#include "UFormat.h"
#include "UIOUtils.h"
#include "UPlatformErrors.h"
#include "USnippetExtraHelper.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

// Text that XML cannot hold would make a file that never loads again: refuse it by name.
void CheckXMLText(const QString& text, const QString& what)
{
    const qint64 c = FirstNonXMLChar(text);
    if (c >= 0)
        throw EDataIO(EAssignable::Fmt(
            QStringLiteral("%s holds the character #$%.4x, which cannot be saved in the user "
                           "database: remove it and save again"),
            {what, uint(c)}));
}

// An active text whose structure the REML reader would refuse would make a file that never loads
// again too: refuse it by name before anything is written.
void CheckActiveText(const IActiveTextPtr& text, const QString& what)
{
    TActiveTextValidator::TErrorInfo info;
    if (!TActiveTextValidator::ValidateStructure(text, info))
        throw EDataIO(
            EAssignable::Fmt(QStringLiteral("%s cannot be saved in the user database: %s"),
                             {what, info.Description}));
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

void CheckXMLText(const std::shared_ptr<IStringList>& names, const QString& what)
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
// they are flushed together (FlushFileSystem) before anything of the old database moves.
void WriteStagedFile(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot write file \"%s\": %s"),
                                       {fileName, f.errorString()}));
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

QDomElement TXMLDataReader::FindCategoryNode(const QString& catID)
{
    if (!fIndexed) {
        // A large database is looked up once per category: index the elements once.
        fIndexed = true;
        const QDomElement root = fXMLDoc->DocumentElement();
        const QDomNode cats = fXMLDoc->FindFirstChildNode(root, cCategoriesNode);
        const auto catNodes = fXMLDoc->FindChildNodes(cats, cCategoryNode);
        for (const QDomNode& n : *catNodes) {
            const QString id = n.toElement().attribute(cIdAttr);
            if (!fCategoryNodes.contains(id))
                fCategoryNodes.insert(id, n.toElement());
        }
    }
    return fCategoryNodes.value(catID);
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
        if (!fExists)
            return result;
        const QDomNode cats =
            fXMLDoc->FindFirstChildNode(fXMLDoc->DocumentElement(), cCategoriesNode);
        if (cats.isNull())
            throw EDataIO(QStringLiteral("No categories node in XML file"));
        const auto catNodes = fXMLDoc->FindChildNodes(cats, cCategoryNode);
        for (const QDomNode& n : *catNodes)
            result->Add(n.toElement().attribute(cIdAttr));
        return result;
    });
}

TCategoryData TXMLDataReader::GetCatProps(const QString& catID)
{
    return Guard<TCategoryData>([&] {
        const QDomElement node = FindCategoryNode(catID);
        if (node.isNull())
            throw EDataIO(EAssignable::Fmt(
                QStringLiteral("Can't find reference to category \"%s\" in XML file"), {catID}));
        TCategoryData result;
        result.Desc = TXMLDocHelper::GetSubTagText(fXMLDoc, node, cDescriptionNode);
        return result;
    });
}

std::shared_ptr<IStringList> TXMLDataReader::GetCatSnippets(const QString& catID)
{
    return Guard<std::shared_ptr<IStringList>>([&] {
        std::shared_ptr<IStringList> result = std::make_shared<TIStringList>();
        const QDomElement node = FindCategoryNode(catID);
        if (!node.isNull())
            TXMLDocHelper::GetPascalNameList(
                fXMLDoc, fXMLDoc->FindFirstChildNode(node, cCatRoutinesNode), result);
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
        fInitialised = true;
        fFinalised = false;
        fCatElems.clear();
        fSnippetElems.clear();
        fXMLDoc = TXMLDocHelper::CreateXMLDoc();
        QDomDocument& doc = fXMLDoc->Document();
        doc.appendChild(doc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        TXMLDocHelper::CreateComment(
            fXMLDoc, QStringLiteral("This file was generated by Pelorin. Do not edit."));
        const QDomElement root =
            TXMLDocHelper::CreateRootNode(fXMLDoc, cRootNode, cWatermark, cCurrentVersion);
        fCategoriesNode = fXMLDoc->CreateElement(root, cCategoriesNode);
        fSnippetsNode = fXMLDoc->CreateElement(root, cSnippetsNode);
    });
}

void TXMLDataWriter::WriteCatProps(const QString& catID, const TCategoryData& props)
{
    Guard([&] {
        CheckXMLText(catID, Format(QStringLiteral("The ID of category \"%s\""), {catID}));
        CheckXMLText(props.Desc,
                     Format(QStringLiteral("The description of category \"%s\""), {catID}));
        QDomElement cat = fXMLDoc->CreateElement(fCategoriesNode, cCategoryNode);
        cat.setAttribute(cIdAttr, catID);
        fXMLDoc->CreateElement(cat, cDescriptionNode, props.Desc);
        fCatElems.insert(catID, cat);
    });
}

void TXMLDataWriter::WriteCatSnippets(const QString& catID,
                                      const std::shared_ptr<IStringList>& snipList)
{
    Guard([&] {
        if (!snipList || snipList->Count() == 0)
            return;
        const QDomElement cat = fCatElems.value(catID);
        Assert(!cat.isNull(), QStringLiteral("TXMLDataWriter.WriteCatSnippets: unknown category"));
        CheckXMLText(snipList,
                     Format(QStringLiteral("A snippet name of category \"%s\""), {catID}));
        TXMLDocHelper::WritePascalNameList(fXMLDoc, cat, cCatRoutinesNode, snipList);
    });
}

void TXMLDataWriter::WriteSnippetProps(const QString& snippetName, const TSnippetData& props)
{
    Guard([&] {
        CheckXMLText(snippetName, QStringLiteral("A snippet name"));
        CheckXMLText(props.Cat,
                     Format(QStringLiteral("The category of snippet \"%s\""), {snippetName}));
        CheckXMLText(props.DisplayName,
                     Format(QStringLiteral("The display name of snippet \"%s\""), {snippetName}));
        CheckActiveText(props.Desc,
                        Format(QStringLiteral("The description of snippet \"%s\""), {snippetName}));
        CheckActiveText(props.Extra,
                        Format(QStringLiteral("The extra notes of snippet \"%s\""), {snippetName}));
        // REML writes every character outside printable ASCII as an entity, so both texts
        // survive whatever they hold.
        const QString desc =
            props.Desc ? TSnippetExtraHelper::BuildREMLMarkup(props.Desc) : QString();
        const QString extra = props.Extra && !props.Extra->IsEmpty()
                                  ? TSnippetExtraHelper::BuildREMLMarkup(props.Extra)
                                  : QString();
        CheckXMLText(desc,
                     Format(QStringLiteral("The description of snippet \"%s\""), {snippetName}));
        CheckXMLText(extra,
                     Format(QStringLiteral("The extra notes of snippet \"%s\""), {snippetName}));

        ++fFileNum;
        const QString fileName = SourceFileName(fFileNum);
        const QString stagedFile = QDir(DataFile(cStagingDirName)).filePath(fileName);
        NotifyFileOp(QStringLiteral("write"), stagedFile);
        WriteStagedFile(stagedFile, TEncoding::UTF8()->GetBytes(props.SourceCode));

        QDomElement node = fXMLDoc->CreateElement(fSnippetsNode, cSnippetNode);
        node.setAttribute(cNameAttr, snippetName);
        fXMLDoc->CreateElement(node, cCatIdNode, props.Cat);
        fXMLDoc->CreateElement(node, cDescriptionNode, desc);
        fXMLDoc->CreateElement(node, cSourceCodeNode, fileName);
        fXMLDoc->CreateElement(node, cHighlightNode,
                               props.HiliteSource ? QStringLiteral("1") : QStringLiteral("0"));
        fXMLDoc->CreateElement(node, cDisplayNameNode, props.DisplayName);
        if (!extra.isEmpty())
            fXMLDoc->CreateElement(node, cExtraNode, extra);
        TXMLDocHelper::WriteSnippetKind(fXMLDoc, node, props.Kind);
        TXMLDocHelper::WriteCompilerResults(fXMLDoc, node, props.CompilerResults);
        fSnippetElems.insert(snippetName, node);
    });
}

QDomElement TXMLDataWriter::SnippetElement(const QString& snippetName) const
{
    const QDomElement node = fSnippetElems.value(snippetName);
    Assert(!node.isNull(), QStringLiteral("TXMLDataWriter: snippet written before its properties"));
    return node;
}

void TXMLDataWriter::WriteNameList(const QString& snippetName, const QString& listName,
                                   const std::shared_ptr<IStringList>& names)
{
    Guard([&] {
        if (!names || names->Count() == 0)
            return;
        CheckXMLText(names,
                     Format(QStringLiteral("A name required by snippet \"%s\""), {snippetName}));
        TXMLDocHelper::WritePascalNameList(fXMLDoc, SnippetElement(snippetName), listName, names);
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

void TXMLDataWriter::Finalise()
{
    Guard([this] {
        fXMLDoc->DocumentElement().setAttribute(cVersionAttr, cCurrentVersion);
        if (!QDir().mkpath(fDBDir))
            throw EDataIO(
                EAssignable::Fmt(QStringLiteral("Cannot create the folder \"%s\""), {fDBDir}));
        // Everything that can fail without touching a file happens before the swap.
        const QByteArray xml = fXMLDoc->SaveToBytes();
        Commit(xml);
        fFinalised = true;
    });
}

void TXMLDataWriter::Commit(const QByteArray& xml)
{
    const QDir dbDir(fDBDir);
    const QDir stagingDir(DataFile(cStagingDirName));
    const QDir backupDir(DataFile(cBackupDirName));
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
    const QStringList oldFiles =
        dbDir.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden | QDir::System);
    QStringList movedOld;
    QStringList installed;
    auto move = [](const QString& from, const QString& to) {
        if (!QFile::rename(from, to))
            throw EDataIO(
                EAssignable::Fmt(QStringLiteral("Cannot move file \"%s\" to \"%s\""), {from, to}));
    };
    try {
        // The old source files go aside, not away, until the new database is in place.
        for (const QString& name : oldFiles) {
            NotifyFileOp(QStringLiteral("backup"), dbDir.filePath(name));
            move(dbDir.filePath(name), backupDir.filePath(name));
            movedOld.append(name);
        }
        for (int num = 1; num <= fFileNum; ++num) {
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
