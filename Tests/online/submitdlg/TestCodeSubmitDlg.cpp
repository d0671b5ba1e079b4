// The code-submission wizard against the reference submission service: the document it shows is
// the one the service receives, each page's checks (the e-mail rule among them), the user's
// details stored only after a submission, an HTTP error that keeps the wizard on its page, and
// the wizard installed in the code-share manager beside the export and import dialogs.
#include "../../foundation/settings/SettingsTestEnv.h"

#include "DB.UDatabaseIO.h"
#include "DB.UMain.h"
#include "FmCodeSubmitDlg.h"
#include "FrSelectUserSnippets.h"
#include "ModalDialogs.h"
#include "RefCodeSubmission.h"
#include "RefServerFixture.h"
#include "UCodeShareMgr.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UQuery.h"
#include "UReservedCategories.h"
#include "UUserDetails.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace
{
// Gives every test a main database with one snippet, a user database with the snippet Greet,
// stored user details, and a running reference server. Exceptions that reach the program's handler
// are collected in fHandled, so a test can check them after the wizard has closed.
class CodeSubmitDlgTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // A fatal failure here leaves SetUp, and the framework then skips the test body, so no
        // test runs without a server.
        ASSERT_TRUE(fSession.Listening());
        fService = fSession->Find<TRefCodeSubmission>();
        const QString dir = fDir.filePath(QStringLiteral("userdb"));
        TDatabaseIOHooks hooks;
        // The main database is made up in memory. The snippet has to be added both to the full
        // list and to its category's own list, as the category does not learn of it from props.Cat
        // here.
        hooks.LoadMain = [](TSnippetList& s, TCategoryList& c, const IDBDataItemFactoryPtr& f) {
            TCategoryData cat;
            cat.Desc = QStringLiteral("Main");
            TCategory* main = f->CreateCategory(QStringLiteral("main"), false, cat);
            c.Add(main);
            TSnippetData props;
            props.Cat = QStringLiteral("main");
            TSnippet* snippet = f->CreateSnippet(QStringLiteral("MainA"), false, props);
            s.Add(snippet);
            main->Snippets()->Add(snippet);
        };
        // The folder is captured by value because the hooks are called long after this function's
        // local variable is gone.
        hooks.LoadUser = [dir](TSnippetList& s, TCategoryList& c, const IDBDataItemFactoryPtr& f) {
            TDatabaseIOFactory::CreateUserDBLoader(dir)->Load(s, c, f);
        };
        hooks.Write = [dir](const TSnippetList& s, const TCategoryList& c,
                            const IDBDataProviderPtr& p) {
            TDatabaseIOFactory::CreateWriter(dir)->Write(s, c, p);
        };
        // The hooks must be in place before Load, which reads both databases through them.
        TDatabase::SetIOHooks(hooks);
        Database()->Load();
        Query()->Reset();
        TSnippetEditData data;
        data.Init();
        data.Props.Kind = TSnippetKind::skRoutine;
        data.Props.Cat = TReservedCategories::UserCatID;
        data.Props.SourceCode = QStringLiteral("procedure Greet;\r\nbegin\r\n  WriteLn('<hi>');"
                                               "\r\nend;");
        fGreet = std::dynamic_pointer_cast<IDatabaseEdit>(Database())->AddSnippet("Greet", data);
        // These details are what the wizard is expected to offer on its user page, and what a test
        // compares with to see whether anything was stored.
        TUserDetailsPersist::Save(TUserDetails(QStringLiteral("Ann"), QStringLiteral("ann@x.org")));
        // Rethrowing is the way to get at the type behind an exception_ptr. An exception that is
        // no EPelorin leaves a marker, so it still spoils the checks on fHandled.
        TExceptionHandler::SetHandler([this](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const EPelorin& err) {
                fHandled << err.Message();
            } catch (...) {
                fHandled << QStringLiteral("<unexpected>");
            }
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        TExceptionHandler::SetHandler({});
        TDatabase::SetIOHooks({});
        Database()->Clear();
        SettingsTest::TearDown();
    }

    // Looks a control up by its object name and type, so renaming a control in the wizard breaks
    // these tests. A missing one is reported with its name.
    template <class T> static T* Child(QDialog* dlg, const char* name)
    {
        T* child = dlg->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static int Page(QDialog* dlg) { return Child<QStackedWidget>(dlg, "pcWizard")->currentIndex(); }
    static void Next(QDialog* dlg) { Child<QPushButton>(dlg, "btnNext")->click(); }
    // Presses Next and answers the text of the error box it brings up (empty when none does).
    static QString NextExpectingError(QDialog* dlg)
    {
        QString msg;
        // The watcher must be set before Next is pressed: a modal box keeps the click from
        // returning, so only a timer running inside the box's own event loop can read and close
        // it.
        QPointer<QTimer> waiting = WhenModalUp("TMessageBoxForm", [&](QDialog* box) {
            // Texts of several labels are joined with line feeds, so a message shown as three
            // paragraphs comes back as three lines. Empty labels are passed over.
            for (const QLabel* lbl : box->findChildren<QLabel*>())
                if (!lbl->text().isEmpty())
                    msg += (msg.isEmpty() ? QString() : QStringLiteral("\n")) + lbl->text();
            box->reject();
        });
        Next(dlg);
        // When no box came up the timer is still waiting, and its callback refers to the local
        // msg, so it must go before this function returns. If the timer has already been deleted,
        // the QPointer is null and the delete does nothing.
        delete waiting.data();
        return msg;
    }
    // Runs the wizard with Preselect, driving it with Drive.
    static void Run(const TSnippet* preselect, const std::function<void(QDialog*)>& drive)
    {
        // Execute returns only when the wizard closes, so drive runs while it is open. The outer
        // check fails when the wizard never appeared.
        EXPECT_TRUE(WithModalDialog(
            "TCodeSubmitDlg", [](QDialog*) { return true; },
            [preselect] { TCodeSubmitDlg::Execute(nullptr, preselect); }, drive));
    }
    // From the introduction to the submit page with the given comments.
    static void ToSubmitPage(QDialog* dlg, const QString& comments)
    {
        // The first press leaves the introduction, the second the snippets page. The second
        // succeeds only with a snippet selected, so the wizard must have been opened with a user
        // snippet.
        Next(dlg);
        Next(dlg);
        // A fatal check leaves only this helper and not the calling test, and it compiles only
        // because the helper returns void.
        ASSERT_EQ(Page(dlg), TCodeSubmitDlg::cUserInfoPage);
        Child<QPlainTextEdit>(dlg, "edComments")->setPlainText(comments);
        Next(dlg);
        // Without the tick, Next brings up an error box and the licence page stays.
        Child<QCheckBox>(dlg, "chkAgreed")->setChecked(true);
        Next(dlg);
        ASSERT_EQ(Page(dlg), TCodeSubmitDlg::cSubmitPage);
    }

    TRefServerSession fSession;
    TRefCodeSubmission* fService = nullptr;
    TSnippet* fGreet = nullptr;
    QStringList fHandled;
};
} // namespace

