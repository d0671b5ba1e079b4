#pragma once

#include "ActiveText.UMain.h"
#include "Compilers.UGlobals.h"
#include "DB.USnippetKind.h"
#include "UComparers.h"
#include "UContainers.h"
#include "UIStringList.h"
#include "USnippetIDs.h"
#include "UStringPacker.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

// The in-memory snippet, the records that carry its properties and references between the
// database, its readers and writers, the editor and the importer, and the sorted snippet list.

// How far a snippet has been tested beyond compiling.
enum class TSnippetTestInfo
{
    stiNone,
    stiBasic,
    stiAdvanced
};

// A snippet's properties. A new record is already initialised (as Init leaves it). Copying the
// record shares its two active texts; Assign clones them.
struct TSnippetData
{
    TSnippetKind Kind = TSnippetKind::skFreeform;
    QString Cat;         // ID of the snippet's category
    IActiveTextPtr Desc; // description
    QString SourceCode;
    bool HiliteSource = true;
    QString DisplayName; // empty: the name is shown
    IActiveTextPtr Extra;
    TCompileResults CompilerResults;
    TSnippetTestInfo TestInfo = TSnippetTestInfo::stiNone;

    TSnippetData();
    // Everything as Init leaves it but the two texts, which are null: for a reader that sets
    // both, so that no empty texts are made for every snippet loaded only to be replaced.
    struct TWithoutTexts
    {
    };
    explicit TSnippetData(TWithoutTexts);
    void Init();
    void Assign(const TSnippetData& src);
};

// What a snippet refers to: required units, required snippets and "see also" snippets. A new
// record holds three new empty lists; copying the record shares them, Assign copies them.
struct TSnippetReferences
{
    std::shared_ptr<IStringList> Units;
    ISnippetIDListPtr Depends;
    ISnippetIDListPtr XRef;

    TSnippetReferences();
    void Init();
    void Assign(const TSnippetReferences& src);
};

struct TSnippetEditData
{
    TSnippetData Props;
    TSnippetReferences Refs;

    void Init();
    void Assign(const TSnippetEditData& src);
};

class TSnippetList;

// A snippet. Only its descendants may be built: every snippet of the database is a TSnippetEx.
class TSnippet
{
public:
    virtual ~TSnippet();
    // From a pool of their own, side by side (see TFixedSizePool): a pass over every snippet
    // then reads from a few pages.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
    TSnippet(const TSnippet&) = delete;
    TSnippet& operator=(const TSnippet&) = delete;

    TSnippetKind Kind() const { return fKind; }
    const QString& Category() const { return fCategory; }
    // The description object itself: it is shared with the properties the snippet was made from.
    IActiveTextPtr Description() const { return fDescription; }
    // Line breaks are always CR LF.
    const QString& SourceCode() const { return fSourceCode; }
    const QString& Name() const { return fName; }
    // The stored display name, or the name when none was set.
    QString DisplayName() const;
    QStringList& Units() { return fUnits; }
    const QStringList& Units() const { return fUnits; }
    TSnippetList* Depends() const { return fDepends.get(); }
    TSnippetList* XRef() const { return fXRef.get(); }
    IActiveTextPtr Extra() const { return fExtra; }
    const TCompileResults& Compatibility() const { return fCompatibility; }
    bool UserDefined() const { return fUserDefined; }
    bool HiliteSource() const { return fHiliteSource; }
    TSnippetTestInfo TestInfo() const { return fTestInfo; }
    TSnippetID ID() const { return TSnippetID(fName, fUserDefined, FoldedNameHash()); }
    // Made once, with the snippet: a selection looks each snippet up by it.
    TFoldedNameHash FoldedNameHash() const
    {
        return TFoldedNameHash::Unpack(fNameHashValue, fNameHashState);
    }

    bool IsEqual(const TSnippet* snippet) const;
    // Moves the name's characters into Packer's current block, beside the names packed before
    // it: done for the whole database once it is loaded, in the order its passes walk it.
    void PackName(TStringPacker& packer) { fName = packer.Pack(fName); }
    // The same for the stored display name, when there is one.
    void PackDisplayName(TStringPacker& packer)
    {
        if (!fDisplayName.isEmpty())
            fDisplayName = packer.Pack(fDisplayName);
    }
    bool CanCompile() const;

    // Orders snippets by display name ignoring case, then by ID.
    class TDisplayNameComparer : public IComparer<TSnippet*>
    {
    public:
        int Compare(TSnippet* const& left, TSnippet* const& right) const override;
    };

protected:
    TSnippet(const QString& name, const TSnippetData& props, bool userDefined);
    // Takes the texts of Props, which nothing else holds, without cloning them.
    TSnippet(const QString& name, TSnippetData&& props, bool userDefined);
    // The extra text is cloned: the caller may still change its own.
    void SetProps(const TSnippetData& data);
    void SetProps(TSnippetData&& data);
    const QString& StoredDisplayName() const { return fDisplayName; }
    // DisplayName without a copy: a sort or a grouping compares thousands of them, and each copy
    // writes to the text's count.
    const QString& ShownName() const { return fDisplayName.isEmpty() ? fName : fDisplayName; }

private:
    void SetNameHash();

