// The Code Generation page: the warnings list with its checks on entries, sorting, the switch
// and the preview of the directive block, restoring the defaults, and what OK stores.
#include "FrCodeGenPrefs.h"
#include "UPreferencePages.h"
#include "UWarnings.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "PrefsTestHelpers.h"

namespace
{

// Puts the page's tests on a known footing: a fixed default locale and registered pages. Each test
// seeds the program-wide preferences through SetWarnings, edits a dialog through the helpers
// below, and reads the preferences back once RunPrefsPage has returned. The preferences are not
// reset in TearDown, so a new test must seed what it relies on.
class CodeGenPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // British English writes a decimal point, which the versions typed and expected in these
        // tests also use, such as "15.00".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        RegisterPreferencePages();
    }
    // The default locale is process-wide, so it is put back for whatever test runs next.
    void TearDown() override { QLocale::setDefault(fLocale); }

    // Replaces the whole warnings list and its switch in the shared preferences. It has to run
    // before the dialog opens, because the page shows what the preferences hold at that time.
    static void SetWarnings(bool enabled, const QList<TWarning>& items)
    {
        TWarnings warnings;
        for (const TWarning& w : items)
            warnings.Add(w);
        warnings.SetEnabled(enabled);
        Preferences()->SetWarnings(std::make_shared<TWarnings>(std::move(warnings)));
    }

private:
    // Default-constructed with the fixture, before SetUp runs, so it holds the locale that was the
    // default until then.
    QLocale fLocale;
};

// Gives one string a row in the order shown, with symbol, version and state joined by spaces, such
// as "A 15.00 On". The order on screen can differ from the order of the stored list.
QStringList Rows(QDialog* dlg)
{
    QStringList rows;
    auto* lv = Child<QTreeWidget>(dlg, "lvWarnings");
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lv->topLevelItem(i);
        rows << item->text(0) + u' ' + item->text(1) + u' ' + item->text(2);
    }
    return rows;
}

void SelectRow(QDialog* dlg, const QString& symbol)
{
    auto* lv = Child<QTreeWidget>(dlg, "lvWarnings");
    // Looks in the first column, the symbol, and minds letter case, so "B" no longer finds the row
    // once it has become "b".
    const QList<QTreeWidgetItem*> found = lv->findItems(symbol, Qt::MatchExactly);
    // A failed assertion leaves only this helper; the calling test goes on with the old selection.
    ASSERT_EQ(found.size(), 1) << symbol.toStdString();
    lv->setCurrentItem(found.first());
}

// Fills both boxes with setText, which sends no key events. Text that the version box drops when
// typed, such as the "x" of "x1", therefore still gets in and tests the check on the whole entry.
void Enter(QDialog* dlg, const QString& symbol, const QString& version)
{
    Child<QLineEdit>(dlg, "edSymbol")->setText(symbol);
    Child<QLineEdit>(dlg, "edMinCompiler")->setText(version);
}

// Reads the state of the action itself, not of a button that may show it.
bool Enabled(QDialog* dlg, const char* action)
{
    return Child<QAction>(dlg, action)->isEnabled();
}

// Answers the next message box with its button Index.
void AnswerMessageBox(int index)
{
    // Must be set up before the click that opens the box, since that click does not return until
    // the box is closed. The index is captured by value because the handler runs after this
    // function has returned.
    WhenModalUp("TMessageBoxForm", [=](QDialog* box) {
        auto* btn = box->findChild<QPushButton*>(QStringLiteral("Button%1").arg(index));
        ASSERT_NE(btn, nullptr);
        btn->click();
    });
}

