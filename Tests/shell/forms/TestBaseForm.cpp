/*
 * Shows small TBaseForm and THelpAwareForm subclasses and checks what they do when shown, ended,
 * disabled or sent keys. The subclasses override protected hooks and note the calls, either in the
 * shared list gHooks or in lists of their own, and the tests compare those notes with the expected
 * order. Some effects arrive through the event loop after show() or a key press has returned, so
 * the tests wait with qWaitFor before they compare. gHooks outlives a single test, so a test that
 * reads it clears it first.
 */
#include "FmBase.h"
#include "FmHelpAware.h"
#include "FormsTestHelpers.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "ULogging.h"
#include "UMenus.h"
#include "UNulFormAligner.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
// Written by both TRecordingForm and its aligner: a single list is what lets a test check the
// order of calls across the two objects.
QStringList gHooks;

class TRecordingAligner : public IFormAligner
{
public:
    void AlignForm(QWidget* /*form*/) override { gHooks.append(QStringLiteral("AlignForm")); }
};
} // namespace

// The overrides do not call the base versions, so the list holds just the calls that the base form
// makes to its hooks.
class TRecordingForm : public TBaseForm
{
    Q_OBJECT

public:
    using TBaseForm::TBaseForm;

protected:
    IFormAlignerPtr GetAligner() override { return std::make_shared<TRecordingAligner>(); }
    void CustomiseForm() override { gHooks.append(QStringLiteral("CustomiseForm")); }
    void InitForm() override { gHooks.append(QStringLiteral("InitForm")); }
    void AfterShowForm() override
    {
        // Visibility is noted at the moment of the call, because the form may have changed by the
        // time a test reads the list. A visible form gives "visible=1".
        gHooks.append(QStringLiteral("AfterShowForm visible=%1").arg(isVisible()));
    }
};

// Class names for the window class name table.
class TMainForm : public TBaseForm
{
    Q_OBJECT
public:
    using TBaseForm::TBaseForm;
};
// Has no leading T, so its window class name keeps the whole word.
class Splash : public TBaseForm
{
    Q_OBJECT
public:
    using TBaseForm::TBaseForm;
};
// Only a capital T is dropped as a prefix: this name stays "tLowerForm" in full.
class tLowerForm : public TBaseForm
{
    Q_OBJECT
public:
    using TBaseForm::TBaseForm;
};
class TAFormWhoseClassNameIsMuchLongerThanAnyWindowClassNameMayBeAtAll : public TBaseForm
{
    Q_OBJECT
public:
    using TBaseForm::TBaseForm;
};

class THelpForm : public THelpAwareForm
{
    Q_OBJECT

public:
    explicit THelpForm(bool disableHelp)
    {
        // With an empty keyword the form asks for help under this object name, which the "no
        // keyword" case expects as its topic.
        setObjectName(QStringLiteral("HelpForm"));
        fDisableHelp = disableHelp;
    }
};

// A control that takes every key itself, so that only a form that looks first sees them.
class TGreedyEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
    QList<int> Keys;

protected:
    // Accepting the event stops Qt from passing it on to the parent. If the form did not look
    // ahead of the control, it would not get the key at all.
    void keyPressEvent(QKeyEvent* event) override
    {
        Keys.append(event->key());
        event->accept();
    }
};

// A control that makes its own pop-up menu, like a browser frame.
class TOwnMenuFrame : public QWidget, public IPopupMenu
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Can be switched between key presses, to show that the form asks again at each Alt+F10.
    bool Has = true;
    QList<QPoint> Shown;
    bool HasPopup() override { return Has; }
    void Popup(const QPoint& pt) override { Shown.append(pt); }
};

TEST(BaseForm, ShowRunsTheHooksInOrderAndAfterShowFormOnceOnScreenEachTime)
{
    gHooks.clear();
    TRecordingForm form;
    const QStringList showHooks = {"CustomiseForm", "AlignForm", "InitForm"};

    form.show();
    EXPECT_EQ(gHooks, showHooks) << "AfterShowForm waits for the event loop";
    // The first three hooks ran inside show(); the fourth entry comes once the event loop turns,
    // which qWaitFor makes it do.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gHooks.size() == 4; }, 5000));
    EXPECT_EQ(gHooks.last(), "AfterShowForm visible=1");
    // Another turn of the loop gives a second, unwanted AfterShowForm the chance to appear before
    // the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(gHooks.size(), 4) << "once per show";

    // Hiding and showing the same form must repeat the full sequence, so the list starts empty
    // again and has to reach four entries once more.
    gHooks.clear();
    form.hide();
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gHooks.size() == 4; }, 5000));
    EXPECT_EQ(gHooks.mid(0, 3), showHooks);
    EXPECT_EQ(gHooks.last(), "AfterShowForm visible=1");
}

