#include "UDlgHelper.h"

#include "UExceptions.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace
{
QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Shows a window where it was put and waits until the window system has it there.
void ShowAt(QWidget& w, QRect r)
{
    w.setGeometry(r);
    w.show();
    QElapsedTimer t;
    t.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(w.isVisible());
}

// Makes sure no earlier test's window counts as the active or main form.
class Placement : public ::testing::Test
{
protected:
    void SetUp() override { TDlgHelper::SetMainForm(nullptr); }
    void TearDown() override { TDlgHelper::SetMainForm(nullptr); }
};

struct TPlaceCase
{
    const char* Name;
    TRectEx Dialog, Host;
    bool HostIsDialog;
    TRectEx WorkArea;
    TRectEx Expected;
};

class PlacementTable : public ::testing::TestWithParam<TPlaceCase>
{
};

TEST_P(PlacementTable, PlacesOverTheHostInsideTheWorkArea)
{
    const TPlaceCase& tc = GetParam();
    const TRectEx r = TDlgAligner::Placement(tc.Dialog, tc.Host, tc.HostIsDialog, tc.WorkArea);
    EXPECT_EQ(r.ToQRect(), tc.Expected.ToQRect());
}

TRectEx Bounds(int left, int top, int width, int height)
{
    return TRectEx::CreateBounds(left, top, width, height);
}

const TRectEx cScreen = Bounds(0, 0, 1024, 768);

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTable,
    ::testing::Values(
        TPlaceCase{"OverDialogCascades", Bounds(0, 0, 300, 200), Bounds(100, 50, 500, 400), true,
                   cScreen, Bounds(140, 90, 300, 200)},
        // Centred across: 100 + (600 - 301) div 2 = 249; a third down: 50 + (450 - 200) div 3 =
        // 133.
        TPlaceCase{"OverMainWindowCentredAThirdDown", Bounds(7, 9, 301, 200),
                   Bounds(100, 50, 600, 450), false, cScreen, Bounds(249, 133, 301, 200)},
        // A dialog larger than its host sits above and left of the host's corner.
        TPlaceCase{"LargerThanHost", Bounds(0, 0, 400, 300), Bounds(300, 300, 200, 150), false,
                   cScreen, Bounds(200, 250, 400, 300)},
        TPlaceCase{"ShiftedLeftAndUpIntoWorkArea", Bounds(0, 0, 300, 200),
                   Bounds(800, 600, 200, 150), true, cScreen, Bounds(724, 568, 300, 200)},
        TPlaceCase{"ShiftedRightAndDownIntoWorkArea", Bounds(0, 0, 300, 200),
                   Bounds(-500, -400, 200, 100), false, Bounds(0, 30, 1024, 738),
                   Bounds(0, 30, 300, 200)},
        // Left and top win: the right and bottom edges hang out of the work area.
        TPlaceCase{"LargerThanWorkAreaKeepsLeftTop", Bounds(0, 0, 1200, 900),
                   Bounds(100, 100, 400, 300), true, cScreen, Bounds(0, 0, 1200, 900)},
        TPlaceCase{"WorkAreaOfASecondScreen", Bounds(0, 0, 300, 200), Bounds(1900, 100, 400, 300),
                   true, Bounds(1024, 0, 800, 600), Bounds(1524, 140, 300, 200)}),
    [](const auto& info) { return std::string(info.param.Name); });

// Shows a placed dialog and answers where its frame ended: the dialog is placed before the window
// system has framed it, and must land where it was meant to with the frame it then gets.
QRect ShownFrame(QDialog& dlg)
{
    dlg.show();
    QCoreApplication::processEvents();
    const QRect frame = dlg.frameGeometry();
    dlg.hide();
    return frame;
}

// Where a frame of Size goes when centred across Host and a third of the way down.
QPoint CentredAThirdDown(QRect host, QSize size)
{
    return QPoint(host.left() + (host.width() - size.width()) / 2,
                  host.top() + (host.height() - size.height()) / 3);
}

TEST_F(Placement, DialogOverADialogCascadesFromItsCorner)
{
    QDialog host;
    ShowAt(host, QRect(100, 80, 400, 300));
    QDialog dlg(&host);
    dlg.resize(200, 100);
    TDlgAligner::AlignToOwner(&dlg);
    EXPECT_EQ(ShownFrame(dlg).topLeft(), host.frameGeometry().topLeft() + QPoint(40, 40));
    EXPECT_EQ(dlg.size(), QSize(200, 100)) << "a dialog keeps its size";
}

