/*
 * Loads and saves the favourites as a UTF-8 text file: a watermark line, then a line per favourite
 * with name, user-defined flag and time, separated by tabs. Loading parses the whole file before
 * it adds anything, so a malformed line leaves the caller's list as it was. Only snippets found in
 * the database at that moment are added, so the database has to be loaded first.
 */
#include "Favourites.UPersist.h"

#include "DB.UMain.h"
#include "Favourites.UFavourites.h"
#include "UAppInfo.h"
#include "UDelphiRTL.h"
#include "UFormat.h"
#include "UIOUtils.h"
#include "UStrUtils.h"
#include "UUtils.h"

#include <QDir>
#include <QFileInfo>

namespace
{
const QString cWatermark = QStringLiteral("\u25BA Pelorin Favourites v1 \u25C4");
const QString cTab = QStringLiteral("\t");
const QString cEOL = QStringLiteral("\r\n");

// Does not return, so the code after a failed check, such as the reads of fields[1] and fields[2],
// runs only when there are three fields.
[[noreturn]] void BadFormat()
{
    throw EFavouritesPersist(QStringLiteral("Invalid favourites file format"));
}
} // namespace

QString TFavouritesPersist::FavouritesFileName()
{
    return QDir(TAppInfo::UserAppDir()).filePath(QStringLiteral("Favourites"));
}

QDateTime TFavouritesPersist::UnknownLastUse()
{
    // A real date rather than a null one, earlier than any actual use.
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

void TFavouritesPersist::LoadFavourites(TFavourites& favourites)
{
    const QString fileName = FavouritesFileName();
    // No file yet means no favourites, which is not an error; an existing but empty file fails the
    // watermark check below.
    if (!QFileInfo::exists(fileName))
        return;
    QStringList lines;
    try {
        lines = TFileIO::ReadAllLines(fileName, TEncoding::UTF8(), true);
    } catch (const EFileIOError& e) {
        throw EFavouritesPersist(e);
    } catch (const EIOUtils& e) {
        throw EFavouritesPersist(e);
    }
    if (lines.isEmpty() || lines.first() != cWatermark)
        BadFormat();

    QList<TFavourite> read;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = StrTrim(lines[i]);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(cTab);
        TFavourite favourite;
        if (fields.size() != 3)
            BadFormat();
        // A time written under another locale may not read back: the favourite itself is
        // worth keeping, as the least recently used.
        if (!TryStrToDateTime(fields[2], favourite.LastAccessed))
            favourite.LastAccessed = UnknownLastUse();
        // Anything but "false", in any letter case, counts as user-defined, so "True" and "yes"
        // both do.
        const bool userDefined = !StrSameText(fields[1], QStringLiteral("false"));
        favourite.SnippetID = TSnippetID(fields[0], userDefined);
        read.append(favourite);
    }

    const TSnippetList* snippets = Database()->GetSnippets();
    for (const TFavourite& favourite : read) {
        // A line written twice (an edited file) would otherwise fail the whole load.
        if (snippets->Find(favourite.SnippetID) && !favourites.IsFavourite(favourite.SnippetID))
            favourites.Add(favourite.SnippetID, favourite.LastAccessed);
    }
}

void TFavouritesPersist::SaveFavourites(const TFavourites& favourites)
{
    QString text = cWatermark + cEOL;
    // Written in list order, which loading restores because Add appends.
    for (const TFavourite& favourite : favourites) {
        text +=
            favourite.SnippetID.Name() + cTab +
            (favourite.SnippetID.UserDefined() ? QStringLiteral("True") : QStringLiteral("False")) +
            cTab + DateTimeToStr(favourite.LastAccessed) + cEOL;
    }
    const QString fileName = FavouritesFileName();
    try {
        EnsureFolders(QFileInfo(fileName).path());
        TFileIO::WriteAllText(fileName, text, TEncoding::UTF8(), true);
    } catch (const EFileIOError& e) {
        throw EFavouritesPersist(e);
    }
}