TEST(BaseForm, AFormDestroyedBeforeItIsOnScreenNeverRunsAfterShowForm)
{
    gHooks.clear();
    {
        TRecordingForm form;
        // The form goes out of scope before the event loop runs, while its AfterShowForm call is
        // still to come. That call must go with the form.
        form.show();
    }
    QCoreApplication::processEvents();
    // The three entries are CustomiseForm, AlignForm and InitForm, which show() had already run.
    EXPECT_EQ(gHooks.size(), 3);
    EXPECT_FALSE(gHooks.join(' ').contains("AfterShowForm"));
}

class TThrowingForm : public TBaseForm
{
    Q_OBJECT

public:
    // Names the one hook that is to throw; the other passes through ThrowIn without effect.
    explicit TThrowingForm(QString hook) : fHook(std::move(hook)) {}

protected:
    void InitForm() override { ThrowIn(QStringLiteral("InitForm")); }
    void AfterShowForm() override { ThrowIn(QStringLiteral("AfterShowForm")); }

private:
    void ThrowIn(const QString& hook)
    {
        if (hook == fHook)
            throw EPelorin(hook + QStringLiteral(" failed"));
    }
    QString fHook;
};

TEST(BaseForm, AHookThatThrowsEndsInTheProgramsHandler)
{
    for (const QString hook : {"InitForm", "AfterShowForm"}) {
        SCOPED_TRACE(hook.toStdString());
        QStringList trapped;
        // Collects descriptions rather than letting the error end the test. InitForm fails during
        // show() and AfterShowForm fails later from the event loop, yet both must arrive here and
        // neither may leave show() as an exception.
        TExceptionHandler::SetHandler(
            [&trapped](const std::exception_ptr& e) { trapped.append(ExceptionDescription(e)); });
        {
            TThrowingForm form(hook);
            form.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !trapped.isEmpty(); }, 5000));
        }
        // The lambda refers to trapped, which lives for one pass of the loop, so the handler is
        // replaced before the list goes.
        TExceptionHandler::SetHandler({});
        ASSERT_EQ(trapped.size(), 1);
        EXPECT_TRUE(trapped[0].contains(hook + " failed")) << trapped[0].toStdString();
    }
}

TEST(BaseForm, WindowClassNames)
{
    const QString prefix = QStringLiteral("Corvane.Pelorin.");
    const QString longName =
        prefix + QStringLiteral("AFormWhoseClassNameIsMuchLongerThanAnyWindowClassNameMayBeAtAll");
    struct TCase
    {
        std::unique_ptr<TBaseForm> Form;
        QString Name;
        QString PlatformName;
    };
    TCase cases[] = {
        {std::make_unique<TMainForm>(), prefix + "MainForm", prefix + "MainForm"},
        {std::make_unique<Splash>(), prefix + "Splash", prefix + "Splash"},
        {std::make_unique<tLowerForm>(), prefix + "tLowerForm", prefix + "tLowerForm"},
        {std::make_unique<TAFormWhoseClassNameIsMuchLongerThanAnyWindowClassNameMayBeAtAll>(),
         longName, longName.left(63)},
    };
    // WindowClassName gives the full name, while PlatformWindowClassName is cut to 63 characters.
    // The long name has a 16-character prefix and 63 more characters, 79 in all, so the cut leaves
    // the prefix and the first 47 characters of the class's part.
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Form->WindowClassName(), c.Name);
        EXPECT_EQ(c.Form->PlatformWindowClassName(), c.PlatformName);
    }
    EXPECT_EQ(cases[3].Form->PlatformWindowClassName().size(), 63);
}

