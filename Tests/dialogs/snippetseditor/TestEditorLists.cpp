// The snippet editor's lists (units, compile results, kinds), its active-text editor frame and
// the caret display, each over its own widget.
#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "FmSnippetsEditorDlg.FrActiveTextEditor.h"
#include "TestDBBuilder.h"
#include "UAppInfo.h"
#include "UCompileResultsLBMgr.h"
#include "UExceptions.h"
#include "UMemoCaretPosDisplayMgr.h"
#include "USnipKindListAdapter.h"
#include "USnippetExtraHelper.h"
#include "UUnitsChkListMgr.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

// Builds the editor's list managers, active-text frame and caret display straight over plain Qt
// widgets, without the dialog around them, and reads the outcome back from those widgets. Input
// arrives through a manager's methods, through the widget's own selection or through simulated
// keys and clicks, so both sides of each pairing are exercised. The unit list tests share state
// through the user configuration file, which their fixture removes before each test. The compile
// result tests get a new manager over a list held in the fixture. The QString printer sits outside
// the unnamed namespace, where googletest's argument lookup finds it for failure messages.
inline void PrintTo(const QString& str, std::ostream* os)
{
    *os << '"' << str.toStdString() << '"';
}

namespace
{
// Texts come back in row order, so comparing with an expected list also checks the order of the
// rows.
QStringList Items(const QListWidget& lb)
{
    QStringList items;
    for (int i = 0; i < lb.count(); ++i)
        items.append(lb.item(i)->text());
    return items;
}

// The result follows the rows, not the order in which the units were checked. A partially checked
// item would be left out.
QStringList Checked(const QListWidget& lb)
{
    QStringList items;
    for (int i = 0; i < lb.count(); ++i)
        if (lb.item(i)->checkState() == Qt::Checked)
            items.append(lb.item(i)->text());
    return items;
}

// The match is exact, including letter case, and the first row wins. A missing text gives -1,
// which setCurrentRow takes as no current row, so a test that selects by name should also know
// that the name is listed.
int Row(const QListWidget& lb, const QString& text)
{
    for (int i = 0; i < lb.count(); ++i)
        if (lb.item(i)->text() == text)
            return i;
    return -1;
}

// The unit list outlives its manager through the user configuration file, so these tests depend on
// what that file holds when a manager is made.
struct UnitsListTest : ::testing::Test
{
    // Removing the file makes each test start from the default units. Otherwise a unit such as
    // Mine, added by one test, would turn up in the next. A file that is not there is no error, as
    // the result of remove is ignored.
    void SetUp() override { QFile::remove(TAppInfo::UserConfigFileName()); }
};
} // namespace

TEST(SnipKindList, OffersTheKindsByDisplayName)
{
    TSnipKindListAdapter kinds;
    QStringList names;
    kinds.ToStrings(names);
    EXPECT_EQ(names, (QStringList{"Class / Advanced Record", "Constant", "Freeform", "Routine",
                                  "Type Definition", "Unit"}));
    // Index and kind must undo each other: the type definition stands at index 4 of the names
    // above, and index 4 must give that kind back.
    EXPECT_EQ(kinds.SnippetKind(kinds.IndexOf(TSnippetKind::skTypeDef)), TSnippetKind::skTypeDef);
    EXPECT_EQ(kinds.IndexOf(TSnippetKind::skClass), 0);
}

