/*
 * Runs the open, save, colour and folder dialogs as real modal dialogs, and checks the helpers
 * that turn filter strings into Qt name filters and typed names into full paths. A test that runs
 * a dialog first queues its steps with WhenModal and then calls Execute, which blocks. The queued
 * closure types, clicks and reads widgets inside that modal loop, and has to end the dialog itself
 * so that Execute can return. What it saw comes out through local variables captured by reference,
 * which are checked afterwards. The help manager, the default locale and Qt's custom colours
 * belong to the whole program, so tests that depend on them set them up themselves.
 */
#include "UCommonDlg.h"

#include "UExceptions.h"
#include "UHelpMgr.h"
#include "UOpenDialogHelper.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Collects the keywords it is asked to show, in order, so that a test can compare them with the
// help it expected.
class TFakeHelpMgr : public IHelpMgr
{
public:
    QStringList Topics;
    void ShowHelp(const QString& aKeyword) override { Topics.append(aKeyword); }
    void ShowContents() override {}
};

// Runs Drive on the modal dialog once it is up, from the event loop that runs it; gives up (and
// fails) after a few seconds so a dialog that never opens cannot hang the test.
void WhenModal(std::function<void(QWidget*)> drive)
{
    // Shared, because the timers fire after this function has returned and its local variables are
    // gone.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The closure sits behind a shared pointer so that it can queue itself for another try. It
    // thereby keeps itself alive, and setting it to null on both ways out breaks that circle.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [drive = std::move(drive), clock, poll] {
        if (QWidget* dlg = QApplication::activeModalWidget()) {
            // This runs inside the dialog's own event loop and may end the dialog, so the widget
            // is not touched after this call.
            drive(dlg);
            *poll = nullptr;
            return;
        }
        if (clock->elapsed() > 5000) {
            ADD_FAILURE() << "no modal dialog";
            *poll = nullptr;
            return;
        }
        // A timer of zero length fires on a later turn of the event loop, which gives the dialog
        // the chance to open between two tries. The closure may have been cleared by then, hence
        // the test for null.
        QTimer::singleShot(0, [poll] {
            if (*poll)
                (*poll)();
        });
    };
    // Nothing is tried yet: the first try comes from the event loop that Execute starts, so
    // WhenModal has to be called before Execute.
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

QLineEdit* FileNameEdit(QWidget* dlg)
{
    // This is the object name that Qt's own widget-based file dialog gives its name field; the
    // result is null if the dialog has no such field.
    return dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void Cancel(QWidget* dlg)
{
    auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    // Clicking the real button ends the dialog in the way a user would.
    QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
}

// The first filter has a real extension and the second a wildcard, the two cases that the
// extension rules tell apart.
const QString cTextFilter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");
} // namespace