TEST(BaseForm, TakesTheDefaultFontAndCloseEndsItWithCancel)
{
    TMainForm form;
    QFont expected = form.font();
    // SetDefaultFont alters the font passed to it. The result equals the form's font only if the
    // form already took the default when it was made.
    TFontHelper::SetDefaultFont(expected);
    EXPECT_EQ(form.font(), expected);

    // The action is handed over before ShowModal, because ShowModal does not return until the form
    // has ended.
    WhenModal([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(form.ShowModal(), TModalResult::mrCancel);

    WhenModal([](QWidget* modal) {
        // mrNone means no result yet, so the form stays up; the mrYes that follows is what ends
        // it.
        static_cast<TBaseForm*>(modal)->SetModalResult(TModalResult::mrNone);
        EXPECT_TRUE(modal->isVisible()) << "no result leaves the form open";
        static_cast<TBaseForm*>(modal)->SetModalResult(TModalResult::mrYes);
    });
    EXPECT_EQ(form.ShowModal(), TModalResult::mrYes);
}

TEST(HelpAwareForm, F1ShowsTheFormsTopicBeforeTheFocusedControlSeesTheKey)
{
    struct TCase
    {
        const char* Name;
        bool Disabled;
        QString Keyword;
        Qt::KeyboardModifiers Modifiers;
        QStringList Topics;
    };
    const TCase cases[] = {
        {"keyword", false, "snippets-editor", Qt::NoModifier, {"snippets-editor"}},
        {"no keyword: the form's name", false, "", Qt::NoModifier, {"HelpForm"}},
        {"help disabled", true, "snippets-editor", Qt::NoModifier, {}},
        {"Shift+F1 is not help", false, "snippets-editor", Qt::ShiftModifier, {}},
        {"Ctrl+F1 is not help", false, "snippets-editor", Qt::ControlModifier, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Topics is compared as a whole list, so each case gets its own fake and does not see the
        // topics of the one before.
        auto help = InstallFakeHelpMgr();
        THelpForm form(c.Disabled);
        form.SetHelpKeyword(c.Keyword);
        auto* edit = new TGreedyEdit(&form);
        ASSERT_TRUE(ShowActive(form));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1, c.Modifiers);
        EXPECT_EQ(help->Topics, c.Topics);
        // The edit gets F1 just when help is enabled and no topic was shown, which is the Shift
        // and Ctrl cases. With help disabled the topic list is empty too, but the count must be 0,
        // since the form still takes the key.
        EXPECT_EQ(edit->Keys.count(Qt::Key_F1), c.Topics.isEmpty() && !c.Disabled ? 1 : 0)
            << "F1 is used up by the form whether or not help is disabled";
        EXPECT_EQ(form.HelpDisabled(), c.Disabled);
    }
}

class TKeyCountingForm : public TBaseForm
{
    Q_OBJECT

public:
    using TBaseForm::TBaseForm;
    QList<int> Offered;

protected:
    // Notes the key before handing it to the base, and passes on the base's answer, so counting
    // does not change how the key is treated.
    bool FormKeyDown(QKeyEvent* event) override
    {
        Offered.append(event->key());
        return TBaseForm::FormKeyDown(event);
    }
};

TEST(BaseForm, FormKeyDownSeesEachKeyOnceAndEscDoesNotCloseTheForm)
{
    TKeyCountingForm form;
    auto* outer = new QWidget(&form);
    auto* inner = new QWidget(outer);
    inner->setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(ShowActive(form));
    inner->setFocus();
    // The plain widgets ignore the keys, so each travels up to the form.
    QTest::keyClick(inner, Qt::Key_A);
    QTest::keyClick(inner, Qt::Key_A);
    QTest::keyClick(inner, Qt::Key_Escape);
    // Three presses give three entries. A form that looked ahead at a key and again when it
    // travelled up would list six.
    EXPECT_EQ(form.Offered, QList<int>({Qt::Key_A, Qt::Key_A, Qt::Key_Escape}));
    // A plain QDialog rejects itself on Esc, so staying visible shows that the base form holds
    // that back.
    EXPECT_TRUE(form.isVisible());
}

TEST(BaseForm, AltF10PopsUpTheNearestMenuAt40x40)
{
    TMainForm form;
    form.resize(400, 300);
    auto* formMenu = new QMenu(&form);
    formMenu->addAction(QStringLiteral("Form item"));
    SetPopupMenu(&form, formMenu);

    auto* panel = new QWidget(&form);
    panel->setGeometry(50, 60, 300, 200);
    auto* panelMenu = new QMenu(&form);
    panelMenu->addAction(QStringLiteral("Panel item"));
    SetPopupMenu(panel, panelMenu);
    // The edit sits in a plain widget inside the panel, so the search for a menu has to climb two
    // parents before it finds one.
    auto* inPanel = new TGreedyEdit(new QWidget(panel));
    inPanel->parentWidget()->setGeometry(10, 10, 200, 100);

    auto* frame = new TOwnMenuFrame(&form);
    frame->setGeometry(5, 5, 40, 40);
    auto* inFrame = new TGreedyEdit(frame);
    auto* plain = new TGreedyEdit(&form);
    plain->setGeometry(200, 5, 100, 20);
    ASSERT_TRUE(ShowActive(form));

    // Focus inside a panel with a menu: the panel's menu, at 40, 40 from the panel's corner.
    inPanel->setFocus();
    // The edit accepts keys and the form must let this one through, so the edit's F10 count goes
    // to 1. It stays 1 after Alt+F10, which the form keeps for itself.
    QTest::keyClick(inPanel, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(panelMenu->isVisible()) << "Shift+F10 passes";
    EXPECT_EQ(inPanel->Keys.count(Qt::Key_F10), 1);
    QTest::keyClick(inPanel, Qt::Key_F10, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelMenu->isVisible(); }, 5000));
    EXPECT_EQ(panelMenu->pos(), panel->mapToGlobal(QPoint(40, 40)));
    EXPECT_EQ(inPanel->Keys.count(Qt::Key_F10), 1) << "Alt+F10 is used up";
    // The pop-up is closed and the form made active again, so that the next setFocus and key press
    // work on an active window.
    panelMenu->hide();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Focus inside a frame that makes its own menu.
    inFrame->setFocus();
    QTest::keyClick(inFrame, Qt::Key_F10, Qt::AltModifier);
    // The frame is handed a point in global coordinates and shows the menu itself; no QMenu was
    // set for it.
    EXPECT_EQ(frame->Shown, QList<QPoint>{frame->mapToGlobal(QPoint(40, 40))});

    // A frame with nothing to offer now is passed by, up to the form's own menu.
    frame->Has = false;
    QTest::keyClick(inFrame, Qt::Key_F10, Qt::AltModifier);
    EXPECT_EQ(frame->Shown.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return formMenu->isVisible(); }, 5000));
    EXPECT_EQ(formMenu->pos(), form.mapToGlobal(QPoint(40, 40)));
    formMenu->hide();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // No menu anywhere: nothing happens.
    SetPopupMenu(&form, nullptr);
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_F10, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(formMenu->isVisible());
    EXPECT_FALSE(panelMenu->isVisible());
}

