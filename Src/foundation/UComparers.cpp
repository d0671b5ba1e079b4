#include "UComparers.h"

#include "UStrUtils.h"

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

bool TTextEqualityComparer::Equals(const QString& Left, const QString& Right) const
{
    return TTextComparer().Compare(Left, Right) == 0;
}

int TTextEqualityComparer::GetHashCode(const QString& Value) const
{
    return ElfHash(StrToLower(Value));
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