TEST(FileFilters, BecomeQtNameFilters)
{
    const struct
    {
        // Descriptions and patterns alternate between the bars, and semicolons separate the
        // patterns of one part. The parenthesised tail of a description is replaced by the real
        // patterns, so "Pascal files (*.pas)|*.pas;*.dpr" becomes "Pascal files (*.pas *.dpr)".
        // The pattern "*.*" turns into "*" and is listed once even if both are given, an empty
        // description leaves the bare pattern, and blanks and a trailing semicolon are dropped.
        const char* Filter;
        QStringList Expected;
    } cases[] = {
        {"", {}},
        {"Text files (*.txt)|*.txt|All files (*.*)|*.*", {"Text files (*.txt)", "All files (*)"}},
        // The patterns come from the pattern part, not from what the description says.
        {"Pascal files (*.pas)|*.pas;*.dpr", {"Pascal files (*.pas *.dpr)"}},
        {"Pascal units|*.pas", {"Pascal units (*.pas)"}},
        {"Anything|*.*;*", {"Anything (*)"}},
        {"|*.inc", {"*.inc"}},
        {"Backups (*.bak)| *.bak ; *.old ;", {"Backups (*.bak *.old)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Filter);
        EXPECT_EQ(TFileFilters::ToNameFilters(QString::fromUtf8(c.Filter)), c.Expected);
    }
}

TEST(FileFilters, FaultyFilterStringIsABugNamingIt)
{
    // Three ways in which the parts fail to pair up: a description with no pattern part, a third
    // part without a partner, and a bar with nothing after it.
    for (const char* bad : {"Text files (*.txt)", "Text|*.txt|All files", "Text files|"}) {
        SCOPED_TRACE(bad);
        try {
            TFileFilters::Parse(QString::fromUtf8(bad));
            ADD_FAILURE();
        } catch (const EBug& e) {
            // The message has to contain the whole filter string, so that whoever reads it can
            // find the dialog it came from.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(bad))) << e.what();
        }
    }
}

TEST(OpenDialogHelper, ExtToFilterIndex)
{
    // The third filter has two patterns, which shows which of them counts.
    const QString filter = cTextFilter + QStringLiteral("|Pascal|*.pas;*.dpr");
    // Filters are numbered from 1 and letter case is ignored, so .TXT finds the first filter. The
    // last argument is the answer when nothing matches.
    EXPECT_EQ(ExtToFilterIndex(filter, QStringLiteral(".TXT"), 9), 1);
    EXPECT_EQ(ExtToFilterIndex(filter, QStringLiteral(".*"), 9), 2);
    // A pattern list counts by its last pattern.
    EXPECT_EQ(ExtToFilterIndex(filter, QStringLiteral(".dpr"), 9), 3);
    // The first of two patterns does not count, so .pas matches no filter and the given default 9
    // comes back.
    EXPECT_EQ(ExtToFilterIndex(filter, QStringLiteral(".pas"), 9), 9);
    EXPECT_EQ(ExtToFilterIndex(QString(), QStringLiteral(".txt"), 4), 4);
}

// A name without extension takes the selected filter's extension unless that is a wildcard.
TEST(OpenDialogHelper, FileNameWithFilterExt)
{
    const struct
    {
        // Numbered from 1: the first filter supplies .txt, the second is the wildcard and supplies
        // nothing. In the row with /data.d/notes the dot belongs to the folder, so the name still
        // counts as having no extension.
        int FilterIndex;
        const char* FileName;
        const char* Expected;
    } cases[] = {
        {1, "/data/notes", "/data/notes.txt"},
        {2, "/data/notes", "/data/notes"},
        {1, "/data/notes.md", "/data/notes.md"},
        {1, "/data.d/notes", "/data.d/notes.txt"},
        {1, "", ""},
    };
    TSaveDialogEx dlg(nullptr);
    dlg.SetFilter(cTextFilter);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FileName);
        // One dialog serves all the rows, so both the index and the name are set again before the
        // result is read.
        dlg.SetFilterIndex(c.FilterIndex);
        dlg.SetFileName(QString::fromUtf8(c.FileName));
        EXPECT_EQ(FileOpenFileNameWithExt(dlg), QString::fromUtf8(c.Expected));
    }
}

// Typed into the dialog and read after it closed, as the callers read it.
TEST(OpenDialogHelper, EditedFileNameIsInTheCurrentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [typed, expected, withExt] :
         {std::tuple{"abc", "/abc", "/abc.txt"}, std::tuple{"abc.pas", "/abc.pas", "/abc.pas"}}) {
        SCOPED_TRACE(typed);
        TSaveDialogEx dlg(nullptr);
        dlg.SetFilter(cTextFilter);
        dlg.SetInitialDir(dir.path());
        // The capture makes a variable of its own from typed, because before C++20 a lambda cannot
        // capture a structured binding by name.
        WhenModal([typed = typed](QWidget* d) {
            QTest::keyClicks(FileNameEdit(d), QString::fromUtf8(typed));
            Cancel(d);
        });
        // The dialog was cancelled, yet the text that was typed has to remain readable from the
        // closed dialog.
        EXPECT_FALSE(dlg.Execute());
        EXPECT_EQ(FileOpenEditedFileName(dlg), dir.path() + QString::fromUtf8(expected));
        // The first filter is in force, so abc becomes abc.txt, while abc.pas keeps the extension
        // it was typed with.
        EXPECT_EQ(FileOpenEditedFileNameWithExt(dlg), dir.path() + QString::fromUtf8(withExt));
    }
}

