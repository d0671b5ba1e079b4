/*
 * Builds the views the rest of the program holds only through their interfaces; the concrete
 * classes are local to this code and TViewFactory makes them. Each view can make a key that
 * compares by value, so two separately made views of one thing have equal keys. Snippet and
 * category views store an ID and look the object up in the database on each call, while kind and
 * letter views carry their whole value and need no lookup. Clone finds the kind of a view by
 * trying interfaces in turn, and copies this code's own snippet and category views from what they
 * stored, without touching the database.
 */
#include "UView.h"

#include "UExceptions.h"
#include "UFormat.h"
#include "UStrUtils.h"

#include <typeindex>
#include <typeinfo>

namespace
{

// Base of the views that show no database object: all views of one class show the same thing,
// so the key is the view's class.
class TSimpleView : public virtual IView
{
public:
    // Holds the class as a type_index, so a key stays usable after the view that made it has been
    // freed.
    class TKey : public IViewKey
    {
    public:
        explicit TKey(std::type_index ownerClass) : fOwnerClass(ownerClass) {}
        bool IsEqual(const IViewKeyPtr& key) const override
        {
            // The cast of a null pointer gives null, so a null key and a key of another kind both
            // end as False.
            const auto* other = dynamic_cast<const TKey*>(key.get());
            return other && other->fOwnerClass == fOwnerClass;
        }

    private:
        std::type_index fOwnerClass;
    };

    bool IsEqual(const IViewPtr& view) const override
    {
        // Null is tested first because GetKey is called on the other view. A view of another kind
        // needs no test: its key fails the cast in TKey::IsEqual.
        return view && GetKey()->IsEqual(view->GetKey());
    }
    IViewKeyPtr GetKey() const override
    {
        // typeid of a dereferenced polymorphic object gives the run-time class, so this one method
        // yields a different key for each derived class. A new-tab view and a welcome view
        // therefore never compare equal, while two new-tab views do.
        return std::make_shared<TKey>(std::type_index(typeid(*this)));
    }
    bool IsUserDefined() const override { return false; }
    bool IsGrouping() const override { return false; }
};

// Both bases share one IView because the inheritance is virtual, so the methods written in
// TSimpleView also serve INulView. With ordinary inheritance the INulView side would stay abstract
// and the class could not be created.
class TNulView : public TSimpleView, public INulView
{
public:
    QString GetDescription() const override { return QString(); }
};

class TNewTabView : public TSimpleView, public INewTabView
{
public:
    QString GetDescription() const override { return QStringLiteral("Empty tab"); }
};

class TStartPageView : public TSimpleView, public IStartPageView
{
public:
    QString GetDescription() const override { return QStringLiteral("Welcome"); }
};

class TDBUpdateInfoView : public TSimpleView, public IDBUpdateInfoView
{
public:
    QString GetDescription() const override { return QStringLiteral("Database Updated"); }
};

// A key holding one value, equal only to a key of the same class whose value the class's rule
// calls equal.
template <class TValue, bool (*SameValue)(const TValue&, const TValue&)>
class TValueKey : public IViewKey
{
public:
    // Keeps its own copy of the value, so the key does not depend on the lifetime of the view it
    // came from.
    explicit TValueKey(const TValue& id) : fID(id) {}
    bool IsEqual(const IViewKeyPtr& key) const override
    {
        // The value type and the comparison rule are both part of the class, so keys that differ
        // in either fail this cast and are unequal. Two kinds of view given the same pair would
        // share a key class and could be mistaken for each other.
        const auto* other = dynamic_cast<const TValueKey*>(key.get());
        return other && SameValue(fID, other->fID);
    }

private:
    TValue fID;
};

template <class T> bool SameByEquality(const T& left, const T& right)
{
    return left == right;
}

// The same rule as TCategoryView::IsEqual uses. The two must stay in step, or a search by key and
// a comparison of views would disagree about which category is shown.
bool SameCategoryID(const QString& left, const QString& right)
{
    return StrSameText(left, right);
}

// Only the ID is stored. Description, comparison and the user-defined flag go through GetSnippet,
// so they fail the assertion once the snippet has gone; GetKey and SnippetID still work then.
class TSnippetView : public ISnippetView
{
public:
    using TKey = TValueKey<TSnippetID, SameByEquality<TSnippetID>>;

    explicit TSnippetView(const TSnippetID& snippetID) : fSnippetID(snippetID) {}

    const TSnippetID& SnippetID() const { return fSnippetID; }

