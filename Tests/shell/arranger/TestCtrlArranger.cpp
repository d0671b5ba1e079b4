/*
 * Runs the layout operations of TCtrlArranger on real but unshown widgets and compares geometry
 * and return values with numbers worked out by hand. Placement goes through one table: each case
 * gets a fresh TLayout, applies its Op and has all three rectangles compared, so a control that
 * should stay put is checked too. Separate tests cover edge queries, empty lists, container
 * extents and label heights. Label heights depend on the font, so they are compared with font
 * metrics and the label's own hints instead of fixed numbers.
 */
#include "UCtrlArranger.h"

#include "UExceptions.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>

namespace
{
using TControls = TCtrlArranger::TControls;

// Three controls a, b, c on one panel, with the geometry a case starts from.
struct TLayout
{
    // Parent and owner of the three controls; the pointers below do not own them. It is declared
    // first because the constructor creates the controls as its children.
    QWidget Panel;
    QWidget* a;
    QWidget* b;
    QWidget* c;
    TLayout(QRect ra, QRect rb, QRect rc)
    {
        a = Make("a", ra);
        b = Make("b", rb);
        c = Make("c", rc);
    }
    QWidget* Make(const char* name, QRect r)
    {
        auto* w = new QWidget(&Panel);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(r);
        return w;
    }
};

struct TArrangeCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters and
    // digits.
    const char* Name;
    // The operation and what it answers (0 where it answers nothing).
    std::function<int(TLayout&)> Op;
    // Aligning without a given edge answers the edge taken from the first control.
    // AlignBottoms({a, b, c}) answers 50, which puts b's top at 50 - 60 = -10 and c's at 50 - 11 =
    // 39.
    int Result;
    QRect A, B, C; // where a, b and c end
};

// Starting place of every case: three controls of different sizes, none aligned.
const QRect cA(10, 20, 50, 30); // right 60, bottom 50
const QRect cB(70, 5, 20, 60);  // right 90, bottom 65
const QRect cC(30, 80, 41, 11); // right 71, bottom 91

class ArrangerTable : public ::testing::TestWithParam<TArrangeCase>
{
};

TEST_P(ArrangerTable, PlacesAsComputed)
{
    const TArrangeCase& tc = GetParam();
    TLayout l(cA, cB, cC);
    // The operation must run before the rectangles are read, as it moves the controls in place.
    EXPECT_EQ(tc.Op(l), tc.Result);
    EXPECT_EQ(l.a->geometry(), tc.A);
    EXPECT_EQ(l.b->geometry(), tc.B);
    EXPECT_EQ(l.c->geometry(), tc.C);
}

