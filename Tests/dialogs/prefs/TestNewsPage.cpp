// The News page: the news age it shows and stores, kept within the feed's range, and its one row
// of controls.
#include "FrNewsPrefs.h"
#include "UNewsFeed.h"
#include "UPreferencePages.h"

#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "PrefsTestHelpers.h"

namespace
{
// The middle of a widget in its parent's coordinates, so only widgets with the same parent can be
// compared. Halves are rounded down: at y 10, heights of 20 and 21 both give 20.
int VCentre(const QWidget* w)
{
    return w->y() + w->height() / 2;
}
} // namespace

TEST(NewsPrefsPage, ShowsTheStoredAgeWithinItsRangeAndStoresTheEditedOne)
{
    RegisterPreferencePages();
    struct TCase
    {
        // The age put in the preferences and the age the box then shows: 3 is raised to 14 and
        // 5000 lowered to 365.
        int Stored;
        int Shown;
    };
    // A hand-edited settings file can hold any number.
    for (const TCase& c :
         {TCase{92, 92}, TCase{3, TNewsFeed::MinNewsAge}, TCase{5000, TNewsFeed::MaxNewsAge}}) {
        SCOPED_TRACE(c.Stored);
        Preferences()->SetNewsAge(c.Stored);
        const TPrefsRun run = RunPrefsPage("TNewsPrefsFrame", [&](QDialog* dlg) {
            auto* age = Child<QSpinBox>(dlg, "seAge");
            ASSERT_NE(age, nullptr);
            EXPECT_EQ(age->value(), c.Shown);
            EXPECT_EQ(age->minimum(), 14);
            EXPECT_EQ(age->maximum(), 365);
            // With the old number selected, the typed digits replace it; otherwise they would be
            // added to it.
            age->selectAll();
            QTest::keyClicks(age, QStringLiteral("45"));
        });
        ASSERT_TRUE(run.Result);
        EXPECT_FALSE(run.UpdateUI) << "the main window shows no news";
        // The typed 45 differs from all the shown ages, so it can only have come from the edit.
        EXPECT_EQ(Preferences()->GetNewsAge(), 45);
    }
}

TEST(NewsPrefsPage, TakesItsPlaceAmongThePagesAndKeepsItsControlsInOneRow)
{
    RegisterPreferencePages();
    const QStringList pages = TPreferencesDlg::RegisteredPages();
    const qsizetype news = pages.indexOf(QStringLiteral("TNewsPrefsFrame"));
    ASSERT_GE(news, 0);
    // QList::value gives an empty string for an index outside the list, so a missing neighbour
    // fails the comparison and does not crash.
    EXPECT_EQ(pages.value(news - 1), QStringLiteral("TPrintingPrefsFrame"));
    EXPECT_EQ(pages.value(news + 1), QStringLiteral("TUpdatePrefsFrame"));
    EXPECT_EQ(TPreferencesDlg::PageClass(QStringLiteral("TNewsPrefsFrame")).DisplayName(),
              QStringLiteral("News"));

    RunPrefsPage("TNewsPrefsFrame", [](QDialog* dlg) {
        auto* before = Child<QLabel>(dlg, "lblAgeInfo1");
        auto* age = Child<QSpinBox>(dlg, "seAge");
        auto* after = Child<QLabel>(dlg, "lblAgeInfo2");
        ASSERT_TRUE(before && age && after);
        EXPECT_EQ(after->text(), QStringLiteral("days. (min 14, max 365)."));
        // The buddy is the control that gets the focus from the label's shortcut key.
        EXPECT_EQ(before->buddy(), age);
        EXPECT_EQ(before->x(), 0);
        // Each control starts 6 pixels after the end of the one before: a label 100 wide puts the
        // box at 106.
        EXPECT_EQ(age->x(), before->x() + before->width() + 6);
        EXPECT_EQ(after->x(), age->x() + age->width() + 6);
        EXPECT_EQ(VCentre(before), VCentre(age));
        EXPECT_EQ(VCentre(after), VCentre(age));
        // The topmost of the three must still be 8 pixels or more below the parent's top edge.
        EXPECT_GE(std::min({before->y(), age->y(), after->y()}), 8);
        EXPECT_GE(age->parentWidget()->width(), after->x() + after->width())
            << "nothing cut off at the right";
    });
}
