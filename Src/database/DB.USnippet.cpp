#include "DB.USnippet.h"

#include "UFixedSizePool.h"
#include "UStrUtils.h"

// ---------------------------------------------------------------------------------------------
// Records

TSnippetData::TSnippetData()
{
    Init();
}

TSnippetData::TSnippetData(TWithoutTexts) : CompilerResults(TCompileResult::crQuery) {}

void TSnippetData::Init()
{
    Kind = TSnippetKind::skFreeform;
    Cat.clear();
    Desc = TActiveTextFactory::CreateActiveText();
    SourceCode.clear();
    HiliteSource = true;
    DisplayName.clear();
    Extra = TActiveTextFactory::CreateActiveText();
    CompilerResults = TCompileResults(TCompileResult::crQuery);
    TestInfo = TSnippetTestInfo::stiNone;
}

void TSnippetData::Assign(const TSnippetData& src)
{
    Kind = src.Kind;
    Cat = src.Cat;
    Desc = TActiveTextFactory::CloneActiveText(src.Desc);
    SourceCode = src.SourceCode;
    HiliteSource = src.HiliteSource;
    DisplayName = src.DisplayName;
    Extra = TActiveTextFactory::CloneActiveText(src.Extra);
    CompilerResults = src.CompilerResults;
    TestInfo = src.TestInfo;
}

TSnippetReferences::TSnippetReferences()
{
    Init();
}

void TSnippetReferences::Init()
{
    Units = std::make_shared<TIStringList>();
    Depends = std::make_shared<TSnippetIDList>();
    XRef = std::make_shared<TSnippetIDList>();
}

void TSnippetReferences::Assign(const TSnippetReferences& src)
{
    Init();
    if (src.Units)
        Units->Add(src.Units);
    if (src.Depends)
        std::dynamic_pointer_cast<IAssignable>(Depends)->Assign(*src.Depends);
    if (src.XRef)
        std::dynamic_pointer_cast<IAssignable>(XRef)->Assign(*src.XRef);
}

void TSnippetEditData::Init()
{
    Props.Init();
    Refs.Init();
}

void TSnippetEditData::Assign(const TSnippetEditData& src)
{
    Props.Assign(src.Props);
    Refs.Assign(src.Refs);
}

// ---------------------------------------------------------------------------------------------
// TSnippet

TSnippet::TSnippet(const QString& name, const TSnippetData& props, bool userDefined)
    : fName(name), fUserDefined(userDefined), fDepends(std::make_unique<TSnippetList>()),
      fXRef(std::make_unique<TSnippetList>())
{
    SetNameHash();
    SetProps(props);
}

TSnippet::TSnippet(const QString& name, TSnippetData&& props, bool userDefined)
    : fName(name), fUserDefined(userDefined), fDepends(std::make_unique<TSnippetList>()),
      fXRef(std::make_unique<TSnippetList>())
{
    SetNameHash();
    SetProps(std::move(props));
}

TSnippet::~TSnippet() = default;

void TSnippet::SetNameHash()
{
    const TFoldedNameHash hash = TFoldedNameHash::Of(fName, fUserDefined);
    fNameHashValue = hash.Value();
    fNameHashState = hash.State();
}

namespace
{
// A memory checker watches each allocation on its own, so under one the snippets come from the
// common heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool cPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool cPooled = false;
#else
constexpr bool cPooled = true;
#endif
#else
constexpr bool cPooled = true;
#endif

// Never destroyed: snippets may still be freed while the program's statics are.
TFixedSizePool& SnippetPool()
{
    static TFixedSizePool* pool = new TFixedSizePool(sizeof(TSnippetEx));
    return *pool;
}

bool Pooled(std::size_t size)
{
    return cPooled && size == sizeof(TSnippetEx);
}
} // namespace

void* TSnippet::operator new(std::size_t size)
{
    return Pooled(size) ? SnippetPool().Allocate() : ::operator new(size);
}

void TSnippet::operator delete(void* p, std::size_t size)
{
    if (Pooled(size))
        SnippetPool().Free(p);
    else
        ::operator delete(p);
}

void TSnippet::SetProps(const TSnippetData& data)
{
    fCategory = data.Cat;
    fKind = data.Kind;
    fDescription = data.Desc ? data.Desc : TActiveTextFactory::CreateActiveText();
    fSourceCode = StrWindowsLineBreaks(data.SourceCode);
    fHiliteSource = data.HiliteSource;
    fDisplayName = data.DisplayName;
    fExtra = TActiveTextFactory::CloneActiveText(data.Extra);
    fCompatibility = data.CompilerResults;
    fTestInfo = data.TestInfo;
}

void TSnippet::SetProps(TSnippetData&& data)
{
    // A loader's record is dropped as soon as the snippet is made: its extra text is taken, not
    // cloned.
    fCategory = std::move(data.Cat);
    fKind = data.Kind;
    fDescription = data.Desc ? std::move(data.Desc) : TActiveTextFactory::CreateActiveText();
    fSourceCode = StrWindowsLineBreaks(data.SourceCode);
    fHiliteSource = data.HiliteSource;
    fDisplayName = std::move(data.DisplayName);
    fExtra = data.Extra ? std::move(data.Extra) : TActiveTextFactory::CreateActiveText();
    fCompatibility = data.CompilerResults;
    fTestInfo = data.TestInfo;
}

