// The file dialogs that the managers describe: the manager's check runs before the dialog
// closes, and the selection files are saved and loaded through them.
#include "../../foundation/settings/SettingsTestEnv.h"

#include "TestDBBuilder.h"

#include "UFileDlgRunner.h"
#include "USearch.h"
#include "USelectionIODlgs.h"
#include "USelectionIOMgr.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Runs Drive on the first modal window other than Beneath once it is up, from the event loop
// that runs it; gives up (and fails) after a few seconds so that the test cannot hang.
void WhenModal(std::function<void(QWidget*)> drive, QWidget* beneath = nullptr)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [drive = std::move(drive), clock, poll, beneath] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (dlg && dlg != beneath && dlg->isVisible()) {
            // The poll goes before Drive runs (Drive may wait on windows of its own), and with it
            // this closure: keep Drive alive on the stack.
            const auto run = drive;
            *poll = nullptr;
            run(dlg);
            return;
        }
        if (clock->elapsed() > 5000) {
            ADD_FAILURE() << "no modal window";
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, [poll] {
            if (*poll)
                (*poll)();
        });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// Puts Name in the file dialog's name box and presses its OK button, as the user chooses a file.
// (Typed key by key, the name box's completer could take the Enter key.)
void TypeAndEnter(QWidget* dlg, const QString& name)
{
    auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(box, nullptr);
    edit->setText(name);
    QPushButton* ok = box->button(QDialogButtonBox::Open);
    if (!ok)
        ok = box->button(QDialogButtonBox::Save);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->isEnabled()) << name.toStdString();
    QTest::mouseClick(ok, Qt::LeftButton);
}

void Cancel(QWidget* dlg)
{
    auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
}

QString MessageText(QWidget* box)
{
    QStringList lines;
    for (const QLabel* lbl : box->findChildren<QLabel*>())
        if (lbl->objectName().startsWith(QStringLiteral("Label")))
            lines.append(lbl->text());
    return lines.join(u'\n');
}

// What a message box said over the dialog, and the button pressed to close it.
struct TMessage
{
    QString Text;
    bool ParentIsDialog = false;
    bool DialogStillUp = false;
};

// Answers the next message box over Dlg by pressing its button ButtonIndex (0: Yes or OK).
void AnswerMessage(QWidget* dlg, TMessage& message, int buttonIndex)
{
    WhenModal(
        [dlg, &message, buttonIndex](QWidget* box) {
            message.Text = MessageText(box);
            message.ParentIsDialog = box->windowHandle() && dlg->windowHandle() &&
                                     box->windowHandle()->transientParent() == dlg->windowHandle();
            message.DialogStillUp = dlg->isVisible();
            auto* btn = box->findChild<QPushButton*>(QStringLiteral("Button") +
                                                     QString::number(buttonIndex));
            ASSERT_NE(btn, nullptr)
                << box->objectName().toStdString() << " " << message.Text.toStdString();
            QTest::mouseClick(btn, Qt::LeftButton);
        },
        dlg);
}

const QString cFilter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");

} // namespace

TEST(FileDlgRunner, ManagerCheckKeepsTheDialogOpenUntilItAgrees)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TFileDlgKind kind : {TFileDlgKind::fdOpen, TFileDlgKind::fdSave}) {
        SCOPED_TRACE(int(kind));
        QFile existing(dir.filePath(QStringLiteral("yes.txt")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.close();
        QStringList asked;
        TFileDlgParams params;
        params.Kind = kind;
        params.Title = QStringLiteral("Pick");
        params.Filter = cFilter;
        params.FilterIndex = 2;
        params.InitialDir = dir.path();
        params.CanClose = [&](IFileDlgUI& ui, const QString& fileName, int filterIndex) {
            asked.append(QStringLiteral("%1 %2").arg(fileName).arg(filterIndex));
            if (fileName.endsWith(QStringLiteral("yes.txt")))
                return true;
            ui.ShowError(QStringLiteral("Not that one"));
            return false;
        };
        TMessage message;
        QString title, name;
        WhenModal([&](QWidget* dlg) {
            title = dlg->windowTitle();
            name = dlg->objectName();
            AnswerMessage(dlg, message, 0);
            TypeAndEnter(dlg, QStringLiteral("no.txt"));
            // Back from the message: the dialog is still there for another choice.
            ASSERT_TRUE(dlg->isVisible());
            TypeAndEnter(dlg, QStringLiteral("yes.txt"));
        });
        ASSERT_TRUE(TFileDlgUIRunner::Run(params));
        EXPECT_EQ(title, QStringLiteral("Pick"));
        EXPECT_EQ(name, kind == TFileDlgKind::fdOpen ? QStringLiteral("dlgOpen")
                                                     : QStringLiteral("dlgSave"));
        EXPECT_EQ(asked,
                  (QStringList{dir.filePath(QStringLiteral("no.txt")) + QStringLiteral(" 2"),
                               dir.filePath(QStringLiteral("yes.txt")) + QStringLiteral(" 2")}));
        EXPECT_EQ(message.Text, QStringLiteral("Not that one."));
        EXPECT_TRUE(message.ParentIsDialog);
        EXPECT_TRUE(message.DialogStillUp);
        // The check decided about the existing file; the dialog asked nothing of its own.
        EXPECT_EQ(params.FileName, dir.filePath(QStringLiteral("yes.txt")));
        EXPECT_EQ(params.FilterIndex, 2);
    }
}

namespace
{

// Three snippets in one category, settings in a temporary folder, and the program's dialogs
// installed for the selection files.
class SelectionDlgTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_TRUE(fFiles.isValid());
        QList<TTestSnippet> snippets;
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            TSnippetData props;
            props.Kind = TSnippetKind::skRoutine;
            props.Cat = QStringLiteral("cat");
            props.SourceCode = QStringLiteral("procedure %1;").arg(QString::fromLatin1(name));
            snippets.append({QString::fromLatin1(name), false, props, TSnippetReferences()});
        }
        LoadTestDatabase({{"cat", "Category", false}}, snippets);
        InstallSelectionIODlgs();
    }
    void TearDown() override
    {
        TSelectionIOMgr::SetDialogRunner({});
        ClearTestDatabase();
        SettingsTest::TearDown();
    }
    static void Select(const QList<TSnippet*>& snippets)
    {
        TSnippetList list;
        for (TSnippet* snippet : snippets)
            list.Add(snippet);
        ASSERT_TRUE(
            Query()->ApplySearch(TSearchFactory::CreateSearch(
                                     TSearchFilterFactory::CreateManualSelectionSearchFilter(list)),
                                 false));
    }
    static QStringList SelectedNames()
    {
        QStringList names;
        for (const TSnippet* snippet : *Query()->GetSelection())
            names.append(snippet->Name());
        return names;
    }
    QString Path(const QString& name) const { return fFiles.filePath(name); }

    QTemporaryDir fFiles;
};

} // namespace

