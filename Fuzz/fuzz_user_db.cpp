// The user database: "database.xml" and its source files, packed into one input (see
// fuzz::UnpackFiles). What loads must save, and the saved database must load as the same one.

#include "FuzzDatabase.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString noMain = fuzz::FreshDir(QStringLiteral("nomain"));
    const QString dir = fuzz::FreshDir(QStringLiteral("user"));
    fuzz::WriteFiles(dir, fuzz::UnpackFiles(fuzz::Bytes(data, size)));

    fuzz::TLists first;
    if (!fuzz::Guard([&] {
            first.LoadMain(noMain);
            first.LoadUser(dir);
        }))
        return 0;
    const QString before = fuzz::Dump(first);

    const QString saved = fuzz::FreshDir(QStringLiteral("saved"));
    // What the program loaded it must be able to save: a refusal here loses the user's changes.
    fuzz::Guard([&] {
        try {
            first.SaveUser(saved);
        } catch (const EPelorin& e) {
            fuzz::Fail("a user database that loaded cannot be saved", e.Message());
        }
    });
    fuzz::TLists second;
    try {
        second.LoadMain(noMain);
        second.LoadUser(saved);
    } catch (const EPelorin& e) {
        fuzz::Fail("a user database that loaded was saved as one that does not load",
                   e.Message() + QStringLiteral("\n") +
                       fuzz::Escaped(QString::fromUtf8(fuzz::ReadFileBytes(
                           QDir(saved).filePath(QStringLiteral("database.xml"))))));
    }
    const QString after = fuzz::Dump(second);
    fuzz::Check(before == after, "the saved user database loads as a different one",
                QStringLiteral("before:\n") + fuzz::Escaped(before) + QStringLiteral("\nafter:\n") +
                    fuzz::Escaped(after));
    return 0;
}