TEST(FileDialogs, TypingANameAndEnterChoosesThatFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The open row needs a file that exists. The save row uses a name not yet taken, so no
    // question about overwriting can come up.
    QFile existing(dir.filePath(QStringLiteral("old.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const struct
    {
        bool Save;
        const char* Typed;
    } cases[] = {{true, "new.txt"}, {false, "old.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Held by the common base class so that both kinds of dialog go through the same steps.
        std::unique_ptr<TFileDialogEx> dlg;
        if (c.Save)
            dlg = std::make_unique<TSaveDialogEx>(nullptr);
        else
            dlg = std::make_unique<TOpenDialogEx>(nullptr);
        dlg->SetFilter(cTextFilter);
        dlg->SetInitialDir(dir.path());
        QString shownFilter;
        WhenModal([&](QWidget* d) {
            // Read while the dialog is up, because this is the filter the user sees. The test sets
            // no filter index, so the first filter has to be preselected.
            shownFilter = static_cast<QFileDialog*>(d)->selectedNameFilter();
            QLineEdit* edit = FileNameEdit(d);
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            QTest::keyClicks(edit, QString::fromUtf8(c.Typed));
            // Return in the name field has to accept the dialog, with no click on its Open or Save
            // button.
            QTest::keyClick(edit, Qt::Key_Return);
        });
        ASSERT_TRUE(dlg->Execute());
        EXPECT_EQ(dlg->FileName(), dir.filePath(QString::fromUtf8(c.Typed)));
        EXPECT_EQ(shownFilter, QStringLiteral("Text files (*.txt)"));
        EXPECT_EQ(dlg->FilterIndex(), 1);
    }
}

TEST(FileDialogs, CancelChoosesNothing)
{
    TOpenDialogEx dlg(nullptr);
    dlg.SetFilter(cTextFilter);
    WhenModal([](QWidget* d) {
        QTest::keyClicks(FileNameEdit(d), QStringLiteral("whatever.txt"));
        Cancel(d);
    });
    EXPECT_FALSE(dlg.Execute());
    // The chosen name stays empty although text was typed; the typed text is what
    // FileOpenEditedFileName is for.
    EXPECT_TRUE(dlg.FileName().isEmpty());
}

// The detail view's Type and Date Modified columns are wide enough for what a file's row shows in
// them (a text file's type and its date and time), so neither comes out elided.
TEST(FileDialogs, DetailColumnsFitATextFilesTypeAndDate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("some notes\n");
    file.close();
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        std::unique_ptr<TFileDialogEx> dlg;
        if (save)
            dlg = std::make_unique<TSaveDialogEx>(nullptr);
        else
            dlg = std::make_unique<TOpenDialogEx>(nullptr);
        dlg->setViewMode(QFileDialog::Detail);
        dlg->setDirectory(dir.path());
        // Shown with show instead of Execute, so that the test keeps control and can wait for the
        // listing in a plain sequence.
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // Qt's file system model gathers its entries in the background, so the row may appear
        // before its date does. Measuring earlier would compare the columns with empty cells.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QModelIndex root = view->rootIndex();
                return view->model()->rowCount(root) > 0 &&
                       !view->model()->index(0, 3, root).data().toString().isEmpty();
            },
            5000))
            << "the folder's file was never listed";
        // In Qt's file system model column 2 is the type and column 3 the date of the last change.
        for (const int column : {2, 3}) {
            SCOPED_TRACE(
                qPrintable(view->model()->index(0, column, view->rootIndex()).data().toString()));
            // QTreeView declares sizeHintForColumn protected while its base class has it public,
            // hence the cast; the call is virtual, so the tree's own measurement is still used.
            EXPECT_GE(view->header()->sectionSize(column),
                      static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column));
        }
        dlg->hide();
    }
}

