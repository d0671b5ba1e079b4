// The find dialogs driven as a user drives them: the search each hands out, what each remembers
// between openings (and forgets on Cancel), the scope group and when OK may be pressed.
#include "../../foundation/settings/SettingsTestEnv.h"
#include "FindChild.h"

#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "FmFindCompilerDlg.h"
#include "FmFindTextDlg.h"
#include "FmFindXRefsDlg.h"
#include "FmSelectionSearchDlg.h"
#include "ModalDialogs.h"
#include "TestDBBuilder.h"
#include "UExceptions.h"
#include "URadioGroup.h"
#include "USettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace
{

// The ids are what MakeSnippet takes as cat. "Mine" is the caption of the user category as well as
// the name of the user snippet.
const std::vector<TTestCategory> cCategories = {{"str", "Strings", false}, {"user", "Mine", true}};

// Each description reads "About" and the name. A search for "About" thus finds every snippet,
// while "About" and "Alpha" together find one.
TTestSnippet MakeSnippet(const char* name, bool user, const char* cat)
{
    TTestSnippet s{QString::fromLatin1(name), user, {}, {}};
    s.Props.Kind = TSnippetKind::skRoutine;
    s.Props.Cat = QString::fromLatin1(cat);
    s.Props.Desc = ActiveTextFromREML(QStringLiteral("<p>About ") + s.Name + "</p>");
    s.Props.SourceCode =
        QStringLiteral("procedure ") + s.Name + QStringLiteral(";\r\nbegin\r\nend;");
    return s;
}

// Beta requires Alpha and Gamma only refers to it, so a cross-reference search can show which kind
// of link it followed. Without withUser the database has no user-defined snippet at all.
QList<TTestSnippet> Snippets(bool withUser = true)
{
    TTestSnippet a = MakeSnippet("Alpha", false, "str");
    TTestSnippet b = MakeSnippet("Beta", false, "str");
    // The link is stored as an id, so it does not need Alpha to be loaded at this point.
    b.Refs.Depends->Add(TSnippetID(QStringLiteral("Alpha"), false));
    TTestSnippet c = MakeSnippet("Gamma", false, "str");
    c.Refs.XRef->Add(TSnippetID(QStringLiteral("Alpha"), false));
    QList<TTestSnippet> list = {a, b, c};
    if (withUser)
        list.append(MakeSnippet("Mine", true, "user"));
    return list;
}

QPushButton* OK(QWidget* dlg)
{
    return Child<QPushButton>(dlg, "btnOK");
}

// The items in the order of the drop-down list, which for the find text is the most recent first.
QStringList ComboItems(QComboBox* cb)
{
    QStringList items;
    for (int i = 0; i < cb->count(); ++i)
        items.append(cb->itemText(i));
    return items;
}

// Runs Execute with Drive answering the dialog; Drive presses OK or Cancel itself (the dialog
// is cancelled when it does not).
template <class Exec>
bool RunDlg(const char* className, Exec execute, std::function<void(QDialog*)> drive)
{
    // Has to be arranged before execute runs, because that call blocks in the dialog's own event
    // loop until the dialog closes. Drive is copied into the callback, while the references inside
    // it stay valid because RunDlg does not return before the dialog has closed.
    WhenModalUp(className, [drive](QDialog* dlg) {
        // Pressing a button in drive can close the dialog, and perhaps free it, so it is tested
        // through the guard before being touched again.
        QPointer<QDialog> guard(dlg);
        drive(dlg);
        // Without this, a drive that only looks at the dialog would leave Execute waiting for
        // ever.
        if (guard && guard->isVisible())
            guard->reject();
    });
    // True when the dialog was accepted and false when it was cancelled, including by the reject
    // above.
    return execute();
}

// Every test starts with fresh settings and the same four snippets, so the first opening of a
// dialog shows its first-use state.
class FindDlgTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        LoadTestDatabase(cCategories, Snippets());
    }
    void TearDown() override
    {
        ClearTestDatabase();
        SettingsTest::TearDown();
    }

    // Makes a search active in the main query, which is what enables the scope group and shows the
    // overwrite notes. It runs against the loaded database, so call it after any reload.
    static void ActivateSearch()
    {
        ASSERT_TRUE(Query()->ApplySearch(
            TSearchFactory::CreateSearch(TSearchFilterFactory::CreateTextSearchFilter(
                QStringLiteral("About"), TSearchLogic::slOr, {})),
            false));
        ASSERT_TRUE(Query()->IsSearchActive());
    }

    // Find Text: Adjust sees the dialog as it opened and may change it, then Text is typed and
    // OK pressed.
    static ISearchPtr FindText(const QString& text, bool& refine,
                               std::function<void(QDialog*)> adjust = {})
    {
        // Starts out null, so a search returned to the caller must come from Execute.
        ISearchPtr search;
        const bool ok = RunDlg(
            "TFindTextDlg", [&] { return TFindTextDlg::Execute(nullptr, search, refine); },
            [&](QDialog* dlg) {
                // Runs before the text is typed, so that it sees the text remembered from the last
                // opening.
                if (adjust)
                    adjust(dlg);
                Child<QComboBox>(dlg, "cbFindText")->setEditText(text);
                // The text must not be empty: OK would be disabled, the click would do nothing and
                // RunDlg would cancel the dialog, which the check on ok then reports.
                QTest::mouseClick(OK(dlg), Qt::LeftButton);
            });
        EXPECT_TRUE(ok);
        return search;
    }
};

