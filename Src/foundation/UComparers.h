#pragma once

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

// Generic comparer interfaces for the program's containers, and the standard string comparers.

// Orders two values: <0, 0 or >0.
template <class T> class IComparer
{
public:
    virtual ~IComparer() = default;
    virtual int Compare(const T& Left, const T& Right) const = 0;
};

// Equality with a hash that agrees with it: equal values hash alike.
template <class T> class IEqualityComparer
{
public:
    virtual ~IEqualityComparer() = default;
    virtual bool Equals(const T& Left, const T& Right) const = 0;
    virtual int GetHashCode(const T& Value) const = 0;
};

// Base of comparers, with the default comparer of T (its < operator; for strings that is the
// ordinal comparison) and one built from a function.
template <class T> class TComparer : public IComparer<T>
{
public:
    using TCompareFn = std::function<int(const T&, const T&)>;

    static std::shared_ptr<IComparer<T>> Default()
    {
        return Construct([](const T& left, const T& right) {
            return left < right ? -1 : (right < left ? 1 : 0);
        });
    }

    static std::shared_ptr<IComparer<T>> Construct(TCompareFn compare)
    {
        class TDelegated : public TComparer<T>
        {
        public:
            explicit TDelegated(TCompareFn fn) : fFn(std::move(fn)) {}
            int Compare(const T& left, const T& right) const override { return fFn(left, right); }

        private:
            TCompareFn fFn;
        };
        return std::make_shared<TDelegated>(std::move(compare));
    }
};

// Base of equality comparers, with the default one of T (== and qHash).
template <class T> class TEqualityComparer : public IEqualityComparer<T>
{
public:
    using TEqualsFn = std::function<bool(const T&, const T&)>;
    using THashFn = std::function<int(const T&)>;

    static std::shared_ptr<IEqualityComparer<T>> Default()
    {
        return Construct(
            [](const T& left, const T& right) { return left == right; },
            [](const T& value) { return static_cast<int>(qHash(value) & 0x7FFFFFFF); });
    }

    static std::shared_ptr<IEqualityComparer<T>> Construct(TEqualsFn equals, THashFn hash)
    {
        class TDelegated : public TEqualityComparer<T>
        {
        public:
            TDelegated(TEqualsFn eq, THashFn h) : fEquals(std::move(eq)), fHash(std::move(h)) {}
            bool Equals(const T& left, const T& right) const override
            {
                return fEquals(left, right);
            }
            int GetHashCode(const T& value) const override { return fHash(value); }

        private:
            TEqualsFn fEquals;
            THashFn fHash;
        };
        return std::make_shared<TDelegated>(std::move(equals), std::move(hash));
    }
};

// The ELF hash of Str's UTF-16 code units: never negative, 0 for the empty string.
int ElfHash(const QString& Str);

// Locale-aware ordering ignoring case. Strings the locale's collation calls equal but whose lower
// case forms differ (ignorable characters, "ß" and "ss", ...) are ordered by those lower-case
// forms, so Compare answers 0 exactly when TTextEqualityComparer calls two strings equal.
class TTextComparer : public TComparer<QString>
{
public:
    int Compare(const QString& Left, const QString& Right) const override;
};

// Equality ignoring case, consistent with TTextComparer; the hash is that of the lower-cased text.
class TTextEqualityComparer : public TEqualityComparer<QString>
{
public:
    bool Equals(const QString& Left, const QString& Right) const override;
    int GetHashCode(const QString& Value) const override;
};

// Case-sensitive equality; the hash is that of the text unchanged. Only identical strings are
// equal, as their hashes require.
class TStringEqualityComparer : public TEqualityComparer<QString>
{
public:
    bool Equals(const QString& Left, const QString& Right) const override;
    int GetHashCode(const QString& Value) const override;
};

// Adapters for the standard containers, e.g.
// std::unordered_map<QString, V, TStdHash<TTextEqualityComparer>, TStdEqual<TTextEqualityComparer>>
// or std::map<QString, V, TStdLess<TTextComparer>>.
template <class C> struct TStdHash
{
    template <class T> std::size_t operator()(const T& value) const
    {
        return static_cast<std::size_t>(C().GetHashCode(value));
    }
};

template <class C> struct TStdEqual
{
    template <class T> bool operator()(const T& left, const T& right) const
    {
        return C().Equals(left, right);
    }
};

template <class C> struct TStdLess
{
    template <class T> bool operator()(const T& left, const T& right) const
    {
        return C().Compare(left, right) < 0;
    }
};
