/*
 * Packs the files of one folder into a single backup and unpacks them again. On the way out,
 * TFolderBackup hands its file list to TBackupFileWriter, which writes one header and one record
 * per file in the newest format. On the way in, the factory picks a loader by the first bytes of
 * the stream, and the loader's Load runs the shared reading steps, calling virtual methods where
 * versions differ. Restore touches the folder only after Load, the file ID check and the name
 * checks have all passed. The records have no index or markers, so reader and writer must agree
 * exactly on the order and width of fields.
 */
#include "UFolderBackup.h"

#include "UDOSDateTime.h"
#include "UIOUtils.h"
#include "UUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <limits>

namespace
{
// The loader classes in version order, the order in which watermarks are tried.
const std::vector<TBackupFileLoaderClass>& LoaderRegistry()
{
    // The order carries meaning beyond the search: the first entry is the factory's fallback for
    // files with no watermark, and the last is the version whose watermark Generate writes.
    // Appending a version therefore changes what new backups claim to be, so the layout in
    // Generate has to change with it.
    static const std::vector<TBackupFileLoaderClass> registry = {
        {&TV1BackupFileLoader::Watermark,
         [](QIODevice* s) -> std::unique_ptr<TBackupFileLoader> {
             return std::make_unique<TV1BackupFileLoader>(s);
         }},
        {&TV2BackupFileLoader::Watermark,
         [](QIODevice* s) -> std::unique_ptr<TBackupFileLoader> {
             return std::make_unique<TV2BackupFileLoader>(s);
         }},
        {&TV3BackupFileLoader::Watermark,
         [](QIODevice* s) -> std::unique_ptr<TBackupFileLoader> {
             return std::make_unique<TV3BackupFileLoader>(s);
         }},
        {&TV4BackupFileLoader::Watermark,
         [](QIODevice* s) -> std::unique_ptr<TBackupFileLoader> {
             return std::make_unique<TV4BackupFileLoader>(s);
         }},
    };
    return registry;
}

// Restore appends the name to the folder's path, so a name that is more than a plain file name
// must stop the restore. The message shows a zero character as a visible \0.
void CheckBackupFileName(const QString& name, const QString& bakFile)
{
    if (IsBareFileName(name))
        return;
    throw EBackupFileLoader(EAssignable::Fmt(
        QStringLiteral("Backup file \"%s\" holds the file name \"%s\", which is not a plain "
                       "file name: nothing was restored"),
        {bakFile, QString(name).replace(QChar(0), QStringLiteral("\\0"))}));
}
} // namespace

// ---- TBackupFileInfo ---------------------------------------------------------------------------

const TBackupFileLoaderClass& TBackupFileInfo::CurrentLoader()
{
    return LoaderRegistry().back();
}

QByteArray TBackupFileInfo::WatermarkBytes(const QString& text)
{
    return StringToASCIIString(text);
}

// ---- TBackupFileLoader -------------------------------------------------------------------------

TBackupFileLoader::TBackupFileLoader(QIODevice* stream) : fStream(stream) {}

TBackupFileLoader::~TBackupFileLoader() = default;

// Files are appended as they pass their check, so after an exception the list may hold the records
// before the bad one and is not to be used. Calling it again starts from an empty list.
void TBackupFileLoader::Load()
{
    // The reader is made here rather than in the constructor, where the version's own
    // CreateReader cannot be called yet.
    fEncoding = GetEncoding();
    fReader = CreateReader();
    fFiles.clear();
    try {
        // The watermark is plain ASCII even in binary version 4: 16 bytes are skipped there, 8 in
        // versions 2 and 3, and none in version 1.
        if (!fReader->seek(GetWatermark().size()))
            throw EReadError("Stream read error");
        const qint16 count = ReadHeader();
        // The writer never writes a negative count: read as none, the restore would report
        // success and restore nothing.
        if (count < 0)
            throw EBackupFileLoader(EAssignable::Fmt(
                QStringLiteral("Backup file is corrupt. Invalid file count %d"), {int(count)}));
        for (qint16 i = 0; i < count; ++i) {
            TFileInfo info = ReadFileInfo();
            // The digest covers the content alone, as in Generate; names are checked separately by
            // Restore.
            if (TQvMD5::Calculate(info.Content) != info.Checksum)
                throw EBackupFileLoader(EAssignable::Fmt(
                    QStringLiteral("Backup file is corrupt. Checksum error in file %s"),
                    {info.Name}));
            fFiles.append(std::move(info));
        }
    } catch (const EReadError& e) {
        throw EBackupFileLoader(
            EAssignable::Fmt(QStringLiteral("Error reading backup file: %s"), {e.Message()}));
    } catch (const EConvertError&) {
        // Versions 1 to 3 write every number (counts, sizes, stamps, digests) as hex digits:
        // any other character there is damage to the file, not a fault of the program.
        throw EBackupFileLoader(EAssignable::Fmt(
            QStringLiteral("Backup file is corrupt. Bad hexadecimal number ending at byte %d"),
            {qint64(fStream->pos())}));
    }
}

