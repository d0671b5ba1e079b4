// The user data folder dialog driven as a user drives it, over a real user database folder: which
// folders it offers to move to, what it refuses and when, and the progress shown while a move
// runs, after which the dialog comes back, also when the move failed.
#include "../../database/userdbmove/UserDBTestEnv.h"
#include "FindChild.h"

#include "FmUserDataPathDlg.FrProgress.h"
#include "FmUserDataPathDlg.h"
#include "ModalDialogs.h"
#include "UExceptionHandler.h"
#include "UUserDBMgr.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// What the dialog looked like at one moment of a move.
struct Sample
{
    QString description;
    int progress;
    // Judged by edPath alone, which stands for the whole group; ExpectControlsBack later checks
    // the other controls one by one.
    bool groupControlsHidden;
    bool closeEnabled;
    bool pathEnabled;
    // Read after both a reject() and an Escape key press, so true means the dialog withstood both.
    bool stillOpenAfterClose;
};

class UserDataPathDlgTest : public UserDBTest
{
protected:
    void SetUp() override
    {
        UserDBTest::SetUp();
        // Errors that reach the program's handler are kept as text, so a test can compare what was
        // reported after the dialog has closed. An EAssignable also gets its class name in front,
        // as in "EPelorin: ...", which lets a test check the type as well as the message.
        TExceptionHandler::SetHandler([this](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const EAssignable& ex) {
                fHandled << QString::fromLatin1(ex.ClassName()) + ": " + ex.Message();
            } catch (const std::exception& ex) {
                fHandled << ExceptionMessage(ex);
            }
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it has to go before the fixture does.
        TExceptionHandler::SetHandler({});
        UserDBTest::TearDown();
    }

    void Run(const std::function<void(QDialog*)>& drive)
    {
        WithModal(
            "TUserDataPathDlg", [] { TUserDataPathDlg::Execute(nullptr); }, drive);
    }

    // Clicks Button, answering Yes to any confirmation, and watches the dialog while the move
    // runs, trying to close it too. Answers how many boxes came up.
    int ClickAndWatch(QDialog* dlg, QPushButton* button)
    {
        // Both timers below capture locals by reference. They fire only while events are processed
        // inside the click at the end, and they are destroyed on return, so neither outlives what
        // it refers to.
        int boxes = 0;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The data folder dialog is itself modal, so the class name is what tells a message
            // box from it. Without that check the timer would look for Button0 in the wrong
            // window.
            if (box && box->inherits("TMessageBoxForm") && box->isVisible()) {
                ++boxes;
                QTest::mouseClick(Child<QPushButton>(box, "Button0"), Qt::LeftButton);
            }
        });
        answer.start();
        auto* progress = Child<TUserDataPathDlgProgressFrame>(dlg, "frmProgress");
        auto* path = Child<QLineEdit>(dlg, "edPath");
        auto* close = Child<QPushButton>(dlg, "btnClose");
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Outside a move reject() would really close the dialog, so nothing is tried or
            // recorded until the progress frame is showing.
            if (!progress->isVisible())
                return;
            dlg->reject();
            QTest::keyClick(dlg, Qt::Key_Escape);
            // The sample comes after the two attempts to close, since its last field reads whether
            // the dialog survived them.
            fSamples.push_back({progress->Description(), progress->Progress(), !path->isVisible(),
                                close->isEnabled(), path->isEnabled(), dlg->isVisible()});
        });
        watch.start();
        // The count is read as soon as this returns, so the move has to run to its end within the
        // click.
        QTest::mouseClick(button, Qt::LeftButton);
        return boxes;
    }

    // Leaves out whether btnMove and btnDefaultPath are enabled, as that depends on the folder in
    // use and the path typed; each test checks those itself.
    static void ExpectControlsBack(QDialog* dlg)
    {
        EXPECT_FALSE(Child<TUserDataPathDlgProgressFrame>(dlg, "frmProgress")->isVisible());
        for (const char* name :
             {"edPath", "btnBrowse", "lblExplainMove", "btnMove", "btnDefaultPath"}) {
            EXPECT_TRUE(Child<QWidget>(dlg, name)->isVisible()) << name;
        }
        EXPECT_TRUE(Child<QPushButton>(dlg, "btnClose")->isEnabled());
        EXPECT_TRUE(Child<QLineEdit>(dlg, "edPath")->isEnabled());
        EXPECT_TRUE(dlg->isVisible());
    }

    QStringList fHandled;
    std::vector<Sample> fSamples;
};