TEST_F(CodeSubmitDlgTest, TheServiceReceivesThePreviewedDocumentAndTheDetailsAreStored)
{
    // Kept outside the lambda because the wizard is gone by the time the received document is
    // compared with it.
    QByteArray built;
    Run(fGreet, [&](QDialog* dlg) {
        Next(dlg);
        auto* frame = Child<TSelectUserSnippetsFrame>(dlg, "frmSnippets");
        ASSERT_EQ(frame->SelectedSnippets()->Count(), 1) << "the user snippet is preselected";
        EXPECT_FALSE(Child<QLabel>(dlg, "lblSelectSnippetsPrompt")->isVisible());
        Next(dlg);
        EXPECT_EQ(Child<QLineEdit>(dlg, "edName")->text(), QStringLiteral("Ann"));
        EXPECT_EQ(Child<QLineEdit>(dlg, "edEMail")->text(), QStringLiteral("ann@x.org"));
        // The padding shows that the name is trimmed, and the comments below hold characters that
        // XML must escape.
        Child<QLineEdit>(dlg, "edName")->setText(QStringLiteral("  Ann B  "));
        Child<QPlainTextEdit>(dlg, "edComments")->setPlainText(QStringLiteral(" Thanks & <bye> "));
        Next(dlg);
        Child<QCheckBox>(dlg, "chkAgreed")->setChecked(true);
        Next(dlg);
        ASSERT_EQ(Page(dlg), TCodeSubmitDlg::cSubmitPage);
        EXPECT_EQ(Child<QPushButton>(dlg, "btnNext")->text(), QStringLiteral("&Submit"));
        // Copied before the submission, so the later comparison shows that what was posted is what
        // stood ready on this page.
        built = static_cast<TCodeSubmitDlg*>(dlg)->SubmissionData().Data();

        QString previewed;
        QPointer<QTimer> preview = WhenModalUp("TPreviewDlg", [&](QDialog* box) {
            if (auto* text = box->findChild<QPlainTextEdit*>())
                previewed = text->toPlainText();
            box->reject();
        });
        Child<QPushButton>(dlg, "btnPreview")->click();
        delete preview.data();
        // The text box hands its lines back separated by line feeds alone, while the document may
        // hold carriage returns too, so these are dropped from both sides.
        EXPECT_EQ(previewed.remove(QLatin1Char('\r')),
                  QString::fromUtf8(built).remove(QLatin1Char('\r')));
        EXPECT_EQ(TUserDetailsPersist::Load().Name(), QStringLiteral("Ann"))
            << "nothing stored before the submission";

        Next(dlg);
        EXPECT_EQ(Page(dlg), TCodeSubmitDlg::cFinishedPage);
        // Once the snippets are sent there is no way back to the submit page to send them again.
        EXPECT_FALSE(Child<QPushButton>(dlg, "btnBack")->isEnabled());
    });
    EXPECT_TRUE(fHandled.isEmpty()) << fHandled.join("; ").toStdString();
    ASSERT_EQ(fService->Received().size(), 1);
    // Compared as bytes, so a change of encoding or line ends on the way would show.
    EXPECT_EQ(fService->Received()[0], built) << "posted unchanged";
    const QString doc = QString::fromUtf8(built);
    EXPECT_TRUE(doc.contains(QStringLiteral("Ann B"))) << "the name, trimmed";
    EXPECT_FALSE(doc.contains(QStringLiteral("  Ann B")));
    EXPECT_TRUE(doc.contains(QStringLiteral("ann@x.org")));
    EXPECT_TRUE(doc.contains(QStringLiteral("Thanks &amp; &lt;bye&gt;")));
    EXPECT_TRUE(doc.contains(QStringLiteral("Greet")));
    const TUserDetails stored = TUserDetailsPersist::Load();
    EXPECT_EQ(stored.Name(), QStringLiteral("Ann B"));
    EXPECT_EQ(stored.Email(), QStringLiteral("ann@x.org"));
}

