#pragma once

#include "IntfCommon.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <iterator>
#include <memory>

// The identity of one snippet. A snippet of the main database and one of the user database may
// share a name, so the flag is part of the identity.
//
// IDs order by name ignoring case (by the user's locale), then main-database before user-database;
// two IDs are equal exactly when that order puts them level. Every sorted snippet list, ID list and
// view key relies on this one rule.
// The hash of a name folded as TSnippetIDText folds plain names, with the flag mixed in, for a
// name that is looked up often: each snippet makes its own once, and the IDs made from it carry
// it. Not known until made; made, it tells whether the name is plain, and only then has a value.
class TFoldedNameHash
{
public:
    TFoldedNameHash() = default;
    static TFoldedNameHash Of(QStringView name, bool userDefined);

    bool Known() const { return fState != cUnknown; }
    bool Plain() const { return fState == cPlain; }
    std::uint32_t Value() const { return fValue; }

    // As packed by the classes that keep one beside a name.
    std::uint8_t State() const { return fState; }
    static TFoldedNameHash Unpack(std::uint32_t value, std::uint8_t state)
    {
        TFoldedNameHash hash;
        hash.fValue = value;
        hash.fState = state;
        return hash;
    }

private:
    static constexpr std::uint8_t cUnknown = 0;
    static constexpr std::uint8_t cNotPlain = 1;
    static constexpr std::uint8_t cPlain = 2;
    std::uint32_t fValue = 0;
    std::uint8_t fState = cUnknown;
};

class TSnippetID
{
public:
    TSnippetID() = default;
    TSnippetID(const QString& name, bool userDefined);
    // With the hash of the name and flag, as the snippet of that ID made it.
    TSnippetID(const QString& name, bool userDefined, TFoldedNameHash hash);

    const QString& Name() const { return fName; }
    bool UserDefined() const { return fUserDefined; }
    TFoldedNameHash FoldedNameHash() const
    {
        return TFoldedNameHash::Unpack(fHashValue, fHashState);
    }

    // Negative, zero or positive as Left sorts before, level with or after Right.
    static int Compare(const TSnippetID& left, const TSnippetID& right);

    friend bool operator==(const TSnippetID& left, const TSnippetID& right)
    {
        return Compare(left, right) == 0;
    }
    friend std::weak_ordering operator<=>(const TSnippetID& left, const TSnippetID& right)
    {
        return Compare(left, right) <=> 0;
    }

private:
    QString fName;
    // The hash's parts packed beside the flag: an ID stays as small as a name and a pointer.
    std::uint32_t fHashValue = 0;
    std::uint8_t fHashState = 0;
    bool fUserDefined = false;
};

// Names that ID equality can settle without the locale's collation. In the locales listed in
// PlainNamesFold, two plain names (ASCII letters, digits and underscores only, or empty) are level
// in the case-insensitive collation exactly when they match ignoring ASCII letter case. Elsewhere
// that is not so (in Hungarian "ccs" is level with "cscs" and "cS" is not level with "CS"), and a
// name with any other character may be level with a plain one (an ignorable U+200B, or a
// compatibility form of a letter), so those always take the collation.
class TSnippetIDText
{
public:
    TSnippetIDText() = delete;
    static bool IsPlainName(QStringView name);
    static bool PlainNamesFold(const QLocale& locale);
    // The name with ASCII capitals lowered: equal for two plain names exactly when they match
    // ignoring case.
    static QString FoldedPlainName(QStringView name);
};

// A list of snippet IDs in the order they were added. It is not sorted and keeps duplicates;
// Contains uses the ID equality above.
class ISnippetIDList : public virtual IInterface
{
public:
    virtual ~ISnippetIDList() = default;

    virtual void Clear() = 0;
    // Appends the ID and answers its index.
    virtual int Add(const TSnippetID& id) = 0;
    virtual bool Contains(const TSnippetID& id) const = 0;
    virtual int Count() const = 0;
    // Zero-based; an index outside 0..Count - 1 throws std::out_of_range.
    virtual TSnippetID GetItem(int idx) const = 0;
    virtual void SetItem(int idx, const TSnippetID& value) = 0;

    // Iteration in list order, for range-for.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TSnippetID;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TSnippetID;

        const_iterator() = default;
        const_iterator(const ISnippetIDList* list, int idx) : fList(list), fIdx(idx) {}
        TSnippetID operator*() const { return fList->GetItem(fIdx); }
        const_iterator& operator++()
        {
            ++fIdx;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto old = *this;
            ++fIdx;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.fIdx == b.fIdx;
        }

    private:
        const ISnippetIDList* fList = nullptr;
        int fIdx = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Count()}; }
};

using ISnippetIDListPtr = std::shared_ptr<ISnippetIDList>;

// The ID list every part of the program uses.
class TSnippetIDList : public ISnippetIDList, public IAssignable
{
public:
    TSnippetIDList();
    ~TSnippetIDList() override;
    // Copies the IDs; the copy makes its own look-up index when it needs one.
    TSnippetIDList(const TSnippetIDList& other);
    TSnippetIDList& operator=(const TSnippetIDList& other);
    // Takes the IDs as they are, in their order.
    explicit TSnippetIDList(QList<TSnippetID>&& ids);

    // Replaces the content with a copy of Src's IDs in Src's order. Src must be an ISnippetIDList,
    // else EAssertionFailed. Assigning a list to itself leaves it as it is.
    void Assign(const IInterface& Src) override;

    void Clear() override;
    int Add(const TSnippetID& id) override;
    bool Contains(const TSnippetID& id) const override;
    // The same answer for the ID of that name and flag, without making the ID: a search asks once
    // per snippet. With the name's hash, if known, and the locale of the questions (a search
    // asks them all in one).
    bool Contains(const QString& name, bool userDefined) const;
    bool Contains(const QString& name, bool userDefined, TFoldedNameHash hash,
                  const QLocale& locale) const;
    // Told of a name that Contains will soon be asked for, first some questions ahead, then
    // (Near) a few: fetches what that question will read, the name's text, then the place of
    // the table where it will be looked for (at once, when the hash is known). Changes nothing
    // that Contains answers.
    void Expect(const QString& name, bool userDefined, TFoldedNameHash hash, bool near) const;
    int Count() const override;
    TSnippetID GetItem(int idx) const override;
    void SetItem(int idx, const TSnippetID& value) override;

private:
    QList<TSnippetID> fList;
    // Searches ask Contains once per snippet of the database, so the list keeps a look-up index
    // beside the IDs: made by the first Contains, kept current by Add, dropped by every other
    // change. Contains may thus change the index: one list is not asked from two threads at once.
    struct TIndex;
    mutable std::unique_ptr<TIndex> fIndex;
};