QString TSnippet::DisplayName() const
{
    return ShownName();
}

bool TSnippet::IsEqual(const TSnippet* snippet) const
{
    return snippet && ID() == snippet->ID();
}

bool TSnippet::CanCompile() const
{
    return fKind != TSnippetKind::skFreeform;
}

int TSnippet::TDisplayNameComparer::Compare(TSnippet* const& left, TSnippet* const& right) const
{
    const int result = StrCompareText(left->ShownName(), right->ShownName());
    if (result != 0)
        return result;
    return TSnippetID::Compare(left->ID(), right->ID());
}

// ---------------------------------------------------------------------------------------------
// TSnippetEx

TSnippetEx::TSnippetEx(const QString& name, const TSnippetData& props, bool userDefined)
    : TSnippet(name, props, userDefined)
{
}

TSnippetEx::TSnippetEx(const QString& name, TSnippetData&& props, bool userDefined)
    : TSnippet(name, std::move(props), userDefined)
{
}

TSnippetData TSnippetEx::GetProps() const
{
    TSnippetData result;
    result.Cat = Category();
    result.Kind = Kind();
    result.Desc = Description();
    result.SourceCode = SourceCode();
    result.HiliteSource = HiliteSource();
    result.DisplayName = StoredDisplayName();
    result.Extra = TActiveTextFactory::CloneActiveText(Extra());
    result.CompilerResults = Compatibility();
    result.TestInfo = TestInfo();
    return result;
}

TSnippetReferences TSnippetEx::GetReferences() const
{
    TSnippetReferences result;
    result.Units->Add(Units());
    for (TSnippet* snippet : *Depends())
        result.Depends->Add(snippet->ID());
    for (TSnippet* snippet : *XRef())
        result.XRef->Add(snippet->ID());
    return result;
}

TSnippetEditData TSnippetEx::GetEditData() const
{
    TSnippetEditData result;
    result.Props = GetProps();
    result.Refs = GetReferences();
    return result;
}

void TSnippetEx::UpdateRefs(const TSnippetReferences& refs, const TSnippetList& allSnippets)
{
    Units().clear();
    if (refs.Units)
        Units() = refs.Units->ToArray();
    auto rebuild = [&allSnippets](TSnippetList* list, const ISnippetIDListPtr& ids) {
        list->Clear();
        if (!ids)
            return;
        // An ID list may name a snippet twice; the snippet list holds it once.
        for (const TSnippetID& id : *ids)
            if (TSnippet* snippet = allSnippets.Find(id); snippet && !list->Contains(snippet))
                list->Add(snippet);
    };
    rebuild(Depends(), refs.Depends);
    rebuild(XRef(), refs.XRef);
}

void TSnippetEx::Update(const TSnippetEditData& data, const TSnippetList& allSnippets)
{
    SetProps(data.Props);
    UpdateRefs(data.Refs, allSnippets);
}

// ---------------------------------------------------------------------------------------------
// TSnippetList

namespace
{
// TSnippetID::Compare on a snippet's own fields: lists compare IDs in every lookup and insertion,
// and building an ID copies the name.
int CompareIDs(const QString& leftName, bool leftUser, const QString& rightName, bool rightUser)
{
    const int result = StrCompareText(leftName, rightName);
    if (result != 0)
        return result;
    return int(leftUser) - int(rightUser);
}

// Every snippet list orders by ID, and each snippet has two lists of its own: one comparer,
// which holds no state, serves them all.
const std::shared_ptr<IComparer<TSnippet*>>& IDComparer()
{
    static const std::shared_ptr<IComparer<TSnippet*>> comparer =
        TComparer<TSnippet*>::Construct([](TSnippet* const& left, TSnippet* const& right) {
            return CompareIDs(left->Name(), left->UserDefined(), right->Name(),
                              right->UserDefined());
        });
    return comparer;
}
} // namespace

TSnippetList::TSnippetList(bool ownsObjects) : fList(IDComparer(), ownsObjects)
{
    // Reported before an owned snippet is freed.
    if (ownsObjects)
        fExact = std::make_unique<std::array<QHash<QString, TSnippet*>, 2>>();
    fList.SetOnNotify([this](const TSortedList<TSnippet*>&, TSnippet* const& snippet,
                             TCollectionNotification action) {
        const bool added = action == TCollectionNotification::cnAdded;
        if (snippet->UserDefined())
            fUserCount += added ? 1 : -1;
        if (fExact) {
            auto& names = (*fExact)[snippet->UserDefined() ? 1 : 0];
            if (added)
                names.insert(snippet->Name(), snippet);
            else
                names.remove(snippet->Name());
        }
    });
}

TSnippetList::~TSnippetList()
{
    // A list that borrows its snippets has nothing to do as they leave: without the handler it
    // frees its array without reading every snippet once more.
    if (!fList.OwnsObjects())
        fList.SetOnNotify(nullptr);
}

