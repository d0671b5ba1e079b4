#pragma once

#include "UBaseObjects.h"
#include "UPlatformErrors.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>

// The text encodings the program reads and writes, and a byte buffer that remembers its encoding.
//
// Encodings are immutable objects held as shared pointers. The five standard ones (ASCII, UTF-8,
// UTF-16 in both byte orders and the ANSI code page) are shared process-wide and live until the
// program ends; GetEncoding of a code page makes a new object each time. Dropping the last pointer
// frees an object that is not shared, so FreeEncoding is only needed to let go early.
//
// The ANSI code page is Windows-1252 on every system, through a table of our own: that is the code
// page the program's older files were written in, whatever the locale of the machine reading them.
// A character that an 8-bit encoding cannot represent is written as "?".

class TEncoding;
using TEncodingPtr = std::shared_ptr<const TEncoding>;

class TEncoding
{
public:
    virtual ~TEncoding() = default;
    TEncoding(const TEncoding&) = delete;
    TEncoding& operator=(const TEncoding&) = delete;

    // The bytes of S, without byte-order mark. When UsedDefaultChar is given it is set to whether
    // a character had no representation and was replaced.
    virtual QByteArray GetBytes(const QString& s, bool* usedDefaultChar = nullptr) const = 0;
    // The text of Bytes. A byte-order mark at the start is kept as the character U+FEFF.
    virtual QString GetString(const QByteArray& bytes) const = 0;
    QString GetString(const QByteArray& bytes, qsizetype index, qsizetype count) const;
    // The byte-order mark written before text in this encoding; empty for the 8-bit encodings.
    virtual QByteArray GetPreamble() const = 0;
    virtual int CodePage() const = 0;
    virtual QString EncodingName() const = 0;
    virtual bool IsSingleByte() const = 0;

    // The shared standard encodings.
    static TEncodingPtr ASCII();
    static TEncodingPtr UTF8();
    static TEncodingPtr Unicode(); // UTF-16 little-endian
    static TEncodingPtr BigEndianUnicode();
    static TEncodingPtr Default(); // the ANSI code page
    static bool IsStandardEncoding(const TEncoding* encoding);

    // The ANSI code page of the program (see above).
    static int ANSICodePage();

    // A new encoding object for CodePage: 20127, 28591, 1252, 65001, 1200 (UTF-16 LE) or 1201
    // (UTF-16 BE). Any other raises ENotSupportedException "Code page %d not supported".
    static TEncodingPtr GetEncoding(int codePage);

    // Byte-order mark detection. When Encoding is null it becomes the encoding whose mark Bytes
    // begins with (UTF-8, UTF-16 LE, UTF-16 BE) and the mark's length is returned; with no mark it
    // becomes DefaultEncoding (Default() when that is null) and 0 is returned. When Encoding is
    // given, the result is the length of its mark when Bytes begins with it, else 0.
    static qsizetype GetBufferEncoding(const QByteArray& bytes, TEncodingPtr& encoding,
                                       const TEncodingPtr& defaultEncoding = nullptr);

protected:
    TEncoding() = default;
};

enum class TEncodingType
{
    etASCII,
    etISO88591,
    etUTF8,
    etUnicode,
    etUTF16BE,
    etUTF16LE,
    etWindows1252,
    etSysDefault
};

// One row of the encoding table.
struct TEncodingInfo
{
    QString CharSet; // empty for the ANSI code page, which has no fixed name
    bool IsAnsi;     // an 8-bit (or UTF-8) code page that can be looked up by number
    int CodePage;    // 0 for the UTF-16 rows
    TEncodingPtr (*FactoryFn)();
};

// The table lookups without the character-set filter; use TEncodingHelper (or a class made from
// TEncodingHelperBase) instead.
class TEncodingHelperCore : public TNoConstructObject
{
public:
    using TCharSetFilter = bool (*)(const QString& charSet);

    static const TEncodingInfo& EncodingInfo(TEncodingType encType);

protected:
    static TEncodingType FindCharSet(const QString& charSet, TCharSetFilter isSupported);
    static TEncodingType FindCodePage(int codePage, TCharSetFilter isSupported);
    static QStringList SupportedCharSets(TCharSetFilter isSupported);
};

// The table of encodings as seen by class Self, whose IsSupportedCharSet decides which rows are
// offered and whose DefaultCharSet names the preferred one. A class that restricts the character
// sets derives from TEncodingHelperBase<itself> and declares its own two functions.
template <class Self> class TEncodingHelperBase : public TEncodingHelperCore
{
public:
    static bool IsSupportedCharSet(const QString& charSet) { return true; }
    static QString DefaultCharSet() { return QStringLiteral("UTF-8"); }

    static TEncodingPtr GetEncoding(TEncodingType encType)
    {
        return EncodingInfo(encType).FactoryFn();
    }
    // ENotSupportedException "Character set %s not supported" when no supported row has the name.
    static TEncodingPtr GetEncoding(const QString& charSet)
    {
        return GetEncoding(GetEncodingType(charSet));
    }
    // ENotSupportedException "Code page %d not supported" when no supported row has the code page.
    static TEncodingPtr GetEncoding(int codePage)
    {
        return GetEncoding(FindCodePage(codePage, &Self::IsSupportedCharSet));
    }
    static TEncodingType GetEncodingType(const QString& charSet)
    {
        return FindCharSet(charSet, &Self::IsSupportedCharSet);
    }
    // The names of the supported rows, in table order.
    static QStringList CharSets() { return SupportedCharSets(&Self::IsSupportedCharSet); }
    // Lets go of Encoding; a shared standard encoding lives on.
    static void FreeEncoding(TEncodingPtr& encoding) { encoding.reset(); }
};

class TEncodingHelper final : public TEncodingHelperBase<TEncodingHelper>
{
};

// Bytes together with the encoding they are in.
class TEncodedData
{
public:
    TEncodedData() = default;
    TEncodedData(const QByteArray& bytes, TEncodingType encType);
    // The bytes of Str in the encoding of EncType, without byte-order mark.
    TEncodedData(const QString& str, TEncodingType encType);
    TEncodedData(const TEncodedData& other) = default;
    TEncodedData& operator=(const TEncodedData& other) = default;

    const QByteArray& Data() const { return fData; }
    TEncodingType EncodingType() const { return fEncodingType; }
    // The bytes decoded in their encoding; a byte-order mark is not interpreted.
    QString ToString() const;

private:
    QByteArray fData;
    TEncodingType fEncodingType = TEncodingType::etASCII;
};

// The ASCII bytes of Str (other characters become "?").
QByteArray StringToASCIIString(const QString& str);
// Bytes as an 8-bit string: a final zero byte is dropped.
QByteArray BytesToASCIIString(const QByteArray& bytes);
// Whether Str survives encoding and decoding in Encoding unchanged.
bool EncodingSupportsString(const QString& str, const TEncoding& encoding);
bool CodePageSupportsString(const QString& str, int codePage);
// The bytes of the one character Ch in CodePage; False when Ch has no representation there and
// was replaced. A code page we do not know raises ENotSupportedException.
bool WideCharToChar(QChar ch, int codePage, QByteArray& bytes);
