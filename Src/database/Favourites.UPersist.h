#pragma once

#include "UBaseObjects.h"
#include "UExceptions.h"

#include <QDateTime>
#include <QString>

class TFavourites;

// The favourites file could not be read or written, or is not a favourites file.
class EFavouritesPersist : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EFavouritesPersist, EPelorin)
};

// Keeps the favourites in the file "Favourites" of the per-user application folder: UTF-8 with
// byte-order mark, CR LF line breaks, the header line, then one line per favourite in list order:
// the snippet name, TAB, "True" or "False" (user-defined), TAB, the last-access time in the
// user's date and time format.
class TFavouritesPersist : public TNoConstructObject
{
public:
    static QString FavouritesFileName();

    // The last use given to a favourite whose time cannot be read: earlier than any real use.
    static QDateTime UnknownLastUse();

    // Adds the favourites of the file whose snippets the database holds; a line naming a
    // snippet that no longer exists is dropped, and one whose time cannot be read (written
    // under another locale) gets UnknownLastUse. Nothing happens when there is no file. The file
    // is read whole before the list changes, so a file that fails to load leaves the list as it
    // was.
    static void LoadFavourites(TFavourites& favourites);
    // Replaces the file atomically, creating its folder when missing.
    static void SaveFavourites(const TFavourites& favourites);
};