TEST_F(FindDlgTest, TextHistoryKeepsTwentyDistinctTextsMostRecentFirst)
{
    TTextSearchParams params;
    EXPECT_EQ(params.FirstHistoryItem(), QString());
    params.AddHistoryItem(QString()); // never added
    // One more than the limit of 20, so "word1" is pushed out and "word2" becomes the oldest.
    for (int i = 1; i <= 21; ++i)
        params.AddHistoryItem(QStringLiteral("word%1").arg(i));
    ASSERT_EQ(params.HistoryList().size(), 20);
    EXPECT_EQ(params.HistoryList().first(), "word21");
    EXPECT_EQ(params.HistoryList().last(), "word2"); // the oldest went

    // Moving up ignores letter case, and the text as typed now stands for the old one.
    params.AddHistoryItem(QStringLiteral("WORD10"));
    EXPECT_EQ(params.HistoryList().size(), 20);
    EXPECT_EQ(params.FirstHistoryItem(), "WORD10");
    // This count is case-sensitive, so 0 shows that the old spelling was replaced and does not
    // remain further down.
    EXPECT_EQ(params.HistoryList().count(QStringLiteral("word10")), 0);
    EXPECT_EQ(params.HistoryList().last(), "word2"); // nothing dropped for a moved text
}

TEST_F(FindDlgTest, FindTextMakesTheSearchAndRemembersItsChoicesForTheNextOpening)
{
    // Starts as true, so that the false expected after the accepted search must have been set by
    // Execute.
    bool refine = true;
    // First use: an empty text, no options, any word.
    ISearchPtr search;
    // The drive presses neither button, so RunDlg cancels the dialog. That is why its result is
    // ignored and search is expected to be null.
    RunDlg(
        "TFindTextDlg", [&] { return TFindTextDlg::Execute(nullptr, search, refine); },
        [](QDialog* dlg) {
            auto* cb = Child<QComboBox>(dlg, "cbFindText");
            EXPECT_EQ(cb->currentText(), QString());
            EXPECT_EQ(cb->count(), 0);
            EXPECT_FALSE(OK(dlg)->isEnabled());
            EXPECT_TRUE(Child<QRadioButton>(dlg, "rbLogicAny")->isChecked());
            EXPECT_FALSE(Child<QCheckBox>(dlg, "chkMatchCase")->isChecked());
            // OK follows every change of the text.
            QTest::keyClicks(cb, QStringLiteral("x"));
            EXPECT_TRUE(OK(dlg)->isEnabled());
            QTest::keyClick(cb, Qt::Key_Backspace);
            EXPECT_FALSE(OK(dlg)->isEnabled());
        });
    EXPECT_EQ(search, nullptr);

    // The three spaces are deliberate: the filter gets two separate words, while the history keeps
    // the text exactly as typed.
    search = FindText(QStringLiteral("About   Alpha"), refine, [](QDialog* dlg) {
        Child<QCheckBox>(dlg, "chkMatchCase")->setChecked(true);
        // Checking this button also unchecks rbLogicAny, its partner in the group.
        Child<QRadioButton>(dlg, "rbLogicAll")->setChecked(true);
    });
    ASSERT_NE(search, nullptr);
    const auto filter = std::dynamic_pointer_cast<ITextSearchFilter>(search->GetFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetWords(), QStringList({"About", "Alpha"}));
    // "All" means that each word has to be found, hence slAnd.
    EXPECT_EQ(filter->GetLogic(), TSearchLogic::slAnd);
    EXPECT_EQ(filter->GetOptions(), TTextSearchOptions(TTextSearchOption::soMatchCase));
    EXPECT_FALSE(refine);
    TSnippetList found;
    EXPECT_TRUE(search->Execute(Database()->GetSnippets(), &found));
    // Only Alpha's description holds both words. Those of Beta and Gamma have "About" but not
    // "Alpha".
    EXPECT_EQ(found.Count(), 1);

    // The drive changes no option, so match case and "all" are stored again and still hold for the
    // openings below.
    FindText(QStringLiteral("Beta"), refine, [](QDialog* dlg) {
        // The last text, its options and logic came back.
        EXPECT_EQ(Child<QComboBox>(dlg, "cbFindText")->currentText(), "About   Alpha");
        EXPECT_TRUE(Child<QCheckBox>(dlg, "chkMatchCase")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(dlg, "chkWholeWord")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(dlg, "rbLogicAll")->isChecked());
    });
    // The same text in other letters moves to the top, as now typed, without a duplicate.
    FindText(QStringLiteral("about   alpha"), refine);

    // Cancelling forgets what was changed and leaves the stored section as it was.
    const QByteArray before = Bytes(UserFile());
    // Given a search beforehand, so that the null found afterwards shows Execute clears it on
    // Cancel.
    search = TSearchFactory::CreateNullSearch();
    const bool ok = RunDlg(
        "TFindTextDlg", [&] { return TFindTextDlg::Execute(nullptr, search, refine); },
        [](QDialog* dlg) {
            auto* cb = Child<QComboBox>(dlg, "cbFindText");
            // Three texts were entered but two items remain, as the last one replaced its earlier
            // spelling and moved above "Beta".
            EXPECT_EQ(ComboItems(cb), QStringList({"about   alpha", "Beta"}));
            cb->setEditText(QStringLiteral("forgotten"));
            Child<QCheckBox>(dlg, "chkWholeWord")->setChecked(true);
            QTest::mouseClick(Child<QPushButton>(dlg, "btnCancel"), Qt::LeftButton);
        });
    EXPECT_FALSE(ok);
    EXPECT_EQ(search, nullptr);
    // Compared byte for byte, so any write on Cancel is caught and not just one to this section.
    EXPECT_EQ(Bytes(UserFile()), before);

    // Read directly from the settings, which pins down the key names and values that a later run
    // depends on.
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssFindText);
    EXPECT_EQ(section->GetInteger(QStringLiteral("HistoryCount")), 2);
    EXPECT_EQ(section->GetString(QStringLiteral("History0")), "about   alpha");
    // The default of -1 keeps a missing key from passing as 0, the value stored for "all".
    EXPECT_EQ(section->GetInteger(QStringLiteral("Logic"), -1), 0);
    EXPECT_TRUE(section->GetBoolean(QStringLiteral("MatchCase")));
}