TEST_F(CodeGenPage, EntriesAreCheckedAndTheEditedListIsStoredOnOK)
{
    SetWarnings(true, {TWarning("A", 15, true), TWarning("B", 20, false)});
    RunPrefsPage("TCodeGenPrefsFrame", [](QDialog* dlg) {
        EXPECT_EQ(Rows(dlg), (QStringList{"A 15.00 On", "B 20.00 Off"}));
        EXPECT_TRUE(Child<QRadioButton>(dlg, "rbStateOff")->isChecked());
        EXPECT_FALSE(Enabled(dlg, "actDelete"));

        struct TCase
        {
            const char* Symbol;
            const char* Version;
            bool CanAdd;
        };
        // In turn: no symbol, a version just under the lowest accepted 14, no version, a version
        // that is no number, a symbol already in the list as "A", and a good entry at the very
        // limit with blanks around it.
        for (const TCase& c :
             {TCase{"", "15", false}, TCase{"NEW", "13.99", false}, TCase{"NEW", "", false},
              TCase{"NEW", "x1", false}, TCase{"a", "15", false}, TCase{"  NEW  ", "14", true}}) {
            Enter(dlg, c.Symbol, c.Version);
            EXPECT_EQ(Enabled(dlg, "actAdd"), c.CanAdd) << c.Symbol << " " << c.Version;
        }
        // The boxes still hold the last case, "  NEW  " and 14, so Add works on those. The new row
        // shows the symbol without its blanks, stands last and becomes the selected one.
        Child<QRadioButton>(dlg, "rbStateOn")->click();
        Child<QPushButton>(dlg, "btnAdd")->click();
        EXPECT_EQ(Rows(dlg).last(), QStringLiteral("NEW 14.00 On"));
        EXPECT_EQ(Child<QTreeWidget>(dlg, "lvWarnings")->selectedItems().value(0)->text(0),
                  QStringLiteral("NEW"));

        // A row may keep its own symbol in another case, not take another row's.
        SelectRow(dlg, "B");
        // Selecting a row copies its version and state into the controls, where Update picks them
        // up.
        EXPECT_EQ(Child<QLineEdit>(dlg, "edMinCompiler")->text(), QStringLiteral("20.00"));
        EXPECT_TRUE(Child<QRadioButton>(dlg, "rbStateOff")->isChecked());
        Enter(dlg, "a", "21");
        EXPECT_FALSE(Enabled(dlg, "actUpdate"));
        Enter(dlg, "b", "21");
        ASSERT_TRUE(Enabled(dlg, "actUpdate"));
        Child<QPushButton>(dlg, "btnUpdate")->click();

        SelectRow(dlg, "A");
        Child<QPushButton>(dlg, "btnDelete")->click();
        // Deleting empties the symbol box and leaves no row to delete.
        EXPECT_EQ(Child<QLineEdit>(dlg, "edSymbol")->text(), QString());
        EXPECT_FALSE(Enabled(dlg, "actDelete"));

        // Sorted on the header's text, letter case ignored, then the other way.
        QHeaderView* header = Child<QTreeWidget>(dlg, "lvWarnings")->header();
        // On screen the updated row has kept its place before NEW, although the stored list has it
        // last, as checked after the dialog closes.
        EXPECT_EQ(Rows(dlg), (QStringList{"b 21.00 Off", "NEW 14.00 On"}));
        const QStringList ascending{"b 21.00 Off", "NEW 14.00 On"};
        const QStringList descending{"NEW 14.00 On", "b 21.00 Off"};
        // By character code "N" (78) comes before "b" (98), so NEW would lead; with case ignored,
        // b does. The third click shows that the direction goes back and forth.
        for (const QStringList* expected : {&ascending, &descending, &ascending}) {
            Q_EMIT header->sectionClicked(0);
            EXPECT_EQ(Rows(dlg), *expected);
        }
    });
    // Read only after OK has closed the dialog. The list went from A, B to A, B, NEW, then A, NEW,
    // b on the update, and NEW, b once A was deleted.
    const std::shared_ptr<IWarnings> warnings = Preferences()->GetWarnings();
    ASSERT_EQ(warnings->Count(), 2);
    EXPECT_TRUE(warnings->GetEnabled());
    // An updated warning goes to the end of the list.
    EXPECT_EQ((*warnings)[0].Symbol(), QStringLiteral("NEW"));
    EXPECT_TRUE((*warnings)[0].State());
    EXPECT_EQ((*warnings)[1].Symbol(), QStringLiteral("b"));
    EXPECT_EQ((*warnings)[1].MinCompiler(), 21.0f);
    const auto stored = StoredPrefs(QStringLiteral("CodeGen"));
    EXPECT_EQ(stored->GetInteger(QStringLiteral("WarningCount")), 2);
    // The keys count from 0, so Warning1 is the second entry, b.
    EXPECT_EQ(stored->GetString(QStringLiteral("Warning1.Symbol")), QStringLiteral("b"));
}

