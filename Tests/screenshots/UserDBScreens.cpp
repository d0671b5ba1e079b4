// The dialogs that edit the user database: the category dialogs, the duplicate dialog and the
// dependencies dialog on both tabs, over the pictures' database with a few user snippets added
// whose dependencies run in a circle.
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "FmAddCategoryDlg.h"
#include "FmDeleteCategoryDlg.h"
#include "FmDependenciesDlg.h"
#include "FmDuplicateSnippetDlg.h"
#include "FmRenameCategoryDlg.h"
#include "Screens.h"
#include "TestDBBuilder.h"
#include "UReservedCategories.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace
{
// Builds the dialogs that edit user categories and snippets, already filled in for their pictures.
// Each factory first calls AddUserData, because the dialogs look up categories and snippets by
// name while they are constructed or set up. The category and dependencies dialogs override a
// set-up method, call the base version first and then choose the row, text or tab. The database is
// shared, so the added data stays for whatever is built later in the same run. Edit reaches the
// editing interface through a dynamic cast, which gives null if the database does not offer it.
IDatabaseEditPtr Edit()
{
    return std::dynamic_pointer_cast<IDatabaseEdit>(Database());
}

// The user categories and snippets the pictures need, added once: ParseArgs and SplitArgs
// depend on each other, TrimArgs on SplitArgs; "My Helpers" holds one snippet.
void AddUserData()
{
    LoadScreenshotDatabase();
    static bool added = false;
    if (added)
        return;
    // Set before the work starts, so an addition that throws is not tried again, and no category
    // or snippet is added twice.
    added = true;
    TCategoryData cat;
    cat.Desc = QStringLiteral("My Helpers");
    Edit()->AddCategory(QStringLiteral("helpers"), cat);
    cat.Desc = QStringLiteral("Scratch");
    Edit()->AddCategory(QStringLiteral("scratch"), cat);
    // Adds a user routine with a stub for its source and returns the new snippet. The names in
    // depends are taken as user snippets, hence the true in their IDs.
    auto add = [](const char* name, const char* catID, QStringList depends) {
        TSnippetEditData data = Edit()->GetEditableSnippetInfo();
        data.Props.Cat = QString::fromLatin1(catID);
        data.Props.Kind = TSnippetKind::skRoutine;
        data.Props.SourceCode = QStringLiteral("procedure %1; begin end;").arg(name);
        for (const QString& d : depends)
            data.Refs.Depends->Add(TSnippetID(d, true));
        return Edit()->AddSnippet(QString::fromLatin1(name), data);
    };
    // The circle needs two steps: ParseArgs goes in without dependencies, because SplitArgs does
    // not exist yet, and is updated once it does. SplitArgs then depends on ParseArgs, and is
    // required by both ParseArgs and TrimArgs, which gives each tab of the dependencies dialog
    // something to list.
    TSnippet* parse = add("ParseArgs", "helpers", {});
    add("SplitArgs", "user", {"ParseArgs"});
    add("TrimArgs", "user", {"SplitArgs"});
    TSnippetEditData data = Edit()->GetEditableSnippetInfo(parse);
    data.Refs.Depends->Add(TSnippetID(QStringLiteral("SplitArgs"), true));
    Edit()->UpdateSnippet(parse, data);
}

// The user categories, as the user-database manager offers them.
const TCategoryList& UserCategories(bool includeReserved)
{
    // One list for each value of the flag. They are static so that the returned reference stays
    // valid after the call; a later call with the same flag refills the list that an earlier
    // reference points to.
    static TCategoryList lists[2];
    TCategoryList& list = lists[includeReserved ? 1 : 0];
    // The list survives between calls, so without this each call would add the same categories
    // again.
    list.Clear();
    for (TCategory* c : *Database()->GetCategories())
        if (c->UserDefined() && (includeReserved || !TReservedCategories::IsReserved(c)))
            list.Add(c);
    return list;
}

// Selects the first category whose text matches exactly; when there is none, the selection stays
// as it was.
void SelectRow(QWidget* dlg, const QString& text)
{
    auto* list = dlg->findChild<QListWidget*>(QStringLiteral("lbCategories"));
    const auto items = list->findItems(text, Qt::MatchExactly);
    if (!items.isEmpty())
        list->setCurrentItem(items.first());
}

// The add dialog with the description of an existing category typed in another letter case.
class TScreenAddCategoryDlg : public TAddCategoryDlg
{
public:
    TScreenAddCategoryDlg() : TAddCategoryDlg(nullptr) {}

protected:
    void InitialiseControls() override
    {
        // The base version prepares the controls first, so it cannot overwrite the text typed
        // here.
        TAddCategoryDlg::InitialiseControls();
        findChild<QLineEdit*>(QStringLiteral("edDescription"))
            ->setText(QStringLiteral("my helpers"));
    }
};

class TScreenRenameCategoryDlg : public TRenameCategoryDlg
{
public:
    // Renaming is offered the reserved categories too, whereas the delete dialog below leaves them
    // out.
    TScreenRenameCategoryDlg() : TRenameCategoryDlg(nullptr, UserCategories(true)) {}

protected:
    void InitialiseControls() override
    {
        TRenameCategoryDlg::InitialiseControls();
        // The row is selected before the new description is typed, so that nothing done on a
        // change of selection can replace the text.
        SelectRow(this, QStringLiteral("Scratch"));
        findChild<QLineEdit*>(QStringLiteral("edDescription"))
            ->setText(QStringLiteral("Scratch Pad"));
    }
};

// The delete dialog on a category that still holds a snippet.
class TScreenDeleteCategoryDlg : public TDeleteCategoryDlg
{
public:
    TScreenDeleteCategoryDlg() : TDeleteCategoryDlg(nullptr, UserCategories(false)) {}

protected:
    void InitialiseControls() override
    {
        TDeleteCategoryDlg::InitialiseControls();
        // This category holds ParseArgs, which AddUserData puts under the ID "helpers".
        SelectRow(this, QStringLiteral("My Helpers"));
    }
};

class TScreenDuplicateSnippetDlg : public TDuplicateSnippetDlg
{
public:
    // ReverseStr is looked up as a main snippet, hence the false. The search runs while the base
    // is being constructed, so the database must be loaded by then.
    TScreenDuplicateSnippetDlg()
        : TDuplicateSnippetDlg(nullptr,
                               Database()->GetSnippets()->Find(QStringLiteral("ReverseStr"), false))
    {
        setWindowTitle(QStringLiteral("Duplicate ReverseStr"));
    }
};

class TScreenDependenciesDlg : public TDependenciesDlg
{
public:
    // Snippet is static because it is called for the base's arguments, before this object's own
    // members exist. Both tabs are asked for, whichever one is to be in front.
    explicit TScreenDependenciesDlg(int tab)
        : TDependenciesDlg(nullptr, Snippet().ID(), Snippet().DisplayName(), Snippet().Depends(),
                           TTabIDs(TTabID::tiDependsUpon) | TTabID::tiRequiredBy, true, {}),
          fTab(tab)
    {
    }

protected:
    void ConfigForm() override
    {
        TDependenciesDlg::ConfigForm();
        // For SplitArgs, tab 0 is about its dependency on ParseArgs, and tab 1 about ParseArgs and
        // TrimArgs, which need it.
        findChild<QTabWidget*>(QStringLiteral("pcBody"))->setCurrentIndex(fTab);
    }

private:
    static const TSnippet& Snippet()
    {
        // The result is used without a test for null, so AddUserData must have run before the
        // dialog is constructed.
        return *Database()->GetSnippets()->Find(QStringLiteral("SplitArgs"), true);
    }
    int fTab;
};
} // namespace

std::unique_ptr<QWidget> MakeAddCategoryScreen()
{
    AddUserData();
    return std::make_unique<TScreenAddCategoryDlg>();
}

std::unique_ptr<QWidget> MakeRenameCategoryScreen()
{
    AddUserData();
    return std::make_unique<TScreenRenameCategoryDlg>();
}

std::unique_ptr<QWidget> MakeDeleteCategoryScreen()
{
    AddUserData();
    return std::make_unique<TScreenDeleteCategoryDlg>();
}

std::unique_ptr<QWidget> MakeDuplicateSnippetScreen()
{
    AddUserData();
    return std::make_unique<TScreenDuplicateSnippetDlg>();
}

std::unique_ptr<QWidget> MakeDependenciesScreen(int tab)
{
    AddUserData();
    return std::make_unique<TScreenDependenciesDlg>(tab);
}
