#include "UMainDBFileReader.h"

#include "UIOUtils.h"

TMainDBFileReader::TMainDBFileReader(const QString& specimenFile)
{
    const QByteArray bytes = TFileIO::ReadAllBytes(specimenFile);
    const QByteArray utf8Preamble = TEncoding::UTF8()->GetPreamble();
    fHasPreamble = bytes.startsWith(utf8Preamble);
    fEncoding = fHasPreamble ? TEncoding::UTF8() : TEncoding::Default();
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
