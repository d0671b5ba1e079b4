// The Display, Misc. and Updates pages: their controls, what they store, when they ask for the
// display to be refreshed, and the custom colours each colour box keeps.
#include "FrDisplayPrefs.h"
#include "UColorBoxEx.h"
#include "UColours.h"
#include "UCommonDlg.h"
#include "UIStringList.h"
#include "UPreferencePages.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QTest>

#include "PrefsTestHelpers.h"

namespace
{

// Makes the program's pages known before each test. The preferences are shared and not reset
// between tests, so each test first sets the values it depends on.
class SmallPrefsPages : public ::testing::Test
{
protected:
    void SetUp() override { RegisterPreferencePages(); }
};

// Picks the entry named Text as the user does, so that the box tells its page.
void Pick(QComboBox* box, const QString& text)
{
    // findText gives -1 for a text not in the list, which the next check turns into a failure
    // before the box is touched.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand. The index is set first, so that a handler reading the box finds the new entry.
    Q_EMIT box->activated(index);
}

TEST_F(SmallPrefsPages, DisplayShowsAndStoresItsValuesKeepingASystemColourUntouched)
{
    // Taken before the dialog runs and read after it, so the checks below also rely on OK writing
    // into this same object.
    const std::shared_ptr<IPreferences> prefs = Preferences();
    prefs->SetOverviewStartState(TOverviewStartState::ossCollapsed);
    prefs->SetShowEmptySections(true);
    prefs->SetShowNewSnippetsInNewTabs(false);
    // The flag picks the heading: false is the main one, true the user-defined one.
    prefs->SetDBHeadingColour(false, clWindowText);
    prefs->SetDBHeadingColour(true, clRed);
    prefs->SetSourceCodeBGColour(RGB(255, 255, 204));

    const TPrefsRun run = RunPrefsPage("TDisplayPrefsFrame", [](QDialog* dlg) {
        auto* overview = Child<QComboBox>(dlg, "cbOverviewTree");
        auto* newTab = Child<QCheckBox>(dlg, "chkSnippetsInNewTab");
        auto* hide = Child<QCheckBox>(dlg, "chkHideEmptySections");
        auto* user = Child<TColorBoxEx>(dlg, "cbUserColour");
        auto* source = Child<TColorBoxEx>(dlg, "cbSourceBGColour");
        ASSERT_TRUE(overview && newTab && hide && user && source);
        EXPECT_EQ(overview->currentText(), QStringLiteral("Fully collapsed"));
        // The check box says the opposite of the preference: empty sections are shown, so hiding
        // them is off. The click below turns the preference to false.
        EXPECT_FALSE(hide->isChecked());
        EXPECT_FALSE(newTab->isChecked());
        auto* main = Child<TColorBoxEx>(dlg, "cbMainColour");
        EXPECT_EQ(main->currentText(), QStringLiteral("Window Text"));
        EXPECT_EQ(user->currentText(), QStringLiteral("Red"));
        EXPECT_EQ(source->Selected(), QColor(255, 255, 204));
        Pick(overview, QStringLiteral("Fully expanded"));
        newTab->click();
        hide->click();
        // A custom choice given up leaves the system colour chosen.
        WhenModalUp("TColorDialogEx", [](QDialog* colours) { colours->reject(); });
        // Opens the colour dialog and comes back only when it is closed, so the handler that
        // rejects it is set up first.
        Pick(main, QStringLiteral("Custom..."));
        EXPECT_EQ(main->currentText(), QStringLiteral("Window Text"));
        Pick(user, QStringLiteral("Info Background"));
    });
    ASSERT_TRUE(run.Result);
    EXPECT_TRUE(run.UpdateUI);
    EXPECT_EQ(prefs->GetOverviewStartState(), TOverviewStartState::ossExpanded);
    EXPECT_FALSE(prefs->GetShowEmptySections());
    EXPECT_TRUE(prefs->GetShowNewSnippetsInNewTabs());
    // The stored value is the system colour's own constant and not the RGB value it stands for at
    // the moment, so it can go on following the theme.
    EXPECT_EQ(prefs->GetDBHeadingColour(false), clWindowText) << "still the theme's text colour";
    EXPECT_EQ(prefs->GetDBHeadingColour(true), clInfoBk);
    const auto stored = StoredPrefs(QStringLiteral("Display"));
    // Fully expanded is stored as 0. The fallback of -1 keeps a missing entry from passing for it.
    EXPECT_EQ(stored->GetInteger(QStringLiteral("OverviewStartState"), -1), 0);
    EXPECT_FALSE(stored->GetBoolean(QStringLiteral("ShowEmptySections"), true));
    EXPECT_TRUE(stored->GetBoolean(QStringLiteral("ShowNewSnippetsInNewTabs")));
    EXPECT_EQ(stored->GetInteger(QStringLiteral("MainDBHeadingColour")), clWindowText);
    EXPECT_EQ(stored->GetInteger(QStringLiteral("UserDBHeadingColour")), clInfoBk);
}

TEST_F(SmallPrefsPages, DisplayAsksForARefreshOnlyForHeadingsAndColours)
{
    struct TCase
    {
        const char* Name;
        // The only edit made in that run; RunPrefsPage presses OK after it.
        std::function<void(QDialog*)> Edit;
        bool Refresh;
    };
    // The default colours have to stay last, since the checks after the loop read what that case
    // leaves behind.
    const TCase cases[] = {
        {"overview state",
         [](QDialog* dlg) {
             Pick(Child<QComboBox>(dlg, "cbOverviewTree"), QStringLiteral("Fully collapsed"));
         },
         false},
        {"new tabs", [](QDialog* dlg) { Child<QCheckBox>(dlg, "chkSnippetsInNewTab")->click(); },
         false},
        {"empty sections",
         [](QDialog* dlg) { Child<QCheckBox>(dlg, "chkHideEmptySections")->click(); }, true},
        {"a colour", [](QDialog* dlg) { Pick(Child<QComboBox>(dlg, "cbSourceBGColour"), "Aqua"); },
         true},
        {"default colours", [](QDialog* dlg) { Child<QPushButton>(dlg, "btnDefColours")->click(); },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set anew for each case, so that Aqua and the default colours are a real change from
        // white, red and green.
        Preferences()->SetDBHeadingColour(false, clRed);
        Preferences()->SetDBHeadingColour(true, clGreen);
        Preferences()->SetSourceCodeBGColour(clWhite);
        const TPrefsRun run = RunPrefsPage("TDisplayPrefsFrame", c.Edit);
        EXPECT_TRUE(run.Result);
        // A new overview state or tab choice leaves the display alone; empty sections and colours
        // need it drawn again.
        EXPECT_EQ(run.UpdateUI, c.Refresh);
    }
    // The last case put the default colours in.
    EXPECT_EQ(Preferences()->GetDBHeadingColour(false), clWindowText);
    EXPECT_EQ(Preferences()->GetDBHeadingColour(true), RGB(0, 0, 255));
    EXPECT_EQ(Preferences()->GetSourceCodeBGColour(), RGB(255, 255, 204));
}

// Opens Box's custom colour dialog, lets Use see and change the custom colours, and confirms.
void WithCustomColourDialog(QWidget* box, const std::function<void(QColorDialog*)>& use)
{
    // Shows that the dialog really came up; without it, a box that opened none would skip the
    // checks in use unnoticed. The references in the handler stay valid because Pick returns only
    // after the dialog has closed.
    bool used = false;
    WhenModalUp("TColorDialogEx", [&](QDialog* dlg) {
        // Runs while the dialog is open, the time in which the box's own custom colours are in
        // Qt's program-wide slots.
        use(static_cast<QColorDialog*>(dlg));
        used = true;
        // Set last, so the confirmed choice is dark cyan whatever use has done.
        static_cast<QColorDialog*>(dlg)->setCurrentColor(Qt::darkCyan);
        dlg->accept();
    });
    Pick(static_cast<QComboBox*>(box), QStringLiteral("Custom..."));
    EXPECT_TRUE(used);
}

TEST_F(SmallPrefsPages, EachColourBoxKeepsItsOwnCustomColoursBetweenRuns)
{
    const QColor outside(1, 2, 3);
    // Marks the first program-wide slot with a colour no box uses, so that a slot not put back, or
    // one leaking into a box, can be told.
    QColorDialog::setCustomColor(0, outside);
    // All three lists start empty, so whatever is found later was made in this test.
    for (const bool userDefined : {false, true})
        Preferences()->SetDBHeadingCustomColours(userDefined, std::make_shared<TIStringList>());
    Preferences()->SetSourceCodeBGCustomColours(std::make_shared<TIStringList>());

    // A custom colour made in the main heading's dialog.
    RunPrefsPage("TDisplayPrefsFrame", [&](QDialog* dlg) {
        WithCustomColourDialog(Child<QWidget>(dlg, "cbMainColour"), [](QColorDialog*) {
            // setCustomColor is static and fills a slot shared by all colour dialogs of the
            // program; the box has to collect it from there when its dialog closes.
            QColorDialog::setCustomColor(0, QColor(0x12, 0x34, 0x56));
        });
        EXPECT_EQ(Child<TColorBoxEx>(dlg, "cbMainColour")->Selected(), QColor(Qt::darkCyan));
    });
    EXPECT_EQ(QColorDialog::customColor(0), outside) << "the program-wide colours are lent only";
    ASSERT_GE(Preferences()->GetDBHeadingCustomColours(false)->Count(), 1);
    // ColorA is the first slot. The digits run blue, green, red, so 12, 34, 56 becomes 563412.
    EXPECT_EQ(Preferences()->GetDBHeadingCustomColours(false)->GetItem(0),
              QStringLiteral("ColorA=563412"));
    // The chosen colour is kept apart from the custom ones: dark cyan is the heading's colour, but
    // not in its list.
    EXPECT_EQ(Preferences()->GetDBHeadingColour(false), FromQColor(QColor(Qt::darkCyan)));
    EXPECT_EQ(StoredPrefs(QStringLiteral("Display"))
                  ->GetString(QStringLiteral("MainDBHeadingCustomColour0")),
              QStringLiteral("ColorA=563412"));

    // Next time the main heading's dialog offers it again; the others do not.
    RunPrefsPage("TDisplayPrefsFrame", [&](QDialog* dlg) {
        // The other two lists are still empty and so offer white, neither the main heading's
        // colour nor the one set outside.
        for (const auto& [box, expected] : {std::pair{"cbMainColour", QColor(0x12, 0x34, 0x56)},
                                            std::pair{"cbUserColour", QColor(Qt::white)},
                                            std::pair{"cbSourceBGColour", QColor(Qt::white)}}) {
            SCOPED_TRACE(box);
            WithCustomColourDialog(Child<QWidget>(dlg, box), [&](QColorDialog*) {
                EXPECT_EQ(QColorDialog::customColor(0), expected);
            });
        }
    });
}

TEST_F(SmallPrefsPages, CancelLeavesColoursAndCustomColoursAlone)
{
    // In the order blue, green, red this is pure red.
    auto shared = std::make_shared<TIStringList>(QStringList{"ColorA=0000FF"});
    Preferences()->SetDBHeadingCustomColours(true, shared);
    Preferences()->SetDBHeadingColour(true, clGreen);
    // Two pages are opened so that there is a second one to change to, which makes the first write
    // its edits before Cancel.
    RunPrefsPages(
        {}, {"TDisplayPrefsFrame", "TGeneralPrefsFrame"},
        [&](QDialog* dlg) {
            WithCustomColourDialog(Child<QWidget>(dlg, "cbUserColour"), [](QColorDialog*) {
                QColorDialog::setCustomColor(0, Qt::yellow);
            });
            // Leaving the page writes it into the dialog's copy, which shares its lists with
            // the program's preferences.
            Child<QTabWidget>(dlg, "pcMain")->setCurrentIndex(1);
        },
        false);
    // The dialog was confirmed with dark cyan, but that choice went no further than the copy.
    EXPECT_EQ(Preferences()->GetDBHeadingColour(true), clGreen);
    // Had the page changed the shared list in place, yellow would be found here as ColorA=00FFFF
    // in spite of Cancel.
    EXPECT_EQ(Preferences()->GetDBHeadingCustomColours(true)->ToArray(),
              QStringList{"ColorA=0000FF"});
}

TEST_F(SmallPrefsPages, MiscStoresTheUnitsOfMeasurement)
{
    Preferences()->SetMeasurementUnits(TMeasurementUnits::muInches);
    const TPrefsRun run = RunPrefsPage("TGeneralPrefsFrame", [](QDialog* dlg) {
        auto* units = Child<QComboBox>(dlg, "cbUnits");
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(units->currentText(), QStringLiteral("Inches"));
        // Starting from inches makes this a real change.
        Pick(units, QStringLiteral("Millimeters"));
    });
    EXPECT_FALSE(run.UpdateUI);
    EXPECT_EQ(Preferences()->GetMeasurementUnits(), TMeasurementUnits::muMillimeters);
    // Millimetres are stored as 1; -1 would mean that nothing was written.
    EXPECT_EQ(StoredPrefs(QStringLiteral("General"))->GetInteger(QStringLiteral("Units"), -1), 1);
}

TEST_F(SmallPrefsPages, UpdatesKeepsAnUnlistedFrequencyUntouchedAndStoresAChosenOne)
{
    const std::shared_ptr<IPreferences> prefs = Preferences();
    // No entry stands for 30 days, while 7 is the entry Weekly.
    prefs->SetAutoCheckProgramFrequency(30);
    prefs->SetAutoCheckDatabaseFrequency(7);
    TPrefsRun run = RunPrefsPage("TUpdatePrefsFrame", [](QDialog* dlg) {
        auto* prog = Child<QComboBox>(dlg, "cbProgAutoCheckFreq");
        auto* db = Child<QComboBox>(dlg, "cbDBAutoCheckFreq");
        ASSERT_TRUE(prog && db);
        // With no entry selected the box shows no frequency, and the page must not take that for a
        // choice.
        EXPECT_EQ(prog->currentIndex(), -1) << "30 days is not in the list";
        EXPECT_EQ(db->currentText(), QStringLiteral("Weekly"));
        QStringList items;
        for (int i = 0; i < db->count(); ++i)
            items << db->itemText(i) + u'=' + db->itemData(i).toString();
        // Each entry carries its number of days as data, and that number is what gets stored:
        // Monthly gives 28.
        EXPECT_EQ(items, (QStringList{"Never=0", "Daily=1", "Every 3 days=3", "Weekly=7",
                                      "Fortnightly=14", "Monthly=28"}));
        Pick(db, QStringLiteral("Monthly"));
    });
    // Only the database's frequency was changed, from 7 to 28, and that is enough to set the flag.
    EXPECT_TRUE(run.UpdateUI);
    EXPECT_EQ(prefs->GetAutoCheckProgramFrequency(), 30);
    EXPECT_EQ(prefs->GetAutoCheckDatabaseFrequency(), 28);
    const auto stored = StoredPrefs(QStringLiteral("Updating"));
    EXPECT_EQ(stored->GetInteger(QStringLiteral("AutoCheckProgramFrequency")), 30);
    EXPECT_EQ(stored->GetInteger(QStringLiteral("AutoCheckDatabaseFrequency")), 28);

    // Opens the page on 30 and 28 and presses OK without an edit. The unlisted 30 must not count
    // as a change either.
    run = RunPrefsPage("TUpdatePrefsFrame", [](QDialog*) {});
    EXPECT_FALSE(run.UpdateUI) << "nothing changed";
}

} // namespace