// Only positions change: every expected rectangle keeps its control's size.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ArrangerTable,
    ::testing::Values(
        TArrangeCase{"AlignBottomsToFirst",
                     [](TLayout& l) { return TCtrlArranger::AlignBottoms({l.a, l.b, l.c}); }, 50,
                     cA, QRect(70, -10, 20, 60), QRect(30, 39, 41, 11)},
        TArrangeCase{"AlignBottomsTo",
                     [](TLayout& l) {
                         // Tops become 100 - 60 = 40 and 100 - 11 = 89. The control a is not in
                         // the list and keeps its place.
                         TCtrlArranger::AlignBottoms({l.b, l.c}, 100);
                         return 0;
                     },
                     0, cA, QRect(70, 40, 20, 60), QRect(30, 89, 41, 11)},
        TArrangeCase{"AlignLeftsToFirst",
                     [](TLayout& l) { return TCtrlArranger::AlignLefts({l.b, l.a, l.c}); }, 70,
                     QRect(70, 20, 50, 30), cB, QRect(70, 80, 41, 11)},
        TArrangeCase{"AlignRightsToFirst",
                     [](TLayout& l) { return TCtrlArranger::AlignRights({l.a, l.b, l.c}); }, 60,
                     cA, QRect(40, 5, 20, 60), QRect(19, 80, 41, 11)},
        TArrangeCase{"AlignRightsTo",
                     [](TLayout& l) {
                         // Lefts become 200 - 50 = 150 and 200 - 41 = 159, with b left out.
                         TCtrlArranger::AlignRights({l.a, l.c}, 200);
                         return 0;
                     },
                     0, QRect(150, 20, 50, 30), cB, QRect(159, 80, 41, 11)},
        TArrangeCase{"AlignTopsToFirst",
                     [](TLayout& l) { return TCtrlArranger::AlignTops({l.c, l.a, l.b}); }, 80,
                     QRect(10, 80, 50, 30), QRect(70, 80, 20, 60), cC},
        TArrangeCase{"AlignTopsTo",
                     [](TLayout& l) {
                         TCtrlArranger::AlignTops({l.a, l.b, l.c}, 7);
                         return 0;
                     },
                     0, QRect(10, 7, 50, 30), QRect(70, 7, 20, 60), QRect(30, 7, 41, 11)},
        // Tallest is b (60): a sits (60-30)/2 = 15 down, c (60-11)/2 = 24 down.
        TArrangeCase{"AlignVCentres",
                     [](TLayout& l) { return TCtrlArranger::AlignVCentres(100, {l.a, l.b, l.c}); },
                     60, QRect(10, 115, 50, 30), QRect(70, 100, 20, 60), QRect(30, 124, 41, 11)},
        // The span of a and b is 10..90; c (41 wide) gets left (10 + 90 - 41) div 2 = 29.
        TArrangeCase{"AlignHCentresTo",
                     [](TLayout& l) {
                         // The first list only supplies the span and the second is moved. Naming b
                         // before a shows that the span does not depend on list order.
                         TCtrlArranger::AlignHCentresTo({l.b, l.a}, {l.c});
                         return 0;
                     },
                     0, cA, cB, QRect(29, 80, 41, 11)},
        TArrangeCase{"MoveBelowOne",
                     [](TLayout& l) {
                         // The control to stay below comes first, the moved one second: c's top
                         // becomes 50 + 6 = 56 and its left stays 30.
                         TCtrlArranger::MoveBelow(l.a, l.c, 6);
                         return 0;
                     },
                     0, cA, cB, QRect(30, 56, 41, 11)},
        TArrangeCase{"MoveBelowLowestOfSeveral",
                     [](TLayout& l) {
                         // The lowest bottom counts, b's 65 and not a's 50, so c's top becomes 65
                         // + 4 = 69. With a list the margin stands before the moved control.
                         TCtrlArranger::MoveBelow({l.a, l.b}, 4, l.c);
                         return 0;
                     },
                     0, cA, cB, QRect(30, 69, 41, 11)},
        TArrangeCase{"MoveToLeftOfOne",
                     [](TLayout& l) {
                         // The moved control's own width is taken off as well: 70 - 4 - 50 = 16.
                         TCtrlArranger::MoveToLeftOf(l.b, l.a, 4);
                         return 0;
                     },
                     0, QRect(16, 20, 50, 30), cB, cC},
        TArrangeCase{"MoveToLeftOfLeftmostOfSeveral",
                     [](TLayout& l) {
                         // The leftmost is c at 30, so a's left becomes 30 - 8 - 50 = -28. A
                         // negative position is not held at 0.
                         TCtrlArranger::MoveToLeftOf({l.b, l.c}, 8, l.a);
                         return 0;
                     },
                     0, QRect(-28, 20, 50, 30), cB, cC},
        TArrangeCase{"MoveToRightOfOne",
                     [](TLayout& l) {
                         TCtrlArranger::MoveToRightOf(l.a, l.c, 8);
                         return 0;
                     },
                     0, cA, cB, QRect(68, 80, 41, 11)},
        TArrangeCase{"MoveToRightOfRightmostOfSeveral",
                     [](TLayout& l) {
                         // The rightmost edge is b's 90, and a margin of 0 makes the controls
                         // touch.
                         TCtrlArranger::MoveToRightOf({l.a, l.b}, 0, l.c);
                         return 0;
                     },
                     0, cA, cB, QRect(90, 80, 41, 11)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Arranger, EdgesOfSeveralControls)
{
    TLayout l(cA, cB, cC);
    EXPECT_EQ(TCtrlArranger::BottomOf({l.a, l.b}, 6), 65 + 6);
    EXPECT_EQ(TCtrlArranger::BottomOf({l.a, l.b, l.c}), 91);
    // Margins may be negative: 50 - 4 = 46.
    EXPECT_EQ(TCtrlArranger::BottomOf(l.a, -4), 46);
    EXPECT_EQ(TCtrlArranger::RightOf({l.a, l.b, l.c}, 1), 91);
    EXPECT_EQ(TCtrlArranger::RightOf(l.c), 71);
    // The margin is subtracted here, away from the controls, where BottomOf and RightOf add it: 30
    // - 3 = 27.
    EXPECT_EQ(TCtrlArranger::LeftOf({l.b, l.c}, 3), 27);
}

TEST(Arranger, EmptyListsHaveTheirFixedAnswers)
{
    const TControls none;
    // With no controls the bottom and right edges count as 0, leaving just the margin. The left
    // edge, a minimum, counts as the largest 32-bit integer.
    EXPECT_EQ(TCtrlArranger::BottomOf(none, 6), 6);
    EXPECT_EQ(TCtrlArranger::RightOf(none, 6), 6);
    EXPECT_EQ(TCtrlArranger::LeftOf(none, 6), std::numeric_limits<int32_t>::max() - 6);
    EXPECT_EQ(TCtrlArranger::LeftOf(none, 0), std::numeric_limits<int32_t>::max());
    // A margin that would step past the integer range stays at its edge.
    EXPECT_EQ(TCtrlArranger::LeftOf(none, -6), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TCtrlArranger::AlignVCentres(10, none), 0);
    EXPECT_EQ(TCtrlArranger::MaxContainerHeight(none), 0);

    // These four take their edge from the first control, so an empty list gives them nothing to
    // align to. Each key is also the method name expected in the message.
    const std::map<std::string, std::function<void()>> needsOne = {
        {"AlignBottoms", [&] { TCtrlArranger::AlignBottoms(none); }},
        {"AlignLefts", [&] { TCtrlArranger::AlignLefts(none); }},
        {"AlignRights", [&] { TCtrlArranger::AlignRights(none); }},
        {"AlignTops", [&] { TCtrlArranger::AlignTops(none); }},
    };
    for (const auto& [name, op] : needsOne) {
        try {
            op();
            ADD_FAILURE() << name << " accepted an empty list";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(),
                      QString::fromStdString("TCtrlArranger." + name + ": control array empty"));
        }
    }
}