// Adding a listed unit in another letter case must find the existing row and check it, while a new
// dotted name gets a row of its own.
TEST_F(UnitsListTest, NamesCompareIgnoringCaseAndDottedNamesAreValid)
{
    QListWidget lb;
    TUnitsChkListMgr mgr(&lb);
    mgr.IncludeUnit(QStringLiteral("sysutils"), true);
    mgr.IncludeUnit(QStringLiteral("MATH"), true);
    mgr.IncludeUnit(QStringLiteral("System.StrUtils"), true);
    // Listed units keep their own spelling and are never duplicated.
    EXPECT_EQ(
        Items(lb)
            .filter(QRegularExpression("^sysutils$", QRegularExpression::CaseInsensitiveOption))
            .size(),
        1);
    EXPECT_TRUE(mgr.ContainsUnit(QStringLiteral("SYSUTILS")));
    // The checked units come in row order: the reserved SysUtils, then the default Math, then the
    // added System.StrUtils at the end.
    EXPECT_EQ(Checked(lb), (QStringList{"SysUtils", "Math", "System.StrUtils"}));
    EXPECT_EQ(mgr.GetCheckedUnits()->Count(), 3);

    // Every part between dots must be an identifier by itself. A..B, .A and A. fail because one
    // part is empty, 1Foo because it starts with a digit, and A B because of the space.
    const struct
    {
        const char* Name;
        bool Valid;
    } cases[] = {{"Foo", true},   {"_a1.B2", true}, {"System.Win.Registry", true},
                 {"1Foo", false}, {"A..B", false},  {".A", false},
                 {"A.", false},   {"A B", false},   {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TUnitsChkListMgr::IsValidUnitName(QString::fromLatin1(c.Name)), c.Valid)
            << c.Name;
    // IncludeUnit treats a bad name as a mistake of its caller and asserts, so names typed by a
    // user have to pass IsValidUnitName first.
    EXPECT_THROW(mgr.IncludeUnit(QStringLiteral("1Foo"), true), EAssertionFailed);
}

TEST_F(UnitsListTest, TheFourReservedUnitsCannotBeDeleted)
{
    QListWidget lb;
    TUnitsChkListMgr mgr(&lb);
    EXPECT_FALSE(mgr.CanDeleteSelectedItem()) << "nothing selected";
    for (const char* unit : {"SysUtils", "Classes", "Windows", "Graphics"}) {
        lb.setCurrentRow(Row(lb, QString::fromLatin1(unit)));
        EXPECT_FALSE(mgr.CanDeleteSelectedItem()) << unit;
        // Deletion is asked for although CanDeleteSelectedItem has just said no: the method must
        // refuse by itself and not lean on its caller. The row lookup that follows also proves the
        // unit was listed at all.
        mgr.DeleteSelectedItem();
        EXPECT_NE(Row(lb, QString::fromLatin1(unit)), -1) << unit;
    }
    // Math is a default unit but not a reserved one, so the same calls that left the four units
    // alone must remove it.
    lb.setCurrentRow(Row(lb, QStringLiteral("Math")));
    EXPECT_TRUE(mgr.CanDeleteSelectedItem());
    mgr.DeleteSelectedItem();
    EXPECT_EQ(Row(lb, QStringLiteral("Math")), -1);
}

// The three units included here stand for the three cases: Mine is neither reserved nor default
// and must go, Types is a default, and Classes is reserved.
TEST_F(UnitsListTest, RestoringDefaultsKeepsChecksOfSurvivorsAndDropsAddedUnits)
{
    QListWidget lb;
    TUnitsChkListMgr mgr(&lb);
    mgr.IncludeUnit(QStringLiteral("Mine"), true);
    mgr.IncludeUnit(QStringLiteral("Types"), true);
    mgr.IncludeUnit(QStringLiteral("Classes"), true);
    // The selection is put on the unit about to vanish, to show that it does not slip to a
    // neighbouring row.
    lb.setCurrentRow(Row(lb, QStringLiteral("Mine")));
    mgr.RestoreDefaults();
    EXPECT_EQ(Items(lb), TUnitsChkListMgr::ReservedUnits() + TUnitsChkListMgr::DefaultUnits());
    // Classes comes before Types, although it was included last, because the reserved units head
    // the list.
    EXPECT_EQ(Checked(lb), (QStringList{"Classes", "Types"}));
    EXPECT_EQ(lb.selectedItems().size(), 0) << "the selected unit is gone";

    // When the selected unit survives, the selection must stay with its name, whatever row the
    // rebuilt list gives it.
    lb.setCurrentRow(Row(lb, QStringLiteral("Math")));
    mgr.RestoreDefaults();
    EXPECT_EQ(lb.currentItem()->text(), "Math");
}

// Each block stands for one run of the editor. The manager is declared after its list and so is
// destroyed before it, and the next manager starts from what was stored.
TEST_F(UnitsListTest, TheListIsRememberedWithoutReservedUnitsAndMayBeEmptied)
{
    {
        QListWidget lb;
        TUnitsChkListMgr mgr(&lb);
        EXPECT_EQ(Items(lb), TUnitsChkListMgr::ReservedUnits() + TUnitsChkListMgr::DefaultUnits())
            << "defaults when nothing is stored";
        mgr.IncludeUnit(QStringLiteral("Mine"), true);
    }
    {
        QListWidget lb;
        TUnitsChkListMgr mgr(&lb);
        EXPECT_EQ(Items(lb), TUnitsChkListMgr::ReservedUnits() + TUnitsChkListMgr::DefaultUnits() +
                                 QStringList{"Mine"});
        EXPECT_TRUE(Checked(lb).isEmpty()) << "checks belong to a snippet, not to the list";
        // Delete every unit that may be deleted.
        for (int row = lb.count() - 1; row >= 0; --row) {
            // The loop runs from the last row up, so a deletion shifts only rows already visited.
            // Reserved units are tried too and stay.
            lb.setCurrentRow(row);
            mgr.DeleteSelectedItem();
        }
    }
    QListWidget lb;
    TUnitsChkListMgr mgr(&lb);
    // A stored list with nothing in it must differ from no stored list: the first gives the
    // reserved units alone, the second would bring the defaults back.
    EXPECT_EQ(Items(lb), TUnitsChkListMgr::ReservedUnits());
}

TEST_F(UnitsListTest, AnyButtonButTheLeftOneSelectsTheItemUnderThePointer)
{
    QListWidget lb;
    TUnitsChkListMgr mgr(&lb);
    // The height leaves blank space below the last item, which the second click needs at y = 395.
    lb.resize(200, 400);
    lb.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lb));
    // visualItemRect answers in viewport coordinates, so the clicks go to the viewport and not to
    // the list widget. Index 2 is the third row.
    const QRect third = lb.visualItemRect(lb.item(2));
    QTest::mouseClick(lb.viewport(), Qt::RightButton, {}, third.center());
    EXPECT_EQ(lb.currentRow(), 2);
    // A click on blank space must drop the selection made by the first click. Otherwise a deletion
    // could hit a unit the user was not pointing at.
    QTest::mouseClick(lb.viewport(), Qt::RightButton, {}, QPoint(5, 395));
    EXPECT_TRUE(lb.selectedItems().isEmpty()) << "no item under the pointer";
    EXPECT_FALSE(mgr.CanDeleteSelectedItem());
}