// The layout of versions 3 and 4. Versions 1 and 2 override it because their header holds the
// count only.
qint16 TBackupFileLoader::ReadHeader()
{
    fFileID = fReader->ReadInt16();
    return fReader->ReadInt16();
}

// Each read advances the stream, so the statements must stay in file order. Versions 2 to 4 share
// this record; numbers and strings differ only through the reader that CreateReader supplied.
TBackupFileLoader::TFileInfo TBackupFileLoader::ReadFileInfo()
{
    TFileInfo info;
    info.Name = fReader->ReadSizedString16();
    info.TimeStamp = fReader->ReadInt32();
    info.Checksum = TQvMD5Digest(fReader->ReadBytes(16));
    info.Content = fReader->ReadSizedRawData32();
    return info;
}

std::unique_ptr<TDataStreamReader> TTextBackupFileLoader::CreateReader() const
{
    return std::make_unique<TTextStreamReader>(Stream(), TDataStreamOwnerships(), GetEncoding());
}

std::unique_ptr<TDataStreamReader> TBinaryBackupFileLoader::CreateReader() const
{
    return std::make_unique<TBinaryStreamReader>(Stream(), TDataStreamOwnerships(), GetEncoding());
}

QByteArray TV1BackupFileLoader::Watermark()
{
    return QByteArray();
}

TEncodingPtr TV1BackupFileLoader::GetEncoding() const
{
    return TEncoding::Default();
}

qint16 TV1BackupFileLoader::ReadHeader()
{
    fFileID = 0;
    return Reader().ReadInt16();
}

// Differs from the base method only in the content's size field, which is 16-bit here.
TBackupFileLoader::TFileInfo TV1BackupFileLoader::ReadFileInfo()
{
    TFileInfo info;
    info.Name = Reader().ReadSizedString16();
    info.TimeStamp = Reader().ReadInt32();
    info.Checksum = TQvMD5Digest(Reader().ReadBytes(16));
    info.Content = Reader().ReadSizedRawData16();
    return info;
}

QByteArray TV2BackupFileLoader::Watermark()
{
    return TBackupFileInfo::WatermarkBytes(QStringLiteral("FFFF0002"));
}

TEncodingPtr TV2BackupFileLoader::GetEncoding() const
{
    return TEncoding::Default();
}

qint16 TV2BackupFileLoader::ReadHeader()
{
    fFileID = 0;
    return Reader().ReadInt16();
}

QByteArray TV3BackupFileLoader::Watermark()
{
    return TBackupFileInfo::WatermarkBytes(QStringLiteral("FFFF0003"));
}

TEncodingPtr TV3BackupFileLoader::GetEncoding() const
{
    return TEncoding::GetEncoding(1252);
}

QByteArray TV4BackupFileLoader::Watermark()
{
    return TBackupFileInfo::WatermarkBytes(QStringLiteral("FFFF000400000000"));
}

TEncodingPtr TV4BackupFileLoader::GetEncoding() const
{
    return TEncoding::UTF8();
}

// ---- TBackupFileLoaderFactory ------------------------------------------------------------------

std::unique_ptr<TBackupFileLoader> TBackupFileLoaderFactory::Create(QIODevice* stream)
{
    const auto& registry = LoaderRegistry();
    qsizetype longest = 0;
    for (const auto& cls : registry)
        longest = std::max(longest, cls.Watermark().size());

    // A file shorter than the longest watermark is compared as if padded with zero bytes.
    QByteArray start(longest, '\0');
    if (!stream->seek(0))
        throw EBackupFileLoader("Backup file is not in required format");
    const qint64 got = stream->read(start.data(), longest);
    // Reading fewer bytes than asked for is no error here; only a failed read is. The stream goes
    // back to its start because Load counts the watermark's length from there.
    if (got < 0 || !stream->seek(0))
        throw EBackupFileLoader("Backup file is not in required format");

    for (const auto& cls : registry) {
        const QByteArray mark = cls.Watermark();
        // Every file starts with an empty mark, so version 1 has to be passed over here or it
        // would claim them all.
        if (!mark.isEmpty() && start.startsWith(mark))
            return cls.Create(stream);
    }
    // A version 1 file starts with its count in hex digits, where FFFF would mean -1, so this
    // start cannot be a valid version 1 file. A file starting "FFFF0005", for example, is refused
    // here.
    if (start.startsWith("FFFF"))
        throw EBackupFileLoader("Unsupported backup file format");
    return registry.front().Create(stream);
}

// ---- TBackupFileWriter -------------------------------------------------------------------------

TBackupFileWriter::TBackupFileWriter(const QStringList& files, QIODevice* stream, qint16 fileID)
    : fFiles(files), fStream(stream), fFileID(fileID)
{
}

