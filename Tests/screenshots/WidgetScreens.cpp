// The common widgets: the snippet-selection trees and the small widgets side by side.
#include "Compilers.UGlobals.h"
#include "FrSelectSnippets.h"
#include "FrSelectUserSnippets.h"
#include "FrTitled.h"
#include "Screens.h"
#include "TestDBBuilder.h"
#include "UColorBoxEx.h"
#include "ULEDImageList.h"
#include "UMemoHelper.h"
#include "UToolButtonEx.h"
#include "UUIWidgetImages.h"

#include <QAction>
#include <QColorDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

// Fills the shared database once, and builds three windows around the common widgets. The snippets
// are gathered in a local list, given their texts and handed over in one call at the end. The two
// tree factories load the database, create a selection frame and pass it to SelectionWindow, which
// adds a prompt and checks snippets by name. The window of small widgets needs no database; it
// stacks a titled pane, painted pictures, a colour box and a memo. Child widgets belong to their
// Qt parents, and the unique_ptr holds just the window.
void LoadScreenshotDatabase()
{
    // Stays set for the rest of the run, so later calls return at once and leave alone whatever
    // other screens have changed or added since.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    QList<TTestSnippet> snippets;
    // Adds to the local list only. Nothing reaches the database before LoadTestDatabase, so every
    // text has to be filled in ahead of that call.
    auto add = [&snippets](const char* name, bool user, const char* cat) {
        TTestSnippet s;
        s.Name = QString::fromLatin1(name);
        s.User = user;
        s.Props.Cat = QString::fromLatin1(cat);
        s.Props.Kind = TSnippetKind::skRoutine;
        snippets.append(s);
    };
    for (const char* n : {"ArrayToStringList", "ByteArraysEqual", "ReverseByteArray"})
        add(n, false, "arrays");
    for (const char* n : {"DateYear", "IsLeapYear", "DaysInMonth", "WeekOfYear"})
        add(n, false, "date");
    for (const char* n : {"StripAccelChars", "ExplodeStr", "ReverseStr", "TrimChar"})
        add(n, false, "string");
    for (const char* n : {"MyLogger", "QuickSortInts"})
        add(n, true, "user");
    // A user snippet in a category of the main database, so that "string" holds snippets of both
    // kinds.
    add("CompressWhiteSpace", true, "string");
    // Every snippet of a database has a description, which a category's page lists beside it.
    const struct
    {
        const char* Name;
        const char* Desc;
    } descriptions[] = {
        {"ArrayToStringList", "Copies the elements of a string array to a string list."},
        {"ByteArraysEqual", "Checks whether two byte arrays are the same."},
        {"ReverseByteArray", "Returns a copy of a byte array with its bytes in reverse order."},
        {"DateYear", "Returns the year of a date."},
        {"IsLeapYear", "Checks whether a year is a leap year."},
        {"DaysInMonth", "Returns the number of days in a month of a year."},
        {"WeekOfYear", "Returns the week of the year a date falls in."},
        {"StripAccelChars", "Removes the accelerator characters from a menu caption."},
        {"ExplodeStr", "Splits a string at a delimiter into a string list."},
        {"TrimChar", "Removes a character from both ends of a string."},
        {"MyLogger", "Writes a time-stamped line to the log file."},
        {"QuickSortInts", "Sorts an array of integers into ascending order."},
        {"CompressWhiteSpace", "Replaces every run of white space in a string by one space."},
    };
    // Names are compared exactly. The table covers 13 of the 14 snippets; ReverseStr is left out
    // because it gets a longer description below. The texts go into the mark-up unescaped, so they
    // must not contain characters such as < or &.
    for (TTestSnippet& s : snippets)
        for (const auto& d : descriptions)
            if (s.Name == QLatin1String(d.Name))
                s.Props.Desc = ActiveTextFromREML(
                    QStringLiteral("<p>%1</p>").arg(QString::fromLatin1(d.Desc)));
    // One snippet with everything a detail page shows, for the pages of the browser.
    for (TTestSnippet& s : snippets) {
        if (s.Name != QStringLiteral("ReverseStr"))
            continue;
        s.Props.Desc = ActiveTextFromREML(
            QStringLiteral("<p>Returns the reverse of a string: the last character of the string "
                           "comes first.</p>"));
        s.Props.SourceCode = QStringLiteral("function ReverseStr(const S: string): string;\n"
                                            "var\n"
                                            "  I: Integer;\n"
                                            "begin\n"
                                            "  SetLength(Result, Length(S));\n"
                                            "  for I := 1 to Length(S) do\n"
                                            "    Result[Length(S) - I + 1] := S[I];\n"
                                            "end;");
        s.Props.Extra =
            ActiveTextFromREML(QStringLiteral("<p>An empty string is returned unchanged.</p>"));
    }
    // The first string of each entry is the category ID and has to match the IDs passed to add
    // above. The flag marks the category for user snippets.
    LoadTestDatabase({{"arrays", "Arrays", false},
                      {"date", "Date and Time", false},
                      {"string", "String Management", false},
                      {"user", "User Defined Snippets", true}},
                     snippets);
}

