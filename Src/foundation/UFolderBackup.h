#pragma once

#include "QvMD5.h"
#include "UBaseObjects.h"
#include "UDataStreamIO.h"
#include "UExceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

// One file holding every file of a folder (not its sub-folders), each with its name, DOS date
// stamp and MD5 digest. Four format versions exist: version 4 is written, 1 to 4 are read.
//
// | version | watermark          | numbers  | strings       | header         | content size |
// | 1       | none               | hex text | ANSI          | count          | 16-bit       |
// | 2       | "FFFF0002"         | hex text | ANSI          | count          | 32-bit       |
// | 3       | "FFFF0003"         | hex text | Windows-1252  | file ID, count | 32-bit       |
// | 4       | "FFFF000400000000" | binary   | UTF-8         | file ID, count | 32-bit       |
//
// Each record: name (SizedString16), stamp (Int32), digest (Bytes(16)), content (SizedRawData16
// or 32). Versions 1 and 2 carry no file ID and count as ID 0, which every owner accepts.

// Every error reading a backup file.
class EBackupFileLoader : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EBackupFileLoader, EPelorin)
};

// A folder that the format cannot hold (too many files, a file too large).
class EBackupFileWriter : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EBackupFileWriter, EPelorin)
};

class TBackupFileLoader;

// What the format knows of one loader class without making one.
struct TBackupFileLoaderClass
{
    // The ASCII watermark that starts files of the version; empty for version 1.
    QByteArray (*Watermark)();
    std::unique_ptr<TBackupFileLoader> (*Create)(QIODevice* stream);
};

class TBackupFileInfo : public TNoConstructObject
{
public:
    // The loader of the version that is written.
    static const TBackupFileLoaderClass& CurrentLoader();
    static QByteArray WatermarkBytes(const QString& text);
};

// Reads one version of the format. The stream is not owned and must stay open while loading.
class TBackupFileLoader
{
public:
    struct TFileInfo
    {
        QString Name;
        int32_t TimeStamp = 0;
        QByteArray Content;
        TQvMD5Digest Checksum;
    };

    virtual ~TBackupFileLoader();
    TBackupFileLoader(const TBackupFileLoader&) = delete;
    TBackupFileLoader& operator=(const TBackupFileLoader&) = delete;

    // Reads the whole file, checking each file's digest. EBackupFileLoader on a file that ends
    // early ("Error reading backup file: %s"), a negative file count, a digest that does not
    // match, or text that is not a hex number where versions 1 to 3 keep one ("Backup file is
    // corrupt. ...").
    void Load();

    qint16 FileID() const { return fFileID; }
    // The loaded files in file order.
    const QList<TFileInfo>& Files() const { return fFiles; }
    QList<TFileInfo>::const_iterator begin() const { return fFiles.cbegin(); }
    QList<TFileInfo>::const_iterator end() const { return fFiles.cend(); }

protected:
    explicit TBackupFileLoader(QIODevice* stream);

    virtual TEncodingPtr GetEncoding() const = 0;
    virtual std::unique_ptr<TDataStreamReader> CreateReader() const = 0;
    // Reads the header, setting fFileID, and answers the file count.
    virtual qint16 ReadHeader();
    virtual TFileInfo ReadFileInfo();
    virtual QByteArray GetWatermark() const = 0;

    QIODevice* Stream() const { return fStream; }
    TDataStreamReader& Reader() const { return *fReader; }

    qint16 fFileID = 0;

private:
    QList<TFileInfo> fFiles;
    TEncodingPtr fEncoding;
    QIODevice* fStream;
    std::unique_ptr<TDataStreamReader> fReader;
};

class TTextBackupFileLoader : public TBackupFileLoader
{
protected:
    using TBackupFileLoader::TBackupFileLoader;
    std::unique_ptr<TDataStreamReader> CreateReader() const override;
};

class TBinaryBackupFileLoader : public TBackupFileLoader
{
protected:
    using TBackupFileLoader::TBackupFileLoader;
    std::unique_ptr<TDataStreamReader> CreateReader() const override;
};

class TV1BackupFileLoader : public TTextBackupFileLoader
{
public:
    explicit TV1BackupFileLoader(QIODevice* stream) : TTextBackupFileLoader(stream) {}
    static QByteArray Watermark();

protected:
    TEncodingPtr GetEncoding() const override;
    qint16 ReadHeader() override;
    TFileInfo ReadFileInfo() override;
    QByteArray GetWatermark() const override { return Watermark(); }
};

class TV2BackupFileLoader : public TTextBackupFileLoader
{
public:
    explicit TV2BackupFileLoader(QIODevice* stream) : TTextBackupFileLoader(stream) {}
    static QByteArray Watermark();

protected:
    TEncodingPtr GetEncoding() const override;
    qint16 ReadHeader() override;
    QByteArray GetWatermark() const override { return Watermark(); }
};

class TV3BackupFileLoader : public TTextBackupFileLoader
{
public:
    explicit TV3BackupFileLoader(QIODevice* stream) : TTextBackupFileLoader(stream) {}
    static QByteArray Watermark();

protected:
    TEncodingPtr GetEncoding() const override;
    QByteArray GetWatermark() const override { return Watermark(); }
};

class TV4BackupFileLoader : public TBinaryBackupFileLoader
{
public:
    explicit TV4BackupFileLoader(QIODevice* stream) : TBinaryBackupFileLoader(stream) {}
    static QByteArray Watermark();

protected:
    TEncodingPtr GetEncoding() const override;
    QByteArray GetWatermark() const override { return Watermark(); }
};

class TBackupFileLoaderFactory : public TNoConstructObject
{
public:
    // The loader for the file on Stream, which is left at its start. EBackupFileLoader
    // "Unsupported backup file format" for a watermark-like start ("FFFF") of no known version;
    // anything else without a known watermark is taken as version 1.
    static std::unique_ptr<TBackupFileLoader> Create(QIODevice* stream);
};

// Writes a version 4 backup of the files named (full paths) to Stream, which is not owned.
class TBackupFileWriter
{
public:
    TBackupFileWriter(const QStringList& files, QIODevice* stream, qint16 fileID);
    // EBackupFileWriter, with nothing written, when there are more files than the 16-bit count
    // holds.
    void Generate();

private:
    const QStringList& fFiles;
    QIODevice* fStream;
    qint16 fFileID;
};

class TFolderBackup
{
public:
    // FileID names the owner of the backup; a backup made by another owner is not restored.
    TFolderBackup(const QString& srcFolder, const QString& bakFile, quint16 fileID);
    virtual ~TFolderBackup() = default;

    // Writes the backup of every file of the folder. The backup file is replaced only once it is
    // complete, so a failed backup leaves an earlier one as it was.
    void Backup();
    // Restores the folder's files from the backup; files of the folder that are not in it stay.
    // The whole backup is read and checked first (digests, file ID, every name a bare file name),
    // so a bad backup writes nothing. Each file is replaced atomically.
    virtual void Restore();

private:
    QString fSrcFolder;
    QString fBakFile;
    qint16 fFileID;
};
