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
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <future>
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
// and the snippet is named so that the user knows where. What is a format of the snippet's
// name, filled in only when there is a fault.
template <class TRead>
IActiveTextPtr ReadActiveText(const TRead& read, const QString& what, const QString& snippet)
{
    try {
        return read();
    } catch (const EActiveTextParserError& e) {
        throw EDataIO(EAssignable::Fmt(QStringLiteral("%s cannot be read: %s"),
                                       {Format(what, {snippet}), e.Message()}));
    }
}

void CheckXMLText(const std::shared_ptr<IStringList>& names, const TWhat& what)
{
    if (names)
        for (const QString& name : *names)
            CheckXMLText(name, what);
}

// Asked several times per snippet in a save: no format string.
QString SourceFileName(int fileNum)
{
    return QString::number(fileNum) + QLatin1String(".dat");
}

// An open folder of the save. Its files are named relative to it: a save makes thousands of
// system calls, and each full path would be walked again from the root.
class TDirHandle
{
public:
    explicit TDirHandle(const QString& path)
        : fFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~TDirHandle()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    TDirHandle(const TDirHandle&) = delete;
    TDirHandle& operator=(const TDirHandle&) = delete;

    bool IsOpen() const { return fFd >= 0; }
    int Fd() const { return fFd; }

private:
    int fFd;
};

// A name inside a folder of the save, for the system calls relative to that folder.
QByteArray Native(const QString& name)
{
    return QFile::encodeName(name);
}

QString ErrorText(int err)
{
    return QString::fromLocal8Bit(strerror(err));
}

// The staging folder is private to the save, so its files need no atomic write of their own:
// they are flushed together (FlushFileSystem) before anything of the old database moves. Each is
// a new file: writing through a name that exists could change an old file linked to it. Name is
// relative to Dir; FileName, the whole path, is what an error names.
void WriteStagedFile(const TDirHandle& dir, const QString& name, const QString& fileName,
                     const QByteArray& bytes)
{
    const int fd =
        ::openat(dir.Fd(), Native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    int err = 0;
    if (fd < 0) {
        err = errno;
    } else {
        qsizetype done = 0;
        while (done < bytes.size() && err == 0) {
            const ssize_t n =
                ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (n < 0 && errno != EINTR)
                err = errno;
            else if (n == 0)
                err = EIO;
        }
        if (::close(fd) != 0 && err == 0 && errno != EINTR)
            err = errno;
    }
    if (err != 0)
        throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot write file \"%s\": %s"),
                                       {fileName, ErrorText(err)}));
}

// The XML writer of the user database's file, with the layout of the program's documents (that
// of QXmlStreamWriter indenting by two): each element on a line of its own, indented by its
// depth; an element without content closed as "<name/>"; text and attribute values escaped as
// that writer escapes them. Written by hand because the stream writer spends most of a save on
// its own bookkeeping. Every text was checked to be one XML can hold before it gets here.
class TXMLOut
{
public:
    explicit TXMLOut(QString* text) : fText(*text) {}

    void ProcessingInstruction(const QString& target, const QString& data)
    {
        CloseStartTag();
        NewLine();
        fText += QLatin1String("<?") + target + QLatin1Char(' ') + data + QLatin1String("?>");
    }

    void Comment(const QString& text)
    {
        CloseStartTag();
        NewLine();
        fText += QLatin1String("<!--") + text + QLatin1String("-->");
    }

    void StartElement(const QString& name)
    {
        CloseStartTag();
        if (!fOpen.empty())
            fOpen.back().HasElements = true;
        NewLine();
        fText += QLatin1Char('<');
        fText += name;
        fOpen.push_back({name, false});
        fInStartTag = true;
    }

    void Attribute(const QString& name, const QString& value)
    {
        fText += QLatin1Char(' ');
        fText += name;
        fText += QLatin1String("=\"");
        Escape(value, true);
        fText += QLatin1Char('"');
    }

    void EndElement()
    {
        const TOpen element = std::move(fOpen.back());
        fOpen.pop_back();
        if (fInStartTag) {
            fText += QLatin1String("/>");
            fInStartTag = false;
            return;
        }
        if (element.HasElements)
            NewLine();
        fText += QLatin1String("</");
        fText += element.Name;
        fText += QLatin1Char('>');
    }

    // A carriage return written as itself would be read back as a line feed (XML normalises line
    // ends), so it is written as a character reference.
    void Text(const QString& text)
    {
        if (text.isEmpty())
            return;
        CloseStartTag();
        Escape(text, false);
    }

    void TextElement(const QString& name, const QString& text)
    {
        StartElement(name);
        Text(text);
        EndElement();
    }

