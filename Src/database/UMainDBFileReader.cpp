#include "UMainDBFileReader.h"

#include "UFileReadAhead.h"
#include "UIOUtils.h"

#include <QFile>
#include <QFileInfo>
#include <dirent.h>

namespace
{
// The read-ahead's window: enough files to keep the workers busy while the loader builds a
// snippet, few enough that the texts waiting are a few pages of memory. A source file larger
// than a mebibyte is left to the loader's own reading, a piece at a time.
constexpr int cReadAheadWindow = 32;
constexpr qint64 cReadAheadBytes = 1024 * 1024;
constexpr qint64 cReadAheadMaxFileSize = 1024 * 1024;
} // namespace

TMainDBFileReader::TMainDBFileReader(const QString& masterFile, int readAheadThreads)
{
    const QByteArray bytes = TFileIO::ReadAllBytes(masterFile);
    const QByteArray utf8Preamble = TEncoding::UTF8()->GetPreamble();
    fHasPreamble = bytes.startsWith(utf8Preamble);
    fEncoding = fHasPreamble ? TEncoding::UTF8() : TEncoding::Default();
    const qsizetype slash = masterFile.lastIndexOf(QLatin1Char('/'));
    fFolder = masterFile.left(slash + 1);
    fMasterName = masterFile.mid(slash + 1);
    if (readAheadThreads > 0)
        fReadAhead = std::make_unique<TFileReadAhead>(readAheadThreads, cReadAheadWindow,
                                                      cReadAheadBytes, cReadAheadMaxFileSize);
}

TMainDBFileReader::~TMainDBFileReader() = default;

bool TMainDBFileReader::IsFile(const QString& fileName) const
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    if (slash + 1 != fFolder.size() || !fileName.startsWith(fFolder))
        return QFileInfo(fileName).isFile();
    if (!fFolderFiles) {
        // Files alone, as isFile counts them: links to files in, links to nothing out. The
        // listing tells most entries' kinds itself; only links and entries of a kind it does
        // not tell are asked about.
        QSet<QString> names;
        const QString folder = fFolder.isEmpty() ? QStringLiteral(".") : fFolder;
        if (DIR* dir = opendir(QFile::encodeName(folder).constData())) {
            while (const dirent* entry = readdir(dir)) {
                if (entry->d_type != DT_REG && entry->d_type != DT_LNK &&
                    entry->d_type != DT_UNKNOWN)
                    continue;
                const QString name = QFile::decodeName(entry->d_name);
                if (entry->d_type == DT_REG || QFileInfo(fFolder + name).isFile())
                    names.insert(name);
            }
            closedir(dir);
        }
        // A folder that cannot be listed may still give its files to those who name them.
        if (!names.contains(fMasterName))
            names.clear();
        fFolderFiles = std::move(names);
    }
    if (fFolderFiles->isEmpty())
        return QFileInfo(fileName).isFile();
    return fFolderFiles->contains(QStringView(fileName).mid(slash + 1).toString());
}

QString TMainDBFileReader::ReadAllText(const QString& fileName) const
{
    if (fReadAhead) {
        if (std::optional<QString> text = fReadAhead->Take({fileName, fEncoding, fHasPreamble}))
            return *std::move(text);
    }
    return TFileIO::ReadAllText(fileName, fEncoding, fHasPreamble);
}

void TMainDBFileReader::ReadAhead(const QStringList& fileNames) const
{
    if (!fReadAhead)
        return;
    std::vector<TFileReadAhead::TFile> files;
    files.reserve(std::size_t(fileNames.size()));
    for (const QString& fileName : fileNames)
        files.push_back({fileName, fEncoding, fHasPreamble});
    fReadAhead->Add(files);
}

std::shared_ptr<IStringList> TMainDBFileReader::ReadAllStrings(const QString& fileName) const
{
    return std::make_shared<TIStringList>(TFileIO::ReadAllLines(fileName, fEncoding, fHasPreamble));
}

void TMainDBFileReader::ReadLines(const QString& fileName,
                                  const std::function<void(QStringView)>& line) const
{
    TFileIO::ReadLines(fileName, fEncoding, fHasPreamble, line);
}