    TSnippet* GetSnippet() const override
    {
        // Looked up afresh on each call and not cached, since a stored pointer could dangle after
        // the snippet is deleted.
        TSnippet* result = Database()->GetSnippets()->Find(fSnippetID);
        Assert(result != nullptr, "TSnippetView.GetSnippet: Snippet not found");
        return result;
    }
    bool IsEqual(const IViewPtr& view) const override
    {
        // Null or another kind of view gives False before any lookup. Otherwise both snippets must
        // still be in the database, because each side calls GetSnippet; compare keys where one may
        // have gone.
        const auto other = std::dynamic_pointer_cast<ISnippetView>(view);
        return other && GetSnippet()->IsEqual(other->GetSnippet());
    }
    QString GetDescription() const override { return GetSnippet()->DisplayName(); }
    // Built from the stored ID, so it works also when the snippet has gone.
    IViewKeyPtr GetKey() const override { return std::make_shared<TKey>(fSnippetID); }
    bool IsUserDefined() const override { return GetSnippet()->UserDefined(); }
    bool IsGrouping() const override { return false; }

private:
    TSnippetID fSnippetID;
};

// A tab or a history entry can outlive the category it shows (the user deletes it), so
// everything but GetCategory works from what the view stored: the ID for the key and for
// comparing, and the description and flag for when the category is no longer there.
class TCategoryView : public ICategoryView
{
public:
    using TKey = TValueKey<QString, SameCategoryID>;

    // The description and flag are a snapshot from the time of creation, used only when
    // FindCategory finds nothing.
    TCategoryView(const QString& categoryID, const QString& description, bool userDefined)
        : fCategoryID(categoryID), fDescription(description), fUserDefined(userDefined)
    {
    }

    TCategory* GetCategory() const override
    {
        TCategory* result = FindCategory();
        Assert(result != nullptr, "TCategoryView.GetCategory: Category not found");
        return result;
    }
    bool IsEqual(const IViewPtr& view) const override
    {
        // Compares through IDOf so that two views of a deleted category can still be compared.
        const auto other = std::dynamic_pointer_cast<ICategoryView>(view);
        return other && StrSameText(fCategoryID, IDOf(*other));
    }
    // The category's current description while it exists.
    QString GetDescription() const override
    {
        const TCategory* category = FindCategory();
        return category ? category->Description() : fDescription;
    }
    IViewKeyPtr GetKey() const override { return std::make_shared<TKey>(fCategoryID); }
    bool IsUserDefined() const override
    {
        const TCategory* category = FindCategory();
        return category ? category->UserDefined() : fUserDefined;
    }
    bool IsGrouping() const override { return true; }

    // A copy that keeps what this view stored, whether or not the category still exists.
    IViewPtr Copy() const
    {
        // Goes past CreateCategoryView, which needs a live category. The copy takes the stored
        // description, not the current one: a view made under "A" whose category is now "B" gives
        // a copy that shows "B", and "A" once the category is deleted.
        return std::make_shared<TCategoryView>(fCategoryID, fDescription, fUserDefined);
    }

private:
    // Null when the category is not in the database; each caller has to deal with that.
    TCategory* FindCategory() const { return Database()->GetCategories()->Find(fCategoryID); }
    // A category view of another implementation can only tell its ID through its category.
    static QString IDOf(const ICategoryView& view)
    {
        // Reading the stored ID avoids GetCategory, which fails the assertion for a category that
        // has gone.
        if (const auto* own = dynamic_cast<const TCategoryView*>(&view))
            return own->fCategoryID;
        return view.GetCategory()->ID();
    }

    QString fCategoryID;
    QString fDescription;
    bool fUserDefined;
};

class TSnippetKindView : public ISnippetKindView
{
public:
    using TKey = TValueKey<TSnippetKind, SameByEquality<TSnippetKind>>;

    explicit TSnippetKindView(const TSnippetKindInfo& kindInfo) : fKindInfo(kindInfo) {}

    TSnippetKindInfo GetKindInfo() const override { return fKindInfo; }
    bool IsEqual(const IViewPtr& view) const override
    {
        const auto other = std::dynamic_pointer_cast<ISnippetKindView>(view);
        // Only the kind decides, as in GetKey; other details of the kind information play no part.
        return other && other->GetKindInfo().Kind() == fKindInfo.Kind();
    }
    QString GetDescription() const override { return fKindInfo.DisplayName(); }
    IViewKeyPtr GetKey() const override { return std::make_shared<TKey>(fKindInfo.Kind()); }
    bool IsUserDefined() const override { return false; }
    bool IsGrouping() const override { return true; }

private:
    TSnippetKindInfo fKindInfo;
};

class TInitialLetterView : public IInitialLetterView
{
public:
    using TKey = TValueKey<TInitialLetter, SameByEquality<TInitialLetter>>;

    explicit TInitialLetterView(const TInitialLetter& letter) : fInitialLetter(letter) {}

