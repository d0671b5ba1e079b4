/*
 * Shows, restores and closes real widgets to check that a window state component puts a form back
 * where it was stored and saves its place again. TMemoryWdwState replaces the storage with a
 * struct in memory, and TForm couples such a component with a form. Restoring may finish after
 * Restore has returned, so the tests run the event loop through WaitRestored before they look at
 * the geometry. Most places are reckoned from the primary screen's work area instead of being
 * fixed, so that they suit the screen at hand.
 */
#include "QvWdwState.h"

#include "LogCapture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{
// State is 0 for a normal window, 1 for a minimised and 2 for a maximised one, as the checks in
// the round-trip test show.
struct TStored
{
    int32_t Left, Top, Width, Height, State;
};

// Keeps the values in memory, so that the component's own logic is what is tested.
class TMemoryWdwState : public TQvCustomWdwState
{
public:
    explicit TMemoryWdwState(QObject* owner) : TQvCustomWdwState(owner) {}
    std::optional<TStored> Stored;
    bool FailSave = false; // as a store that cannot be written

protected:
    void ReadWdwState(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                      int32_t& state) override
    {
        // With nothing stored the references are left untouched, so the values the caller passed
        // in stand.
        if (!Stored)
            return;
        left = Stored->Left;
        top = Stored->Top;
        width = Stored->Width;
        height = Stored->Height;
        state = Stored->State;
    }
    void SaveWdwState(int32_t left, int32_t top, int32_t width, int32_t height,
                      int32_t state) override
    {
        // Thrown before the assignment, so that a failed save leaves Stored as it was.
        if (FailSave)
            throw EPelorin("Cannot write the settings");
        Stored = TStored{left, top, width, height, state};
    }
};

// The primary screen less what the platform keeps for itself, such as a task bar.
QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Handles events in slices of up to 10 ms until the component reports that it is done, and gives
// up after about 5 seconds so that a restore that never ends fails instead of hanging. The closing
// assertion leaves only this helper, not the test that called it.
void WaitRestored(const TQvCustomWdwState& c)
{
    QElapsedTimer t;
    t.start();
    while (!c.FormRestored() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(c.FormRestored());
}

// A plain form with its component already attached. Both get object names because the component's
// messages quote them. The minimise delay is set to zero so that tests with a stored minimised
// state need not wait; the test of the delay itself sets its own value afterwards.
struct TForm
{
    std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
    TMemoryWdwState* State = nullptr;
    explicit TForm(QRect geometry = QRect(50, 60, 300, 200))
    {
        Form->setObjectName(QStringLiteral("TestForm"));
        Form->setGeometry(geometry);
        State = TQvCustomWdwState::CreateStandAlone<TMemoryWdwState>(Form.get());
        State->setObjectName(QStringLiteral("WdwState"));
        State->SetMinimizeDelay(0);
    }
    void ShowAndRestore()
    {
        Form->show();
        State->Restore();
        WaitRestored(*State);
    }
};
} // namespace

TEST(WdwState, SaveThenRestoreGivesTheSameGeometryAndState)
{
    const QRect area = WorkArea();
    struct Case
    {
        QRect Geometry;
        int32_t State;
    };
    const Case cases[] = {{QRect(area.left() + 20, area.top() + 30, 250, 150), 0},
                          {QRect(area.left() + 40, area.top() + 10, 320, 240), 2},
                          {QRect(area.left() + 5, area.top() + 5, 200, 100), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.State);
        TForm first;
        first.State->Stored = TStored{c.Geometry.left(), c.Geometry.top(), c.Geometry.width(),
                                      c.Geometry.height(), c.State};
        first.ShowAndRestore();
        // Emptied so that the values compared below can only have come from Save.
        first.State->Stored.reset();
        first.State->Save();
        ASSERT_TRUE(first.State->Stored);
        EXPECT_EQ(first.State->Stored->State, c.State);
        // For a maximised or minimised form too, the saved rectangle is the normal one, not the
        // one it fills on the screen.
        EXPECT_EQ(QRect(first.State->Stored->Left, first.State->Stored->Top,
                        first.State->Stored->Width, first.State->Stored->Height),
                  c.Geometry);

        // Starts at another place and size, so a match cannot come from the form's own geometry.
        TForm second(QRect(0, 0, 100, 100));
        second.State->Stored = first.State->Stored;
        second.ShowAndRestore();
        // geometry() would give the enlarged rectangle of a maximised form, so normalGeometry() is
        // compared in all three states.
        EXPECT_EQ(second.Form->normalGeometry(), c.Geometry);
        EXPECT_EQ(second.Form->isMaximized(), c.State == 2);
        EXPECT_EQ(second.Form->isMinimized(), c.State == 1);
    }
}