TEST_F(UserDataPathDlgTest, MoveOfferedOnlyForAnotherFolder)
{
    struct Case
    {
        QString path;
        bool enabled;
    };
    // The current folder counts as the same one whatever its letter case, trailing slashes or
    // surrounding spaces. The sixth case combines all three: two spaces, the lower-case path, two
    // slashes and two more spaces still leave Move disabled.
    const QList<Case> cases = {
        {"", false},
        {"   ", false},
        {fSource, false},
        {fSource.toUpper(), false},
        {fSource + "/", false},
        {"  " + fSource.toLower() + "//  ", false},
        {Path("elsewhere"), true},
    };
    Run([&](QDialog* dlg) {
        // The database starts out in the default folder, so there is nothing to go back to yet.
        EXPECT_FALSE(Child<QPushButton>(dlg, "btnDefaultPath")->isEnabled());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            Child<QLineEdit>(dlg, "edPath")->setText(c.path);
            EXPECT_EQ(Child<QPushButton>(dlg, "btnMove")->isEnabled(), c.enabled);
        }
    });
}

TEST_F(UserDataPathDlgTest, NonEmptyTargetRefusedBeforeAnyQuestion)
{
    const QString dest = Path("full");
    ASSERT_TRUE(QDir().mkpath(dest));
    WriteFile(dest + "/other.txt", "mine", cStamp1);
    Run([&](QDialog* dlg) {
        Child<QLineEdit>(dlg, "edPath")->setText(dest);
        // No box means the refusal came before the confirmation; the empty fSamples below shows
        // that the progress frame was not seen either.
        EXPECT_EQ(ClickAndWatch(dlg, Child<QPushButton>(dlg, "btnMove")), 0);
        ExpectControlsBack(dlg);
    });
    EXPECT_EQ(fHandled, QStringList{"EPelorin: The specified directory is not empty."});
    EXPECT_TRUE(fSamples.empty());
    EXPECT_EQ(ReadFolder(fSource), fOriginal);
    EXPECT_EQ(TAppInfo::UserDataDir(), fSource);
}

TEST_F(UserDataPathDlgTest, MoveShowsProgressCannotBeClosedAndMovesBack)
{
    const QString dest = Path("moved db");
    Run([&](QDialog* dlg) {
        // The slash is typed on purpose: the folder recorded after the move is expected without
        // it.
        Child<QLineEdit>(dlg, "edPath")->setText(dest + "/");
        EXPECT_EQ(ClickAndWatch(dlg, Child<QPushButton>(dlg, "btnMove")), 1);
        ExpectControlsBack(dlg);
        EXPECT_EQ(TAppInfo::UserDataDir(), dest);
        // The folder moved to is now the current one, and the default is offered.
        EXPECT_FALSE(Child<QPushButton>(dlg, "btnMove")->isEnabled());
        // A failed ASSERT leaves only this lambda, not the test, so the checks after Run still
        // take place.
        ASSERT_TRUE(Child<QPushButton>(dlg, "btnDefaultPath")->isEnabled());

        ASSERT_FALSE(fSamples.empty()) << "no progress seen";
        bool copying = false, deleting = false;
        for (const Sample& s : fSamples) {
            copying = copying || s.description == "Copying files...";
            deleting = deleting || s.description == "Deleting files...";
            EXPECT_TRUE(s.groupControlsHidden);
            EXPECT_FALSE(s.closeEnabled);
            EXPECT_FALSE(s.pathEnabled);
            EXPECT_TRUE(s.stillOpenAfterClose);
        }
        EXPECT_TRUE(copying);
        EXPECT_TRUE(deleting);
        // Deleting runs the bar back from full.
        EXPECT_EQ(fSamples.back().description, "Deleting files...");
        EXPECT_GT(fSamples.back().progress, 0);

        // Drops the samples of the first move, so that the check below can be met only by the move
        // back.
        fSamples.clear();
        EXPECT_EQ(ClickAndWatch(dlg, Child<QPushButton>(dlg, "btnDefaultPath")), 1);
        ExpectControlsBack(dlg);
        EXPECT_FALSE(fSamples.empty());
        EXPECT_FALSE(Child<QPushButton>(dlg, "btnDefaultPath")->isEnabled());
    });
    EXPECT_EQ(fHandled, QStringList());
    EXPECT_EQ(TAppInfo::UserDataDir(), fSource);
    EXPECT_EQ(ReadFolder(fSource), fOriginal);
    // The move back must remove the folder it left, not just empty it.
    EXPECT_FALSE(QFileInfo::exists(dest));
}