// The Help button shows only with a keyword (and, for saving, default help support); pressing it
// shows that topic and leaves the dialog open.
TEST(CommonDialogs, HelpButtonOnlyWithAKeyword)
{
    // The test keeps its own pointer to the registered manager, in order to read the topics
    // afterwards.
    auto help = std::make_shared<TFakeHelpMgr>();
    RegisterHelpMgr(help);
    const struct
    {
        const char* Keyword;
        bool DefaultHelp;
        bool Shown;
    } cases[] = {{"", true, false}, {"SaveSource", true, true}, {"SaveSource", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Keyword) + (c.DefaultHelp ? "" : ", no default help"));
        help->Topics.clear();
        TSaveDialogEx dlg(nullptr);
        dlg.SetHelpKeyword(QString::fromUtf8(c.Keyword));
        dlg.SetWantDefaultHelpSupport(c.DefaultHelp);
        bool shown = false;
        bool openAfterHelp = false;
        WhenModal([&](QWidget* d) {
            auto* btn = d->findChild<QPushButton*>(QStringLiteral("btnHelp"));
            // A button that does not exist counts as not shown, just like a hidden one.
            shown = btn && btn->isVisible();
            if (shown) {
                QTest::mouseClick(btn, Qt::LeftButton);
                // Read straight after the click and before Cancel, so it tells whether asking for
                // help closed the dialog.
                openAfterHelp = d->isVisible();
            }
            Cancel(d);
        });
        dlg.Execute();
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(openAfterHelp, c.Shown);
        // With help shown, exactly one topic, the dialog's keyword, must have been asked for;
        // otherwise none.
        EXPECT_EQ(help->Topics,
                  c.Shown ? QStringList{QString::fromUtf8(c.Keyword)} : QStringList{});
    }
    TColorDialogEx color(nullptr);
    // For the colour dialog a keyword is enough to show the button; default help support is not
    // set here.
    color.SetHelpKeyword(QStringLiteral("ColourPicker"));
    bool colorHelp = false;
    help->Topics.clear();
    WhenModal([&](QWidget* d) {
        auto* btn = d->findChild<QPushButton*>(QStringLiteral("btnHelp"));
        colorHelp = btn && btn->isVisible();
        if (colorHelp)
            QTest::mouseClick(btn, Qt::LeftButton);
        static_cast<QDialog*>(d)->reject();
    });
    color.Execute();
    EXPECT_TRUE(colorHelp);
    EXPECT_EQ(help->Topics, QStringList{QStringLiteral("ColourPicker")});
}

TEST(CommonDialogs, ShowHelpWithoutAKeywordAnswersFalse)
{
    // With no keyword there is no topic to show, and the false answer tells the caller so.
    EXPECT_FALSE(TCommonDlgHelper::ShowHelp(QString()));
}

TEST(ColorDialog, BritishSpellingInEnglishOnly)
{
    // A default-constructed QLocale takes over the current default, which is put back before the
    // last part of the test.
    const QLocale saved;
    for (const auto& [locale, title, basic] :
         {std::tuple{QLocale::English, "Colour", "&Basic colours"},
          std::tuple{QLocale::German, "", "&Basic colors"}}) {
        SCOPED_TRACE(title);
        // Set before the dialog is made, so that any step of building it already finds the new
        // locale.
        QLocale::setDefault(QLocale(locale));
        TColorDialogEx dlg(nullptr);
        QString shownTitle;
        QStringList labels;
        WhenModal([&](QWidget* d) {
            shownTitle = d->windowTitle();
            for (auto* l : d->findChildren<QLabel*>())
                labels.append(l->text());
            static_cast<QDialog*>(d)->reject();
        });
        dlg.Execute();
        // An empty title in the table marks a locale whose title is not laid down; there the test
        // asks merely that the British word is absent.
        if (*title)
            EXPECT_EQ(shownTitle, QString::fromUtf8(title));
        else
            EXPECT_NE(shownTitle, QStringLiteral("Colour"));
        EXPECT_TRUE(labels.contains(QString::fromUtf8(basic))) << labels.join(u'|').toStdString();
    }
    QLocale::setDefault(saved);
    TColorDialogEx titled(nullptr);
    // A title set by the caller has to win over the dialog's own one.
    titled.SetTitle(QStringLiteral("Background"));
    QString shownTitle;
    WhenModal([&](QWidget* d) {
        shownTitle = d->windowTitle();
        static_cast<QDialog*>(d)->reject();
    });
    titled.Execute();
    EXPECT_EQ(shownTitle, QStringLiteral("Background"));
}

TEST(ColorDialog, OffersItsOwnCustomColoursAndLendsTheProgramWideOnesBack)
{
    // A colour that occurs in none of the entries below, so that its return after the dialog can
    // be recognised.
    const QColor outside(1, 2, 3);
    QColorDialog::setCustomColor(0, outside);
    QColorDialog::setCustomColor(1, outside);
    TColorDialogEx dlg(nullptr);
    // Entries not of the form are skipped; a slot without one is white.
    dlg.SetCustomColors({"ColorB=0000FF", "junk", "ColorZ=000000", "ColorC=12345G", "ColorD"});
    QList<QColor> offered;
    WhenModal([&](QWidget* d) {
        for (int i = 0; i < 4; ++i)
            offered << QColorDialog::customColor(i);
        // Stands for a custom colour changed by the user while the dialog is open; it goes to the
        // third slot, ColorC.
        QColorDialog::setCustomColor(2, QColor(0x12, 0x34, 0x56));
        static_cast<QDialog*>(d)->reject();
    });
    dlg.Execute();
    // ColorA has no entry and is white. ColorB=0000FF is red, because the digits are in the order
    // blue, green, red. ColorC has a G among its digits and ColorD has no value, so both slots are
    // white too.
    EXPECT_EQ(offered, (QList<QColor>{Qt::white, Qt::red, Qt::white, Qt::white}));
    EXPECT_EQ(QColorDialog::customColor(0), outside);
    EXPECT_EQ(QColorDialog::customColor(1), outside);
    const QStringList kept = dlg.CustomColors();
    // The list returned has one entry for each of Qt's custom colour slots, including those that
    // had none before.
    ASSERT_EQ(kept.size(), QColorDialog::customCount());
    // Red 12, green 34 and blue 56 are written back in reverse order, as 563412. The colour was
    // kept although the dialog was rejected.
    EXPECT_EQ(kept.mid(0, 3), (QStringList{"ColorA=FFFFFF", "ColorB=0000FF", "ColorC=563412"}));
}