    // The identity first, side by side: a pass over thousands of snippets that asks only for
    // names and flags (a selection search, a list's counts) then reads one line of each.
    QString fName;
    std::uint32_t fNameHashValue = 0;
    std::uint8_t fNameHashState = 0;
    bool fUserDefined = false;
    bool fHiliteSource = true;
    TSnippetKind fKind = TSnippetKind::skFreeform;
    QString fCategory;
    IActiveTextPtr fDescription;
    QString fSourceCode;
    QString fDisplayName;
    QStringList fUnits;
    std::unique_ptr<TSnippetList> fDepends; // does not own its snippets
    std::unique_ptr<TSnippetList> fXRef;    // does not own its snippets
    IActiveTextPtr fExtra;
    TCompileResults fCompatibility;
    TSnippetTestInfo fTestInfo = TSnippetTestInfo::stiNone;
};

// The snippet every list of the database holds, with access to its editable data.
class TSnippetEx : public TSnippet
{
public:
    TSnippetEx(const QString& name, const TSnippetData& props, bool userDefined);
    TSnippetEx(const QString& name, TSnippetData&& props, bool userDefined);

    // The current properties: the description shared, the extra text cloned, the display name
    // as stored (empty when none was set).
    TSnippetData GetProps() const;
    // New lists: a copy of the units and the IDs of Depends and XRef in list order.
    TSnippetReferences GetReferences() const;
    TSnippetEditData GetEditData() const;
    // Replaces the units with those of Refs and rebuilds Depends and XRef from the snippets of
    // AllSnippets with Refs' IDs; IDs that name no snippet are dropped.
    void UpdateRefs(const TSnippetReferences& refs, const TSnippetList& allSnippets);
    void Update(const TSnippetEditData& data, const TSnippetList& allSnippets);
};

// A snippet outside the database, for validation and previews. Its owner frees it; the
// database's lists refuse it.
class TTempSnippet : public TSnippetEx
{
public:
    using TSnippetEx::TSnippetEx;
};

// Snippets in ID order without duplicate IDs. Only the database's master list owns its snippets.
class TSnippetList
{
public:
    using const_iterator = TSortedObjectList<TSnippet>::const_iterator;

    explicit TSnippetList(bool ownsObjects = false);
    virtual ~TSnippetList();
    TSnippetList(const TSnippetList&) = delete;
    TSnippetList& operator=(const TSnippetList&) = delete;

    // Inserts at the sorted place and answers the index. A snippet whose ID is already present
    // is refused with EListError and stays the caller's.
    virtual int Add(TSnippet* snippet);
    // Add at Place, which Find answered for the snippet's name: a loader that looks a name up
    // and then adds it searches once.
    virtual int AddAt(TSnippet* snippet, int place);
    // Appends a snippet taken in order out of another snippet list (searches filtering a list):
    // both lists sort by ID, so its place is the end and no comparison is needed. Never for an
    // owning list.
    void AppendInOrder(TSnippet* snippet);
    // Makes this list hold the snippets of SrcList (none for a null list); never for an owning
    // list.
    void Assign(const TSnippetList* srcList);
    // The same IDs in the same order; False for null.
    bool IsEqual(const TSnippetList* list) const;
    TSnippet* Find(const QString& snippetName, bool userDefined) const;
    TSnippet* Find(const TSnippetID& snippetID) const;
    // Find, with Place set to where a snippet of that ID would be added when there is none. The
    // search starts next to the Place given (a hint, as the place of the snippet looked up
    // before plus one); any value may be given.
    TSnippet* Find(const QString& snippetName, bool userDefined, int& place) const;
    bool Contains(const TSnippet* snippet) const;
    bool ContainsKinds(const QList<TSnippetKind>& kinds) const;
    void Clear();
    const_iterator begin() const { return fList.begin(); }
    const_iterator end() const { return fList.end(); }
    int Count() const { return fList.Count(); }
    // How many snippets have that user-defined flag.
    int Count(bool userDefined) const;
    bool IsEmpty() const { return fList.IsEmpty(); }
    TSnippet* Items(int idx) const { return fList.Items(idx); }
    TSnippet* operator[](int idx) const { return Items(idx); }

protected:
    // Index of the snippet with ID, or -1.
    int IndexOf(const TSnippetID& id) const;

    // The overview asks every list for its counts while it builds its tree: the list keeps the
    // number of user-defined snippets as they come and go (declared before the list, which
    // reports its last removals while it is destroyed).
    int fUserCount = 0;
    // The master list only: its snippets by their names exactly as written, main-database ones
    // first and user-database ones second, so that a name looked up as it is spelt (every
    // reference while the database loads) is found without comparing text. Any other spelling
    // takes the ordered search. Declared before the list for the same reason as the count.
    std::unique_ptr<std::array<QHash<QString, TSnippet*>, 2>> fExact;
    TSortedObjectList<TSnippet> fList;
};

// The database's own list: refuses temporary snippets and can delete.
class TSnippetListEx : public TSnippetList
{
public:
    using TSnippetList::TSnippetList;

    int Add(TSnippet* snippet) override;
    int AddAt(TSnippet* snippet, int place) override;
    // Removes the snippet when present, freeing it when the list owns its snippets.
    void Delete(TSnippet* snippet);
};

// The IDs of a snippet list, in list order.
class TSnippetIDListEx : public TSnippetIDList
{
public:
    explicit TSnippetIDListEx(const TSnippetList& snippets);
};
