#pragma once

#include "DB.USnippet.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>

// Snippet categories and the list of them.

struct TCategoryData
{
    QString Desc; // the category's description

    void Init() { Desc.clear(); }
};

// A category. Only its descendants may be built: every category of the database is a
// TCategoryEx.
class TCategory
{
public:
    virtual ~TCategory();
    TCategory(const TCategory&) = delete;
    TCategory& operator=(const TCategory&) = delete;

    // The category's snippets; the list does not own them.
    TSnippetList* Snippets() const { return fSnippets.get(); }
    const QString& ID() const { return fID; }
    const QString& Description() const { return fDescription; }
    bool UserDefined() const { return fUserDefined; }

    // IDs equal ignoring case.
    bool IsEqual(const TCategory* cat) const;
    // Descriptions ignoring case, then IDs ignoring case.
    int CompareDescriptionTo(const TCategory* cat) const;
    // Only an empty user-defined category that is not one of the reserved ones.
    bool CanDelete() const;

protected:
    TCategory(const QString& catID, bool userDefined, const TCategoryData& data);

private:
    std::unique_ptr<TSnippetList> fSnippets;
    QString fID;
    QString fDescription;
    bool fUserDefined = false;
};

class TCategoryEx : public TCategory
{
public:
    TCategoryEx(const QString& catID, bool userDefined, const TCategoryData& data);

    TCategoryData GetEditData() const;
};

// Categories in the order they were added; only the database's master list owns them.
class TCategoryList
{
public:
    using const_iterator = QList<TCategory*>::const_iterator;

    explicit TCategoryList(bool ownsObjects = false);
    virtual ~TCategoryList();
    TCategoryList(const TCategoryList&) = delete;
    TCategoryList& operator=(const TCategoryList&) = delete;

    // Appends the category and answers its index; adding the same object twice is a
    // programming error.
    int Add(TCategory* category);
    // The first category whose ID equals CatID ignoring case, else null.
    TCategory* Find(const QString& catID) const;
    bool Contains(const TCategory* category) const;
    void Clear();
    int Count() const { return int(fList.size()); }
    // The category at Idx; std::out_of_range when there is none.
    TCategory* Items(int idx) const;
    TCategory* operator[](int idx) const { return Items(idx); }
    const_iterator begin() const { return fList.begin(); }
    const_iterator end() const { return fList.end(); }
    bool OwnsObjects() const { return fOwnsObjects; }

protected:
    // Takes the category out of the list and its indexes; answers whether it was there.
    bool Remove(TCategory* category);

    QList<TCategory*> fList;
    bool fOwnsObjects;

private:
    // Orders IDs as StrCompareText does, so that a key found is one the list's own comparison
    // calls equal.
    struct TIDLess
    {
        bool operator()(const QString& left, const QString& right) const;
    };
    // Makes the ID index again when the default locale (which the comparison follows) changed.
    void CheckIndexLocale() const;
    void RebuildIDIndex() const;

    // The categories held, and for each ID the first category with that ID: a database with
    // thousands of categories asks for every one of them while it loads.
    std::unordered_set<const TCategory*> fMembers;
    mutable std::map<QString, TCategory*, TIDLess> fByID;
    mutable QLocale fIndexLocale;
    // Where the ID that Find missed last would go in the ID index: a loader looks each new ID
    // up before it adds it, and the add then needs no second search. Cleared whenever an
    // entry leaves the index (the place must stay a valid position of it).
    mutable std::optional<std::pair<QString, decltype(fByID)::iterator>> fMissedAt;
    // The index entry of the ID added last, cleared with the place above: a database mostly
    // lists its categories in some order, and the next ID is first looked for next to it.
    mutable std::optional<decltype(fByID)::iterator> fLastAdded;
    // The lower bound of CatID in the ID index.
    decltype(fByID)::iterator LowerBound(const QString& catID) const;
};

class TCategoryListEx : public TCategoryList
{
public:
    using TCategoryList::TCategoryList;

    // Removes the category when present, freeing it when the list owns its categories.
    void Delete(TCategory* category);
};
