/*
 * Stores rich text as a flat list of shared elements and turns it into plain text or deep copies.
 * Copying a text sends each element through CloneElem to its own Clone, and an action element in
 * turn clones a set of attributes that has entries. The factory functions at the end put texts and
 * elements together by pointer, so objects stay shared until something is cloned. An action
 * element given no attribute set makes one on the first GetAttrs; code here that only wants to
 * look uses LoadAttrs or PeekAttrs, which avoids that for this class.
 */
#include "ActiveText.UMain.h"

#include "UContainers.h"
#include "UFormat.h"

namespace
{

// Every element class can copy itself; copies of texts are made element by element through that.
IActiveTextElemPtr CloneElem(const IActiveTextElemPtr& elem)
{
    // A cross cast, as the element interface does not derive from IClonable. A null element also
    // gives null here and meets the assert.
    auto* clonable = dynamic_cast<const IClonable*>(elem.get());
    Assert(clonable != nullptr, "TActiveText.CloneElem: element can't be cloned");
    auto copy = CloneAs<IActiveTextElem>(*clonable);
    Assert(copy != nullptr, "TActiveText.CloneElem: clone is not an element");
    return copy;
}

IActiveTextAttrsPtr CloneAttrs(const IActiveTextAttrsPtr& attrs)
{
    auto* clonable = dynamic_cast<const IClonable*>(attrs.get());
    Assert(clonable != nullptr, "TActiveTextActionElem.CloneAttrs: attributes can't be cloned");
    return CloneAs<IActiveTextAttrs>(*clonable);
}

const QString cCRLF = QStringLiteral("\r\n");

} // namespace

// ---------------------------------------------------------------------------------------------
// TActiveText

QList<IActiveTextElemPtr> TActiveText::GetEnumerator() const
{
    // The list returned is a snapshot: later additions to this text do not show in it, but its
    // elements are the same objects.
    return fElems;
}

int TActiveText::AddElem(const IActiveTextElemPtr& elem)
{
    fElems.append(elem);
    return int(fElems.size()) - 1;
}

void TActiveText::Append(const IActiveTextPtr& activeText)
{
    if (!activeText)
        return;
    // Copy first: appending a text to itself must not see its own new elements.
    const QList<IActiveTextElemPtr> src = activeText->GetEnumerator();
    for (const auto& elem : src)
        AddElem(CloneElem(elem));
}

bool TActiveText::IsEmpty() const
{
    return fElems.isEmpty();
}

bool TActiveText::IsPlainText() const
{
    // Text elements fail the cast and are passed over, so an empty text counts as plain. Paragraph
    // markers are accepted in either state.
    for (const auto& elem : fElems) {
        auto action = std::dynamic_pointer_cast<IActiveTextActionElem>(elem);
        if (action && action->GetKind() != TActiveTextActionElemKind::ekPara)
            return false;
    }
    return true;
}

IActiveTextElemPtr TActiveText::GetElem(int idx) const
{
    // An index equal to the size is refused too; the check is needed because QList::at only
    // asserts its range, in debug builds.
    if (idx < 0 || idx >= fElems.size())
        UContainers::RaiseIndexOutOfRange(idx, std::size_t(fElems.size()));
    return fElems.at(idx);
}

int TActiveText::GetCount() const
{
    return int(fElems.size());
}

QString TActiveText::ToString() const
{
    QString result;
    AppendString(result);
    return result;
}

void TActiveText::AppendString(QString& result) const
{
    // Opening markers and inline closers add nothing. Paragraph open, "ab", paragraph close, "c"
    // gives "ab\r\nc".
    for (const auto& elem : fElems) {
        // No casts: searches call this for every snippet.
        if (auto* text = elem->AsTextElem()) {
            result += text->GetText();
        } else if (auto* action = elem->AsActionElem()) {
            if (action->GetState() == TActiveTextElemState::fsClose &&
                action->GetDisplayStyle() == TActiveTextDisplayStyle::dsBlock)
                result += cCRLF;
        }
    }
}

std::shared_ptr<IInterface> TActiveText::Clone() const
{
    auto copy = std::make_shared<TActiveText>();
    copy->Assign(*this);
    return copy;
}

void TActiveText::Assign(const IInterface& src)
{
    auto* text = dynamic_cast<const IActiveText*>(&src);
    if (!text)
        throw EBug("TActiveText.Assign: Src must support IActiveText");
    // Take the source's elements before emptying: Src may be this very text.
    const QList<IActiveTextElemPtr> srcElems = text->GetEnumerator();
    // When a text is assigned to itself, srcElems still owns the old elements, so they outlive
    // this call and can be cloned below.
    fElems.clear();
    // A copy is made once and kept (a snippet's extra text): room for exactly its elements.
    fElems.reserve(srcElems.size());
    for (const auto& elem : srcElems)
        AddElem(CloneElem(elem));
}