TEST_F(CodeSubmitDlgTest, EachPageKeepsTheUserUntilItsEntriesAreRight)
{
    // A snippet of the main database cannot be submitted: nothing is preselected.
    const TSnippet* mainSnippet = Database()->GetSnippets()->Find(QStringLiteral("MainA"), false);
    ASSERT_NE(mainSnippet, nullptr);
    // The wizard is opened on the main snippet, so the snippets page starts with an empty
    // selection and its check can be tried first.
    Run(mainSnippet, [&](QDialog* dlg) {
        Next(dlg);
        EXPECT_EQ(Child<TSelectUserSnippetsFrame>(dlg, "frmSnippets")->SelectedSnippets()->Count(),
                  0);
        // A widget counts as visible only while the page holding it is shown, so this check has to
        // follow the press of Next.
        EXPECT_TRUE(Child<QLabel>(dlg, "lblSelectSnippetsPrompt")->isVisible());
        EXPECT_EQ(NextExpectingError(dlg), QStringLiteral("Please select at least one snippet."));
        EXPECT_EQ(Page(dlg), TCodeSubmitDlg::cSnippetsPage);
        auto* frame = Child<TSelectUserSnippetsFrame>(dlg, "frmSnippets");
        TSnippetList greet;
        greet.Add(fGreet);
        // Changing the selection from code must hide the prompt at once, just as a user's choice
        // would.
        frame->SetSelectedSnippets(&greet);
        EXPECT_FALSE(Child<QLabel>(dlg, "lblSelectSnippetsPrompt")->isVisible());
        Next(dlg);
        ASSERT_EQ(Page(dlg), TCodeSubmitDlg::cUserInfoPage);

        auto* name = Child<QLineEdit>(dlg, "edName");
        auto* email = Child<QLineEdit>(dlg, "edEMail");
        struct TCase
        {
            const char* Name;
            const char* Email;
            const char* Error; // empty: the page is left
            const char* Focus;
        };
        // The cases share one open page and run in order. The valid one must stay last, because it
        // moves the wizard on to the licence page.
        const TCase cases[] = {
            {"  ", "ann@x.org", "Please enter your name or nickname.", "edName"},
            {"Ann", " ", "Please enter an email address.", "edEMail"},
            {"Ann", "a@b.c", "Email address is not valid.", "edEMail"},
            {"Ann", "@b.cc", "Email address is not valid.", "edEMail"},
            {"Ann", "a@.cc", "Email address is not valid.", "edEMail"},
            {"Ann", "a.b@cc", "Email address is not valid.", "edEMail"},
            {"Ann", "  a@b.cc  ", "", ""},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Email);
            name->setText(QString::fromLatin1(c.Name));
            email->setText(QString::fromLatin1(c.Email));
            // For the last case the expected text is empty, which means that no error box came up.
            EXPECT_EQ(NextExpectingError(dlg), QString::fromLatin1(c.Error));
            if (*c.Error) {
                EXPECT_EQ(Page(dlg), TCodeSubmitDlg::cUserInfoPage);
                ASSERT_NE(dlg->focusWidget(), nullptr);
                // After an error the focus has to be on the field at fault, so that the user can
                // correct it directly. An empty name is reported before the address is looked at.
                EXPECT_EQ(dlg->focusWidget()->objectName(), QString::fromLatin1(c.Focus));
            }
        }
        ASSERT_EQ(Page(dlg), TCodeSubmitDlg::cLicensePage);
        // The box shows each of the three paragraphs on lines of its own.
        EXPECT_EQ(NextExpectingError(dlg),
                  QStringLiteral("You can't submit the snippet(s) unless you agree to the "
                                 "licensing and authority conditions on this page.\nIf you "
                                 "agree please tick the checkbox the press Next.\nIf you are "
                                 "unable to agree please click Cancel to abort your submission."));
        EXPECT_EQ(Page(dlg), TCodeSubmitDlg::cLicensePage);
        EXPECT_EQ(dlg->focusWidget(), Child<QCheckBox>(dlg, "chkAgreed"));
    });
}