TEST(BaseForm, DisablingTheFormDisablesItsActionsAndControls)
{
    TMainForm form;
    auto* plainAction = new QAction(QStringLiteral("Plain"), &form);
    auto* menu = new QMenu(&form);
    QAction* menuItem = menu->addAction(QStringLiteral("Item"));
    auto* ownUpdate = new QAction(QStringLiteral("Own update"), &form);
    bool ownWants = false;
    // The handler reads ownWants by reference, so changing the variable later changes what the
    // action gets at its next update.
    form.CtrlStateMgr().SetUpdateHandler(ownUpdate, [&] { ownUpdate->setEnabled(ownWants); });
    auto* button = new QPushButton(QStringLiteral("Button"), &form);
    auto* toolButton = new QToolButton(&form);
    auto* buttonAction = new QAction(QStringLiteral("Button action"), &form);
    toolButton->setDefaultAction(buttonAction);
    form.CtrlStateMgr().SetUpdateHandler(buttonAction, [&] { buttonAction->setEnabled(false); });
    auto* child = new QDialog(&form);
    auto* childAction = new QAction(QStringLiteral("Child's"), child);

    form.setEnabled(false);
    // Qt does not disable actions along with their parent widget, so the form has to do it.
    // menuItem belongs to the menu rather than directly to the form, so actions further down must
    // be reached too.
    for (QAction* a : {plainAction, menuItem, ownUpdate, buttonAction})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(childAction->isEnabled()) << "a child window's actions are its own";

    // Set while the form is disabled. On enabling, the handler decides the action's state, so
    // ownUpdate comes back enabled while buttonAction stays off.
    ownWants = true;
    form.setEnabled(true);
    for (QAction* a : {plainAction, menuItem, ownUpdate})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(buttonAction->isEnabled());
    EXPECT_FALSE(toolButton->isEnabled()) << "a control with an action follows its action";

    // The action goes while its handler, which holds a pointer to it, is still registered.
    // Disabling and enabling the form afterwards must not run that handler.
    delete ownUpdate;
    form.setEnabled(false);
    form.setEnabled(true);
    EXPECT_TRUE(plainAction->isEnabled());
}

TEST(BaseForm, ControlStateManagerNeedsAForm)
{
    EXPECT_THROW(TControlStateMgr(nullptr), EAssertionFailed);
    // Checks the message only. Without an exception this block would pass silently, which is why
    // EXPECT_THROW comes first.
    try {
        TControlStateMgr mgr(nullptr);
    } catch (const EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "TControlStateMgr.Create: Form is nil");
    }
}

TEST(NulAligner, LeavesTheFormWhereItIs)
{
    TMainForm form;
    form.setGeometry(30, 40, 200, 100);
    // The form is never shown, so no aligner other than this one can have a part in the result.
    TNulAligner().AlignForm(&form);
    EXPECT_EQ(form.geometry(), QRect(30, 40, 200, 100));
}

#include "TestBaseForm.moc"
