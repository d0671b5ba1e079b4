// The SWAG import wizard against the reference SWAG service and a real user database in a
// temporary folder: categories and snippets from the service, ticks kept across categories, the
// preview, the check before the import page and the import itself behind its wait dialog.
#include "../../foundation/settings/SettingsTestEnv.h"

#include "DB.UDatabaseIO.h"
#include "DB.UMain.h"
#include "FmSWAGImportDlg.h"
#include "FmWaitDlg.h"
#include "ModalDialogs.h"
#include "RefSWAGService.h"
#include "RefServerFixture.h"
#include "SWAG.UImporter.h"
#include "UExceptionHandler.h"
#include "UQuery.h"
#include "UReservedCategories.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace
{
// Walks the import wizard as a user would while it runs modally: the tests look up its widgets by
// object name, click and tick them, and read back what they show. Each test gets its own fSession,
// which plays the web service and records requests, and a user database loaded through hooks that
// SetUp installs. The helpers act on the open dialog, so they are called from the lambda that runs
// while Execute blocks. Results in the database are checked after Execute has returned.
class SWAGImportDlgTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // A fatal failure here leaves SetUp at once. GoogleTest then skips the test body but still
        // runs TearDown, so TearDown must not rely on the hooks having been installed.
        ASSERT_TRUE(fSession.Listening());
        const QString dir = fDir.filePath(QStringLiteral("userdb"));
        TDatabaseIOHooks hooks;
        // The folder is captured by value because the hooks are called long after SetUp and its
        // local variable are gone.
        hooks.LoadUser = [dir](TSnippetList& s, TCategoryList& c, const IDBDataItemFactoryPtr& f) {
            TDatabaseIOFactory::CreateUserDBLoader(dir)->Load(s, c, f);
        };
        hooks.Write = [dir](const TSnippetList& s, const TCategoryList& c,
                            const IDBDataProviderPtr& p) {
            TDatabaseIOFactory::CreateWriter(dir)->Write(s, c, p);
        };
        // The hooks have to be in place before Load, which reads the user database through them.
        TDatabase::SetIOHooks(hooks);
        Database()->Load();
        Query()->Reset();
    }
    void TearDown() override
    {
        // Dropping the hooks first means nothing done later can still read or write this test's
        // folder through them.
        TDatabase::SetIOHooks({});
        Database()->Clear();
        SettingsTest::TearDown();
    }

    // Searches the whole widget tree below the dialog. GoogleTest's ASSERT macros need a function
    // returning void, so a missing child is recorded as a failure under its object name and null
    // is returned.
    template <class T> static T* Child(QDialog* dlg, const char* name)
    {
        T* child = dlg->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Keeps the order of the rows, so comparing the result also checks how the list is sorted.
    static QStringList Texts(QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Goes by the check boxes alone; which row is current or selected plays no part.
    static QStringList Ticked(QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                texts << list->item(i)->text();
        return texts;
    }
    // The click is synchronous: the wizard's handlers have finished when this returns, and if they
    // open a modal box it returns only after that box has closed. A disabled button ignores the
    // click.
    static void Next(QDialog* dlg) { Child<QPushButton>(dlg, "btnNext")->click(); }
    // Shows the category with the given title as a double click does.
    static void ShowCategory(QDialog* dlg, const QString& title)
    {
        auto* cats = Child<QListWidget>(dlg, "lbCategories");
        const QList<QListWidgetItem*> found = cats->findItems(title, Qt::MatchExactly);
        // A failed assertion leaves only this helper. The caller carries on with the category
        // shown before, so further failures may follow from this one.
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        // A real double click makes the row current before the signal arrives. Emitting the signal
        // by hand does not, so it is done here first.
        cats->setCurrentItem(found[0]);
        Q_EMIT cats->itemDoubleClicked(found[0]);
    }
    static void Tick(QDialog* dlg, const QString& title, bool on)
    {
        auto* list = Child<QListWidget>(dlg, "clbSelectSnippets");
        const QList<QListWidgetItem*> found = list->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        // Qt reports the change through itemChanged as it does for a user's tick, but only if the
        // state really differs from the one before.
        found[0]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Presses Next and answers the text of the error box it brings up (empty when none does).
    static QString NextExpectingError(QDialog* dlg)
    {
        QString msg;
        // Must be armed before Next, because the click does not return while the error box is
        // open; rejecting the box is what lets it return.
        QPointer<QTimer> waiting = WhenModalUp("TMessageBoxForm", [&](QDialog* box) {
            for (const QLabel* lbl : box->findChildren<QLabel*>())
                msg += lbl->text();
            box->reject();
        });
        Next(dlg);
        // If no box came up, the timer could still fire on a later one and write to msg after it
        // is gone. The QPointer is null if the timer has already been deleted, and deleting null
        // does nothing.
        delete waiting.data();
        return msg;
    }
    int RequestCount(const QString& resource) const
    {
        return int(fSession->RequestsTo(QStringLiteral("/api/v1/") + resource).size());
    }

    TRefServerSession fSession;
};
} // namespace

TEST_F(SWAGImportDlgTest, TicksSurviveChangingCategoryAndTheChosenSnippetsAreImported)
{
    // A snippet already named after archive entry 1 makes the import choose the next name.
    TSnippetEditData existing;
    existing.Init();
    existing.Props.Kind = TSnippetKind::skFreeform;
    existing.Props.Cat = TReservedCategories::SWAGCatID;
    existing.Props.SourceCode = QStringLiteral("{ mine }");
    std::dynamic_pointer_cast<IDatabaseEdit>(Database())->AddSnippet("SWAG_1", existing);

    bool finished = false;
    bool waitShownDuringImport = false;
    bool buttonsHiddenDuringImport = false;
    // Execute blocks until the wizard closes, so the last lambda does the whole walk and finished
    // is set only afterwards.
    EXPECT_TRUE(WithModalDialog(
        "TSWAGImportDlg", [](QDialog*) { return true; },
        [&] { finished = TSWAGImportDlg::Execute(nullptr); },
        [&](QDialog* dlg) {
            Next(dlg);
            auto* cats = Child<QListWidget>(dlg, "lbCategories");
            auto* snippets = Child<QListWidget>(dlg, "clbSelectSnippets");
            auto* showBtn = Child<QPushButton>(dlg, "btnDisplayCategory");
            auto* previewBtn = Child<QPushButton>(dlg, "btnPreviewSnippet");
            EXPECT_EQ(Texts(cats), (QStringList{"Articles", "Maths Routines", "String Handling"}));
            EXPECT_TRUE(cats->selectedItems().isEmpty());
            EXPECT_FALSE(showBtn->isEnabled());
            EXPECT_FALSE(previewBtn->isEnabled());

            ShowCategory(dlg, QStringLiteral("String Handling"));
            EXPECT_EQ(Child<QLabel>(dlg, "lblSelectSnippets")->text(),
                      QStringLiteral("&Select snippets from \"String Handling\""));
            EXPECT_EQ(Texts(snippets), (QStringList{"Trim blanks & tabs", "Upper-case a string"}));
            EXPECT_TRUE(showBtn->isEnabled());
            Tick(dlg, QStringLiteral("Upper-case a string"), true);

            ShowCategory(dlg, QStringLiteral("Maths Routines"));
            EXPECT_EQ(Texts(snippets), (QStringList{"Integer power", "Square of a real"}));
            EXPECT_TRUE(Ticked(snippets).isEmpty());
            Tick(dlg, QStringLiteral("Integer power"), true);
            Tick(dlg, QStringLiteral("Square of a real"), true);

            ShowCategory(dlg, QStringLiteral("String Handling"));
            // The list was refilled with another category in between, so this tick can only come
            // from what the wizard itself remembers.
            EXPECT_EQ(Ticked(snippets), QStringList{"Upper-case a string"});
            ShowCategory(dlg, QStringLiteral("Maths Routines"));
            EXPECT_EQ(Ticked(snippets), (QStringList{"Integer power", "Square of a real"}));
            Tick(dlg, QStringLiteral("Integer power"), false);
            // Four category changes over two categories must cause two requests; coming back to a
            // category uses the list already fetched.
            EXPECT_EQ(RequestCount(QStringLiteral("snippets")), 2) << "each category once";

            Next(dlg);
            auto* imports = Child<QTreeWidget>(dlg, "lvImports");
            ASSERT_EQ(imports->topLevelItemCount(), 2);
            QStringList rows;
            for (int i = 0; i < imports->topLevelItemCount(); ++i)
                rows << imports->topLevelItem(i)->text(0) + "|" + imports->topLevelItem(i)->text(1);
            // Sorted because the order of the rows is not part of what is checked. Entry 1 finds
            // SWAG_1 taken and becomes SWAG_1_1, while entry 4 gets the free name SWAG_4.
            rows.sort();
            EXPECT_EQ(rows,
                      (QStringList{"Square of a real|SWAG_4", "Upper-case a string|SWAG_1_1"}));
            EXPECT_EQ(Child<QPushButton>(dlg, "btnNext")->text(), QStringLiteral("Import"));

            QTimer watch;
            // Next blocks during the import, so the state in between can only be seen from a timer
            // that fires in the event loop running meanwhile. The flags are only ever set to true,
            // so one sighting is enough.
            QObject::connect(&watch, &QTimer::timeout, [&] {
                // Hidden wait dialogs are found as well, hence the tests for visibility and for
                // the title of this particular wait.
                for (TWaitDlg* wait : dlg->findChildren<TWaitDlg*>())
                    if (wait->isVisible() &&
                        wait->windowTitle() ==
                            QStringLiteral("Importing Snippets Into Database..."))
                        waitShownDuringImport = true;
                if (!Child<QPushButton>(dlg, "btnNext")->isVisible() &&
                    !Child<QPushButton>(dlg, "btnCancel")->isVisible())
                    buttonsHiddenDuringImport = true;
            });
            // An interval of zero fires whenever the event loop has nothing else to do, which
            // gives even a short import a chance to be seen.
            watch.start(0);
            Next(dlg);
            watch.stop();
            auto* next = Child<QPushButton>(dlg, "btnNext");
            EXPECT_TRUE(next->isVisible()) << "the buttons come back";
            EXPECT_EQ(next->text(), QStringLiteral("&Finish"));
            EXPECT_FALSE(Child<QPushButton>(dlg, "btnBack")->isEnabled());
            next->click();
        }));
    EXPECT_TRUE(finished);
    EXPECT_TRUE(waitShownDuringImport);
    EXPECT_TRUE(buttonsHiddenDuringImport);

    // These are the names the import page announced, so the preview of names and the import have
    // to agree.
    const TSnippet* upcase = Database()->GetSnippets()->Find(QStringLiteral("SWAG_1_1"), true);
    const TSnippet* square = Database()->GetSnippets()->Find(QStringLiteral("SWAG_4"), true);
    ASSERT_NE(upcase, nullptr);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(Database()->GetSnippets()->Find(QStringLiteral("SWAG_3"), true), nullptr)
        << "unticked";
    EXPECT_EQ(upcase->Kind(), TSnippetKind::skFreeform);
    EXPECT_EQ(upcase->Category(), TReservedCategories::SWAGCatID);
    EXPECT_EQ(upcase->DisplayName(), QStringLiteral("Upper-case a string"));
    EXPECT_TRUE(upcase->SourceCode().contains(QStringLiteral("UpCase(S[I])")));
    QString notes;
    // Only text elements are joined: link addresses are left out and paragraphs run together
    // without a break. That is why the start and the end are compared separately.
    for (const IActiveTextElemPtr& elem : upcase->Extra()->GetEnumerator())
        if (const IActiveTextTextElem* text = elem->AsTextElem())
            notes += text->GetText();
    EXPECT_TRUE(notes.startsWith(QStringLiteral("This snippet was imported from the SWAG Pascal "
                                                "Archive. Unless stated otherwise")))
        << notes.toStdString();
    EXPECT_TRUE(notes.endsWith(QStringLiteral("Author(s): A. Writer"))) << notes.toStdString();
}

TEST_F(SWAGImportDlgTest, AnArchiveErrorReachesTheProgramsHandlerAndTheWizardStaysUsable)
{
    // The archive's service answers with an error of its own.
    class TFailingArchive : public TRefHandler
    {
    public:
        QString Prefix() const override { return QStringLiteral("/api/v1"); }
        TRefResponse Handle(const TRefRequest&) override
        {
            // The failure is carried by the XML itself, and its message element is the text
            // expected in the handler below.
            return TRefResponse::Text(
                "<?xml version=\"1.0\"?><response><status>error</status><error><status>503"
                "</status><code>503</code><message>Archive closed for repairs</message></error>"
                "</response>",
                "application/xml");
        }
    };
    fSession->Add(std::make_unique<TFailingArchive>());
    QStringList handled;
    // Rethrowing is the way to get at the type behind an exception_ptr. Any other type leaves a
    // placeholder, which cannot match the expected message.
    TExceptionHandler::SetHandler([&](const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const ESWAGReader& err) {
            handled << err.Message();
        } catch (...) {
            handled << QStringLiteral("<not a reader error>");
        }
    });
    EXPECT_TRUE(WithModalDialog(
        "TSWAGImportDlg", [](QDialog*) { return true; }, [] { TSWAGImportDlg::Execute(nullptr); },
        [&](QDialog* dlg) {
            Next(dlg);
            EXPECT_EQ(Child<QListWidget>(dlg, "lbCategories")->count(), 0);
            EXPECT_TRUE(dlg->isEnabled());
            // Going back and forward again enters the categories page a second time. The failed
            // fetch must not count as done, so a second request and a second handled error follow.
            Child<QPushButton>(dlg, "btnBack")->click();
            Next(dlg);
            EXPECT_EQ(RequestCount(QStringLiteral("categories")), 2)
                << "a failed fetch is tried again";
        }));
    // The handler refers to the local list, so it is removed before that list goes out of scope.
    TExceptionHandler::SetHandler({});
    // Fatal, because reading the first entry of an empty list would be out of range.
    ASSERT_EQ(handled.size(), 2);
    EXPECT_EQ(handled[0], QStringLiteral("The SWAG web service reported the following error:\r\n"
                                         "\r\nArchive closed for repairs"));
}