TEST_F(FindDlgTest, ScopeCanBeChosenOnlyWhileASearchIsActive)
{
    // Each row gives whether a search is active, whether the user picks the whole database, and
    // the refine value expected. The fourth combination is left out because nothing can be picked
    // in a disabled group.
    struct
    {
        bool active;
        bool chooseWhole;
        bool refine;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        // Removes the search activated by the previous case, so that each case sets its own state.
        Query()->Reset();
        if (c.active)
            ActivateSearch();
        // Used as the drive of both dialogs. The checks come before the click, so they see the
        // default: refine is preselected exactly when a search is active.
        const auto drive = [&](QDialog* dlg) {
            auto* scope = Child<TRadioGroup>(dlg, "rgScope");
            EXPECT_EQ(scope->isEnabled(), c.active);
            EXPECT_EQ(Child<QRadioButton>(dlg, "rbScopeRefine")->isChecked(), c.active);
            if (c.chooseWhole)
                QTest::mouseClick(Child<QRadioButton>(dlg, "rbScopeWhole"), Qt::LeftButton);
        };
        // Starts as the opposite of the expected value, so a dialog that left it alone would fail.
        bool refine = !c.refine;
        EXPECT_NE(FindText(QStringLiteral("Alpha"), refine, drive), nullptr);
        EXPECT_EQ(refine, c.refine) << c.active << c.chooseWhole;

        // The compiler dialog shares the group.
        refine = !c.refine;
        ISearchPtr search;
        RunDlg(
            "TFindCompilerDlg", [&] { return TFindCompilerDlg::Execute(nullptr, search, refine); },
            [&](QDialog* dlg) {
                // The scope is handled first, then all compilers are checked, because OK stays
                // disabled while none is.
                drive(dlg);
                QTest::mouseClick(Child<QPushButton>(dlg, "btnSelectAll"), Qt::LeftButton);
                QTest::mouseClick(OK(dlg), Qt::LeftButton);
            });
        EXPECT_NE(search, nullptr);
        EXPECT_EQ(refine, c.refine) << c.active << c.chooseWhole;
    }
}

