#include "UMainDBFileReader.h"

#include "UIOUtils.h"

#include <QDirIterator>
#include <QFileInfo>

TMainDBFileReader::TMainDBFileReader(const QString& specimenFile)
{
    const QByteArray bytes = TFileIO::ReadAllBytes(specimenFile);
    const QByteArray utf8Preamble = TEncoding::UTF8()->GetPreamble();
    fHasPreamble = bytes.startsWith(utf8Preamble);
    fEncoding = fHasPreamble ? TEncoding::UTF8() : TEncoding::Default();
    const qsizetype slash = specimenFile.lastIndexOf(QLatin1Char('/'));
    fFolder = specimenFile.left(slash + 1);
    fSpecimenName = specimenFile.mid(slash + 1);
}

bool TMainDBFileReader::IsFile(const QString& fileName) const
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    if (slash + 1 != fFolder.size() || !fileName.startsWith(fFolder))
        return QFileInfo(fileName).isFile();
    if (!fFolderFiles) {
        // Files alone, as isFile counts them: links to files in, links to nothing out.
        QSet<QString> names;
        QDirIterator it(fFolder.isEmpty() ? QStringLiteral(".") : fFolder,
                        QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            it.next();
            names.insert(it.fileName());
        }
        // A folder that cannot be listed may still give its files to those who name them.
        if (!names.contains(fSpecimenName))
            names.clear();
        fFolderFiles = std::move(names);
    }
    if (fFolderFiles->isEmpty())
        return QFileInfo(fileName).isFile();
    return fFolderFiles->contains(QStringView(fileName).mid(slash + 1).toString());
}

QString TMainDBFileReader::ReadAllText(const QString& fileName) const
{
    return TFileIO::ReadAllText(fileName, fEncoding, fHasPreamble);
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