    void NameList(const QString& listName, const QStringList& names)
    {
        StartElement(listName);
        for (const QString& name : names)
            TextElement(TXMLDocHelper::cPascalNameNode, name);
        EndElement();
    }

private:
    struct TOpen
    {
        QString Name;
        bool HasElements;
    };

    void CloseStartTag()
    {
        if (fInStartTag) {
            fText += QLatin1Char('>');
            fInStartTag = false;
        }
    }

    void NewLine()
    {
        // Appended piece by piece, not built: the file has several lines per snippet.
        static const QLatin1String spaces("                                ");
        fText += QLatin1Char('\n');
        for (qsizetype n = qsizetype(fOpen.size()) * 2; n > 0; n -= spaces.size())
            fText += spaces.left(std::min(n, spaces.size()));
    }

    // Markup characters as entities; in an attribute also the white space that reading would
    // turn into spaces; a carriage return always, as reading would turn it into a line feed.
    void Escape(const QString& text, bool attribute)
    {
        const QChar* begin = text.constData();
        const QChar* const end = begin + text.size();
        const QChar* run = begin;
        for (const QChar* p = begin; p != end; ++p) {
            QLatin1String entity;
            switch (p->unicode()) {
            case '<':
                entity = QLatin1String("&lt;");
                break;
            case '>':
                entity = QLatin1String("&gt;");
                break;
            case '&':
                entity = QLatin1String("&amp;");
                break;
            case '"':
                entity = QLatin1String("&quot;");
                break;
            case '\r':
                entity = QLatin1String("&#13;");
                break;
            case '\n':
                if (attribute)
                    entity = QLatin1String("&#10;");
                break;
            case '\t':
                if (attribute)
                    entity = QLatin1String("&#9;");
                break;
            default:
                break;
            }
            if (entity.isNull())
                continue;
            fText.append(run, p - run);
            fText += entity;
            run = p + 1;
        }
        fText.append(run, end - run);
    }

    QString& fText;
    std::vector<TOpen> fOpen;
    bool fInStartTag = false;
};

// The bytes of a regular file of the database being replaced, when Wanted accepts its size, with
// what fstat tells of the file read in St; none for anything else, or a file that cannot be read
// (it is then replaced like a changed one). Name is relative to Dir. Nothing but a regular file
// is opened: opening a device or a pipe could wait or act.
std::optional<QByteArray> ReadOldFile(int dirFd, const QByteArray& name,
                                      const std::function<bool(qint64)>& wanted, struct stat& st)
{
    const int fd =
        ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && wanted(qint64(st.st_size))) {
        // One byte more than the size is asked for: a file that changed size while it was read
        // is no file to compare with, and a file read whole ends short of the request.
        const qsizetype size = qsizetype(st.st_size);
        QByteArray bytes(size + 1, Qt::Uninitialized);
        qsizetype done = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(size + 1 - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
            if (done >= size)
                break;
        }
        if (done == size) {
            bytes.truncate(size);
            result = std::move(bytes);
        }
    }
    ::close(fd);
    return result;
}

// A source file of the database being replaced, as the save found it.
struct TOldFile
{
    QString Name;
    bool Regular = false; // a regular file, not a link to one
    bool Read = false;    // Bytes, St: what reading it gave
    std::optional<QByteArray> Bytes;
    struct stat St
    {
    };
};
using TOldFiles = std::vector<TOldFile>;

// How much of the old files the scan reads ahead of the comparison: a database's sources are
// held in memory by the save anyway, and a larger one is read file by file as it is compared.
std::atomic<qint64> gReadAheadLimit{64 * 1024 * 1024};

// Whether Name ends in ".dat", in any letter case, as the name filter "*.dat" of QDir matches.
bool IsSourceFileName(const char* name, std::size_t length)
{
    static const char ext[] = ".dat";
    if (length < 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        char c = name[length - 4 + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != ext[i])
            return false;
    }
    return true;
}