int TSnippetList::Add(TSnippet* snippet)
{
    return fList.Add(snippet);
}

int TSnippetList::AddAt(TSnippet* snippet, int place)
{
    return fList.AddAt(snippet, place);
}

void TSnippetList::AppendInOrder(TSnippet* snippet)
{
    Assert(!fList.OwnsObjects(), "TSnippetList.AppendInOrder: can't append to master list");
    fList.AppendInOrder(snippet);
}

void TSnippetList::Assign(const TSnippetList* srcList)
{
    Assert(!fList.OwnsObjects(), "TSnippetList.Assign: can't assign to master list");
    Clear();
    if (!srcList)
        return;
    for (TSnippet* snippet : *srcList)
        Add(snippet);
}

bool TSnippetList::IsEqual(const TSnippetList* list) const
{
    if (!list || list->Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->IsEqual(list->Items(i)))
            return false;
    return true;
}

int TSnippetList::IndexOf(const TSnippetID& id) const
{
    // A binary search on the ID itself, so no key snippet has to be built for a lookup.
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const TSnippet* item = fList.Items(mid);
        const int c = CompareIDs(item->Name(), item->UserDefined(), id.Name(), id.UserDefined());
        if (c == 0)
            return mid;
        if (c < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

TSnippet* TSnippetList::Find(const QString& snippetName, bool userDefined) const
{
    return Find(TSnippetID(snippetName, userDefined));
}

TSnippet* TSnippetList::Find(const TSnippetID& snippetID) const
{
    // The same name is the same ID, and the list holds no two equal IDs: the snippet found
    // exactly is the one the ordered search would find.
    if (fExact) {
        if (TSnippet* snippet =
                (*fExact)[snippetID.UserDefined() ? 1 : 0].value(snippetID.Name(), nullptr))
            return snippet;
    }
    const int idx = IndexOf(snippetID);
    return idx >= 0 ? fList.Items(idx) : nullptr;
}

TSnippet* TSnippetList::Find(const QString& snippetName, bool userDefined, int& place) const
{
    if (fExact) {
        if (TSnippet* snippet = (*fExact)[userDefined ? 1 : 0].value(snippetName, nullptr))
            return snippet;
    }
    // The lower bound of the ID, looked for first next to the hint: a loader's names mostly sort
    // next to the one before, and a few steps out from there cost fewer comparisons than a
    // search of the whole list. The list holds no two equal IDs, so the bound is the snippet
    // the ordered search finds, if any.
    const int n = Count();
    auto compare = [&](int i) {
        const TSnippet* item = fList.Items(i);
        return CompareIDs(item->Name(), item->UserDefined(), snippetName, userDefined);
    };
    const UContainers::TLowerBound b = UContainers::HintedLowerBound(n, place, compare);
    place = b.Index;
    if (b.Index == n)
        return nullptr;
    return UContainers::EqualAtBound(b, compare) ? fList.Items(b.Index) : nullptr;
}

bool TSnippetList::Contains(const TSnippet* snippet) const
{
    return snippet && IndexOf(snippet->ID()) >= 0;
}

bool TSnippetList::ContainsKinds(const QList<TSnippetKind>& kinds) const
{
    for (TSnippet* snippet : fList)
        if (kinds.contains(snippet->Kind()))
            return true;
    return false;
}

void TSnippetList::Clear()
{
    if (fList.OwnsObjects()) {
        fList.Clear();
        return;
    }
    // Borrowed snippets are only counted: the count of an empty list is known without reading
    // each snippet's flag as it leaves (a search clears its large result list every time).
    auto handler = fList.OnNotify();
    fList.SetOnNotify(nullptr);
    fList.Clear();
    fList.SetOnNotify(std::move(handler));
    fUserCount = 0;
}

int TSnippetList::Count(bool userDefined) const
{
    return userDefined ? fUserCount : Count() - fUserCount;
}

// ---------------------------------------------------------------------------------------------
// TSnippetListEx

int TSnippetListEx::Add(TSnippet* snippet)
{
    Assert(dynamic_cast<TTempSnippet*>(snippet) == nullptr,
           "TSnippetListEx.Add: Can't add temporary snippets to database");
    return TSnippetList::Add(snippet);
}

int TSnippetListEx::AddAt(TSnippet* snippet, int place)
{
    Assert(dynamic_cast<TTempSnippet*>(snippet) == nullptr,
           "TSnippetListEx.Add: Can't add temporary snippets to database");
    return TSnippetList::AddAt(snippet, place);
}

void TSnippetListEx::Delete(TSnippet* snippet)
{
    if (!snippet)
        return;
    const int idx = IndexOf(snippet->ID());
    if (idx >= 0)
        fList.Delete(idx);
}

// ---------------------------------------------------------------------------------------------
// TSnippetIDListEx

TSnippetIDListEx::TSnippetIDListEx(const TSnippetList& snippets)
{
    for (TSnippet* snippet : snippets)
        Add(snippet->ID());
}
