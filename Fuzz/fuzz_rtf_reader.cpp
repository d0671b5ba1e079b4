// The RTF reader never fails: any bytes give a document of whatever text could be read.

#include "FuzzCommon.h"

#include "URTFDocReader.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::NeverThrows([&] {
        QTextDocument doc;
        TRTFDocReader::Read(fuzz::Bytes(data, size), doc);
        (void)doc.toPlainText();
        (void)doc.metaInformation(QTextDocument::DocumentTitle);
    });
    return 0;
}