namespace
{
// The manager is declared last and so is destroyed first, while the list and the compilers it was
// given still exist.
struct CompileResultsTest : ::testing::Test
{
    std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateCompilers();
    QListWidget lb;
    std::unique_ptr<TCompileResultsLBMgr> mgr;

    void SetUp() override
    {
        mgr = std::make_unique<TCompileResultsLBMgr>(&lb, compilers);
        lb.resize(300, 200);
    }

    // Reading a result moves the current row to that compiler, because the manager answers for the
    // current row. A test that cares about the current row must check it before calling this.
    TCompileResult RowResult(TCompilerID id)
    {
        lb.setCurrentRow(mgr->RowOf(id));
        return mgr->GetCurrentCompileResult();
    }
};
} // namespace

TEST_F(CompileResultsTest, RowsAreAddressedByCompilerID)
{
    ASSERT_EQ(lb.count(), compilers->GetCount());
    EXPECT_EQ(lb.currentRow(), 0);
    // Results that differ from one compiler to the next, so a row given another's is seen.
    TCompileResults results;
    // Ids next to each other get different results: ids 3, 4 and 5 give 3, 0 and 1. A uniform
    // value would hide results landing on the wrong row.
    for (TCompilerID id : AllCompilerIDs)
        results[id] = static_cast<TCompileResult>(static_cast<int>(id) % 4);
    mgr->SetCompileResults(results);
    // The id is read from the row's own user data, so the check does not assume that rows follow
    // the order of the ids.
    for (int row = 0; row < lb.count(); ++row) {
        EXPECT_EQ(lb.item(row)->text(), compilers
                                            ->GetCompiler(static_cast<TCompilerID>(
                                                lb.item(row)->data(Qt::UserRole).toInt()))
                                            ->GetName());
    }
    for (TCompilerID id : {TCompilerID::ciD2, TCompilerID::ciDXE4, TCompilerID::ciFPC})
        EXPECT_EQ(RowResult(id), results[id]) << static_cast<int>(id);
    const TCompileResults back = mgr->GetCompileResults();
    for (TCompilerID id : AllCompilerIDs)
        EXPECT_EQ(back[id], results[id]);

    // This overload takes a single result and gives it to every compiler, replacing the mixed
    // values above.
    mgr->SetCompileResults(TCompileResult::crWarning);
    for (TCompilerID id : AllCompilerIDs)
        EXPECT_EQ(mgr->GetCompileResults()[id], TCompileResult::crWarning);
}

