/*
 * Checks where form aligners put a form, using real windows on the screen. Most cases show an
 * owner window first, because its frame geometry is the reference, then show a small form whose
 * aligner places it during the show, and read back where the frame landed. The last test calls the
 * aligner directly on a form without an owner. The main form registered with TDlgHelper is state
 * shared by the whole program, so the fixture clears it after each test.
 */
#include "UFormAligner.h"

#include "FmBase.h"
#include "UDlgHelper.h"
#include "UExceptions.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// A dialog that places itself as the generic dialogs do.
class TAlignedForm : public TBaseForm
{
public:
    TAlignedForm(QWidget* owner, IFormAlignerPtr aligner)
        : TBaseForm(owner), fAligner(std::move(aligner))
    {
    }

protected:
    IFormAlignerPtr GetAligner() override { return fAligner; }

private:
    IFormAlignerPtr fAligner;
};

// Waits for exposure because the expected positions are computed from the frame, which the window
// system settles as the window appears. ASSERT_TRUE needs a void function, and a failure here ends
// just this helper.
void ShowExposed(QWidget& w, QRect r)
{
    w.setGeometry(r);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

// The frame is read before hiding, after pending events have let the placement take effect.
QRect ShownFrame(QWidget& form)
{
    form.show();
    QCoreApplication::processEvents();
    const QRect frame = form.frameGeometry();
    form.hide();
    return frame;
}

class FormAligners : public ::testing::Test
{
protected:
    void TearDown() override { TDlgHelper::SetMainForm(nullptr); }
};

TEST_F(FormAligners, DialogAlignerPlacesOverTheOwnerAsItIsShown)
{
    QDialog owner;
    ShowExposed(owner, QRect(100, 100, 400, 300));
    TAlignedForm form(&owner, std::make_shared<TFormAligner>());
    form.resize(200, 120);
    EXPECT_EQ(ShownFrame(form).topLeft(), owner.frameGeometry().topLeft() + QPoint(40, 40));
}

TEST_F(FormAligners, SimpleAlignerCentresBothWaysOnTheOwner)
{
    QDialog owner;
    ShowExposed(owner, QRect(100, 100, 400, 300));
    TAlignedForm form(&owner, std::make_shared<TSimpleFormAligner>());
    form.resize(200, 120);
    const QRect frame = ShownFrame(form);
    const QRect o = owner.frameGeometry();
    // Without window frames this is 100 + (400 - 200) / 2 = 200 across and 100 + (300 - 120) / 2 =
    // 190 down.
    EXPECT_EQ(frame.topLeft(), QPoint(o.left() + (o.width() - frame.width()) / 2,
                                      o.top() + (o.height() - frame.height()) / 2));

    // Over a control, the control's place on the screen counts, and the work area still holds it.
    auto* corner = new QWidget(&owner);
    corner->setGeometry(0, 0, 10, 10);
    owner.move(0, 0);
    QCoreApplication::processEvents();
    // Centring 200x120 on a 10x10 control gives offsets of -95 and -55, which would leave the
    // screen, so the corner of the work area is expected.
    TAlignedForm near(corner, std::make_shared<TSimpleFormAligner>());
    near.resize(200, 120);
    EXPECT_EQ(ShownFrame(near).topLeft(),
              QGuiApplication::primaryScreen()->availableGeometry().topLeft());
}

TEST_F(FormAligners, SimpleAlignerFallsBackToTheMainFormAndNeedsOne)
{
    QWidget main;
    ShowExposed(main, QRect(40, 50, 600, 400));
    TDlgHelper::SetMainForm(&main);
    QWidget lone;
    lone.resize(100, 80);
    TSimpleFormAligner().AlignForm(&lone);
    const QRect m = main.frameGeometry();
    // The form has no frame yet: it is expected to get the frame of the window it goes over.
    const QMargins frame(main.geometry().left() - m.left(), main.geometry().top() - m.top(),
                         m.right() - main.geometry().right(),
                         m.bottom() - main.geometry().bottom());
    const QSize framed = lone.size().grownBy(frame);
    EXPECT_EQ(lone.pos(), QPoint(m.left() + (m.width() - framed.width()) / 2,
                                 m.top() + (m.height() - framed.height()) / 2));

    main.hide();
    // With the main form cleared and no active form left, the aligner has nothing to place over.
    TDlgHelper::SetMainForm(nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(TDlgHelper::ActiveForm(), nullptr);
    try {
        TSimpleFormAligner().AlignForm(&lone);
        ADD_FAILURE() << "placed over nothing";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("TSimpleFormAligner.AlignForm: Application has no main form."));
    }
}
} // namespace