TEST_F(SelectionDlgTest, SavingIsOfferedOnlyForASearchThatFoundSomething)
{
    EXPECT_FALSE(TSelectionIOMgr::CanSaveCurrentSelection()); // every snippet, no search
    TSnippetList none;
    EXPECT_FALSE(Query()->ApplySearch(
        TSearchFactory::CreateSearch(TSearchFilterFactory::CreateManualSelectionSearchFilter(none)),
        false));
    EXPECT_FALSE(TSelectionIOMgr::CanSaveCurrentSelection());
    Select({Snippet(QStringLiteral("Beta"))});
    EXPECT_TRUE(TSelectionIOMgr::CanSaveCurrentSelection());
}

TEST_F(SelectionDlgTest, SavedSelectionLoadsBackAsASearch)
{
    Select({Snippet(QStringLiteral("Gamma")), Snippet(QStringLiteral("Alpha"))});
    const QStringList saved = SelectedNames();
    ASSERT_EQ(saved.size(), 2);

    // A new name without extension, first filter: the file gets the selection files' extension.
    QString saveTitle, shownFilter;
    bool helpShown = false;
    WhenModal([&](QWidget* dlg) {
        saveTitle = dlg->windowTitle();
        shownFilter = static_cast<QFileDialog*>(dlg)->selectedNameFilter();
        auto* help = dlg->findChild<QPushButton*>(QStringLiteral("btnHelp"));
        helpShown = help && help->isVisible();
        static_cast<QFileDialog*>(dlg)->setDirectory(fFiles.path());
        TypeAndEnter(dlg, QStringLiteral("picked"));
    });
    ASSERT_TRUE(TSelectionIOMgr::SaveCurrentSelection());
    EXPECT_EQ(saveTitle, QStringLiteral("Save Selection"));
    EXPECT_EQ(shownFilter, QStringLiteral("Pelorin selection files (*.plsel)"));
    EXPECT_TRUE(helpShown);
    const QString file = Path(QStringLiteral("picked.plsel"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString content = QString::fromUtf8(f.readAll());
    f.close();
    EXPECT_TRUE(content.contains(QStringLiteral("\u25BA Pelorin Selections v1 \u25C4\r\n")));
    EXPECT_LT(content.indexOf(saved[0]), content.indexOf(saved[1]));
    EXPECT_FALSE(content.contains(QStringLiteral("Beta")));

    // The same name again: the existing ".plsel" file is named, and No keeps the dialog up.
    TMessage question;
    bool upAfterNo = false;
    WhenModal([&](QWidget* dlg) {
        static_cast<QFileDialog*>(dlg)->setDirectory(fFiles.path());
        AnswerMessage(dlg, question, 1);
        TypeAndEnter(dlg, QStringLiteral("picked"));
        upAfterNo = dlg->isVisible();
        Cancel(dlg);
    });
    EXPECT_FALSE(TSelectionIOMgr::SaveCurrentSelection());
    EXPECT_EQ(question.Text, file + QStringLiteral(" already exists.\nDo you want to replace it?"));
    EXPECT_TRUE(question.ParentIsDialog);
    EXPECT_TRUE(upAfterNo);

    // Loading: a missing file keeps the open dialog up with the message; the saved one loads.
    Query()->Reset();
    TMessage missing;
    QString loadTitle;
    bool upAfterError = false;
    WhenModal([&](QWidget* dlg) {
        loadTitle = dlg->windowTitle();
        static_cast<QFileDialog*>(dlg)->setDirectory(fFiles.path());
        AnswerMessage(dlg, missing, 0);
        TypeAndEnter(dlg, QStringLiteral("gone.plsel"));
        upAfterError = dlg->isVisible();
        TypeAndEnter(dlg, QStringLiteral("picked.plsel"));
    });
    ISearchPtr search;
    ASSERT_TRUE(TSelectionIOMgr::LoadSelectionSearch(search));
    EXPECT_EQ(loadTitle, QStringLiteral("Load Selection"));
    EXPECT_EQ(missing.Text,
              QStringLiteral("\"%1\" does not exist.").arg(Path(QStringLiteral("gone.plsel"))));
    EXPECT_TRUE(missing.ParentIsDialog);
    EXPECT_TRUE(upAfterError);
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(Query()->ApplySearch(search, false));
    EXPECT_EQ(SelectedNames(), saved);

    // Cancelled: no search.
    WhenModal([](QWidget* dlg) { Cancel(dlg); });
    EXPECT_FALSE(TSelectionIOMgr::LoadSelectionSearch(search));
    EXPECT_EQ(search, nullptr);
}
