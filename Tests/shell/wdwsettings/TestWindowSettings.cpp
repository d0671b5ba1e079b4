/*
 * Checks that windows keep their place, state and extra values in the window-state sections of the
 * settings and come back from them. A test empties or fills its section, builds a bare widget with
 * a settings component through TForm, shows and restores it, then compares geometry or stored
 * integers. Restoring may end only in the event loop, so geometry is read after WaitRestored has
 * seen it finish. Main-window tests share one section and each dialog has its own, so a test
 * prepares its section before it restores.
 */
#include "UWindowSettings.h"

#include "USettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// The origin need not be (0, 0), for instance with a task bar at the left or top, so the tests add
// a.left() and a.top() to their offsets.
QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

std::shared_ptr<ISettingsSection> Section(const QString& name)
{
    return Settings()->ReadSection(TSettingsSectionId::ssWindowState, name);
}

// Also called between restoring and saving, so that whatever is found afterwards can only come
// from that Save.
void Clear(const QString& name)
{
    Settings()->EmptySection(TSettingsSectionId::ssWindowState, name)->Save();
}

// Starts from an empty section, so a key left out of values, such as State in the dialog test, is
// absent rather than left over.
void Store(const QString& name, const QList<std::pair<QString, int>>& values)
{
    const auto s = Settings()->EmptySection(TSettingsSectionId::ssWindowState, name);
    for (const auto& [key, value] : values)
        s->SetInteger(key, value);
    s->Save();
}

// Gives up after 5 seconds. The assertion leaves only this function: on a timeout the test is
// marked failed, but the caller runs on.
void WaitRestored(const TQvCustomWdwState& c)
{
    QElapsedTimer t;
    t.start();
    while (!c.FormRestored() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(c.FormRestored());
}

// A form as its owner uses it: component made in code, restored when shown.
template <class T> struct TForm
{
    // The widget dies with the TForm, so an inner block around one closes that window before the
    // next is made.
    std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
    T* Settings = nullptr;
    explicit TForm(const QString& name, QSize size = QSize(400, 300))
    {
        Form->setObjectName(name);
        Form->resize(size);
        Settings = TQvCustomWdwState::CreateStandAlone<T>(Form.get());
        Settings->SetMinimizeDelay(0);
    }
    void ShowAndRestore()
    {
        Form->show();
        Settings->Restore();
        WaitRestored(*Settings);
    }
};

// The tests name the widget "MainWindow" yet find its values here: the main window's section does
// not follow the object name.
const QString cMain = QStringLiteral("MainForm");
} // namespace

// With nothing stored, the splitter and tab defaults hold before and after restoring. A work area
// of 1920 x 1040 at (0, 0) puts the 400 x 300 form at (760, 370).
TEST(MainWindowSettings, FirstRunOpensCentredAtDesignSize)
{
    Clear(cMain);
    TForm<TMainWindowSettings> f(QStringLiteral("MainWindow"), QSize(400, 300));
    EXPECT_EQ(f.Settings->SplitterPos(), 186);
    EXPECT_EQ(f.Settings->OverviewTab(), 0);
    EXPECT_TRUE(f.Settings->Options() == TQvWdwStateOptions(TQvWdwStateOption::woFitWorkArea));
    EXPECT_FALSE(f.Settings->AutoSaveRestore());
    f.ShowAndRestore();
    const QRect a = WorkArea();
    EXPECT_EQ(f.Form->geometry(),
              QRect(a.left() + (a.width() - 400) / 2, a.top() + (a.height() - 300) / 2, 400, 300));
    EXPECT_FALSE(f.Form->isMaximized());
    EXPECT_EQ(f.Settings->SplitterPos(), 186);
}

TEST(MainWindowSettings, SaveThenRestoreKeepsPlaceStateSplitterAndTab)
{
    Clear(cMain);
    const QRect a = WorkArea();
    const QRect place(a.left() + 30, a.top() + 40, 350, 250);
    // State 0 is a normal window and 2 a maximised one; 1, minimised, has its own test below.
    for (const int state : {0, 2}) {
        SCOPED_TRACE(state);
        {
            TForm<TMainWindowSettings> f(QStringLiteral("MainWindow"));
            // Written after the component exists, so the values must be read on restoring, not on
            // creation.
            Store(cMain, {{"Left", place.left()},
                          {"Top", place.top()},
                          {"Width", place.width()},
                          {"Height", place.height()},
                          {"State", state}});
            f.ShowAndRestore();
            f.Settings->SetSplitterPos(222);
            f.Settings->SetOverviewTab(1);
            Clear(cMain);
            f.Settings->Save();
        }
        const auto s = Section(cMain);
        // These four must match for state 2 as well: a maximised window stores its normal place,
        // not the size it fills.
        EXPECT_EQ(s->GetInteger("Left", -1), place.left());
        EXPECT_EQ(s->GetInteger("Top", -1), place.top());
        EXPECT_EQ(s->GetInteger("Width", -1), place.width());
        EXPECT_EQ(s->GetInteger("Height", -1), place.height());
        EXPECT_EQ(s->GetInteger("State", -1), state);
        EXPECT_EQ(s->GetInteger("SplitterPos", -1), 222);
        EXPECT_EQ(s->GetInteger("OverviewTab", -1), 1);

        // The design size differs from the stored one, so the expected place can only come from
        // the settings. normalGeometry() is compared because geometry() of a maximised window is
        // the maximised area.
        TForm<TMainWindowSettings> next(QStringLiteral("MainWindow"), QSize(100, 100));
        next.ShowAndRestore();
        EXPECT_EQ(next.Form->normalGeometry(), place);
        EXPECT_EQ(next.Form->isMaximized(), state == 2);
        EXPECT_EQ(next.Settings->SplitterPos(), 222);
        EXPECT_EQ(next.Settings->OverviewTab(), 1);
    }
}

