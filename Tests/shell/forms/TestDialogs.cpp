/*
 * Checks the OK, view, modeless and wizard dialogs: where their buttons land, which help topic
 * they ask for and how they end. TFrameDlg wraps a dialog class with a fixed body size and
 * optional hiding of Help or the line, which makes the expected pixel positions constant.
 * TTwoPageWizard does the same for the wizard and also notes its page hooks. For a modal run, the
 * code that drives the dialog is given to WhenModal first, and ShowModal then blocks until that
 * code has ended the dialog.
 */
#include "FmGenericNonModalDlg.h"
#include "FmGenericOKDlg.h"
#include "FmGenericViewDlg.h"
#include "FmWizardDlg.h"
#include "FormsTestHelpers.h"
#include "UExceptions.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// How a test dialog hides parts of its frame.
struct THiding
{
    // Hides Help in the constructor, before the dialog runs any of its set-up for showing.
    bool HelpAtDesignTime = false;
    // Hides Help later, from within ConfigForm. The buttons must end up in the same places either
    // way.
    bool HelpInConfigForm = false;
    // True hides the line above the buttons.
    bool Bevel = false;
};

// Every dialog under test has a 400 x 100 body: the line is at (8, 114), Help at (333, 122),
// and the dialog's client area is 416 x 153, or 416 x 145 without the line.
template <class TBase> class TFrameDlg : public TBase
{
public:
    explicit TFrameDlg(THiding hiding = {}) : fHiding(hiding)
    {
        // The members are reached through this-> because the base class depends on the template
        // parameter, and plain names would not be looked up in it.
        this->setObjectName(QStringLiteral("TestDlg"));
        if (hiding.HelpAtDesignTime)
            this->btnHelp->hide();
        if (hiding.Bevel)
            this->bvlBottom->hide();
    }

protected:
    void ConfigForm() override
    {
        // The base goes first, so that hiding Help is the last word and the base's own set-up
        // cannot undo it.
        TBase::ConfigForm();
        if (fHiding.HelpInConfigForm)
            this->btnHelp->hide();
    }
    void ArrangeForm() override
    {
        // The size must be set before the base arranges the dialog, since the base works out the
        // frame and button positions from the body.
        this->pnlBody->resize(400, 100);
        TBase::ArrangeForm();
    }

private:
    THiding fHiding;
};

QPoint Pos(const QWidget& dlg, const char* name)
{
    auto* w = dlg.findChild<QWidget*>(QString::fromLatin1(name));
    // A missing widget answers a position that no case expects, so the comparison fails instead of
    // the run crashing on a null pointer.
    return w != nullptr ? w->pos() : QPoint(-999, -999);
}

// Ends the modal dialog if a test left it open, so that a failure cannot hang the run.
void EndIfOpen(QWidget* modal)
{
    // The result 99 belongs to no button, so a dialog ended here is told apart from one that ended
    // by itself. One case even expects it.
    if (modal->isVisible())
        static_cast<QDialog*>(modal)->done(99);
}

QWidget* KeyTarget(QWidget* dlg)
{
    // Keys go to the widget that holds the focus, as typed keys would, and to the dialog itself
    // when none does.
    return dlg->focusWidget() != nullptr ? dlg->focusWidget() : dlg;
}
} // namespace

class TTwoPageWizard : public TWizardDlg
{
    Q_OBJECT

public:
    explicit TTwoPageWizard(bool hideHelp = false)
    {
        setObjectName(QStringLiteral("TwoPageWizard"));
        // The two added widgets become pages 0 and 1, so page 1 is the last one.
        pcWizard->addWidget(new QWidget);
        pcWizard->addWidget(new QWidget);
        if (hideHelp)
            btnHelp->hide();
    }
    bool AllowForward = true;
    // Begun holds the pages entered, while Forward and Backward hold the pages being left.
    QList<int> Begun;
    QList<int> Forward;
    QList<int> Backward;
    using TWizardDlg::NextPage;
    using TWizardDlg::PrevPage;

protected:
    QString HeadingText(int pageIdx) override { return QStringLiteral("Page %1").arg(pageIdx); }
    void BeginPage(int pageIdx) override { Begun.append(pageIdx); }
    void MoveForward(int pageIdx, bool& canMove) override
    {
        Forward.append(pageIdx);
        // Setting canMove to false is how a page refuses to be left; the wizard then stays where
        // it is.
        canMove = AllowForward;
    }
    // Leaves canMove alone, so the value the wizard passed in stands. The walk below does get back
    // from page 1, so that value allows the move.
    void MoveBackward(int pageIdx, bool& /*canMove*/) override { Backward.append(pageIdx); }
    void ArrangeForm() override
    {
        pnlBody->resize(400, 100);
        TWizardDlg::ArrangeForm();
    }
};

