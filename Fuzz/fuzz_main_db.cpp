// The main-database folder: "categories.ini", the category files and the source files, packed
// into one input (see fuzz::UnpackFiles). Whatever is there loads or fails with the loader's error.

#include "FuzzDatabase.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString dir = fuzz::FreshDir(QStringLiteral("main"));
    fuzz::WriteFiles(dir, fuzz::UnpackFiles(fuzz::Bytes(data, size)));
    fuzz::Guard([&] {
        fuzz::TLists lists;
        lists.LoadMain(dir);
        (void)fuzz::Dump(lists);
    });
    return 0;
}