TEST_F(CompileResultsTest, SpaceAndTheDropDownOpenTheResultMenu)
{
    lb.show();
    lb.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lb));
    lb.setFocus();
    lb.setCurrentRow(mgr->RowOf(TCompilerID::ciD7));
    TCompResSelectMenu* menu = mgr->ResultMenu();
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* action : menu->actions())
        captions.append(action->text());
    EXPECT_EQ(captions, (QStringList{"Success", "Warning", "Error", "Unknown"}));

    // The shifted key goes first, while the menu is still closed. After a plain Space an open menu
    // would prove nothing.
    QTest::keyClick(&lb, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_FALSE(menu->isVisible()) << "Shift+Space is not the menu's key";
    QTest::keyClick(&lb, Qt::Key_Space);
    // The menu may open after the key event has returned, so the test runs the event loop for up
    // to five seconds instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000)) << "no menu on Space";
    menu->ResultAction(TCompileResult::crError)->trigger();
    // Triggering an action from code does not close its menu as a click would, so it is hidden
    // here. Left open, it would make the later wait succeed at once.
    menu->hide();
    EXPECT_EQ(RowResult(TCompilerID::ciD7), TCompileResult::crError);
    // The neighbouring compiler still has its unknown result, so the choice went to the current
    // row alone.
    EXPECT_EQ(RowResult(TCompilerID::ciD6), TCompileResult::crQuery);

    // A click on another row's drop-down button opens the menu for that row.
    const int row = mgr->RowOf(TCompilerID::ciD3);
    QTest::mouseClick(lb.viewport(), Qt::LeftButton, {}, mgr->DropDownRect(row).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000)) << "no menu on click";
    // The click has to move the current row from Delphi 7's before the choice is made, since the
    // result is applied to the current row.
    EXPECT_EQ(lb.currentRow(), row);
    menu->ResultAction(TCompileResult::crSuccess)->trigger();
    menu->hide();
    EXPECT_EQ(RowResult(TCompilerID::ciD3), TCompileResult::crSuccess);
}