// The source files in the folder, as QDir lists "*.dat" with Files, Hidden and System: every
// entry but a folder or a link to one. The regular ones are read whole, up to gReadAheadLimit
// bytes in all. One pass over the folder; the types come from the listing, so the files are not
// looked up again one by one.
TOldFiles ScanOldFiles(int dirFd)
{
    TOldFiles files;
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return files;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return files;
    }
    qint64 budget = gReadAheadLimit;
    auto withinBudget = [&budget](qint64 size) { return size <= budget; };
    while (const dirent* entry = ::readdir(dir)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (!IsSourceFileName(entry->d_name, length))
            continue;
        unsigned char type = entry->d_type;
        struct stat st
        {
        };
        if (type == DT_UNKNOWN) {
            if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISLNK(st.st_mode) ? DT_LNK
                   : S_ISREG(st.st_mode) ? DT_REG
                                         : DT_UNKNOWN;
        }
        if (type == DT_DIR)
            continue;
        if (type == DT_LNK && ::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
            continue;
        TOldFile file;
        file.Name = QFile::decodeName(QByteArray::fromRawData(entry->d_name, qsizetype(length)));
        file.Regular = type == DT_REG;
        if (file.Regular) {
            const QByteArray name(entry->d_name, qsizetype(length));
            file.Bytes = ReadOldFile(dirFd, name, withinBudget, file.St);
            // Read, or found no regular file: nothing more to learn by reading it again.
            file.Read = file.Bytes || !S_ISREG(file.St.st_mode);
            if (file.Bytes)
                budget -= file.Bytes->size();
        }
        files.push_back(std::move(file));
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(),
              [](const TOldFile& a, const TOldFile& b) { return a.Name < b.Name; });
    return files;
}

// One flush of the whole file system is far cheaper than one per source file.
void FlushFileSystem(const TDirHandle& dir, const QString& what)
{
    if (::syncfs(dir.Fd()) != 0)
        throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot flush the files of \"%s\": %s"),
                                       {what, ErrorText(errno)}));
}

void RemoveDir(const QString& path)
{
    QDir dir(path);
    if (dir.exists())
        dir.removeRecursively();
}

// Renames From over To, replacing To in one step; both are relative to Dir.
bool ReplaceFile(const TDirHandle& dir, const QString& from, const QString& to)
{
    return ::renameat(dir.Fd(), Native(from).constData(), dir.Fd(), Native(to).constData()) == 0;
}

// Renames From to To inside Dir (the folder at DirPath), never over a file that exists: one call,
// as a save makes thousands.
bool MoveFile(const TDirHandle& dir, const QString& dirPath, const QString& from, const QString& to)
{
    if (::renameat2(dir.Fd(), Native(from).constData(), dir.Fd(), Native(to).constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot refuse to replace: Qt checks first.
    const QDir base(dirPath);
    return (errno == EINVAL || errno == ENOSYS) &&
           QFile::rename(base.filePath(from), base.filePath(to));
}

// One rename of a source file inside the database folder: a file whose bytes only moved to
// another number (a snippet added or removed before it) is renamed, not written again. The
// names are relative to the database folder.
struct TMove
{
    QString From, To;
};

// Runs the moves inside Dir (the folder at DirPath), each From renamed over its To. A To that is
// the From of another move waits for that one. Notify, when set, is told of every rename before
// it happens.
//
// With Exchange, a chain of moves A1 -> A2 -> ... -> Am -> X is made by exchanging A1 with A2,
// then with A3 and so on up to Am, which leaves A1 holding the last file: it is renamed to X,
// unless the chain is a ring (X is A1, two snippets swapped) and it is already there. An exchange
// of two names that exist costs the file system about half a rename into a free name, and no
// file is replaced at any point. Without Exchange, or on a file system that cannot exchange, the
// chain is renamed from its end, and a ring breaks through a temporary name in TempDir, a folder
// inside Dir.
void RunMoves(const TDirHandle& dir, const QString& dirPath, std::vector<TMove> moves,
              const QString& tempDir, bool exchange,
              const std::function<void(const QString&)>& notify)
{
    QHash<QString, std::size_t> bySource;
    bySource.reserve(qsizetype(moves.size()));
    for (std::size_t i = 0; i < moves.size(); ++i)
        bySource.insert(moves[i].From, i);
    std::vector<bool> done(moves.size(), false);
    int temps = 0;
    auto fail = [&dirPath](const QString& from, const QString& to, int err) {
        const QDir base(dirPath);
        throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot move file \"%s\" to \"%s\": %s"),
                                       {base.filePath(from), base.filePath(to), ErrorText(err)}));
    };
    auto rename = [&](const QString& from, const QString& to) {
        if (notify)
            notify(to);
        if (!ReplaceFile(dir, from, to))
            fail(from, to, errno);
    };
    for (std::size_t first = 0; first < moves.size(); ++first) {
        if (done[first])
            continue;
        // The chain of moves that must go before this one, each waiting for the next.
        std::vector<std::size_t> chain{first};
        bool ring = false;
        for (;;) {
            const auto next = bySource.constFind(moves[chain.back()].To);
            if (next == bySource.cend() || done[*next])
                break;
            if (*next == first) {
                ring = true;
                break;
            }
            chain.push_back(*next);
        }
        bool exchanged = false;
        if (exchange && chain.size() > 1) {
            const QByteArray pivot = Native(moves[first].From);
            for (std::size_t j = 1; j < chain.size(); ++j) {
                const QString& other = moves[chain[j]].From;
                if (notify)
                    notify(other);
                if (::renameat2(dir.Fd(), pivot.constData(), dir.Fd(), Native(other).constData(),
                                RENAME_EXCHANGE) == 0) {
                    exchanged = true;
                } else if (!exchanged && (errno == EINVAL || errno == ENOSYS)) {
                    // Nothing of the chain has moved yet: it is renamed instead.
                    exchange = false;
                    break;
                } else {
                    fail(moves[first].From, other, errno);
                }
            }
            if (exchanged && !ring)
                rename(moves[first].From, moves[chain.back()].To);
        }
        if (!exchanged) {
            if (ring) {
                const QString temp = tempDir + Format(QStringLiteral("/.ring-%d"), {++temps});
                rename(moves[first].From, temp);
                bySource.remove(moves[first].From);
                moves[first].From = temp;
            }
            for (auto i = chain.rbegin(); i != chain.rend(); ++i)
                rename(moves[*i].From, moves[*i].To);
        }
        for (std::size_t i : chain) {
            bySource.remove(moves[i].From);
            done[i] = true;
        }
    }
}

