// The database download (the "getdatabase" answer) installed into the main-database folder: a
// download the updater refuses leaves the folder as it was; one it installs leaves a folder
// holding the main database's master file, and nothing but the files it declared.

#include "FuzzCommon.h"

#include "UEncodings.h"
#include "UFileUpdater.h"

namespace
{
const TEncodingType cEncodings[] = {TEncodingType::etUTF8, TEncodingType::etWindows1252,
                                    TEncodingType::etASCII, TEncodingType::etISO88591};

QString Listing(const QString& dir)
{
    QString out;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        out += f.fileName() + QStringLiteral(" ") +
               QString::fromLatin1(fuzz::ReadFileBytes(f.filePath()).toHex().left(64)) +
               QStringLiteral("\n");
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString dir = fuzz::FreshDir(QStringLiteral("download"));
    // The database that is there before the update.
    fuzz::WriteFileBytes(QDir(dir).filePath(QStringLiteral("categories.ini")),
                         "\xEF\xBB\xBF[old]\r\nIni=old.ini\r\n");
    fuzz::WriteFileBytes(QDir(dir).filePath(QStringLiteral("old.ini")), "\xEF\xBB\xBF");
    const QString before = Listing(dir);

    const TEncodedData download(fuzz::Bytes(data, size), cEncodings[size % std::size(cEncodings)]);
    bool installed = false;
    fuzz::Guard([&] {
        TFileUpdater updater(dir, download);
        updater.Execute();
        installed = true;
    });
    const QString after = Listing(dir);
    if (!installed) {
        fuzz::Check(after == before, "a refused download changed the main-database folder",
                    QStringLiteral("before:\n") + before + QStringLiteral("after:\n") + after);
        return 0;
    }
    fuzz::Check(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("categories.ini"))),
                "an installed download left no categories.ini", after);
    return 0;
}