TEST(GenericDlg, ButtonRowsArePlacedFromHelp)
{
    struct TCase
    {
        const char* Name;
        // A function rather than a finished dialog, so that each one is made in the loop and gone
        // before the next is shown.
        std::function<std::unique_ptr<TGenericDlg>()> Make;
        QSize Client;
        QPoint Help;
        std::vector<std::pair<const char*, QPoint>> Buttons;
    };
    // The fields are, in order, Help hidden in the constructor, Help hidden in ConfigForm, and
    // line hidden.
    const THiding designHidden{true, false, false};
    const THiding configHidden{false, true, false};
    const THiding noBevel{false, false, true};
    const QSize client(416, 153);
    const QPoint help(333, 122);
    // Buttons stand 79 pixels apart, so the OK dialog has 175, 254 and 333. Hiding Help moves the
    // row one step right: OK goes to 254 and Cancel to 333. Hiding the line moves the buttons up
    // from 122 to 114, and the dialog gets 8 pixels lower, from 153 to 145. The wizard's row is
    // fixed at 84, 163 and 242, whether or not Help is hidden.
    const TCase cases[] = {
        {"OK, Cancel, Help",
         [] { return std::make_unique<TFrameDlg<TGenericOKDlg>>(); },
         client,
         help,
         {{"btnOK", {175, 122}}, {"btnCancel", {254, 122}}}},
        {"OK and Cancel in Help's place when Help is hidden at design time",
         [=] { return std::make_unique<TFrameDlg<TGenericOKDlg>>(designHidden); },
         client,
         help,
         {{"btnOK", {254, 122}}, {"btnCancel", {333, 122}}}},
        {"OK and Cancel in Help's place when ConfigForm hides Help",
         [=] { return std::make_unique<TFrameDlg<TGenericOKDlg>>(configHidden); },
         client,
         help,
         {{"btnOK", {254, 122}}, {"btnCancel", {333, 122}}}},
        {"no line: the buttons take its place",
         [=] { return std::make_unique<TFrameDlg<TGenericOKDlg>>(noBevel); },
         QSize(416, 145),
         QPoint(333, 114),
         {{"btnOK", {175, 114}}, {"btnCancel", {254, 114}}}},
        {"view dialog",
         [] { return std::make_unique<TFrameDlg<TGenericViewDlg>>(); },
         client,
         help,
         {{"btnClose", {254, 122}}}},
        {"view dialog without Help",
         [=] { return std::make_unique<TFrameDlg<TGenericViewDlg>>(designHidden); },
         client,
         help,
         {{"btnClose", {333, 122}}}},
        {"modeless dialog",
         [] { return std::make_unique<TFrameDlg<TGenericNonModalDlg>>(); },
         client,
         help,
         {{"btnClose", {254, 122}}}},
        {"modeless dialog without Help",
         [=] { return std::make_unique<TFrameDlg<TGenericNonModalDlg>>(configHidden); },
         client,
         help,
         {{"btnClose", {333, 122}}}},
        {"wizard: the row stays 16 pixels in from Help",
         [] { return std::make_unique<TTwoPageWizard>(); },
         client,
         help,
         {{"btnBack", {84, 122}}, {"btnNext", {163, 122}}, {"btnCancel", {242, 122}}}},
        {"wizard without Help keeps its row",
         [] { return std::make_unique<TTwoPageWizard>(true); },
         client,
         help,
         {{"btnBack", {84, 122}}, {"btnNext", {163, 122}}, {"btnCancel", {242, 122}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TGenericDlg> dlg = c.Make();
        dlg->show();
        EXPECT_EQ(dlg->size(), c.Client);
        // Holds for the case without the line too: the hidden line keeps its position, and the
        // buttons are drawn up to the same height of 114.
        EXPECT_EQ(Pos(*dlg, "bvlBottom"), QPoint(8, 114));
        EXPECT_EQ(dlg->findChild<QWidget*>("bvlBottom")->size(), QSize(400, 2));
        EXPECT_EQ(Pos(*dlg, "pnlBody"), QPoint(8, 8));
        // Help has an expected position even when hidden, because a hidden widget still has its
        // geometry.
        EXPECT_EQ(Pos(*dlg, "btnHelp"), c.Help);
        for (const auto& [name, pos] : c.Buttons)
            EXPECT_EQ(Pos(*dlg, name), pos) << name;
    }
}

TEST(GenericDlg, F1AndHelpShowTheTopicUnlessHelpIsHidden)
{
    const THiding designHidden{true, false, false};
    const THiding configHidden{false, true, false};
    for (const THiding& hiding : {THiding{}, designHidden, configHidden}) {
        auto help = InstallFakeHelpMgr();
        TFrameDlg<TGenericViewDlg> dlg(hiding);
        ASSERT_TRUE(ShowActive(dlg));
        QTest::keyClick(KeyTarget(&dlg), Qt::Key_F1);
        const bool offered = !hiding.HelpAtDesignTime && !hiding.HelpInConfigForm;
        // No keyword is set, so the topic is the object name. With Help hidden, F1 must ask for
        // nothing.
        EXPECT_EQ(help->Topics, offered ? QStringList{"TestDlg"} : QStringList{});
        if (offered) {
            QTest::mouseClick(dlg.findChild<QPushButton*>("btnHelp"), Qt::LeftButton);
            // One entry is from F1 and the second from the click on Help.
            EXPECT_EQ(help->Topics, QStringList({"TestDlg", "TestDlg"}));
        }
    }
}

TEST(GenericDlg, ModalDialogsEndAsTheirButtonsAndEscSay)
{
    struct TCase
    {
        const char* Name;
        std::function<std::unique_ptr<TBaseForm>()> Make;
        std::function<void(QWidget*)> Drive;
        TModalResult Result;
    };
    const auto esc = [](QWidget* dlg) { QTest::keyClick(KeyTarget(dlg), Qt::Key_Escape); };
    const auto enter = [](QWidget* dlg) { QTest::keyClick(KeyTarget(dlg), Qt::Key_Return); };
    const auto click = [](const char* name) {
        // Returns a function that clicks the named button; it keeps just the pointer to the name,
        // which is fine for the string literals passed here.
        return [name](QWidget* dlg) {
            QTest::mouseClick(dlg->findChild<QPushButton*>(name), Qt::LeftButton);
        };
    };
    const auto ok = [] { return std::make_unique<TFrameDlg<TGenericOKDlg>>(); };
    const auto view = [] { return std::make_unique<TFrameDlg<TGenericViewDlg>>(); };
    const TCase cases[] = {
        {"Esc cancels an OK dialog", ok, esc, TModalResult::mrCancel},
        {"Shift+Esc does not", ok,
         [](QWidget* dlg) {
             // The dialog must still be open after this key. EndIfOpen then ends it with 99, which
             // is the result this case expects.
             QTest::keyClick(KeyTarget(dlg), Qt::Key_Escape, Qt::ShiftModifier);
             EXPECT_TRUE(dlg->isVisible());
         },
         TModalResult(99)},
        {"Enter presses OK", ok, enter, TModalResult::mrOk},
        {"OK", ok, click("btnOK"), TModalResult::mrOk},
        {"Cancel", ok, click("btnCancel"), TModalResult::mrCancel},
        {"the close box cancels", ok, [](QWidget* dlg) { dlg->close(); }, TModalResult::mrCancel},
        {"Esc closes a view dialog with OK", view, esc, TModalResult::mrOk},
        {"Close", view, click("btnClose"), TModalResult::mrOk},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TBaseForm> dlg = c.Make();
        WhenModal([&c](QWidget* modal) {
            c.Drive(modal);
            // Does nothing when the driving code has already ended the dialog. Otherwise ShowModal
            // returns 99, and the comparison below fails unless the case asks for that.
            EndIfOpen(modal);
        });
        EXPECT_EQ(dlg->ShowModal(), c.Result);
    }
}

TEST(GenericDlg, EscAndCloseCloseAModelessDialog)
{
    for (bool byEsc : {true, false}) {
        TFrameDlg<TGenericNonModalDlg> dlg;
        ASSERT_TRUE(ShowActive(dlg));
        EXPECT_FALSE(dlg.isModal());
        EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::Tool));
        if (byEsc)
            QTest::keyClick(KeyTarget(&dlg), Qt::Key_Escape);
        else
            QTest::mouseClick(dlg.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST(WizardDlg, TwoPageWalk)
{
    TTwoPageWizard wizard;
    WhenModal([&wizard](QWidget* modal) {
        EXPECT_EQ(modal, &wizard);
        auto* back = wizard.findChild<QPushButton*>("btnBack");
        auto* next = wizard.findChild<QPushButton*>("btnNext");
        auto* cancel = wizard.findChild<QPushButton*>("btnCancel");
        auto* head = wizard.findChild<QLabel*>("lblHead");
        // With two pages, Back is enabled on page 1 alone and Cancel on page 0 alone, while Next
        // stays enabled and reads as Finish on the last page.
        const auto expectPage = [&](int page) {
            EXPECT_EQ(wizard.CurrentPage(), page);
            EXPECT_EQ(head->text(), QStringLiteral("Page %1").arg(page));
            EXPECT_EQ(back->isEnabled(), page == 1);
            EXPECT_EQ(cancel->isEnabled(), page == 0);
            EXPECT_TRUE(next->isEnabled());
            EXPECT_EQ(next->text(), page == 0 ? "Next &>" : "&Finish");
        };
        expectPage(0);
        EXPECT_TRUE(head->font().bold());
        // The heading is centred in its panel by whole-number division: a label 16 high in the
        // panel of 33 would start at (33 - 16) / 2 = 8.
        EXPECT_EQ(head->y(),
                  (wizard.findChild<QWidget*>("pnlHead")->height() - head->height()) / 2);
        EXPECT_EQ(wizard.findChild<QWidget*>("pnlHead")->height(), 33);

        QTest::mouseClick(next, Qt::LeftButton);
        expectPage(1);
        QTest::keyClick(KeyTarget(modal), Qt::Key_Escape);
        EXPECT_TRUE(wizard.isVisible()) << "Esc does nothing while Cancel is disabled";
        QTest::mouseClick(back, Qt::LeftButton);
        expectPage(0);
        // The first click moves to page 1, where the same button has become Finish; the second
        // click ends the wizard.
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        EndIfOpen(modal);
    });
    // Finish gives mrCancel, the same result as Esc on the first page, so a caller cannot tell the
    // two apart by the result.
    EXPECT_EQ(wizard.ShowModal(), TModalResult::mrCancel) << "Finish ends the wizard";
    // Page 0 begins on showing, then 1 by Next, 0 by Back and 1 by Next. Finish begins no page,
    // and as Forward shows, it does not call MoveForward for page 1 either.
    EXPECT_EQ(wizard.Begun, QList<int>({0, 1, 0, 1}));
    EXPECT_EQ(wizard.Forward, QList<int>({0, 0}));
    EXPECT_EQ(wizard.Backward, QList<int>({1}));

    // Shown again, it starts over on the first page; Esc there cancels.
    wizard.Begun.clear();
    WhenModal([](QWidget* modal) {
        QTest::keyClick(KeyTarget(modal), Qt::Key_Escape);
        EndIfOpen(modal);
    });
    EXPECT_EQ(wizard.ShowModal(), TModalResult::mrCancel);
    EXPECT_EQ(wizard.Begun, QList<int>{0});
}

TEST(WizardDlg, APageThatRefusesKeepsTheWizardWhereItIs)
{
    TTwoPageWizard wizard;
    wizard.AllowForward = false;
    wizard.show();
    QTest::mouseClick(wizard.findChild<QPushButton*>("btnNext"), Qt::LeftButton);
    // A refusal leaves Next enabled, and the second click asks the page again: Forward gets two
    // entries while Begun keeps the one from showing.
    QTest::mouseClick(wizard.findChild<QPushButton*>("btnNext"), Qt::LeftButton);
    EXPECT_EQ(wizard.CurrentPage(), 0);
    EXPECT_EQ(wizard.Forward, QList<int>({0, 0}));
    EXPECT_EQ(wizard.Begun, QList<int>{0}) << "the page is not begun again";
    EXPECT_FALSE(wizard.findChild<QPushButton*>("btnBack")->isEnabled());
    EXPECT_TRUE(wizard.isVisible());
}

TEST(WizardDlg, NoPageBeyondTheEnds)
{
    TTwoPageWizard wizard;
    // The answer depends on the index passed in, so the wizard need not be shown or be on that
    // page.
    EXPECT_EQ(wizard.NextPage(0), 1);
    EXPECT_EQ(wizard.PrevPage(1), 0);
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { wizard.NextPage(1); }, "TTwoPageWizard.NextPage: PageIdx = LastPage"},
        {[&] { wizard.PrevPage(0); }, "TTwoPageWizard.PrevPage: PageIdx = FirstPage"},
    };
    // The expected messages start with the name of the concrete class, not of TWizardDlg, where
    // the checks are made.
    for (const auto& [call, message] : cases) {
        try {
            call();
            ADD_FAILURE() << "no error for " << message;
        } catch (const EAssertionFailed& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

#include "TestDialogs.moc"