TEST(Arranger, ContainerExtentsCountEveryChildControlButNotOwnedWindows)
{
    // The pages are never shown, so isVisible() is false for x and y too; the extents cannot rest
    // on it.
    QWidget page1, page2, empty;
    auto* x = new QWidget(&page1);
    x->setGeometry(5, 10, 100, 20); // right 105, bottom 30
    auto* hidden = new QWidget(&page1);
    hidden->setGeometry(0, 40, 30, 25); // bottom 65: shown later, so it needs its room
    hidden->hide();
    auto* y = new QWidget(&page2);
    y->setGeometry(8, 60, 10, 50); // bottom 110
    // A window page1 owns is not inside it.
    auto* owned = new QWidget(&page1, Qt::Window);
    // Counting this window would make both extents of page1 500 + 300 = 800.
    owned->setGeometry(500, 500, 300, 300);

    // Height and width come from different children: 40 + 25 = 65 from the hidden one, 5 + 100 =
    // 105 from x.
    EXPECT_EQ(TCtrlArranger::TotalControlHeight(&page1), 65);
    EXPECT_EQ(TCtrlArranger::TotalControlWidth(&page1), 105);
    EXPECT_EQ(TCtrlArranger::TotalControlHeight(&empty), 0);
    EXPECT_EQ(TCtrlArranger::TotalControlWidth(&empty), 0);
    EXPECT_EQ(TCtrlArranger::MaxContainerHeight({&page1, &page2, &empty}), 110);
}

