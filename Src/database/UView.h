#pragma once

#include "DB.UMain.h"
#include "DB.USnippetKind.h"
#include "IntfCommon.h"
#include "UBaseObjects.h"
#include "UInitialLetter.h"

#include <QString>
#include <memory>

// Views: what a detail tab or a node of the overview tree shows. A view of a database object holds
// only the object's identity and looks the object up when asked, so it outlives an edit of the
// object. Tell the kinds apart by the interface a view supports (std::dynamic_pointer_cast).

class IViewKey;
using IViewKeyPtr = std::shared_ptr<IViewKey>;

// Identifies what a view shows, so that an open tab showing the same thing can be found.
class IViewKey : public virtual IInterface
{
public:
    // Only a key of the same kind can be equal; False for null.
    virtual bool IsEqual(const IViewKeyPtr& key) const = 0;
};

class IView;
using IViewPtr = std::shared_ptr<IView>;

class IView : public virtual IInterface
{
public:
    // The other view is of the same kind and shows the same thing; False for null.
    virtual bool IsEqual(const IViewPtr& view) const = 0;
    virtual QString GetDescription() const = 0;
    virtual IViewKeyPtr GetKey() const = 0;
    // Shows something of the user database.
    virtual bool IsUserDefined() const = 0;
    // Shows a group of snippets rather than one page.
    virtual bool IsGrouping() const = 0;
};

// Nothing at all.
class INulView : public virtual IView
{
};

// An empty new tab.
class INewTabView : public virtual IView
{
};

// The welcome page.
class IStartPageView : public virtual IView
{
};

// The page shown after the database has been updated.
class IDBUpdateInfoView : public virtual IView
{
};

class ISnippetView : public virtual IView
{
public:
    // The snippet in the database; EAssertionFailed when it is no longer there.
    virtual TSnippet* GetSnippet() const = 0;
};

class ICategoryView : public virtual IView
{
public:
    // The category in the database; EAssertionFailed when it is no longer there.
    virtual TCategory* GetCategory() const = 0;
};

class ISnippetKindView : public virtual IView
{
public:
    virtual TSnippetKindInfo GetKindInfo() const = 0;
};

class IInitialLetterView : public virtual IView
{
public:
    virtual TInitialLetter GetInitialLetter() const = 0;
};

class TViewFactory : public TNoConstructObject
{
public:
    static IViewPtr CreateNulView();
    static IViewPtr CreateNewTabView();
    static IViewPtr CreateStartPageView();
    static IViewPtr CreateDBUpdateInfoView();
    // Keeps the snippet's ID; the snippet must not be null.
    static IViewPtr CreateSnippetView(const TSnippet* snippet);
    // Keeps the category's ID and, for when the category has gone, its description and flag; the
    // category must not be null.
    static IViewPtr CreateCategoryView(const TCategory* category);
    static IViewPtr CreateSnippetKindView(const TSnippetKindInfo& kindInfo);
    static IViewPtr CreateInitialLetterView(const TInitialLetter& letter);
    // A null view for nothing or a null object, else a view of the snippet or category.
    static IViewPtr CreateDBItemView(const TDatabaseChangeInfo& dbObj);
    // A new view of the same kind showing the same thing; a null view for null. A view of no
    // known kind raises EBug. Views of database objects are copied from their stored identity,
    // so a copy can be made of a view whose object has gone.
    static IViewPtr Clone(const IViewPtr& view);
};