    TInitialLetter GetInitialLetter() const override { return fInitialLetter; }
    bool IsEqual(const IViewPtr& view) const override
    {
        const auto other = std::dynamic_pointer_cast<IInitialLetterView>(view);
        return other && other->GetInitialLetter() == fInitialLetter;
    }
    QString GetDescription() const override { return QString(fInitialLetter.ToChar()); }
    IViewKeyPtr GetKey() const override { return std::make_shared<TKey>(fInitialLetter); }
    bool IsUserDefined() const override { return false; }
    bool IsGrouping() const override { return true; }

private:
    TInitialLetter fInitialLetter;
};

// False for a null view, as casting a null shared pointer gives null.
template <class I> bool Supports(const IViewPtr& view)
{
    return std::dynamic_pointer_cast<I>(view) != nullptr;
}

} // namespace

IViewPtr TViewFactory::CreateNulView()
{
    return std::make_shared<TNulView>();
}

IViewPtr TViewFactory::CreateNewTabView()
{
    return std::make_shared<TNewTabView>();
}

IViewPtr TViewFactory::CreateStartPageView()
{
    return std::make_shared<TStartPageView>();
}

IViewPtr TViewFactory::CreateDBUpdateInfoView()
{
    return std::make_shared<TDBUpdateInfoView>();
}

IViewPtr TViewFactory::CreateSnippetView(const TSnippet* snippet)
{
    // Checked before the ID is read through the pointer below.
    Assert(snippet != nullptr, "TViewFactory.CreateSnippetView: Snippet is nil");
    return std::make_shared<TSnippetView>(snippet->ID());
}

IViewPtr TViewFactory::CreateCategoryView(const TCategory* category)
{
    Assert(category != nullptr, "TViewFactory.CreateCategoryView: Category is nil");
    return std::make_shared<TCategoryView>(category->ID(), category->Description(),
                                           category->UserDefined());
}

IViewPtr TViewFactory::CreateSnippetKindView(const TSnippetKindInfo& kindInfo)
{
    return std::make_shared<TSnippetKindView>(kindInfo);
}

IViewPtr TViewFactory::CreateInitialLetterView(const TInitialLetter& letter)
{
    return std::make_shared<TInitialLetterView>(letter);
}

IViewPtr TViewFactory::CreateDBItemView(const TDatabaseChangeInfo& dbObj)
{
    // get_if gives null when the variant holds another alternative, and the second test catches a
    // held pointer that is itself null. A null TSnippet* thus fails here, fails the category test
    // too and ends as a null view.
    if (const auto* snippet = std::get_if<TSnippet*>(&dbObj); snippet && *snippet)
        return CreateSnippetView(*snippet);
    if (const auto* category = std::get_if<TCategory*>(&dbObj); category && *category)
        return CreateCategoryView(*category);
    return CreateNulView();
}

IViewPtr TViewFactory::Clone(const IViewPtr& view)
{
    // Null is handled first, so the casts below all work on a real view.
    if (!view || Supports<INulView>(view))
        return CreateNulView();
    if (Supports<IStartPageView>(view))
        return CreateStartPageView();
    if (const auto snippetView = std::dynamic_pointer_cast<ISnippetView>(view)) {
        // Our own view is copied from its ID without a lookup. Another implementation can give its
        // ID only through GetSnippet, which needs the snippet to exist.
        if (const auto* own = dynamic_cast<const TSnippetView*>(snippetView.get()))
            return std::make_shared<TSnippetView>(own->SnippetID());
        return CreateSnippetView(snippetView->GetSnippet());
    }
    if (const auto categoryView = std::dynamic_pointer_cast<ICategoryView>(view)) {
        if (const auto* own = dynamic_cast<const TCategoryView*>(categoryView.get()))
            return own->Copy();
        return CreateCategoryView(categoryView->GetCategory());
    }
    if (const auto kindView = std::dynamic_pointer_cast<ISnippetKindView>(view))
        return CreateSnippetKindView(kindView->GetKindInfo());
    if (const auto letterView = std::dynamic_pointer_cast<IInitialLetterView>(view))
        return CreateInitialLetterView(letterView->GetInitialLetter());
    if (Supports<INewTabView>(view))
        return CreateNewTabView();
    if (Supports<IDBUpdateInfoView>(view))
        return CreateDBUpdateInfoView();
    // Reached only by a view that is not null and supports none of the interfaces tried above. A
    // new kind of view needs its own branch here, or cloning it ends in this exception.
    throw EBug(Format(QStringLiteral("%s.CreateCopy: View does not support a valid interface"),
                      {QStringLiteral("TViewFactory")}));
}