// The height the label itself says it needs to show all its text at its width.
int NeededHeight(const QLabel& lbl)
{
    // Without wrapping, the height does not depend on the width, so the size hint gives it.
    return lbl.wordWrap() ? lbl.heightForWidth(lbl.width()) : lbl.sizeHint().height();
}

TEST(Arranger, LabelHeightShowsTheWholeText)
{
    struct TLabelCase
    {
        const char* Text;
        bool Wrap;
        int Width;
        // Zero means the count depends on the font, and the test then asks for a height of at
        // least three lines.
        int Lines; // lines the text takes
    };
    const QString longText = QStringLiteral(
        "A sentence long enough to wrap onto several lines in a narrow label of the dialog.");
    const TLabelCase cases[] = {
        {"One line", false, 200, 1},
        {"First line\nSecond line\nThird", false, 200, 3},
        {"Short", true, 200, 1},
        {nullptr, true, 90, 0},  // the long text, wrapped: several lines
        {nullptr, false, 90, 1}, // the long text unwrapped: one line, cut at the side
    };
    for (const TLabelCase& tc : cases) {
        QWidget form;
        auto* lbl = new QLabel(tc.Text ? QString::fromUtf8(tc.Text) : longText, &form);
        // Keeps QLabel from guessing the format, as rich text would not treat the newlines as line
        // breaks.
        lbl->setTextFormat(Qt::PlainText);
        lbl->setWordWrap(tc.Wrap);
        // Starts far too low, so the height must really be set, and away from the origin, so a
        // move would show.
        lbl->setGeometry(3, 4, tc.Width, 1);
        const int height = TCtrlArranger::SetLabelHeight(lbl);
        SCOPED_TRACE(lbl->text().toStdString());
        EXPECT_EQ(lbl->geometry(), QRect(3, 4, tc.Width, height)) << "only the height changes";
        EXPECT_EQ(height, NeededHeight(*lbl));
        const QFontMetrics fm(lbl->font());
        // The last line has no spacing after it: three lines take two line spacings plus one font
        // height.
        if (tc.Lines > 0)
            EXPECT_EQ(height, (tc.Lines - 1) * fm.lineSpacing() + fm.height());
        else
            EXPECT_GE(height, 3 * fm.height()) << "the long text wraps";
    }
}

TEST(Arranger, LabelHeightsSizeTextLabelsBelowTheOwnerOnly)
{
    QWidget form;
    auto* panel = new QWidget(&form);
    // A grandchild of the form, so it is reached only if the search goes below direct children.
    auto* nested = new QLabel(QStringLiteral("Words that wrap in a narrow label, surely."), panel);
    nested->setWordWrap(true);
    nested->setGeometry(0, 0, 60, 1);
    auto* picture = new QLabel(&form);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    picture->setPixmap(pixmap);
    // Larger than its pixmap of 16 by 16, so fitting the label to its content would show.
    picture->setGeometry(0, 0, 40, 40);
    auto* laidOut = new QWidget(&form);
    auto* layout = new QVBoxLayout(laidOut);
    auto* managed = new QLabel(QStringLiteral("In a layout"));
    layout->addWidget(managed);
    // Set after addWidget and with no events processed since, so the layout does not replace the
    // 77 before it is checked.
    managed->setGeometry(0, 0, 100, 77);

    TCtrlArranger::SetLabelHeights(&form);
    EXPECT_EQ(nested->height(), NeededHeight(*nested));
    // Makes sure the text really wrapped; a single line would not test the height for a narrow
    // width.
    EXPECT_GT(nested->height(), QFontMetrics(nested->font()).height());
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 40, 40));
    EXPECT_EQ(managed->height(), 77);
}
} // namespace