TEST(MainWindowSettings, ClosedMinimisedStoresOneAndOpensNormal)
{
    Clear(cMain);
    {
        TForm<TMainWindowSettings> f(QStringLiteral("MainWindow"));
        f.ShowAndRestore();
        f.Form->showMinimized();
        f.Settings->Save();
    }
    // The minimised state is written as 1, but the next form must not open minimised, or the user
    // would see no window.
    EXPECT_EQ(Section(cMain)->GetInteger("State", -1), 1);
    TForm<TMainWindowSettings> next(QStringLiteral("MainWindow"));
    next.ShowAndRestore();
    EXPECT_FALSE(next.Form->isMinimized());
    EXPECT_FALSE(next.Form->isMaximized());
}

TEST(MainWindowSettings, StoredPlaceOffTheScreenComesBackInside)
{
    const QRect a = WorkArea();
    // Wrong in three ways: too far left, too far down and 400 pixels too wide. Only the height
    // fits, so it alone must survive unchanged.
    Store(cMain, {{"Left", a.left() - 5000},
                  {"Top", a.top() + a.height() + 3000},
                  {"Width", a.width() + 400},
                  {"Height", 200},
                  {"State", 0}});
    TForm<TMainWindowSettings> f(QStringLiteral("MainWindow"));
    f.ShowAndRestore();
    EXPECT_TRUE(a.contains(f.Form->frameGeometry())) << f.Form->frameGeometry().x();
    EXPECT_EQ(f.Form->height(), 200);
}

TEST(DlgWindowSettings, FixedSizeKeepsOnlyThePosition)
{
    const QString name = QStringLiteral("FavouritesDlg");
    const QRect a = WorkArea();
    // Width 500 and Height 400 are there to be ignored: a fixed-size dialog takes the position and
    // stays 250 x 150.
    Store(name, {{"Left", a.left() + 70}, {"Top", a.top() + 80}, {"Width", 500}, {"Height", 400}});
    {
        TForm<TDlgWindowSettings> f(name, QSize(250, 150));
        EXPECT_TRUE(f.Settings->FixedSize());
        f.ShowAndRestore();
        EXPECT_EQ(f.Form->geometry(), QRect(a.left() + 70, a.top() + 80, 250, 150));
        f.Form->setGeometry(a.left() + 20, a.top() + 25, 250, 150);
        // Without this the Width and Height stored above would still be there, and the ItemExists
        // checks could not tell what Save wrote.
        Clear(name);
        f.Settings->Save();
    }
    const auto s = Section(name);
    EXPECT_EQ(s->GetInteger("Left", -1), a.left() + 20);
    EXPECT_EQ(s->GetInteger("Top", -1), a.top() + 25);
    EXPECT_FALSE(s->ItemExists("Width"));
    EXPECT_FALSE(s->ItemExists("Height"));
    EXPECT_FALSE(s->ItemExists("State"));
}

TEST(DlgWindowSettings, ResizableDialogsShareTheirNamesSubSection)
{
    const QString name = QStringLiteral("SnippetsEditorDlg");
    Clear(name);
    const QRect a = WorkArea();
    {
        TForm<TDlgWindowSettings> first(name, QSize(200, 120));
        // Set before restoring, as dialogs start out with a fixed size and would then keep 200 x
        // 120.
        first.Settings->SetFixedSize(false);
        first.ShowAndRestore();
        first.Form->setGeometry(a.left() + 15, a.top() + 35, 330, 220);
        first.Settings->Save();
    }
    TForm<TDlgWindowSettings> second(name, QSize(200, 120));
    second.Settings->SetFixedSize(false);
    second.ShowAndRestore();
    EXPECT_EQ(second.Form->geometry(), QRect(a.left() + 15, a.top() + 35, 330, 220));
    EXPECT_EQ(Section(name)->GetInteger("Width", -1), 330);
}

TEST(WindowSettings, OwnerMustBeGivenAndDialogsNamed)
{
    // Compares the whole message. An exception of another type is not caught here and reaches the
    // test framework.
    auto expectAssert = [](auto make, const char* text) {
        try {
            make();
            ADD_FAILURE() << "no exception";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(text));
        }
    };
    expectAssert([] { TMainWindowSettings s(nullptr); },
                 "TMainWindowSettings.Create: AOwner is nil");
    expectAssert([] { TDlgWindowSettings s(nullptr); }, "TDlgWindowSettings.Create: AOwner is nil");
    QWidget unnamed;
    // When a constructor throws, new releases the memory itself, so nothing is left to delete.
    expectAssert([&] { new TDlgWindowSettings(&unnamed); },
                 "TDlgWindowSettings.Create: AOwner.Name is empty string");
}
