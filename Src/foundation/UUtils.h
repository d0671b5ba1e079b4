#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

// Small file, folder, number and time routines shared by the whole program. Everything here may
// run on any thread except Pause, which runs the calling thread's event loop.

// The file's last modification time as a DOS date-time stamp (local time, two-second steps);
// -1 when FileName names a folder, cannot be opened for reading, or has a time before 1980 or
// after 2107, which the stamp cannot hold.
int32_t FileDOSDateStamp(const QString& fileName);

// Deletes every entry of Dir matching Wildcard that is not a folder (links followed; an entry
// whose target cannot be read is left alone) and answers how many were deleted.
int DeleteFiles(const QString& dir, const QString& wildcard);

// Creates Path and every missing parent folder; nothing for an empty Path.
void EnsureFolders(const QString& path);

// True when Path names an existing folder, links followed.
bool IsDirectory(const QString& path);

// Adds to List (which is not cleared) the entries of Dir matching Wildcard, in name order, as
// names (NamesOnly) or as Dir + "/" + name; folders only with IncludeDirs. An empty Wildcard or
// "*.*" matches every entry, hidden ones included. False, with List untouched, when Dir is not an
// existing folder.
bool ListFiles(const QString& dir, const QString& wildcard, QStringList* list,
               bool includeDirs = true, bool namesOnly = false);

// Linux has no short (8.3) path names: always empty, the "cannot be converted" answer.
QString LongToShortFilePath(const QString& path);

// X rounded to the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). Raises
// EInvalidOp for NaN, infinity or a value outside the integer range.
int RoundToInt(double x);

// The current date and time in UTC.
QDateTime NowGMT();

// "YYYY-MM-DD hh:mm:ss", read from fixed positions. The result is the date-time as written, held
// as UTC so that no daylight-saving gap can move it. A part that is not a number, or a date or time
// that does not exist, raises EConvertError.
QDateTime ParseSQLDateTime(const QString& str);

// The interface Intf of Instance, when it has one.
template <class Intf, class T>
bool TryGetIntf(const std::shared_ptr<T>& instance, std::shared_ptr<Intf>& intf)
{
    intf = std::dynamic_pointer_cast<Intf>(instance);
    return intf != nullptr;
}

// True when FileName is not empty and has no folder part ("/", or "\" of a name that came from
// Windows).
bool IsBaseFileName(const QString& fileName);

// True when Name, which came from a file, a download or a backup, can only ever name a file
// directly inside the folder it is joined to: not empty, not ".", and no "/", "\", ".." or NUL.
// Every such name is checked with this before anything is written.
bool IsBareFileName(const QString& name);

// Waits Milliseconds while the calling thread's events keep being handled. Returns early when the
// application is told to quit, so the main event loop still sees the quit.
void Pause(int milliseconds);

// A to Z and a to z only.
bool IsAlphaChar(QChar ch);
// 0 to 9, A to F and a to f.
bool IsHexDigit(QChar ch);

// Sounds the error beep of an edit that refused a key. The foundation has no widgets, so the
// program installs the beep (QApplication::beep) at start-up; until then this does nothing.
void KeyErrorBeep();
void SetKeyErrorBeepHandler(std::function<void()> handler);

// The text after the last "/"; the whole URI when it has none.
QString URIBaseName(const QString& uri);

// True, with Value set, when Str reads as an integer from 0 to 4294967295 under the program's
// integer conversion (decimal, or hexadecimal with "$" or "0x"); else False, Value untouched.
bool TryStrToCardinal(const QString& str, uint32_t& value);