TEST(WdwState, NothingStoredKeepsTheFormsPlace)
{
    TForm f(QRect(WorkArea().left() + 50, WorkArea().top() + 60, 300, 200));
    f.ShowAndRestore();
    EXPECT_EQ(f.Form->geometry(), QRect(WorkArea().left() + 50, WorkArea().top() + 60, 300, 200));
    EXPECT_FALSE(f.Form->isMaximized());
}

TEST(WdwState, FitWorkAreaBringsAStoredPlaceInside)
{
    // The frame stays inside the work area, so the client area is fitted inside its margins.
    QRect a;
    {
        TForm probe;
        // The frame's size is known only after the window is shown. If the frame starts at y = 0
        // and the client area at y = 30, the top margin is 30.
        probe.Form->show();
        const QRect frame = probe.Form->frameGeometry();
        const QRect client = probe.Form->geometry();
        a = WorkArea() - QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                  frame.right() - client.right(), frame.bottom() - client.bottom());
    }
    struct Case
    {
        const char* Name;
        TStored Stored;
        QRect Fitted;
    };
    // Take a work area at 0, 0 of 1000 by 800. The first case is cut from 1500 to 1000 wide and
    // its left goes from 100 to 0. The second starts at 949, 779, since right() is 999 and
    // bottom() is 799, and moves to 800, 700 with its size kept. The third goes to 0, 0.
    const Case cases[] = {
        {"too wide",
         {a.left() + 100, a.top() + 10, a.width() + 500, 100, 0},
         QRect(a.left(), a.top() + 10, a.width(), 100)},
        {"past right and bottom",
         {a.right() - 50, a.bottom() - 20, 200, 100, 0},
         QRect(a.left() + a.width() - 200, a.top() + a.height() - 100, 200, 100)},
        {"off every screen",
         {a.left() - 5000, a.top() - 4000, 300, 200, 0},
         QRect(a.left(), a.top(), 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm fitted;
        fitted.State->SetOptions(TQvWdwStateOption::woFitWorkArea);
        fitted.State->Stored = c.Stored;
        fitted.ShowAndRestore();
        EXPECT_EQ(fitted.Form->geometry(), c.Fitted);

        if (!WorkArea().intersects(
                QRect(c.Stored.Left, c.Stored.Top, c.Stored.Width, c.Stored.Height)))
            continue; // the platform itself moves a window that is off every screen
        // The same values without the option are taken as they are, even where they reach past the
        // work area.
        TForm unchanged;
        unchanged.State->Stored = c.Stored;
        unchanged.ShowAndRestore();
        EXPECT_EQ(unchanged.Form->geometry(),
                  QRect(c.Stored.Left, c.Stored.Top, c.Stored.Width, c.Stored.Height));
    }
}

TEST(WdwState, OptionsAndReadHandlerAdjustTheStoredValues)
{
    const QRect a = WorkArea();
    TForm f(QRect(a.left() + 10, a.top() + 20, 300, 200));
    f.State->Stored = TStored{a.left() + 40, a.top() + 50, 250, 150, 2};
    f.State->SetIgnoreState(true);
    // Adding to Options() keeps what is already set; the check that follows shows that the state
    // is still ignored.
    f.State->SetOptions(f.State->Options() | TQvWdwStateOption::woIgnoreSize);
    EXPECT_TRUE(f.State->IgnoreState());
    f.State->SetOnReadWdwState([](QObject*, int32_t& left, int32_t&, int32_t&, int32_t&, int32_t&) {
        left = TQvCustomWdwState::cKeepValue;
    });
    // Each value now has its own fate: the handler replaces the stored left, so the form's own
    // offset of 10 stays; the stored top of 50 is used; the size remains 300 by 200; and the
    // stored maximised state is dropped.
    f.ShowAndRestore();
    EXPECT_EQ(f.Form->geometry(), QRect(a.left() + 10, a.top() + 50, 300, 200));
    EXPECT_FALSE(f.Form->isMaximized());
}

TEST(WdwState, RestoreBeforeShowWaitsForTheFirstShow)
{
    const QRect a = WorkArea();
    TForm f;
    f.State->Stored = TStored{a.left() + 30, a.top() + 40, 210, 110, 0};
    bool sized = false;
    f.State->SetOnAfterWindowSized([&](QObject*) { sized = true; });
    // The form is still hidden, so the sized event must not come until show() below.
    f.State->Restore();
    EXPECT_FALSE(sized);
    f.Form->show();
    WaitRestored(*f.State);
    EXPECT_TRUE(sized);
    EXPECT_EQ(f.Form->geometry(), QRect(a.left() + 30, a.top() + 40, 210, 110));
}

TEST(WdwState, OwnerMustBeAFormWithOneComponent)
{
    // Only EQvCustomWdwState is caught; an exception of another type escapes and fails the test.
    auto expectMessage = [](auto make, const QString& text) {
        try {
            make();
            ADD_FAILURE() << "no exception";
        } catch (const EQvCustomWdwState& e) {
            EXPECT_EQ(e.Message(), text);
        }
    };
    TForm f;
    // The constructor throws, so the language frees the memory and there is nothing to delete.
    expectMessage([&] { new TMemoryWdwState(f.Form.get()); },
                  QStringLiteral("TQvCustomWdwState.Create():\r\nOnly one window state component "
                                 "is permitted on a  form: WdwState is already present on "
                                 "TestForm."));
    QObject notAForm;
    expectMessage([&] { new TMemoryWdwState(&notAForm); },
                  QStringLiteral("TQvCustomWdwState.Create():\r\nWindow state components must be "
                                 "placed on a form. To create a component dynamically use the "
                                 "CreateStandAlone constructor."));
    expectMessage([] { TQvCustomWdwState::CreateStandAlone<TMemoryWdwState>(nullptr); },
                  QStringLiteral("TQvCustomWdwState.CreateStandAlone():\r\nA non-nil parent "
                                 "form is required."));
}

TEST(WdwState, StoredMinimisedStateWaitsTheDelayFirst)
{
    const QRect a = WorkArea();
    TForm f;
    // Replaces the zero delay that TForm has set.
    f.State->SetMinimizeDelay(150);
    f.State->Stored = TStored{a.left() + 30, a.top() + 40, 210, 110, 1};
    QElapsedTimer t;
    // Started before the form is shown, so the measured time covers the whole delay and can only
    // be longer.
    t.start();
    f.ShowAndRestore();
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_TRUE(f.Form->isMinimized());
}

TEST(WdwState, AutoSaveRestoreRestoresOnFirstShowAndSavesOnClose)
{
    const QRect a = WorkArea();
    TForm f;
    // Set before the first show, which then restores the form without a call to Restore.
    f.State->SetAutoSaveRestore(true);
    f.State->Stored = TStored{a.left() + 30, a.top() + 40, 210, 110, 0};
    f.Form->show();
    WaitRestored(*f.State);
    EXPECT_EQ(f.Form->geometry(), QRect(a.left() + 30, a.top() + 40, 210, 110));
    f.Form->setGeometry(a.left() + 10, a.top() + 20, 220, 120);
    // Cleared after the restore, so that only the save on closing can fill it again.
    f.State->Stored.reset();
    f.Form->close();
    ASSERT_TRUE(f.State->Stored);
    EXPECT_EQ(QRect(f.State->Stored->Left, f.State->Stored->Top, f.State->Stored->Width,
                    f.State->Stored->Height),
              QRect(a.left() + 10, a.top() + 20, 220, 120));
}

// A form that notes whether its own close handling ran.
class TClosingForm : public QWidget
{
public:
    bool CloseHandled = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        CloseHandled = true;
        QWidget::closeEvent(event);
    }
};

// Its place is not worth the form: a save that fails on closing is logged, and the form closes
// with its own close handling as if nothing had happened.
TEST(WdwState, FailedSaveOnCloseIsLoggedAndTheFormStillCloses)
{
    // TForm creates a bare QWidget, so this test sets up its own form to see whether closeEvent
    // was reached.
    TClosingForm form;
    form.setObjectName(QStringLiteral("TestForm"));
    auto* state = TQvCustomWdwState::CreateStandAlone<TMemoryWdwState>(&form);
    state->SetAutoSaveRestore(true);
    state->SetMinimizeDelay(0);
    form.show();
    WaitRestored(*state);
    // Switched on only after the restore, so the save on closing is the one that fails.
    state->FailSave = true;
    // Begun just before closing, to keep the count below to what closing logs.
    TLogCapture capture;
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(form.CloseHandled);
    EXPECT_FALSE(form.isVisible());
    const QList<TLogCapture::TEntry> logged = capture.In("pelorin.windows");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(
        logged[0].Text,
        "The place of window TestForm could not be saved: EPelorin: Cannot write the settings");
}