void TActiveText::Assign(const IActiveTextPtr& src)
{
    if (src)
        Assign(static_cast<const IInterface&>(*src));
    else
        fElems.clear();
}

// ---------------------------------------------------------------------------------------------
// TActiveTextTextElem

std::shared_ptr<IInterface> TActiveTextTextElem::Clone() const
{
    return std::make_shared<TActiveTextTextElem>(fText);
}

void TActiveTextTextElem::Assign(const IInterface& src)
{
    auto* text = dynamic_cast<const IActiveTextTextElem*>(&src);
    if (!text)
        throw EBug("TActiveTextTextElem.Assign: Src is not IActiveTextTextElem");
    fText = text->GetText();
}

// ---------------------------------------------------------------------------------------------
// TActiveTextAttrs

QString TActiveTextAttrs::GetAttr(const QString& name) const
{
    // The comparison is exact, and the first match is the only one because Add refuses a name
    // already there.
    for (const auto& attr : fMap)
        if (attr.first == name)
            return attr.second;
    UContainers::RaiseListError(UContainers::KeyNotFoundText());
}

int TActiveTextAttrs::Count() const
{
    return int(fMap.size());
}

void TActiveTextAttrs::Add(const QString& name, const QString& value)
{
    // Checked before the append, so a refused duplicate leaves the set as it was. "Href" and
    // "href" are two different names.
    for (const auto& attr : fMap)
        if (attr.first == name)
            UContainers::RaiseListError(UContainers::DuplicateItemText());
    fMap.append({name, value});
}

QList<IActiveTextAttrs::TAttr> TActiveTextAttrs::GetEnumerator() const
{
    return fMap;
}

std::shared_ptr<IInterface> TActiveTextAttrs::Clone() const
{
    auto copy = std::make_shared<TActiveTextAttrs>();
    copy->fMap = fMap;
    return copy;
}

void TActiveTextAttrs::Assign(const IInterface& src)
{
    auto* attrs = dynamic_cast<const IActiveTextAttrs*>(&src);
    if (!attrs)
        throw EBug("TActiveTextAttrs.Assign: Src is not IActiveTextAttrs");
    // Taken before the clear so that assigning a set to itself keeps its pairs.
    const QList<TAttr> pairs = attrs->GetEnumerator();
    fMap.clear();
    for (const auto& attr : pairs)
        Add(attr.first, attr.second);
}

// ---------------------------------------------------------------------------------------------
// TActiveTextActionElem

TActiveTextActionElem::TActiveTextActionElem(TActiveTextActionElemKind kind,
                                             const IActiveTextAttrsPtr& attrs,
                                             TActiveTextElemState state)
    : fKind(kind), fState(state), fAttrs(attrs ? new IActiveTextAttrsPtr(attrs) : nullptr)
{
}

TActiveTextActionElem::~TActiveTextActionElem()
{
    // Frees only the element's own shared pointer; the attribute set lives on while another
    // element or caller holds it.
    delete fAttrs.load(std::memory_order_acquire);
}

IActiveTextAttrsPtr TActiveTextActionElem::LoadAttrs() const
{
    // The acquire pairs with the release of the exchange in GetAttrs: a thread that sees the
    // pointer also sees the finished shared pointer behind it.
    const IActiveTextAttrsPtr* attrs = fAttrs.load(std::memory_order_acquire);
    return attrs ? *attrs : IActiveTextAttrsPtr();
}

IActiveTextAttrsPtr TActiveTextActionElem::GetAttrs() const
{
    IActiveTextAttrsPtr* attrs = fAttrs.load(std::memory_order_acquire);
    if (attrs)
        return *attrs;
    // Whoever gets the set may add to it, so it is this element's own from now on; a thread
    // that lost the race takes the winner's.
    auto* own = new IActiveTextAttrsPtr(TActiveTextFactory::CreateAttrs());
    // Succeeds only while the field is still null. On failure the call stores the winner's pointer
    // in attrs, which is what the last line returns.
    if (fAttrs.compare_exchange_strong(attrs, own, std::memory_order_acq_rel))
        return *own;
    // This pointer was never published, so no other thread can be using it.
    delete own;
    return *attrs;
}

IActiveTextAttrsPtr TActiveTextActionElem::PeekAttrs(const IActiveTextActionElem& elem)
{
    // GetAttrs would make a set on the source merely by being asked. Other implementations of the
    // interface offer nothing else, so they are asked that way.
    if (auto* own = dynamic_cast<const TActiveTextActionElem*>(&elem))
        return own->LoadAttrs();
    return elem.GetAttrs();
}

