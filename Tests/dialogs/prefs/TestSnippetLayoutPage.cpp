// The Snippet Layout page: including, excluding and moving parts, the state of its commands,
// restoring the defaults of every kind, and edits kept across kinds until OK or Cancel.
#include "FrSnippetLayoutPrefs.h"
#include "UPreferencePages.h"
#include "USnippetPageStructure.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include "PrefsTestHelpers.h"

namespace
{
using K = TSnippetKind;
using P = TSnippetPagePartId;

class SnippetLayoutPage : public ::testing::Test
{
protected:
    // The layouts hang off the shared Preferences() object and the tests below change them, so
    // each test first puts the defaults back. The part lists expected later are worked out from
    // those defaults.
    void SetUp() override
    {
        RegisterPreferencePages();
        TDefaultPageStructures::SetDefaults(*Preferences()->GetPageStructures());
    }
};

// Keeps the order of the rows, so comparing the result checks position as well as presence. A list
// that is not found gives an empty result.
QStringList Items(QDialog* dlg, const char* list)
{
    QStringList items;
    auto* lb = Child<QListWidget>(dlg, list);
    for (int i = 0; lb && i < lb->count(); ++i)
        items << lb->item(i)->text();
    return items;
}

// With no current row the result is an empty string, so a comparison with a part's name fails as a
// normal check.
QString Current(QDialog* dlg, const char* list)
{
    QListWidgetItem* item = Child<QListWidget>(dlg, list)->currentItem();
    return item ? item->text() : QString();
}

// A disabled QAction ignores trigger() without a sign, so the state is asserted first. The
// assertion leaves only this helper: the calling test records the failure and carries on.
void Trigger(QDialog* dlg, const char* action)
{
    auto* act = Child<QAction>(dlg, action);
    ASSERT_TRUE(act && act->isEnabled()) << action;
    act->trigger();
}

void SelectKind(QDialog* dlg, K kind)
{
    // The kind's enum value is used as the row number, so the combo box must list the kinds in
    // enum order.
    Child<QComboBox>(dlg, "cbSnippetKinds")->setCurrentIndex(int(kind));
}

QList<P> IdsOf(const TSnippetPageStructure& page)
{
    QList<P> ids;
    for (const TSnippetPagePart& part : page.Parts())
        ids << part.Id();
    return ids;
}

TEST_F(SnippetLayoutPage, IncludeExcludeAndMoveAreKeptAcrossKindsAndStoredOnOK)
{
    // The lambda runs while the dialog is open. The checks on the preferences come after the call,
    // because edits reach them only when the dialog is accepted.
    const TPrefsRun run = RunPrefsPage("TSnippetLayoutPrefsFrame", [](QDialog* dlg) {
        auto* kinds = Child<QComboBox>(dlg, "cbSnippetKinds");
        ASSERT_EQ(kinds->count(), 6);
        EXPECT_EQ(kinds->currentText(), QStringLiteral("Freeform"));
        EXPECT_EQ(Items(dlg, "lbAvailableFragments"), QStringList{"Compile Results Table"});
        EXPECT_EQ(Current(dlg, "lbUsedFragments"), QStringLiteral("Description"));

        // Excluded goes to the end of the unused list, selected; the next displayed part is
        // selected in its place.
        Trigger(dlg, "actExcludeFragment");
        // Fragments go to the end of the unused list in the order they are excluded, not back to a
        // fixed place.
        EXPECT_EQ(Items(dlg, "lbAvailableFragments"),
                  (QStringList{"Compile Results Table", "Description"}));
        EXPECT_EQ(Current(dlg, "lbAvailableFragments"), QStringLiteral("Description"));
        EXPECT_EQ(Current(dlg, "lbUsedFragments"), QStringLiteral("Source Code"));
        // Included again, it comes last.
        Trigger(dlg, "actIncludeFragment");
        EXPECT_EQ(Items(dlg, "lbUsedFragments").last(), QStringLiteral("Description"));
        EXPECT_EQ(Current(dlg, "lbUsedFragments"), QStringLiteral("Description"));
        EXPECT_EQ(Current(dlg, "lbAvailableFragments"), QStringLiteral("Compile Results Table"));
        EXPECT_FALSE(Child<QAction>(dlg, "actMoveDown")->isEnabled()) << "last";
        Trigger(dlg, "actMoveUp");
        // Eight parts are shown. Description came back at index 7, behind Extra Information at 6,
        // and one move up swaps the two, so the last two rows from index 6 are compared.
        EXPECT_EQ(Items(dlg, "lbUsedFragments").mid(6),
                  (QStringList{"Description", "Extra Information"}));

        // Another kind, then back: both keep their edits.
        SelectKind(dlg, K::skUnit);
        EXPECT_EQ(Items(dlg, "lbAvailableFragments"),
                  (QStringList{"Required Units List", "Required Snippets List"}));
        // Takes in Required Units List, the first of the two unused parts. It lands last, and the
        // move up then puts it just before Extra Information.
        Trigger(dlg, "actIncludeFragment");
        Trigger(dlg, "actMoveUp");
        SelectKind(dlg, K::skFreeform);
        EXPECT_EQ(Items(dlg, "lbUsedFragments").mid(6),
                  (QStringList{"Description", "Extra Information"}));
        SelectKind(dlg, K::skUnit);
        EXPECT_EQ(Items(dlg, "lbAvailableFragments"), QStringList{"Required Snippets List"});
    });
    EXPECT_TRUE(run.UpdateUI);
    const TSnippetPageStructures& ps = *Preferences()->GetPageStructures();
    // Description has moved from the first place to the last but one; the other parts keep their
    // default order.
    EXPECT_EQ(IdsOf(ps.Pages(K::skFreeform)),
              (QList<P>{P::sppSourceCode, P::sppKind, P::sppCategory, P::sppUnits, P::sppDepends,
                        P::sppXRefs, P::sppDescription, P::sppExtra}));
    EXPECT_EQ(IdsOf(ps.Pages(K::skUnit)),
              (QList<P>{P::sppDescription, P::sppSourceCode, P::sppKind, P::sppCategory,
                        P::sppXRefs, P::sppCompileResults, P::sppUnits, P::sppExtra}));
    // The stored form is a comma-separated list of names in display order. These names are
    // separate from the enum's: sppExtra is written as ExtraInfo.
    const auto stored = StoredPrefs(QStringLiteral("SnippetPageStructure"));
    EXPECT_EQ(stored->GetString(QStringLiteral("PageKind0")),
              QStringLiteral("SourceCode,Kind,Category,Units,Depends,XRefs,Description,ExtraInfo"));
}

TEST_F(SnippetLayoutPage, ExcludingEveryPartByKeyLeavesNothingToExcludeOrMove)
{
    RunPrefsPage("TSnippetLayoutPrefsFrame", [](QDialog* dlg) {
        SelectKind(dlg, K::skClass);
        auto* used = Child<QListWidget>(dlg, "lbUsedFragments");
        // Key clicks are meant for the focused list, and a widget gets focus only in an active
        // window, so activation is waited for before setFocus.
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        used->setFocus();
        // Each Ctrl+Left excludes the current part and the next one becomes current, so nine
        // presses empty the list without any selecting in between.
        for (int i = 0; i < 9; ++i)
            QTest::keyClick(used, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(used->count(), 0);
        EXPECT_EQ(Items(dlg, "lbAvailableFragments").size(), 9);
        for (const char* action : {"actExcludeFragment", "actMoveUp", "actMoveDown"})
            EXPECT_FALSE(Child<QAction>(dlg, action)->isEnabled()) << action;
        EXPECT_TRUE(Child<QAction>(dlg, "actIncludeFragment")->isEnabled());
        // The part excluded last is the one selected, so it is the one that comes back.
        QTest::keyClick(used, Qt::Key_Right, Qt::ControlModifier);
        // Extra Information stood last in the class layout, so it was the ninth part to be
        // excluded.
        EXPECT_EQ(Items(dlg, "lbUsedFragments"), QStringList{"Extra Information"});
    });
    EXPECT_EQ(IdsOf(Preferences()->GetPageStructures()->Pages(K::skClass)), QList<P>{P::sppExtra});
}

TEST_F(SnippetLayoutPage, RestoreDefaultsRestoresEveryKindAndCancelKeepsTheStoredLayouts)
{
    // Taken by reference, so the live layouts are cut down to the single part that the page shows
    // as Type. That makes them differ from the defaults for every kind.
    for (TSnippetPageStructure& page : *Preferences()->GetPageStructures()) {
        page.Clear();
        page.AppendPart(P::sppKind);
    }
    // Cancel has to come first. OK stores the defaults, and a later pass would then no longer find
    // the lone Type part it expects on opening.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        RunPrefsPage(
            "TSnippetLayoutPrefsFrame",
            [](QDialog* dlg) {
                EXPECT_EQ(Items(dlg, "lbUsedFragments"), QStringList{"Type"});
                Child<QPushButton>(dlg, "btnRestoreDefaults")->click();
                // One click must reset all kinds, not just the one on show, so each is selected in
                // turn. Only the number of parts is compared here; their identity and order are
                // compared after OK.
                for (const TSnippetKindInfo& info : TSnippetKindInfoList::Items()) {
                    SelectKind(dlg, info.Kind());
                    EXPECT_EQ(Items(dlg, "lbUsedFragments").size(),
                              TDefaultPageStructures::GetParts(info.Kind()).size())
                        << info.DisplayName().toStdString();
                }
            },
            ok);
        // After Cancel each layout must still hold sppKind alone, although the page was showing
        // the defaults when it closed.
        for (const TSnippetPageStructure& page : *Preferences()->GetPageStructures())
            EXPECT_EQ(IdsOf(page),
                      ok ? TDefaultPageStructures::GetParts(page.Kind()) : QList<P>{P::sppKind})
                << int(page.Kind());
    }
}

} // namespace