// The record of the renames a save makes, staged with its files: each moved file's inode and
// its name in the old database, one a line.
const QString cMovesFileName = QStringLiteral("moves");

// Puts every renamed file of an unfinished save back under its old name, found by its inode
// (a rename keeps it) wherever the save got to.
void UndoMoves(const QDir& db, const QDir& staging)
{
    QFile record(staging.filePath(cMovesFileName));
    if (!record.open(QIODevice::ReadOnly))
        return;
    QHash<quint64, QString> oldNames;
    for (const QByteArray& line : record.readAll().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            oldNames.insert(line.left(space).toULongLong(), QString::fromUtf8(line.mid(space + 1)));
    }
    const TDirHandle dir(db.path());
    if (!dir.IsOpen())
        throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot open the folder \"%s\": %s"),
                                       {db.path(), ErrorText(errno)}));
    const QString stagingName = staging.dirName();
    std::vector<TMove> moves;
    const std::pair<QDir, QString> dirs[] = {{db, QString()},
                                             {staging, stagingName + QLatin1Char('/')}};
    for (const auto& [listed, prefix] : dirs)
        for (const QString& name : listed.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            struct stat st
            {
            };
            const QString path = prefix + name;
            if (::fstatat(dir.Fd(), Native(path).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const auto old = oldNames.constFind(quint64(st.st_ino));
            if (old != oldNames.cend() && path != *old)
                moves.push_back({path, *old});
        }
    RunMoves(dir, db.path(), std::move(moves), stagingName, false, {});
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
        UndoMoves(db, staging);
        for (const QString& name : backup.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (::rename(QFile::encodeName(backup.filePath(name)).constData(),
                         QFile::encodeName(db.filePath(name)).constData()) != 0)
                throw EDataIO(EAssignable::Fmt(
                    QStringLiteral("An interrupted save left the user database's source files in "
                                   "\"%s\" and they cannot be moved back: %s"),
                    {backup.path(), ErrorText(errno)}));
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

// Reads a snippet's element into its record as the tree's readers would take it from the
// element: the first child of each name counts, a child holding anything but text reads as
// empty, and a name list keeps the names that are only text.
class TXMLDataReader::TSnippetElementReader : public IXMLDocumentEx::IElementReader
{
public:
    explicit TSnippetElementReader(QHash<QString, TSnippetRecord>& snippets) : fSnippets(snippets)
    {
    }

    void Read(const QXmlStreamReader& r, int level) override;

private:
    // The children read, in the order of the flags in fSeen.
    enum TField : unsigned
    {
        fdNone,
        fdCatID,
        fdDescription,
        fdSourceFile,
        fdDisplayName,
        fdExtra,
        fdComments,
        fdCredits,
        fdCreditsURL,
        fdHilite,
        fdStandardFormat,
        fdKind,
        fdTextCount, // the fields above hold the child's text
        fdUnits = fdTextCount,
        fdDepends,
        fdXRefs,
        fdCompilerResults,
        fdCount
    };
    // An element being read: whether it holds only text so far, and the text.
    struct TText
    {
        bool IsText = true;
        QString Text;

        void Start()
        {
            IsText = true;
            Text = QString();
        }
        void Add(QStringView text)
        {
            if (Text.isNull())
                Text = text.toString();
            else
                Text += text;
        }
        QString Value() const { return IsText ? Text : QString(); }
    };

    static TField FieldOf(QStringView name);
    // A child of the snippet's element starts: it is read when it is the first of its name.
    void StartChild(QStringView name);
    void EndChild();

    QHash<QString, TSnippetRecord>& fSnippets;
    QString fName;
    unsigned fSeen = 0;
    std::array<QString, fdTextCount> fTexts;
    QStringList fUnits, fDepends, fXRefs;
    TCompileResults fCompilerResults;
    // The child being read (fdNone when it is not), and the name list entry in it.
    TField fChild = fdNone;
    TText fChildText;
    bool fInEntry = false;
    bool fEntryCounts = false;
    TText fEntryText;
    QString fEntryID;
};

TXMLDataReader::TSnippetElementReader::TField
TXMLDataReader::TSnippetElementReader::FieldOf(QStringView name)
{
    static const std::array<std::pair<const QString*, TField>, 15> fields{{
        {&cCatIdNode, fdCatID},
        {&cDescriptionNode, fdDescription},
        {&cSourceCodeNode, fdSourceFile},
        {&cDisplayNameNode, fdDisplayName},
        {&cExtraNode, fdExtra},
        {&cCommentsNode, fdComments},
        {&cCreditsNode, fdCredits},
        {&cCreditsUrlNode, fdCreditsURL},
        {&TXMLDocHelper::cHiliteSourceNode, fdHilite},
        {&TXMLDocHelper::cStandardFormatNode, fdStandardFormat},
        {&TXMLDocHelper::cKindNode, fdKind},
        {&cUnitsNode, fdUnits},
        {&cDependsNode, fdDepends},
        {&cXRefNode, fdXRefs},
        {&TXMLDocHelper::cCompilerResultsNode, fdCompilerResults},
    }};
    for (const auto& [fieldName, field] : fields)
        if (name == *fieldName)
            return field;
    return fdNone;
}

void TXMLDataReader::TSnippetElementReader::StartChild(QStringView name)
{
    const TField field = FieldOf(name);
    const unsigned flag = 1u << field;
    if (field == fdNone || (fSeen & flag) != 0) {
        fChild = fdNone;
        return;
    }
    fSeen |= flag;
    fChild = field;
    fChildText.Start();
}

void TXMLDataReader::TSnippetElementReader::EndChild()
{
    if (fChild != fdNone && fChild < fdTextCount)
        fTexts[fChild] = fChildText.Value();
    fChild = fdNone;
}

void TXMLDataReader::TSnippetElementReader::Read(const QXmlStreamReader& r, int level)
{
    switch (r.tokenType()) {
    case QXmlStreamReader::StartElement:
        if (level == 0) {
            fName = r.attributes().value(cNameAttr).toString();
            fSeen = 0;
            fTexts.fill(QString());
            fUnits.clear();
            fDepends.clear();
            fXRefs.clear();
            fCompilerResults = TCompileResults();
        } else if (level == 1) {
            StartChild(r.qualifiedName());
        } else if (level == 2) {
            fChildText.IsText = false;
            if (fChild >= fdTextCount) {
                fInEntry = true;
                fEntryCounts = r.qualifiedName() == (fChild == fdCompilerResults
                                                         ? TXMLDocHelper::cCompilerResultNode
                                                         : TXMLDocHelper::cPascalNameNode);
                fEntryText.Start();
                if (fEntryCounts && fChild == fdCompilerResults)
                    fEntryID = r.attributes().value(cIdAttr).toString();
            }
        } else if (level == 3) {
            fEntryText.IsText = false;
        }
        break;
    case QXmlStreamReader::EndElement:
        if (level == 0) {
            if (fSnippets.contains(fName))
                break;
            TSnippetRecord& rec = fSnippets[fName];
            rec.CatID = fTexts[fdCatID];
            rec.Description = fTexts[fdDescription];
            rec.SourceFile = fTexts[fdSourceFile];
            rec.DisplayName = fTexts[fdDisplayName];
            rec.Extra = fTexts[fdExtra];
            rec.Comments = fTexts[fdComments];
            rec.Credits = fTexts[fdCredits];
            rec.CreditsURL = fTexts[fdCreditsURL];
            rec.HiliteSource = TXMLDocHelper::FlagFromText(fTexts[fdHilite], true);
            rec.Kind = TXMLDocHelper::KindFromText(
                fTexts[fdKind], TXMLDocHelper::FlagFromText(fTexts[fdStandardFormat], false)
                                    ? TSnippetKind::skRoutine
                                    : TSnippetKind::skFreeform);
            rec.CompilerResults = fCompilerResults;
            rec.Units = std::move(fUnits);
            rec.Depends = std::move(fDepends);
            rec.XRefs = std::move(fXRefs);
        } else if (level == 1) {
            EndChild();
        } else if (level == 2 && fInEntry) {
            fInEntry = false;
            if (!fEntryCounts || !fEntryText.IsText)
                break;
            switch (fChild) {
            case fdUnits:
                fUnits.append(fEntryText.Text);
                break;
            case fdDepends:
                fDepends.append(fEntryText.Text);
                break;
            case fdXRefs:
                fXRefs.append(fEntryText.Text);
                break;
            default:
                TXMLDocHelper::ReadCompilerResult(fCompilerResults, fEntryID, fEntryText.Text);
                break;
            }
        }
        break;
    case QXmlStreamReader::Characters:
        if (level == 2 && fChild != fdNone && fChild < fdTextCount)
            fChildText.Add(r.text());
        else if (level == 3 && fInEntry && fEntryCounts)
            fEntryText.Add(r.text());
        break;
    case QXmlStreamReader::ProcessingInstruction:
        // In the tree a processing instruction is a node named by its target, and the first
        // child of a name that is not an element reads as empty.
        if (level == 1) {
            StartChild(r.processingInstructionTarget());
            fChildText.IsText = false;
            EndChild();
            break;
        }
        [[fallthrough]];
    case QXmlStreamReader::Comment:
        if (level == 2)
            fChildText.IsText = false;
        else if (level == 3)
            fEntryText.IsText = false;
        break;
    default:
        break;
    }
}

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
        // Each snippet element of the root's first snippets list is read straight into its
        // record, never into the tree; the rest of the document is read as it is.
        TSnippetElementReader snippetReader(fSnippets);
        fXMLDoc->LoadFromBytes(bytes,
                               [&](const QXmlStreamReader& r, const QDomNode& list,
                                   int depth) -> IXMLDocumentEx::IElementReader* {
                                   if (depth != 3 || r.qualifiedName() != cSnippetNode)
                                       return nullptr;
                                   const QDomNode root = list.parentNode();
                                   return fXMLDoc->FindFirstChildNode(root, cSnippetsNode) == list
                                              ? &snippetReader
                                              : nullptr;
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
            QStringLiteral("The description of snippet \"%s\""), snippet);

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
            QStringLiteral("The extra notes of snippet \"%s\""), snippet);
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

qint64 TXMLDataWriter::SetReadAheadLimit(qint64 bytes)
{
    return gReadAheadLimit.exchange(bytes);
}

// The old source files, listed and read on a thread of their own while the snippets are given:
// the save needs them only to compare with the new sources at the end.
struct TXMLDataWriter::TScan
{
    explicit TScan(const QString& dir) : Dir(dir)
    {
        if (!Dir.IsOpen() || ::fstat(Dir.Fd(), &DirSt) != 0)
            return;
        try {
            Files = std::async(std::launch::async, [fd = Dir.Fd()] { return ScanOldFiles(fd); });
        } catch (const std::system_error&) {
            // No thread to be had: the save scans when it compares.
        }
    }

    TDirHandle Dir;
    struct stat DirSt
    {
    };
    // Declared last, so that it is waited for before the folder is closed.
    std::future<TOldFiles> Files;
};

TXMLDataWriter::TXMLDataWriter(const QString& dbDir) : TXMLDataIO(dbDir) {}

TXMLDataWriter::~TXMLDataWriter()
{
    fScan.reset();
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
        fScan.reset();
        if (!QDir().mkpath(fDBDir))
            throw EDataIO(
                EAssignable::Fmt(QStringLiteral("Cannot create the folder \"%s\""), {fDBDir}));
        RecoverInterruptedSave(fDBDir, cStagingDirName, cBackupDirName, cDatabaseFileName);
        if (!QDir().mkpath(DataFile(cStagingDirName)))
            throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot create the folder \"%s\""),
                                           {DataFile(cStagingDirName)}));
        fScan = std::make_unique<TScan>(fDBDir);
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
    out.ProcessingInstruction(QStringLiteral("xml"),
                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
    out.Comment(QStringLiteral(" This file was generated by Pelorin. Do not edit. "));
    out.StartElement(cRootNode);
    out.Attribute(cVersionAttr, QString::number(cCurrentVersion));
    out.Attribute(QStringLiteral("watermark"), cWatermark);
    out.StartElement(cCategoriesNode);
    for (const TCatRecord& cat : fCats) {
        out.StartElement(cCategoryNode);
        out.Attribute(cIdAttr, cat.ID);
        out.TextElement(cDescriptionNode, cat.Desc);
        for (const auto& [listName, names] : cat.Lists)
            out.NameList(listName, names);
        out.EndElement();
    }
    out.EndElement();
    out.StartElement(cSnippetsNode);
    for (const TSnippetRecord& snippet : fSnippets) {
        out.StartElement(cSnippetNode);
        out.Attribute(cNameAttr, snippet.Name);
        out.TextElement(cCatIdNode, snippet.Cat);
        out.TextElement(cDescriptionNode, snippet.Desc);
        out.TextElement(cSourceCodeNode, snippet.FileName);
        out.TextElement(TXMLDocHelper::cHiliteSourceNode,
                        snippet.HiliteSource ? QStringLiteral("1") : QStringLiteral("0"));
        out.TextElement(cDisplayNameNode, snippet.DisplayName);
        if (!snippet.Extra.isEmpty())
            out.TextElement(cExtraNode, snippet.Extra);
        out.TextElement(TXMLDocHelper::cKindNode, cSnippetKinds[std::size_t(snippet.Kind)]);
        out.StartElement(TXMLDocHelper::cCompilerResultsNode);
        for (TCompilerID id : AllCompilerIDs) {
            const TCompileResult result = snippet.CompilerResults[id];
            if (result == TCompileResult::crQuery)
                continue;
            out.StartElement(TXMLDocHelper::cCompilerResultNode);
            out.Attribute(cIdAttr, cCompilerIDNames[std::size_t(id)]);
            out.Text(cCompileResults[std::size_t(result)]);
            out.EndElement();
        }
        out.EndElement();
        for (const auto& [listName, names] : snippet.Lists)
            out.NameList(listName, names);
        out.EndElement();
    }
    out.EndElement();
    out.EndElement();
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
    const TDirHandle db(fDBDir);
    if (!db.IsOpen())
        throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot open the folder \"%s\": %s"),
                                       {fDBDir, ErrorText(errno)}));
    // The scan made while the snippets were given holds for the folder it listed.
    TOldFiles oldFiles;
    bool scanned = false;
    struct stat dirSt
    {
    };
    if (fScan && fScan->Files.valid() && ::fstat(db.Fd(), &dirSt) == 0 &&
        dirSt.st_dev == fScan->DirSt.st_dev && dirSt.st_ino == fScan->DirSt.st_ino) {
        oldFiles = fScan->Files.get();
        scanned = true;
    }
    fScan.reset();
    if (!scanned)
        oldFiles = ScanOldFiles(db.Fd());
    QHash<QString, std::size_t> oldIndex;
    oldIndex.reserve(qsizetype(oldFiles.size()));
    for (std::size_t i = 0; i < oldFiles.size(); ++i)
        oldIndex.insert(oldFiles[i].Name, i);
    // The bytes of an old file when Wanted accepts its size; read now if the scan left it.
    auto bytesOf = [&db](TOldFile& file,
                         const std::function<bool(qint64)>& wanted) -> const QByteArray* {
        if (!file.Read && file.Regular) {
            file.Bytes = ReadOldFile(db.Fd(), Native(file.Name), wanted, file.St);
            file.Read = file.Bytes || !S_ISREG(file.St.st_mode);
        }
        return file.Bytes && wanted(file.Bytes->size()) ? &*file.Bytes : nullptr;
    };

    // A source file whose bytes are already those of the file of that name stays where it is:
    // the old database and the new one both hold it whole, so no step of the save touches it.
    // Only the others are staged, moved and removed.
    std::vector<bool> unchanged(oldFiles.size(), false);
    QList<int> changed;
    for (int num = 1; num <= fFileNum; ++num) {
        const QByteArray& bytes = fSources[std::size_t(num - 1)];
        const auto old = oldIndex.constFind(SourceFileName(num));
        const QByteArray* oldBytes =
            old == oldIndex.cend()
                ? nullptr
                : bytesOf(oldFiles[*old], [&bytes](qint64 size) { return size == bytes.size(); });
        if (oldBytes && *oldBytes == bytes)
            unchanged[*old] = true;
        else
            changed.append(num);
    }

    // Sources that only moved to another number (a snippet added or removed before them) are
    // renamed from the old file that goes away, not written again: each old file lends its bytes
    // once. Only old files of a size some changed source has are compared. The renames are
    // recorded with the staged files, so that a save cut short can put each file back under its
    // old name.
    QSet<qint64> changedSizes;
    for (int num : changed)
        changedSizes.insert(fSources[std::size_t(num - 1)].size());
    QMultiHash<QByteArray, std::size_t> lenders;
    if (!changed.isEmpty())
        for (std::size_t i = 0; i < oldFiles.size(); ++i)
            if (!unchanged[i])
                if (const QByteArray* old = bytesOf(
                        oldFiles[i], [&](qint64 size) { return changedSizes.contains(size); }))
                    lenders.insert(*old, i);
    const QString stagingName = cStagingDirName;
    const QString backupName = cBackupDirName;
    const QDir stagingDir(DataFile(stagingName));
    const QDir backupDir(DataFile(backupName));
    std::vector<TMove> moves;
    std::vector<bool> lent(oldFiles.size(), false);
    QList<int> written;
    QByteArray record;
    for (int num : changed) {
        const QByteArray& bytes = fSources[std::size_t(num - 1)];
        const QString name = SourceFileName(num);
        const auto lender = lenders.find(bytes);
        // Only a file of one name is renamed: its inode then tells it apart from every other.
        if (lender != lenders.end()) {
            const TOldFile& old = oldFiles[*lender];
            if (!old.Name.contains(QLatin1Char('\n')) && S_ISREG(old.St.st_mode) &&
                old.St.st_nlink == 1) {
                moves.push_back({old.Name, name});
                lent[*lender] = true;
                record +=
                    QByteArray::number(quint64(old.St.st_ino)) + ' ' + old.Name.toUtf8() + '\n';
                lenders.erase(lender);
                continue;
            }
        }
        const QString staged = stagingName + QLatin1Char('/') + name;
        if (FileOpHook())
            NotifyFileOp(QStringLiteral("write"), dbDir.filePath(staged));
        WriteStagedFile(db, staged, dbDir.filePath(staged), bytes);
        written.append(num);
    }
    if (!moves.empty()) {
        const QString staged = stagingName + QLatin1Char('/') + cMovesFileName;
        WriteStagedFile(db, staged, dbDir.filePath(staged), record);
    }

    // The new "database.xml" is staged with the source files and moved into place last, in one
    // rename: whatever point a crash stops the save at, the next load finds either the old
    // database or the new one whole.
    const QString stagedXml = stagingName + QLatin1Char('/') + cDatabaseFileName;
    WriteStagedFile(db, stagedXml, dbDir.filePath(stagedXml), xml);
    FlushFileSystem(db, stagingDir.path());
    RemoveDir(backupDir.path());
    if (!QDir().mkpath(backupDir.path()))
        throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot create the folder \"%s\""),
                                       {backupDir.path()}));
    QStringList installed;
    auto move = [&](const QString& from, const QString& to) {
        if (!MoveFile(db, fDBDir, from, to))
            throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot move file \"%s\" to \"%s\""),
                                           {dbDir.filePath(from), dbDir.filePath(to)}));
    };
    try {
        // The old source files that no new one takes go aside, not away, until the new database
        // is in place; the others are renamed to their new numbers, then the written ones moved
        // in.
        for (std::size_t i = 0; i < oldFiles.size(); ++i)
            if (!unchanged[i] && !lent[i]) {
                const QString& name = oldFiles[i].Name;
                NotifyFileOp(QStringLiteral("backup"), dbDir.filePath(name));
                move(name, backupName + QLatin1Char('/') + name);
            }
        std::function<void(const QString&)> notify;
        if (FileOpHook())
            notify = [&dbDir](const QString& to) {
                NotifyFileOp(QStringLiteral("move"), dbDir.filePath(to));
            };
        RunMoves(db, fDBDir, std::move(moves), stagingName, true, notify);
        for (int num : written) {
            const QString name = SourceFileName(num);
            NotifyFileOp(QStringLiteral("install"), dbDir.filePath(name));
            move(stagingName + QLatin1Char('/') + name, name);
            installed.append(name);
        }
        const QString xmlFile = DataFile(cDatabaseFileName);
        NotifyFileOp(QStringLiteral("commit"), xmlFile);
        if (!ReplaceFile(db, stagedXml, cDatabaseFileName))
            throw EDataIO(EAssignable::Fmt(QStringLiteral("Cannot write file \"%s\": %s"),
                                           {xmlFile, ErrorText(errno)}));
    } catch (...) {
        // Put back as a save cut short is put back when the database is next read.
        for (const QString& name : installed)
            QFile::remove(dbDir.filePath(name));
        try {
            RecoverInterruptedSave(fDBDir, cStagingDirName, cBackupDirName, cDatabaseFileName);
        } catch (const EDataIO&) {
            // The work folders stay for the next load to put back; the first error is the one
            // to tell.
        }
        throw;
    }
    RemoveWorkDirs();
}