TActiveTextDisplayStyle TActiveTextActionElem::GetDisplayStyle() const
{
    // Decides which closing markers end a line in AppendString; a kind added to the enum is inline
    // unless it is listed here.
    switch (fKind) {
    case TActiveTextActionElemKind::ekPara:
    case TActiveTextActionElemKind::ekHeading:
        return TActiveTextDisplayStyle::dsBlock;
    default:
        return TActiveTextDisplayStyle::dsInline;
    }
}

std::shared_ptr<IInterface> TActiveTextActionElem::Clone() const
{
    // A copy of an empty set is as good as none: the copy makes its own when asked.
    const IActiveTextAttrsPtr attrs = LoadAttrs();
    // A set with entries is cloned, so an addition to the copy's attributes does not reach the
    // original.
    return std::make_shared<TActiveTextActionElem>(
        fKind, attrs && attrs->Count() > 0 ? CloneAttrs(attrs) : IActiveTextAttrsPtr(), fState);
}

void TActiveTextActionElem::Assign(const IInterface& src)
{
    auto* action = dynamic_cast<const IActiveTextActionElem*>(&src);
    if (!action)
        throw EBug("TActiveTextActionElem.Assign: Src is not IActiveTextActionElem");
    // Kind and state are plain fields, unlike the atomic pointer, so no other thread may read this
    // element during an assignment.
    fKind = action->GetKind();
    fState = action->GetState();
    const IActiveTextAttrsPtr srcAttrs = PeekAttrs(*action);
    const bool srcEmpty = !srcAttrs || srcAttrs->Count() == 0;
    // No set handed out and nothing to copy: the element still has no attributes.
    if (srcEmpty && !fAttrs.load(std::memory_order_acquire))
        return;
    // Copy into the set this element already has: other elements may share it.
    const IActiveTextAttrsPtr attrs = GetAttrs();
    // The attribute interface has no Assign of its own, hence the cast to IAssignable.
    auto* own = dynamic_cast<IAssignable*>(attrs.get());
    Assert(own != nullptr, "TActiveTextActionElem.Assign: attributes can't be assigned");
    // An empty source assigns a new empty set, which clears the old entries while the set object
    // stays the same. The temporary sets live until the end of this statement, so the references
    // stay valid.
    own->Assign(srcEmpty ? *TActiveTextFactory::CreateAttrs() : *CloneAttrs(srcAttrs));
}

// ---------------------------------------------------------------------------------------------
// TActiveTextFactory

IActiveTextPtr TActiveTextFactory::CreateActiveText()
{
    return std::make_shared<TActiveText>();
}

IActiveTextPtr TActiveTextFactory::CreateActiveText(const QString& markup,
                                                    const IActiveTextParserPtr& parser)
{
    auto result = CreateActiveText();
    // The parser must not be null. If it throws, the caller gets the exception and no half-read
    // text.
    parser->Parse(markup, result);
    return result;
}

IActiveTextPtr TActiveTextFactory::CreateActiveText(const QList<IActiveTextElemPtr>& elems)
{
    // Copied item by item, not shared: a shared list would keep the scratch list's spare room.
    return std::make_shared<TActiveText>(QList<IActiveTextElemPtr>(elems.cbegin(), elems.cend()));
}

IActiveTextPtr TActiveTextFactory::CloneActiveText(const IActiveTextPtr& src)
{
    // Made as the concrete class because IActiveText has no Assign. A null source gives an empty
    // text, not null.
    auto result = std::make_shared<TActiveText>();
    result->Assign(src);
    return result;
}

IActiveTextTextElemPtr TActiveTextFactory::CreateTextElem(const QString& text)
{
    return std::make_shared<TActiveTextTextElem>(text);
}

IActiveTextActionElemPtr TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind kind,
                                                              TActiveTextElemState state)
{
    // The null set costs no allocation; GetAttrs makes one if it is ever asked.
    return std::make_shared<TActiveTextActionElem>(kind, IActiveTextAttrsPtr(), state);
}

IActiveTextActionElemPtr TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind kind,
                                                              const IActiveTextAttrsPtr& attrs,
                                                              TActiveTextElemState state)
{
    // Elements given the same set share it: an Add or Assign through one shows in the others.
    return std::make_shared<TActiveTextActionElem>(kind, attrs, state);
}

IActiveTextAttrsPtr TActiveTextFactory::CreateAttrs()
{
    return std::make_shared<TActiveTextAttrs>();
}

IActiveTextAttrsPtr TActiveTextFactory::CreateAttrs(const IActiveTextAttrs::TAttr& attr)
{
    auto result = CreateAttrs();
    result->Add(attr.first, attr.second);
    return result;
}

IActiveTextAttrsPtr
TActiveTextFactory::CreateAttrs(std::initializer_list<IActiveTextAttrs::TAttr> attrs)
{
    auto result = CreateAttrs();
    // A name listed twice makes Add throw, so {"a", "1"}, {"a", "2"} yields no set at all.
    for (const auto& attr : attrs)
        result->Add(attr.first, attr.second);
    return result;
}