TEST_F(SWAGImportDlgTest, NothingTickedKeepsThePageAndThePreviewShowsTheWholeSnippet)
{
    EXPECT_TRUE(WithModalDialog(
        "TSWAGImportDlg", [](QDialog*) { return true; }, [] { TSWAGImportDlg::Execute(nullptr); },
        [&](QDialog* dlg) {
            Next(dlg);
            EXPECT_EQ(NextExpectingError(dlg),
                      QStringLiteral("You must select one or more snippets to import."));
            auto* pages = Child<QWidget>(dlg, "tsCategories");
            EXPECT_TRUE(pages->isVisible()) << "still on the categories page";

            ShowCategory(dlg, QStringLiteral("String Handling"));
            // Ticking and unticking must bring the selection back to empty, with the same error as
            // when no category was opened.
            Tick(dlg, QStringLiteral("Trim blanks & tabs"), true);
            Tick(dlg, QStringLiteral("Trim blanks & tabs"), false);
            EXPECT_EQ(NextExpectingError(dlg),
                      QStringLiteral("You must select one or more snippets to import."))
                << "an untick takes the snippet out";

            auto* snippets = Child<QListWidget>(dlg, "clbSelectSnippets");
            // Row 1 is "Upper-case a string", the second title in sorted order. It is made current
            // but not ticked, so the preview works from the current row.
            snippets->setCurrentRow(1);
            QString shown;
            QPointer<QTimer> preview = WhenModalUp("TPreviewDlg", [&](QDialog* box) {
                // QPlainTextEdit does not derive from QTextEdit, so each is looked for in turn.
                if (auto* text = box->findChild<QPlainTextEdit*>())
                    shown = text->toPlainText();
                else if (auto* rich = box->findChild<QTextEdit*>())
                    shown = rich->toPlainText();
                box->reject();
            });
            QTest::keyClick(snippets, Qt::Key_Return);
            delete preview.data();
            // With carriage returns removed, the expected text can use plain line feeds whatever
            // line breaks the preview holds.
            shown.remove(QLatin1Char('\r'));
            EXPECT_TRUE(shown.startsWith(
                QStringLiteral("ID: 1\nCategory: \"strings\"\nFile Name: \"upcase.pas\"\n"
                               "Title: \"Upper-case a string\"\nAuthor: \"A. Writer\"\n\n"
                               "Source Code:\n") +
                QString(80, QLatin1Char('-')) +
                QStringLiteral("\nfunction UpStr(const S: string): string;\n")))
                << shown.toStdString();
        }));
}
