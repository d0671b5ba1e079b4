// Selection files: the IDs a file holds must write back as a file that reads as the same IDs.

#include "FuzzCommon.h"

#include "USelectionIOMgr.h"
#include "USnippetIDListIOHandler.h"
#include "USnippetIDs.h"

namespace
{
// One line per ID, the name and then 1 for a user snippet or 0 for a main one: a user snippet Mine
// gives "Mine", a tab and "1". Order and repeated IDs count in the comparison.
QString Dump(const ISnippetIDListPtr& ids)
{
    QString out;
    for (const TSnippetID& id : *ids)
        out += id.Name() + (id.UserDefined() ? QStringLiteral("\t1\n") : QStringLiteral("\t0\n"));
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
    const QString dir = fuzz::FreshDir(QStringLiteral("selection"));
    const QString in = QDir(dir).filePath(QStringLiteral("in.plsel"));
    // A file of its own for the output, so the second read cannot pick up the input's bytes.
    const QString out = QDir(dir).filePath(QStringLiteral("out.plsel"));
    fuzz::WriteFileBytes(in, fuzz::Bytes(data, size));

    ISnippetIDListPtr first;
    // A file the reader refuses ends the run without a failure. Reader and writer get the same
    // watermark throughout.
    if (!fuzz::Guard(
            [&] { first = TSnippetIDListFileReader(TSelectionIOMgr::Watermark()).ReadFile(in); }))
        return 0;
    fuzz::Guard([&] {
        // Caught inside the guard, because a list that was read must also be writable.
        try {
            TSnippetIDListFileWriter(TSelectionIOMgr::Watermark()).WriteFile(out, first);
        } catch (const EPelorin& e) {
            fuzz::Fail("a selection file that was read cannot be written back", e.Message());
        }
    });
    ISnippetIDListPtr second;
    try {
        second = TSnippetIDListFileReader(TSelectionIOMgr::Watermark()).ReadFile(out);
    } catch (const EPelorin& e) {
        fuzz::Fail("a selection file written back does not read", e.Message());
    }
    fuzz::Check(Dump(first) == Dump(second), "a selection file reads back as other IDs",
                fuzz::Escaped(Dump(first)) + QStringLiteral("\n") + fuzz::Escaped(Dump(second)));
    return 0;
}