TEST(BrowseForFolderDlg, ChoosesAFolderWithHeadlineAndNoNewFolderButton)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    for (const bool makeFolder : {false, true}) {
        SCOPED_TRACE(makeFolder);
        TBrowseForFolderDlg dlg(nullptr);
        dlg.SetHeadline(QStringLiteral("Choose the folder for the database"));
        dlg.SetFolderName(dir.path());
        dlg.SetMakeFolderBtnVisible(makeFolder);
        // Starts as the opposite of the expected value, so the check below fails if the closure
        // did not run.
        bool newFolderShown = !makeFolder;
        bool headlineShown = false;
        WhenModal([&](QWidget* d) {
            auto* newFolder = d->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
            newFolderShown = newFolder && newFolder->isVisible();
            auto* lbl = d->findChild<QLabel*>(QStringLiteral("lblHeadline"));
            headlineShown = lbl && lbl->isVisible();
            QLineEdit* edit = FileNameEdit(d);
            // A relative name, which has to be resolved against the folder set before the dialog
            // was opened.
            QTest::keyClicks(edit, QStringLiteral("sub"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        ASSERT_TRUE(dlg.Execute());
        EXPECT_EQ(dlg.FolderName(), dir.filePath(QStringLiteral("sub")));
        EXPECT_EQ(newFolderShown, makeFolder);
        EXPECT_TRUE(headlineShown);
    }
}

// Each dialog opens over the window that opened it as the program places its own dialogs: centred
// across and a third of the way down a main window, 40 pixels in from a dialog's corner.
TEST(CommonDialogs, OpenOverTheirOwner)
{
    for (const bool ownerIsDialog : {false, true}) {
        SCOPED_TRACE(ownerIsDialog);
        std::unique_ptr<QWidget> owner =
            ownerIsDialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        owner->setObjectName(QStringLiteral("frmOwner"));
        owner->setGeometry(50, 40, 700, 500);
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
        // The frame includes the title bar and borders. It is read after the window is exposed,
        // since the window system may have placed it elsewhere than asked.
        const QRect host = owner->frameGeometry();
        // For a main window the free width is halved and the free height divided by three. With a
        // host at 50,40 of 700 by 500 and a dialog of 500 by 350, that gives x = 50 + 200 / 2 =
        // 150 and y = 40 + 150 / 3 = 90. Over a dialog the size does not matter.
        const auto expected = [&](const QRect& r) {
            return ownerIsDialog ? host.topLeft() + QPoint(40, 40)
                                 : QPoint(host.left() + (host.width() - r.width()) / 2,
                                          host.top() + (host.height() - r.height()) / 3);
        };
        std::vector<std::pair<QRect, QPoint>> seen;
        const auto look = [&](QWidget* d) {
            // The expected place depends on the dialog's size, which is known while it is up, so
            // both are noted before it is rejected.
            seen.emplace_back(d->frameGeometry(), expected(d->frameGeometry()));
            static_cast<QDialog*>(d)->reject();
        };
        TOpenDialogEx open(owner.get());
        WhenModal(look);
        open.Execute();
        TColorDialogEx color(owner.get());
        WhenModal(look);
        color.Execute();
        TBrowseForFolderDlg folder(owner.get());
        WhenModal(look);
        folder.Execute();
        // Without this, a dialog that failed to open would leave fewer entries and the loop below
        // would pass over it.
        ASSERT_EQ(seen.size(), 3u);
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].first.topLeft(), seen[i].second)
                << i << " " << seen[i].first.width() << "x" << seen[i].first.height();
    }
}