namespace
{
// A titled window around a selection frame, some of its snippets checked, as a dialog shows it.
std::unique_ptr<QWidget> SelectionWindow(TSelectSnippetsBaseFrame* frame, const QString& prompt,
                                         const QStringList& checked)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("wdwSelection"));
    auto* layout = new QVBoxLayout(window.get());
    auto* label = new QLabel(prompt, window.get());
    label->setObjectName(QStringLiteral("lblPrompt"));
    layout->addWidget(label);
    // The frame arrives without a parent; from here on the window owns it and frees it.
    frame->setParent(window.get());
    // The ampersand in the prompt makes a shortcut key, and the buddy is the widget that gets the
    // focus when it is pressed.
    label->setBuddy(frame->Tree());
    layout->addWidget(frame);
    TSnippetList selected;
    // Callers give names alone, so each is looked up as a main and then as a user snippet:
    // DateYear is found by the first search, MyLogger by the second. A name found by neither is
    // passed over, and one found by both would have both snippets checked.
    for (const QString& name : checked)
        for (bool user : {false, true})
            if (TSnippet* s = Snippet(name, user))
                selected.Add(s);
    frame->SetSelectedSnippets(&selected);
    window->resize(320, 420);
    return window;
}

// Draws the lamps and the drop-down buttons in a row, as list boxes draw them.
class TPicturesRow final : public QWidget
{
public:
    explicit TPicturesRow(QWidget* parent) : QWidget(parent), fButtons(this)
    {
        setObjectName(QStringLiteral("pnlPictures"));
        // Room for what paintEvent draws: four lamps 26 pixels apart, a gap of 16 and four buttons
        // with 8 pixels after each. With buttons 20 wide that is 104 + 112 + 16 = 232; painting
        // starts at 4 and the last button ends at 228, which leaves 4 pixels on the right. The 8
        // added to the height gives 4 above and 4 below the taller picture.
        setMinimumSize(4 * 26 + 4 * (fButtons.Size().width() + 8) + 16,
                       std::max(TLEDImageList::Size, fButtons.Size().height()) + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The start, the steps and the gap used here are the ones the minimum size is worked out
        // from, so change both together.
        int x = 4;
        for (TCompileResult r : {TCompileResult::crSuccess, TCompileResult::crWarning,
                                 TCompileResult::crError, TCompileResult::crQuery}) {
            fLEDs.Draw(p, QPoint(x, 4), r);
            x += 26;
        }
        x += 16;
        // Draws the four states in the order plain, hot, focused, focused and hot.
        for (bool focused : {false, true})
            for (bool hot : {false, true}) {
                fButtons.Draw(p, QPoint(x, 4), focused, hot);
                x += fButtons.Size().width() + 8;
            }
    }

private:
    TLEDImageList fLEDs;
    TDropDownButtons fButtons;
};

// A titled frame with a tool bar in its title, as the main window's panes have.
class TDemoTitledFrame final : public TTitledFrame
{
public:
    explicit TDemoTitledFrame(QWidget* parent) : TTitledFrame(parent)
    {
        SetTitle(QStringLiteral("Overview"));
        auto* bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("tbarOverview"));
        bar->setIconSize(QSize(16, 16));
        const QStyle::StandardPixmap icons[] = {QStyle::SP_ArrowDown, QStyle::SP_ArrowUp,
                                                QStyle::SP_BrowserReload};
        const char* names[] = {"actExpandTree", "actCollapseTree", "actRefresh"};
        // The icons and names are parallel arrays, so entry i of one belongs to entry i of the
        // other, and the bound of 3 is the length of both.
        for (int i = 0; i < 3; ++i) {
            // Adding 3 skips the "act" prefix, so "actExpandTree" gives the text "ExpandTree",
            // while the full name becomes the object name.
            auto* action = new QAction(style()->standardIcon(icons[i]),
                                       QString::fromLatin1(names[i] + 3), this);
            action->setObjectName(QString::fromLatin1(names[i]));
            TToolButtonEx::NewHostedButton(bar, action);
            // Puts the separator after the second button, between the pair that expands and
            // collapses and the refresh button.
            if (i == 1)
                TToolButtonEx::NewHostedSeparator(bar);
        }
        TitleLayout()->addWidget(bar);
        auto* body = new QLabel(QStringLiteral("(pane content)"), this);
        body->setAlignment(Qt::AlignCenter);
        ClientLayout()->addWidget(body);
    }
};
} // namespace