TEST_F(FindDlgTest, FindCompilerNeedsACheckedCompilerAndRemembersTheChoice)
{
    const auto compilers = TCompilersFactory::CreateAndLoadCompilers();
    // Turns the list into names with a "+" after each checked one, so captions, order and checks
    // are compared in one go.
    const auto listItems = [](QListWidget* lb) {
        QStringList names;
        for (int i = 0; i < lb->count(); ++i)
            names.append(lb->item(i)->text() +
                         (lb->item(i)->checkState() == Qt::Checked ? "+" : ""));
        return names;
    };
    QStringList names;
    for (const auto& compiler : *compilers)
        names.append(compiler->GetName());
    // The test works on the third entry, index 2, and would otherwise reach past the end of the
    // list.
    ASSERT_GE(names.size(), 3);

    ISearchPtr search;
    bool refine = false;
    // Filled in by the drive while the dialog is open, then used to check the filter and the
    // stored section.
    TCompilerID chosen{};
    const bool ok = RunDlg(
        "TFindCompilerDlg", [&] { return TFindCompilerDlg::Execute(nullptr, search, refine); },
        [&](QDialog* dlg) {
            auto* lb = Child<QListWidget>(dlg, "lbCompilerVers");
            // The plain names match only if nothing is checked and the dialog lists the compilers
            // in the order they were loaded.
            EXPECT_EQ(listItems(lb), names); // none checked on first use
            EXPECT_EQ(Child<QComboBox>(dlg, "cbCriteria")->currentIndex(), 0);
            EXPECT_TRUE(Child<QRadioButton>(dlg, "rbLogicAny")->isChecked());
            EXPECT_FALSE(OK(dlg)->isEnabled());
            QTest::mouseClick(Child<QPushButton>(dlg, "btnSelectAll"), Qt::LeftButton);
            EXPECT_TRUE(OK(dlg)->isEnabled());
            QTest::mouseClick(Child<QPushButton>(dlg, "btnClearAll"), Qt::LeftButton);
            EXPECT_FALSE(OK(dlg)->isEnabled());
            // Checking one by its box, as the user does.
            QListWidgetItem* item = lb->item(2);
            // Each item carries its compiler's id as an integer in the user role, so the id does
            // not have to be worked out from the row.
            chosen = TCompilerID(item->data(Qt::UserRole).toInt());
            item->setCheckState(Qt::Checked);
            EXPECT_TRUE(OK(dlg)->isEnabled());
            // Index 3 is the choice that comes back as soCompileFail in the filter.
            Child<QComboBox>(dlg, "cbCriteria")->setCurrentIndex(3);
            Child<QRadioButton>(dlg, "rbLogicAll")->setChecked(true);
            QTest::mouseClick(OK(dlg), Qt::LeftButton);
        });
    ASSERT_TRUE(ok);
    const auto filter = std::dynamic_pointer_cast<ICompilerSearchFilter>(search->GetFilter());
    ASSERT_NE(filter, nullptr);
    // Exactly one compiler: the checks set by Select All went away again with Clear All.
    EXPECT_EQ(filter->GetCompilers(), TCompilerSearchCompilers({chosen}));
    EXPECT_EQ(filter->GetOption(), TCompilerSearchOption::soCompileFail);
    EXPECT_EQ(filter->GetLogic(), TSearchLogic::slAnd);

    // One Boolean per compiler of the list, the option and the logic.
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssFindCompiler);
    EXPECT_EQ(section->GetItemCount(), compilers->GetCount() + 2);
    // The key is the compiler's id string, so a stored check does not depend on the position in
    // the list.
    EXPECT_TRUE(section->GetBoolean(compilers->GetCompiler(chosen)->GetIDString()));

    RunDlg(
        "TFindCompilerDlg", [&] { return TFindCompilerDlg::Execute(nullptr, search, refine); },
        [&](QDialog* dlg) {
            // Only the entry at index 2 gains a "+", being the one checked before OK was pressed.
            QStringList expected = names;
            expected[2] += "+";
            EXPECT_EQ(listItems(Child<QListWidget>(dlg, "lbCompilerVers")), expected);
            EXPECT_EQ(Child<QComboBox>(dlg, "cbCriteria")->currentIndex(), 3);
            EXPECT_TRUE(Child<QRadioButton>(dlg, "rbLogicAll")->isChecked());
            // Enabled from the start, because a remembered check counts as much as one made now.
            EXPECT_TRUE(OK(dlg)->isEnabled());
        });
    EXPECT_EQ(search, nullptr); // cancelled
}

