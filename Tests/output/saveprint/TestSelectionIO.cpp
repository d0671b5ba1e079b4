// Storing the current search result in a selection file and loading it back as a search.
#include "SavePrintTestDB.h"

#include "DB.USnippet.h"
#include "UQuery.h"
#include "USelectionIOMgr.h"
#include "USnippetIDListIOHandler.h"

#include <QDir>
#include <QFile>

using namespace saveprinttest;

namespace
{

// Carries a search result through a selection file and back, with a lambda in place of the open
// and save dialogs. SelectBySearch makes a current selection, SaveCurrentSelection writes it, and
// LoadSelectionSearch turns a file into a search that still has to be applied to the query. Both
// directions share one static runner, so a test calls Choose again whenever the name changes. The
// lambda asks CanClose with the fake UI and captures the fixture, which is why TearDown removes it
// first.
class SelectionIOTest : public DBTest
{
protected:
    void TearDown() override
    {
        TSelectionIOMgr::SetDialogRunner({});
        DBTest::TearDown();
    }
    // A dialog that chooses Name with the first filter when the manager lets it close.
    void Choose(const QString& name)
    {
        TSelectionIOMgr::SetDialogRunner([=, this](TFileDlgParams& params) {
            Shown = params;
            params.FileName = name;
            params.FilterIndex = 1;
            return params.CanClose(UI, name, 1);
        });
    }
    QString Path(const QString& name) const { return QDir(fDir.path()).filePath(name); }

    TFakeDlgUI UI;
    TFileDlgParams Shown;
};

// Keeps list order, so comparing two results checks the order of the snippets as well as which
// ones they are.
QList<TSnippetID> IDsOf(const TSnippetList* list)
{
    QList<TSnippetID> ids;
    for (const TSnippet* snippet : *list)
        ids.append(snippet->ID());
    return ids;
}

} // namespace

TEST_F(SelectionIOTest, SelectionRoundTripsThroughAFile)
{
    // Without a search there is nothing to store, so saving is not offered.
    EXPECT_FALSE(TSelectionIOMgr::CanSaveCurrentSelection()); // no search
    // Snippets from both databases are chosen, so the file must keep the database of each one as
    // well as its name.
    SelectBySearch({Snippet(QStringLiteral("Twice"), true), Snippet(QStringLiteral("ByteToHex")),
                    Snippet(QStringLiteral("Answer"))});
    ASSERT_TRUE(TSelectionIOMgr::CanSaveCurrentSelection());
    const QList<TSnippetID> saved = IDsOf(Query()->GetSelection());

    // A new name without extension gets the selection files' one.
    Choose(Path(QStringLiteral("picked")));
    ASSERT_TRUE(TSelectionIOMgr::SaveCurrentSelection());
    EXPECT_EQ(Shown.Kind, TFileDlgKind::fdSave);
    EXPECT_EQ(Shown.Title, QStringLiteral("Save Selection"));
    EXPECT_EQ(Shown.HelpKeyword, QStringLiteral("SaveSelectionDlg"));
    EXPECT_EQ(Shown.Filter,
              QStringLiteral("Pelorin selection files (*.plsel)|*.plsel|All files (*.*)|*.*"));
    const QString file = Path(QStringLiteral("picked.plsel"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file opens with a UTF-8 mark and a signature line, by which the reader can tell
    // selection files from others.
    EXPECT_TRUE(
        f.readAll().startsWith(QByteArray("\xEF\xBB\xBF") +
                               QStringLiteral("\u25BA Pelorin Selections v1 \u25C4\r\n").toUtf8()));

    // Drops the selection, so the one compared at the end can only have come from the file.
    Query()->Reset();
    Choose(file);
    ISearchPtr search;
    ASSERT_TRUE(TSelectionIOMgr::LoadSelectionSearch(search));
    EXPECT_EQ(Shown.Kind, TFileDlgKind::fdOpen);
    EXPECT_EQ(Shown.Title, QStringLiteral("Load Selection"));
    EXPECT_EQ(Shown.HelpKeyword, QStringLiteral("LoadSelectionDlg"));
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(Query()->ApplySearch(search, false));
    EXPECT_EQ(IDsOf(Query()->GetSelection()), saved);
}

TEST_F(SelectionIOTest, DialogChecksBeforeItCloses)
{
    SelectBySearch({Snippet(QStringLiteral("ByteToHex"))});
    const QString missing = Path(QStringLiteral("missing.plsel"));
    Choose(missing);
    // Starts as a real search, so the null found afterwards shows that a refused load clears the
    // caller's pointer.
    ISearchPtr search = TSearchFactory::CreateNullSearch();
    EXPECT_FALSE(TSelectionIOMgr::LoadSelectionSearch(search));
    EXPECT_EQ(search, nullptr);
    EXPECT_EQ(UI.Errors,
              QStringList{QStringLiteral("\"") + missing + QStringLiteral("\" does not exist.")});

    const QString existing = Path(QStringLiteral("old.plsel"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    UI.Answer = false;
    // The name lacks its extension, yet the question names "old.plsel": the extension is added
    // before the manager looks for an existing file.
    Choose(Path(QStringLiteral("old")));
    EXPECT_FALSE(TSelectionIOMgr::SaveCurrentSelection());
    EXPECT_EQ(
        UI.Questions,
        QStringList{existing + QStringLiteral(" already exists.\r\nDo you want to replace it?")});
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A refused replacement leaves the old content as it was.
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

TEST_F(SelectionIOTest, FileOfAnotherKindIsRefused)
{
    const QString file = Path(QStringLiteral("other.plsel"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The extension, the mark and the tabbed line all look right; just the signature line
        // differs, so that alone must cause the refusal.
        f.write("\xEF\xBB\xBFNot a selection\r\nByteToHex\t0\r\n");
    }
    Choose(file);
    ISearchPtr search;
    // Wrong content raises an exception, unlike a cancelled dialog, which returns false. The
    // pointer stays null.
    EXPECT_THROW(TSelectionIOMgr::LoadSelectionSearch(search), ESnippetIDListFileReader);
    EXPECT_EQ(search, nullptr);
}