void TBackupFileWriter::Generate()
{
    // The count is a signed 16-bit number: more files would wrap it and the backup would
    // silently restore nothing.
    if (fFiles.size() > std::numeric_limits<qint16>::max())
        throw EBackupFileWriter(EAssignable::Fmt(
            QStringLiteral("Cannot back up %d files: a backup holds at most 32767"),
            {qint64(fFiles.size())}));
    // The encoding must be the one TV4BackupFileLoader::GetEncoding answers, or names would not
    // read back as written.
    TBinaryStreamWriter writer(fStream, TDataStreamOwnerships(), TEncoding::UTF8());
    writer.WriteBytes(TBackupFileInfo::CurrentLoader().Watermark());
    writer.WriteInt16(fFileID);
    writer.WriteInt16(qint16(fFiles.size()));
    for (const QString& file : fFiles) {
        // The digest comes before the content in the record, so the whole file is held in memory
        // first.
        const QByteArray content = TFileIO::ReadAllBytes(file);
        writer.WriteSizedString16(QFileInfo(file).fileName());
        writer.WriteInt32(TDOSDateTimeFactory::CreateFromFile(file)->DateStamp());
        writer.WriteBytes(TQvMD5::Calculate(content).ToBytes());
        writer.WriteSizedBytes32(content);
    }
}

// ---- TFolderBackup -----------------------------------------------------------------------------

TFolderBackup::TFolderBackup(const QString& srcFolder, const QString& bakFile, quint16 fileID)
    : fSrcFolder(srcFolder), fBakFile(bakFile), fFileID(qint16(fileID))
{
    // Restore adds its own slash before each name, so "/data/snips//" is kept as "/data/snips".
    // The size test leaves a lone "/" as it is.
    while (fSrcFolder.size() > 1 && fSrcFolder.endsWith(QLatin1Char('/')))
        fSrcFolder.chop(1);
}

void TFolderBackup::Backup()
{
    QStringList files;
    ListFiles(fSrcFolder, QStringLiteral("*.*"), &files, false, false);
    QSaveFile out(fBakFile);
    if (!out.open(QIODevice::WriteOnly))
        throw EFileIOError(EAssignable::Fmt(QStringLiteral("Cannot write file \"%s\": %s"),
                                            {fBakFile, out.errorString()}));
    try {
        // The writer keeps a reference to the list, which must live until Generate returns.
        // Exceptions other than EWriteError, such as for a source file that cannot be read, pass
        // through, and the uncommitted QSaveFile is discarded as it goes out of scope.
        TBackupFileWriter(files, &out, fFileID).Generate();
    } catch (const EWriteError&) {
        // The disk's own reason is more use to the user than the stream's.
        const QString reason = out.errorString();
        // The reason is copied before this call because cancelWriting puts its own text in
        // errorString.
        out.cancelWriting();
        throw EFileIOError(
            EAssignable::Fmt(QStringLiteral("Cannot write file \"%s\": %s"), {fBakFile, reason}));
    }
    if (!out.commit())
        throw EFileIOError(EAssignable::Fmt(QStringLiteral("Cannot write file \"%s\": %s"),
                                            {fBakFile, out.errorString()}));
}

void TFolderBackup::Restore()
{
    QBuffer stream;
    stream.setData(TFileIO::ReadAllBytes(fBakFile));
    stream.open(QIODevice::ReadOnly);
    const std::unique_ptr<TBackupFileLoader> loader = TBackupFileLoaderFactory::Create(&stream);
    loader->Load();
    // Both sides hold the ID as a signed 16-bit number, so an ID of 40000 is -25536 in the file
    // and here, and still matches.
    if (loader->FileID() != 0 && loader->FileID() != fFileID)
        throw EBackupFileLoader(
            EAssignable::Fmt(QStringLiteral("Invalid file ID for file \"%s\""), {fBakFile}));
    for (const auto& info : *loader)
        CheckBackupFileName(info.Name, fBakFile);

    // Comes after every check, so a refused backup does not even create the folder.
    EnsureFolders(fSrcFolder);
    for (const auto& info : *loader) {
        const QString path = fSrcFolder + QLatin1Char('/') + info.Name;
        // A failure here ends the restore, and files already written stay restored. If a name
        // occurs twice, the later record wins.
        TFileIO::WriteAllBytes(path, info.Content);
        // A stamp that holds no valid time (a file older than 1980 was backed up as -1) leaves
        // the file with the time of the restore rather than failing it.
        QDateTime unused;
        // The stamp is applied after the write, which would otherwise set a new modification time
        // over it.
        if (DOSDateStampToDateTime(info.TimeStamp, unused))
            TDOSDateTimeFactory::CreateFromDOSTimeStamp(info.TimeStamp)->ApplyToFile(path);
    }
}