TEST_F(FindDlgTest, FindXRefsBoxesFollowTheirParentsAndAreRemembered)
{
    TSnippet* alpha = Snippet(QStringLiteral("Alpha"));
    ISearchPtr search;
    const bool ok = RunDlg(
        "TFindXRefsDlg", [&] { return TFindXRefsDlg::Execute(nullptr, alpha, search); },
        [](QDialog* dlg) {
            auto* required = Child<QCheckBox>(dlg, "chkRequired");
            auto* recurse = Child<QCheckBox>(dlg, "chkRequiredRecurse");
            auto* include = Child<QCheckBox>(dlg, "chkIncludeSnippet");
            EXPECT_EQ(Child<QLabel>(dlg, "lblSnippetName")->text(), "Alpha");
            EXPECT_TRUE(Child<QLabel>(dlg, "lblSnippetName")->font().bold());
            EXPECT_EQ(include->text(), "&Include \"Alpha\" in search");
            EXPECT_FALSE(Child<QLabel>(dlg, "lblOverwriteSearch")->isVisible());
            // First use: the required snippets and the snippet itself.
            EXPECT_TRUE(required->isChecked());
            EXPECT_TRUE(include->isChecked());
            EXPECT_FALSE(Child<QCheckBox>(dlg, "chkSeeAlso")->isChecked());
            EXPECT_TRUE(OK(dlg)->isEnabled());
            EXPECT_TRUE(recurse->isEnabled());
            // Its parent, chkSeeAlso, is unchecked, so the recursion box has nothing to apply to.
            EXPECT_FALSE(Child<QCheckBox>(dlg, "chkSeeAlsoRecurse")->isEnabled());

            // Checked while its parent still allows it, so that the next click can show the check
            // surviving when the box is disabled.
            recurse->setChecked(true);
            QTest::mouseClick(required, Qt::LeftButton);
            // The recursion box keeps its check but cannot be changed; nothing to search.
            EXPECT_FALSE(recurse->isEnabled());
            EXPECT_TRUE(recurse->isChecked());
            // chkIncludeSnippet is still checked here, so including the snippet is not enough for
            // a search on its own.
            EXPECT_FALSE(OK(dlg)->isEnabled());
            QTest::mouseClick(Child<QCheckBox>(dlg, "chkRequiredReverse"), Qt::LeftButton);
            EXPECT_TRUE(OK(dlg)->isEnabled());
            QTest::mouseClick(OK(dlg), Qt::LeftButton);
        });
    ASSERT_TRUE(ok);
    const auto filter = std::dynamic_pointer_cast<IXRefSearchFilter>(search->GetFilter());
    ASSERT_NE(filter, nullptr);
    // Required itself is absent because its box was cleared, yet the disabled recursion box still
    // counts towards the options.
    const TXRefSearchOptions expected = TXRefSearchOption::soRequiredRecurse |
                                        TXRefSearchOption::soRequiredReverse |
                                        TXRefSearchOption::soIncludeSnippet;
    EXPECT_EQ(filter->GetOptions(), expected);
    EXPECT_EQ(filter->GetBaseSnippet(), alpha);
    TSnippetList found;
    search->Execute(Database()->GetSnippets(), &found);
    // Gamma stays out because it only refers to Alpha and does not require it, and the see-also
    // options are off.
    EXPECT_EQ(found.Count(), 2); // Alpha and Beta, which requires it

    ActivateSearch();
    RunDlg(
        "TFindXRefsDlg", [&] { return TFindXRefsDlg::Execute(nullptr, alpha, search); },
        [](QDialog* dlg) {
            EXPECT_TRUE(Child<QLabel>(dlg, "lblOverwriteSearch")->isVisible());
            // The cleared box comes back cleared: the first-use default does not apply once a
            // choice has been stored.
            EXPECT_FALSE(Child<QCheckBox>(dlg, "chkRequired")->isChecked());
            EXPECT_TRUE(Child<QCheckBox>(dlg, "chkRequiredRecurse")->isChecked());
            EXPECT_TRUE(Child<QCheckBox>(dlg, "chkRequiredReverse")->isChecked());
        });
    EXPECT_EQ(search, nullptr);

    // The null snippet has to be refused before the dialog is shown. No drive is waiting here, so
    // an open dialog would block the test.
    EXPECT_THROW(TFindXRefsDlg::Execute(nullptr, nullptr, search), EAssertionFailed);
}

