// The user database: "database.xml" and its source files, packed into one input (see
// fuzz::UnpackFiles). What loads must save, the saved database must load as the same one, and a
// save over a folder that holds a database must leave the files of a save into an empty one.

#include "FuzzDatabase.h"

#include "DBIO.UXMLDataIO.h"

#include <QMap>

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

    // Saved over a folder that holds a database already (the one just saved, then the input's
    // own files), a save leaves the files of the save into an empty folder: the files it keeps
    // or links from old ones hold the bytes it would have written.
    const auto databaseFiles = [](const QString& folder) {
        QMap<QString, QByteArray> files;
        const QDir d(folder);
        for (const QString& name :
             d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (name.endsWith(QStringLiteral(".dat")) || name == QStringLiteral("database.xml") ||
                name == TXMLDataWriter::cStagingDirName || name == TXMLDataWriter::cBackupDirName)
                files.insert(name, fuzz::ReadFileBytes(d.filePath(name)));
        return files;
    };
    const QMap<QString, QByteArray> fresh = databaseFiles(saved);
    for (const QString& over : {saved, dir}) {
        bool ok = true;
        fuzz::Guard([&] {
            try {
                first.SaveUser(over);
            } catch (const EPelorin& e) {
                // The input's folder may hold files in the way of the save's own (a file named as
                // its work folder): refused, not a fault. The save's own folder never does.
                ok = false;
                if (over == saved)
                    fuzz::Fail("a saved user database cannot be saved over itself", e.Message());
            }
        });
        if (ok)
            fuzz::Check(
                databaseFiles(over) == fresh,
                "a save over a database writes other files than a save into an empty folder", over);
    }
    return 0;
}