std::unique_ptr<QWidget> MakeCheckedTreeScreen()
{
    LoadScreenshotDatabase();
    auto* frame = new TSelectSnippetsFrame;
    // By category, this checks all three snippets of "arrays", one of the four in "date", one of
    // the two in "user" and none in "string", so the tree has categories checked in full, in part
    // and not at all.
    return SelectionWindow(
        frame, QStringLiteral("&Select the snippets to search for:"),
        {"ByteArraysEqual", "ReverseByteArray", "ArrayToStringList", "DateYear", "MyLogger"});
}

std::unique_ptr<QWidget> MakeUserSnippetsTreeScreen()
{
    LoadScreenshotDatabase();
    auto* frame = new TSelectUserSnippetsFrame;
    frame->SetCanCollapse(true);
    // QuickSortInts is one of three user snippets loaded here; there are more in the database if
    // AddUserData has run earlier in the same run.
    return SelectionWindow(frame, QStringLiteral("Select &snippets to be exported:"),
                           {"QuickSortInts"});
}

std::unique_ptr<QWidget> MakeSmallWidgetsScreen()
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("wdwSmallWidgets"));
    auto* layout = new QVBoxLayout(window.get());

    auto* titled = new TDemoTitledFrame(window.get());
    titled->setMinimumHeight(90);
    layout->addWidget(titled);

    auto* pictures =
        new QGroupBox(QStringLiteral("Compile results and drop-down buttons"), window.get());
    auto* picturesLayout = new QHBoxLayout(pictures);
    picturesLayout->addWidget(new TPicturesRow(pictures));
    picturesLayout->addStretch(1);
    layout->addWidget(pictures);

    auto* colours = new QGroupBox(QStringLiteral("Colour box"), window.get());
    auto* coloursLayout = new QHBoxLayout(colours);
    auto* box = new TColorBoxEx(colours);
    // The dialog is a window of its own, so it goes into no layout; the parent is there to free
    // it.
    auto* dlg = new QColorDialog(window.get());
    dlg->setObjectName(QStringLiteral("dlgColour"));
    // The box gets its dialog before a colour is selected, so both are in place when the colour is
    // set.
    box->SetColorDialog(dlg);
    box->SetSelected(QColor(0x3A, 0x6E, 0xA5));
    coloursLayout->addWidget(box);
    coloursLayout->addStretch(1);
    layout->addWidget(colours);

    auto* memo = new QPlainTextEdit(window.get());
    memo->setObjectName(QStringLiteral("edMemo"));
    memo->setPlainText(QStringLiteral("A memo with an 8 pixel margin.\nSecond line\nThird line"));
    // The helper is a temporary that serves for this one call, while the margin stays with the
    // memo. The 8 has to agree with the figure in the memo's text.
    TMemoHelper(memo).SetMargin(8);
    memo->setMinimumHeight(90);
    layout->addWidget(memo);

    window->resize(460, 420);
    return window;
}