TEST_F(FindDlgTest, SelectionSearchFindsTheCheckedSnippets)
{
    // The snippets checked when the dialog opens. With Beta in the list, OK is enabled straight
    // away.
    TSnippetList current;
    current.Add(Snippet(QStringLiteral("Beta")));
    ISearchPtr search;
    const bool ok = RunDlg(
        "TSelectionSearchDlg",
        [&] { return TSelectionSearchDlg::Execute(nullptr, &current, search); },
        [](QDialog* dlg) {
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";
            EXPECT_TRUE(Child<QPushButton>(dlg, "btnUserDB")->isEnabled());
            EXPECT_FALSE(Child<QLabel>(dlg, "lblOverwriteSearch")->isVisible());
            EXPECT_TRUE(OK(dlg)->isEnabled()); // Beta starts checked
            // Clearing first shows that the checks found later come from btnMainDB and not from
            // the initial selection.
            QTest::mouseClick(Child<QPushButton>(dlg, "btnClearAll"), Qt::LeftButton);
            EXPECT_FALSE(OK(dlg)->isEnabled());
            QTest::mouseClick(Child<QPushButton>(dlg, "btnMainDB"), Qt::LeftButton);
            EXPECT_TRUE(OK(dlg)->isEnabled());
            QTest::mouseClick(OK(dlg), Qt::LeftButton);
        });
    ASSERT_TRUE(ok);
    const auto filter = std::dynamic_pointer_cast<ISelectionSearchFilter>(search->GetFilter());
    ASSERT_NE(filter, nullptr);
    TSnippetList found;
    search->Execute(Database()->GetSnippets(), &found);
    QStringList names;
    for (const TSnippet* s : found)
        names.append(s->Name());
    // All three main snippets and not "Mine", so the button checks only the main database.
    EXPECT_EQ(names, QStringList({"Alpha", "Beta", "Gamma"}));

    // A null list is accepted and means that nothing is checked at first, so OK starts disabled.
    RunDlg(
        "TSelectionSearchDlg",
        [&] { return TSelectionSearchDlg::Execute(nullptr, nullptr, search); },
        [](QDialog* dlg) {
            EXPECT_FALSE(OK(dlg)->isEnabled());
            QTest::mouseClick(Child<QPushButton>(dlg, "btnUserDB"), Qt::LeftButton);
            QTest::mouseClick(OK(dlg), Qt::LeftButton);
        });
    // The result of RunDlg was not kept, so this is what shows that the dialog was accepted before
    // search is used.
    ASSERT_NE(search, nullptr);
    search->Execute(Database()->GetSnippets(), &found);
    // The same list held three snippets before this call. A count of 1 shows that Execute replaces
    // its content and does not add to it.
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found.begin()[0]->Name(), "Mine");

    // A database with no user snippets offers no "User Defined"; an active search is named.
    LoadTestDatabase(cCategories, Snippets(false));
    // Done after the reload, so that the search runs on the new database. The snippets in current
    // and found came from the earlier one, so neither list is used from here on.
    ActivateSearch();
    RunDlg(
        "TSelectionSearchDlg",
        [&] { return TSelectionSearchDlg::Execute(nullptr, nullptr, search); },
        [](QDialog* dlg) {
            EXPECT_FALSE(Child<QPushButton>(dlg, "btnUserDB")->isEnabled());
            EXPECT_TRUE(Child<QLabel>(dlg, "lblOverwriteSearch")->isVisible());
        });
    EXPECT_EQ(search, nullptr);
}

} // namespace