TEST_F(CodeGenPage, VersionKeysAndPredefinedCompilersFillTheVersionBox)
{
    SetWarnings(false, {});
    RunPrefsPage("TCodeGenPrefsFrame", [](QDialog* dlg) {
        auto* version = Child<QLineEdit>(dlg, "edMinCompiler");
        dlg->activateWindow();
        // A widget gets the keyboard focus only in an active window, so the wait comes before
        // setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        version->setFocus();
        // The letters and the second point are dropped as they are typed: 1, 4, point and 5 are
        // left of the seven keys.
        QTest::keyClicks(version, QStringLiteral("1a4.5.x"));
        EXPECT_EQ(version->text(), QStringLiteral("14.5"));
        // The filter must let editing keys through; Backspace takes off the 5 and leaves the bare
        // point.
        QTest::keyClick(version, Qt::Key_Backspace);
        EXPECT_EQ(version->text(), QStringLiteral("14."));

        auto* menu = Child<QMenu>(dlg, "mnuPreDefCompilers");
        QStringList captions;
        // Takes every action of the menu, so the captions have the same indexes as the actions and
        // the count would include a separator.
        for (QAction* item : menu->actions())
            captions << item->text();
        ASSERT_EQ(captions.size(), 17);
        EXPECT_EQ(captions.first(), QStringLiteral("Delphi 6"));
        EXPECT_EQ(captions.last(), QStringLiteral("Delphi 10.1 Berlin"));
        // Triggers the entry without opening the menu. The version comes out with two decimals,
        // 18.50.
        menu->actions()[captions.indexOf("Delphi 2007 (Win 32)")]->trigger();
        EXPECT_EQ(version->text(), QStringLiteral("18.50"));
    });
}

TEST_F(CodeGenPage, PreviewShowsTheDirectiveBlockWhileTheSwitchIsOn)
{
    const QList<TWarning> items{TWarning("UNSAFE_TYPE", 15, false), TWarning("SYMBOL_X", 14, true)};
    SetWarnings(false, items);
    // Lives outside the dialog's run, so the text can be compared after both dialogs are gone.
    QString previewed;
    RunPrefsPage("TCodeGenPrefsFrame", [&](QDialog* dlg) {
        // A variable can be called emit only where Qt's keyword macros are off; otherwise emit is
        // an empty macro and this line does not compile. That is also why signals are sent with
        // Q_EMIT.
        auto* emit = Child<QCheckBox>(dlg, "chkWARNEnabled");
        EXPECT_FALSE(emit->isChecked());
        EXPECT_FALSE(Child<QPushButton>(dlg, "btnPreview")->isEnabled());
        emit->click();
        ASSERT_TRUE(Child<QPushButton>(dlg, "btnPreview")->isEnabled());
        // Set up before the click on Preview, which blocks until the preview closes. Rejecting the
        // preview leaves the preferences dialog open for the OK that follows.
        WhenModalUp("TPreviewDlg", [&](QDialog* preview) {
            EXPECT_EQ(preview->windowTitle(), QStringLiteral("Compiler Directives Preview"));
            previewed = Child<QPlainTextEdit>(preview, "edDisplay")->toPlainText();
            preview->reject();
        });
        Child<QPushButton>(dlg, "btnPreview")->click();
    });
    TWarnings expected;
    for (const TWarning& w : items)
        expected.Add(w);
    // The preferences started with the switch off; the expected block has it on, as the click in
    // the dialog left it.
    expected.SetEnabled(true);
    // A plain text edit gives its lines back with a bare line feed, so the rendered text's CR LF
    // pairs are changed to match, and blank space at either end is ignored.
    EXPECT_EQ(previewed.trimmed(),
              expected.Render().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
    EXPECT_TRUE(previewed.contains(QStringLiteral("{$WARN SYMBOL_X ON}")));
    EXPECT_TRUE(Preferences()->GetWarnings()->GetEnabled()) << "the switch is stored on OK";
    EXPECT_TRUE(StoredPrefs(QStringLiteral("CodeGen"))->GetBoolean(QStringLiteral("EmitWarnDirs")));
}

TEST_F(CodeGenPage, RestoreDefaultsAsksFirstAndKeepsTheSwitch)
{
    SetWarnings(true, {TWarning("MINE", 15, true)});
    const std::shared_ptr<IWarnings> defaults = TWarnings::Defaults();
    RunPrefsPage("TCodeGenPrefsFrame", [&](QDialog* dlg) {
        // Button 1 is No and button 0 is Yes. Each answer serves one box, so it is set up again
        // before the second click.
        AnswerMessageBox(1);
        Child<QPushButton>(dlg, "btnRestoreDefaults")->click();
        EXPECT_EQ(Rows(dlg), QStringList{"MINE 15.00 On"}) << "No keeps the list";
        AnswerMessageBox(0);
        Child<QPushButton>(dlg, "btnRestoreDefaults")->click();
        EXPECT_EQ(Rows(dlg).size(), defaults->Count());
    });
    const std::shared_ptr<IWarnings> stored = Preferences()->GetWarnings();
    EXPECT_EQ(stored->Count(), defaults->Count());
    EXPECT_FALSE(stored->Contains(QStringLiteral("MINE")));
    // The switch was on before the restore and stays on; only the entries are replaced.
    EXPECT_TRUE(stored->GetEnabled());
}

} // namespace