namespace
{
using TEditMode = TSnippetsActiveTextEdFrame::TEditMode;

// The REML writer puts each block on a line of its own: compared without the line breaks.
QString OneLine(QString text)
{
    // Nothing takes the place of a removed break, and spaces are kept, so a difference in spacing
    // still fails a comparison.
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

QString REML(const IActiveTextPtr& text)
{
    return OneLine(TSnippetExtraHelper::BuildREMLMarkup(text));
}

// Replaces the whole text, unlike typing at the caret, so nothing is left over from an earlier
// case.
void Type(TSnippetsActiveTextEdFrame& frame, const QString& text)
{
    frame.Memo()->setPlainText(text);
}
} // namespace

TEST(ActiveTextEditor, ReadsPlainTextAsParagraphs)
{
    TSnippetsActiveTextEdFrame frame;
    frame.SetEditMode(TEditMode::emPlainText);
    // A single line break and a run of spaces each become one space, while one or more blank lines
    // start a new paragraph. Tags typed as plain text are escaped, and white space alone yields no
    // text at all.
    const struct
    {
        const char* Typed;
        const char* REML;
    } cases[] = {
        {"First line\nsame  para\n\n\nSecond.", "<p>First line same para</p><p>Second.</p>"},
        {"<strong>x</strong>", "<p>&lt;strong&gt;x&lt;/strong&gt;</p>"},
        {"  \n\t \n ", ""},
    };
    for (const auto& c : cases) {
        Type(frame, QString::fromUtf8(c.Typed));
        EXPECT_EQ(REML(frame.ActiveText()), QString::fromUtf8(c.REML)) << c.Typed;
    }
    // The memo still holds the last case of the table, the one made of white space.
    EXPECT_FALSE(frame.CanPreview()) << "white space only";
}

TEST(ActiveTextEditor, ShowsActiveTextInTheModeItPicks)
{
    TSnippetsActiveTextEdFrame frame;
    frame.SetDefaultEditMode(TEditMode::emAuto);
    // Paragraphs without any formatting lose nothing as plain text, so the automatic mode picks it
    // and parts them with blank lines.
    frame.SetActiveText(ActiveTextFromREML(QStringLiteral("<p>One</p><p>Two</p><p>Three</p>")));
    EXPECT_EQ(frame.EditMode(), TEditMode::emPlainText);
    EXPECT_EQ(frame.Memo()->toPlainText(), "One\n\nTwo\n\nThree");
    auto* tabs = frame.findChild<QTabBar*>(QStringLiteral("tcEditMode"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);

    // Plain text could not hold the strong element, so the automatic mode must switch to mark-up,
    // and the tab with it.
    const QString markup = QStringLiteral("<p>A <strong>bold</strong> word</p>");
    frame.SetActiveText(ActiveTextFromREML(markup));
    EXPECT_EQ(frame.EditMode(), TEditMode::emREML);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(OneLine(frame.Memo()->toPlainText()), markup);
    EXPECT_EQ(REML(frame.ActiveText()), markup);
    // The font may ask for a fixed pitch or merely resolve to a fixed-pitch family, and either
    // will do.
    EXPECT_TRUE(frame.Memo()->font().fixedPitch() || QFontInfo(frame.Memo()->font()).fixedPitch())
        << "mark-up is edited in a monospace font";

    // The tab changes only how the text is read: the mark-up is now plain text.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(frame.EditMode(), TEditMode::emPlainText);
    EXPECT_EQ(OneLine(frame.Memo()->toPlainText()), markup);
    // The breaks are taken out because the plain text reader would turn them into spaces and
    // change the expected paragraph.
    const QString memoText = frame.Memo()->toPlainText();
    frame.Memo()->setPlainText(OneLine(memoText));
    EXPECT_EQ(REML(frame.ActiveText()),
              "<p>&lt;p&gt;A &lt;strong&gt;bold&lt;/strong&gt; word&lt;/p&gt;</p>");

    frame.SetDefaultEditMode(TEditMode::emREML);
    frame.SetActiveText(ActiveTextFromREML(QStringLiteral("<p>Plain</p>")));
    EXPECT_EQ(frame.EditMode(), TEditMode::emREML) << "a fixed default mode wins";
    frame.Clear();
    EXPECT_TRUE(frame.Memo()->toPlainText().isEmpty());
    EXPECT_EQ(frame.EditMode(), TEditMode::emREML) << "clearing keeps the mode";
    // emAuto is a way of choosing a mode for new text, not a mode in which text can be read, so it
    // is accepted as a default but not here.
    EXPECT_THROW(frame.SetEditMode(TEditMode::emAuto), EAssertionFailed);
}

TEST(ActiveTextEditor, ConvertsBetweenPlainTextAndMarkup)
{
    TSnippetsActiveTextEdFrame frame;
    frame.SetEditMode(TEditMode::emPlainText);
    Type(frame, QStringLiteral("a < b\n\nc"));
    auto* toREML = frame.findChild<QAction*>(QStringLiteral("actConvertToREML"));
    auto* toPlain = frame.findChild<QAction*>(QStringLiteral("actConvertToPlainText"));
    ASSERT_TRUE(toREML && toPlain);
    EXPECT_TRUE(toREML->isEnabled());
    EXPECT_FALSE(toPlain->isEnabled());
    toREML->trigger();
    EXPECT_EQ(frame.EditMode(), TEditMode::emREML);
    EXPECT_EQ(OneLine(frame.Memo()->toPlainText()), "<p>a &lt; b</p><p>c</p>");
    EXPECT_TRUE(toPlain->isEnabled());

    // Converting to plain text drops the emphasis and keeps its words. The heading becomes a
    // paragraph of its own, set off by a blank line.
    Type(frame, QStringLiteral("<p>x <em>y</em></p><heading>H</heading>"));
    toPlain->trigger();
    EXPECT_EQ(frame.EditMode(), TEditMode::emPlainText);
    EXPECT_EQ(frame.Memo()->toPlainText(), "x y\n\nH");

    // Mark-up that does not read stays as typed, in its mode, and the error is reported.
    QObject* errorCtrl = nullptr;
    // With a handler set, the failed conversion is reported through it, together with the control
    // at fault, and no exception leaves trigger.
    frame.SetEntryErrorHandler([&](const EDataEntry& e) { errorCtrl = e.Ctrl(); });
    frame.SetEditMode(TEditMode::emREML);
    Type(frame, QStringLiteral("<p>unclosed"));
    toPlain->trigger();
    EXPECT_EQ(errorCtrl, frame.Memo());
    EXPECT_EQ(frame.EditMode(), TEditMode::emREML);
    EXPECT_EQ(frame.Memo()->toPlainText(), "<p>unclosed");
}

TEST(ActiveTextEditor, BadMarkupAndBadLinksNameTheMemo)
{
    TSnippetsActiveTextEdFrame frame;
    frame.SetEditMode(TEditMode::emREML);
    // The strong element is still open when the paragraph's end tag arrives, which is the error
    // the parser has to raise.
    Type(frame, QStringLiteral("  <p>open <strong>never closed</p>"));
    try {
        frame.Validate();
        FAIL() << "mark-up error not raised";
    } catch (const EDataEntry& e) {
        EXPECT_EQ(e.Ctrl(), frame.Memo());
        // Only the fixed opening is compared, since the parser's own wording follows it.
        EXPECT_TRUE(e.Message().startsWith("Error parsing extra information markup:\r\n\r\n"))
            << e.Message().toStdString();
    }
    // This mark-up is well formed, so it passes the parser and fails on the ftp link. That error
    // names the memo but carries no selection.
    Type(frame, QStringLiteral("<p><a href=\"ftp://x.org\">link</a></p>"));
    try {
        frame.Validate();
        FAIL() << "bad link not raised";
    } catch (const EDataEntry& e) {
        EXPECT_EQ(e.Ctrl(), frame.Memo());
        EXPECT_FALSE(e.HasSelection());
    }
}

TEST(CaretDisplay, ShowsLineAndColumnFromZeroAsTheCaretMoves)
{
    QWidget parent;
    auto* memo = new QPlainTextEdit(&parent);
    QLabel label;
    TMemoCaretPosDisplayMgr mgr;
    memo->setPlainText(QStringLiteral("first\nsecond line"));
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(0);
    memo->setTextCursor(cursor);
    // The manager is given the parent and must show the caret of the memo inside it, at once and
    // not just after the first move.
    mgr.Manage(&parent, &label);
    EXPECT_EQ(label.text(), "0: 0");
    // The first line and its break take positions 0 to 5, so position 9 is three characters into
    // the second line, shown as 1: 3.
    cursor.setPosition(9); // "sec|ond"
    memo->setTextCursor(cursor);
    EXPECT_EQ(label.text(), "1: 3");
    memo->moveCursor(QTextCursor::End);
    EXPECT_EQ(label.text(), "1: 11");
    // The memo is already managed through its parent, so naming it directly counts as a second
    // time.
    EXPECT_THROW(mgr.Manage(memo, &label), EAssertionFailed) << "managed twice";
}