TEST_F(Placement, DialogOverTheMainWindowIsCentredAThirdDown)
{
    // The program's main window is a dialog underneath, as all its forms are.
    QDialog main;
    main.setObjectName(QStringLiteral("MainForm"));
    ShowAt(main, QRect(50, 60, 600, 450));
    TDlgHelper::SetMainForm(&main);
    const QRect h = main.frameGeometry();
    QDialog dlg;
    dlg.resize(200, 90);
    // No host: the active form, else the main form.
    TDlgAligner::Align(&dlg, nullptr);
    QRect frame = ShownFrame(dlg);
    EXPECT_EQ(frame.topLeft(), CentredAThirdDown(h, frame.size()));
    QDialog owned(&main);
    owned.resize(210, 95);
    TDlgAligner::AlignToOwner(&owned);
    frame = ShownFrame(owned);
    EXPECT_EQ(frame.topLeft(), CentredAThirdDown(h, frame.size()));

    // The main window is found through its registration alone, also when no window is active
    // (with nothing on screen to copy a frame from, the client area is what counts).
    QDialog other;
    other.resize(150, 70);
    main.hide();
    QCoreApplication::processEvents();
    TDlgAligner::Align(&other, nullptr);
    EXPECT_EQ(other.pos(), CentredAThirdDown(h, other.size()));
}

TEST_F(Placement, DialogStaysInsideTheWorkArea)
{
    const QRect area = WorkArea();
    QDialog host;
    ShowAt(host, QRect(area.right() - 150, area.bottom() - 100, 140, 90));
    QDialog dlg(&host);
    dlg.resize(300, 200);
    TDlgAligner::AlignToOwner(&dlg);
    EXPECT_EQ(ShownFrame(dlg).bottomRight(), area.bottomRight());
    EXPECT_EQ(dlg.size(), QSize(300, 200));

    QDialog huge(&host);
    huge.resize(area.width() + 100, area.height() + 100);
    TDlgAligner::AlignToOwner(&huge);
    EXPECT_EQ(ShownFrame(huge).topLeft(), area.topLeft());
}

TEST_F(Placement, HostsThatAreNotDialogs)
{
    // A control: the dialog is centred on the control where it is on the screen.
    QDialog form;
    auto* panel = new QFrame(&form);
    panel->setGeometry(20, 30, 300, 240);
    ShowAt(form, QRect(100, 100, 400, 320));
    QDialog dlg;
    dlg.resize(100, 60);
    TDlgAligner::Align(&dlg, panel);
    const QRect frame = ShownFrame(dlg);
    EXPECT_EQ(
        frame.topLeft(),
        CentredAThirdDown(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()), frame.size()));
    form.hide();

    // No window at all: the primary screen.
    QCoreApplication::processEvents();
    ASSERT_EQ(TDlgHelper::ActiveForm(), nullptr);
    QDialog lone;
    lone.resize(100, 60);
    TDlgAligner::Align(&lone, nullptr);
    EXPECT_EQ(lone.pos(),
              CentredAThirdDown(QGuiApplication::primaryScreen()->geometry(), QSize(100, 60)))
        << "with no window to copy a frame from, the client area is what counts";
}

TEST_F(Placement, ABareWindowMovesWithoutResizing)
{
    QDialog host;
    ShowAt(host, QRect(60, 70, 400, 300));
    QWindow bare;
    bare.setGeometry(0, 0, 120, 80);
    TDlgAligner::Align(&bare, &host);
    EXPECT_EQ(bare.framePosition(), host.frameGeometry().topLeft() + QPoint(40, 40));
    EXPECT_EQ(bare.size(), QSize(120, 80));
}

TEST_F(Placement, OnlyWindowsCanBePlaced)
{
    QWidget form;
    QFrame panel(&form);
    try {
        TAlignableDialogFactory::Instance(&panel);
        ADD_FAILURE() << "a panel was accepted";
    } catch (const EBug& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("TAlignableDialogFactory.Instance: Unsupported dialogue type: QFrame"));
    }
    EXPECT_THROW(TDlgAligner::Align(static_cast<QWidget*>(nullptr), nullptr), EAssertionFailed);
    EXPECT_THROW(TWinControlWindow(static_cast<QWidget*>(&form)), EAssertionFailed);
}

TEST_F(Placement, OwnerWindowIsTheParentsWindowOrTheMainForm)
{
    QWidget main;
    ShowAt(main, QRect(10, 10, 500, 400));
    TDlgHelper::SetMainForm(&main);
    QWidget other;
    auto* inner = new QWidget(&other);
    ShowAt(other, QRect(520, 10, 200, 200));

    // Owned by the window of the control it was opened from; the object tree is left alone.
    QDialog dlg;
    TDlgHelper::SetDlgParent(&dlg, inner);
    EXPECT_EQ(dlg.windowHandle()->transientParent(), other.windowHandle());
    EXPECT_EQ(dlg.parent(), nullptr);
    dlg.resize(100, 50);
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.windowHandle()->transientParent(), other.windowHandle()) << "kept when shown";
    dlg.hide();

    // No parent and nothing active but the main window: the main window.
    other.hide();
    QDialog orphan;
    TDlgHelper::SetDlgParentToOwner(&orphan);
    QWidget* expected = TDlgHelper::ActiveForm() ? TDlgHelper::ActiveForm() : &main;
    EXPECT_EQ(orphan.windowHandle()->transientParent(), expected->windowHandle());

    // A window never owns itself.
    TDlgHelper::SetDlgParent(&orphan, &orphan);
    EXPECT_EQ(orphan.windowHandle()->transientParent(), nullptr);
}
} // namespace