TEST_F(UserDataPathDlgTest, FailedMoveReportedAndControlsBack)
{
    // A folder that cannot be made: its parent is a file.
    WriteFile(Path("plain"), "x", cStamp1);
    const QString dest = Path("plain/db");
    Run([&](QDialog* dlg) {
        Child<QLineEdit>(dlg, "edPath")->setText(dest);
        // Unlike a folder that is not empty, this one fails only after the question has been
        // answered, hence one box and some progress samples.
        EXPECT_EQ(ClickAndWatch(dlg, Child<QPushButton>(dlg, "btnMove")), 1);
        ExpectControlsBack(dlg);
        // The path typed is still there and still differs from the current folder, so the user can
        // try again.
        EXPECT_TRUE(Child<QPushButton>(dlg, "btnMove")->isEnabled());
    });
    // Stops here when nothing was reported, as fHandled[0] below would then be out of range.
    ASSERT_EQ(fHandled.size(), 1);
    // Raised again as the program's own error, with the mover's message.
    EXPECT_TRUE(fHandled[0].startsWith("EPelorin: The new database directory"))
        << fHandled[0].toStdString();
    EXPECT_FALSE(fSamples.empty());
    EXPECT_EQ(TAppInfo::UserDataDir(), fSource);
    EXPECT_EQ(ReadFolder(fSource), fOriginal);
}

TEST_F(UserDataPathDlgTest, InstalledAsTheManagersMoveWindowKeepingItsOthers)
{
    int added = 0;
    TUserDBMgr::TWindowHooks hooks;
    // Set before the dialog is installed, so that an install which replaced the whole set of hooks
    // would lose it and leave added at 0.
    hooks.AddNewSnippet = [&] { ++added; };
    TUserDBMgr::SetWindowHooks(hooks);
    InstallUserDataPathDlg();
    WithModal(
        "TUserDataPathDlg", [] { TUserDBMgr::MoveDatabase(); }, [](QDialog*) {});
    TUserDBMgr::WindowHooks().AddNewSnippet();
    EXPECT_EQ(added, 1);
    // The hook refers to the local counter, so it must not stay behind in the manager after the
    // test.
    TUserDBMgr::SetWindowHooks({});
}

TEST(UserDataPathDlgProgressFrameTest, ProgressKeptInsideTheRange)
{
    TUserDataPathDlgProgressFrame frame;
    frame.SetRange(TRange(0, 100));
    struct Case
    {
        int set;
        int shown;
    };
    for (const Case& c : {Case{50, 50}, Case{-5, 0}, Case{250, 100}}) {
        frame.SetProgress(c.set);
        EXPECT_EQ(frame.Progress(), c.shown) << c.set;
    }
    // Narrowing the range must pull in a value already set: 80 lies above 10 to 40, so it drops to
    // 40 with no new call to SetProgress.
    frame.SetProgress(80);
    frame.SetRange(TRange(10, 40));
    EXPECT_EQ(frame.Progress(), 40);
    EXPECT_EQ(frame.Range(), TRange(10, 40));
}

} // namespace
