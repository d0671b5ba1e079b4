#include "UComparers.h"

#include "UStrUtils.h"

#include <algorithm>

int ElfHash(const QString& Str)
{
    quint32 h = 0;
    for (const QChar ch : Str) {
        h = (h << 4) + ch.unicode();
        const quint32 g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= 0x0FFFFFFFu;
    }
    return static_cast<int>(h);
}

int TTextComparer::Compare(const QString& Left, const QString& Right) const
{
    const int result = StrCompareText(Left, Right);
    if (result != 0)
        return result;
    // The collation may call different texts equal; containers need equal texts to hash alike,
    // so ties are broken on the lower-case forms, which is what the hash is taken over.
    const int tie = QString::compare(StrToLower(Left), StrToLower(Right), Qt::CaseSensitive);
    return (tie > 0) - (tie < 0);
}

namespace
{
bool IsAscii(const QString& str)
{
    return std::all_of(str.cbegin(), str.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
}

char16_t AsciiLower(QChar ch)
{
    const char16_t c = ch.unicode();
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}
} // namespace

bool TTextEqualityComparer::Equals(const QString& Left, const QString& Right) const
{
    // Hash containers ask this of every key they probe, mostly with the very text they hold or
    // with plain ASCII: the same text is always equal, and ASCII texts whose lower-case forms
    // differ never are, without a collation or a lower-case copy.
    if (Left == Right)
        return true;
    if (IsAscii(Left) && IsAscii(Right) &&
        !std::equal(Left.cbegin(), Left.cend(), Right.cbegin(), Right.cend(),
                    [](QChar l, QChar r) { return AsciiLower(l) == AsciiLower(r); }))
        return false;
    return TTextComparer().Compare(Left, Right) == 0;
}

int TTextEqualityComparer::GetHashCode(const QString& Value) const
{
    // The hash of the lower-case form; an ASCII text is lowered as it is hashed, with no copy.
    if (!IsAscii(Value))
        return ElfHash(StrToLower(Value));
    quint32 h = 0;
    for (const QChar ch : Value) {
        h = (h << 4) + AsciiLower(ch);
        const quint32 g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= 0x0FFFFFFFu;
    }
    return static_cast<int>(h);
}

bool TStringEqualityComparer::Equals(const QString& Left, const QString& Right) const
{
    // A case-sensitive collation still ignores some characters (a soft hyphen, say); identical
    // code units are the only equality the text hash can agree with.
    return Left == Right;
}

int TStringEqualityComparer::GetHashCode(const QString& Value) const
{
    return ElfHash(Value);
}