TEST_F(CodeSubmitDlgTest, AnHTTPErrorKeepsTheWizardOnTheSubmitPage)
{
    // Set before the wizard runs, so the first submission meets the error.
    fService->SetHTTPError(500);
    Run(fGreet, [&](QDialog* dlg) {
        ToSubmitPage(dlg, QStringLiteral("c"));
        // The submit page's Next posts the document. The resulting exception does not reach this
        // test but goes to the handler from SetUp, which records it in fHandled.
        Next(dlg);
        EXPECT_EQ(Page(dlg), TCodeSubmitDlg::cSubmitPage);
        EXPECT_TRUE(dlg->isEnabled()) << "the wizard is usable again";
        // A busy cursor left behind by the failed attempt would show up here as an override
        // cursor.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // Zero turns the error off, so the second press goes through from the same page with the
        // same entries.
        fService->SetHTTPError(0);
        Next(dlg);
        EXPECT_EQ(Page(dlg), TCodeSubmitDlg::cFinishedPage) << "the user can try again";
    });
    // One message for two attempts: the second raised nothing.
    ASSERT_EQ(fHandled.size(), 1);
    // The client's message for the status line.
    EXPECT_EQ(fHandled[0], QStringLiteral("Submission failed because web server reported HTTP "
                                          "Error 500: HTTP/1.1 500 Internal Server Error"));
    // Two posts were made, but the one answered with the error does not count as received.
    EXPECT_EQ(fService->Received().size(), 1);
}

TEST_F(CodeSubmitDlgTest, InstalledBesideTheExportAndImportDialogs)
{
    TCodeShareMgr::TDialogs before;
    bool exportCalled = false;
    before.Export = [&](const TSnippet*) { exportCalled = true; };
    before.Import = [](TCodeImportMgr&) {};
    // Export and import are registered first, so Install has to add its entry to them and not
    // replace the whole set.
    TCodeShareMgr::SetDialogs(before);
    TCodeSubmitDlg::Install();
    const TCodeShareMgr::TDialogs after = TCodeShareMgr::GetDialogs();
    ASSERT_TRUE(after.Export && after.Import && after.Submit);
    // Calling the entry and seeing the flag change proves that it is still the function registered
    // above, not merely some function.
    after.Export(nullptr);
    EXPECT_TRUE(exportCalled);

    bool preselected = false;
    // Goes through the manager's entry instead of Execute, to show that the snippet handed to it
    // reaches the wizard.
    EXPECT_TRUE(WithModalDialog(
        "TCodeSubmitDlg", [](QDialog*) { return true; }, [&] { after.Submit(fGreet); },
        [&](QDialog* dlg) {
            // Read without turning a page: the selection is made when the wizard opens, not when
            // the snippets page is shown.
            preselected =
                Child<TSelectUserSnippetsFrame>(dlg, "frmSnippets")->SelectedSnippets()->Count() ==
                1;
        }));
    EXPECT_TRUE(preselected);
    // The manager's entries outlive the test, and the export one refers to the local exportCalled,
    // so they are cleared before it goes out of scope.
    TCodeShareMgr::SetDialogs({});
}
