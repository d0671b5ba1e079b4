#include "UserDBTestEnv.h"

#include "UPlatformErrors.h"
#include "UUserDBMove.h"

#include <QFile>
#include <vector>

namespace
{
struct Event
{
    char phase; // 'c' copy, 'd' delete
    int percent;
    bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* os)
{
    *os << e.phase << e.percent;
}

class UserDBMoveTest : public UserDBTest
{
protected:
    // Runs a move that must be refused with Message before anything is copied.
    void ExpectRefused(const QString& dest, const QString& message)
    {
        SCOPED_TRACE(dest.toStdString());
        TUserDBMove move;
        int events = 0;
        move.SetOnCopyFile([&](TUserDBMove*, uint8_t) { ++events; });
        try {
            move.MoveTo(dest);
            ADD_FAILURE() << "moved to " << dest.toStdString();
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(events, 0);
        ExpectNothingMoved();
    }

    void ExpectNothingMoved()
    {
        EXPECT_EQ(ReadFolder(fSource), fOriginal);
        EXPECT_EQ(TAppInfo::UserDataDir(), fSource);
    }
};

TEST_F(UserDBMoveTest, MovesFilesWithStampsAndReportsProgressInOrder)
{
    // Parents of the new folder that do not exist yet are made.
    const QString dest = Path("elsewhere/new db");
    TUserDBMove move;
    std::vector<Event> events;
    move.SetOnCopyFile([&](TUserDBMove* sender, uint8_t p) {
        EXPECT_EQ(sender, &move);
        events.push_back({'c', p});
    });
    move.SetOnDeleteFile([&](TUserDBMove*, uint8_t p) {
        if (events.back().phase == 'c') {
            // Deleting begins only once the new folder is complete and in use.
            EXPECT_EQ(ReadFolder(dest), fOriginal);
            EXPECT_EQ(TAppInfo::UserDataDir(), dest);
        }
        events.push_back({'d', p});
    });

    move.MoveTo(dest + "/");

    const std::vector<Event> expected = {{'c', 0}, {'c', 0}, {'c', 33}, {'c', 67},
                                         {'d', 0}, {'d', 0}, {'d', 33}, {'d', 67}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(TAppInfo::UserDataDir(), dest);
    EXPECT_EQ(ReadFolder(dest), fOriginal);
    EXPECT_FALSE(QFileInfo::exists(fSource));
}

TEST_F(UserDBMoveTest, MovingBackToTheDefaultFolderClearsTheSetting)
{
    const QString other = Path("other");
    TUserDBMove().MoveTo(other);
    ASSERT_EQ(TAppInfo::UserDataDir(), other);

    TUserDBMove().MoveTo(fSource);

    EXPECT_EQ(TAppInfo::UserDataDir(), fSource);
    EXPECT_EQ(ReadFolder(fSource), fOriginal);
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_FALSE(Bytes(UserFile()).contains("U\0s\0e\0r\0D\0a\0t\0a\0D\0i\0r"));
}

TEST_F(UserDBMoveTest, ProgressIsRoundedHalfToEven)
{
    struct Case
    {
        int index, count, percent;
    };
    const Case cases[] = {{0, 3, 0},   {1, 3, 33},  {2, 3, 67},  {1, 8, 12},  {3, 8, 38},
                          {5, 8, 62},  {7, 8, 88},  {1, 1, 100}, {9, 8, 100}, {0, 0, 0},
                          {1, 200, 0}, {3, 200, 2}, {1, 2, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(TUserDBMove::ProgressPercent(c.index, c.count), c.percent)
            << c.index << " of " << c.count;
}

TEST_F(UserDBMoveTest, RefusesDestinationsThatWouldLoseOrTangleTheDatabase)
{
    const QString rooted = "A full path to the new database directory must be provided.";
    const QString same = "The new database directory is the same as the current directory.";
    const QString sub =
        "Can't move database into a sub-directory of the existing database directory";
    const QString notEmpty = "The new database directory must be empty";

    ASSERT_TRUE(QFile::link(fSource, Path("link-to-db")));
    ASSERT_TRUE(QDir().mkpath(fSource + "/existing"));
    ASSERT_TRUE(QDir().mkpath(Path("full")));
    TFileIO::WriteAllBytes(Path("full/.hidden"), "x");
    TFileIO::WriteAllBytes(Path("plain-file"), "x");
    const QString parent = QFileInfo(fSource).path();

    const std::pair<QString, QString> cases[] = {
        {"relative/db", rooted},
        {"", rooted},
        {QString("/tmp/bad") + QChar(0) + "name", "Invalid characters in path"},
        {fSource, same},
        {fSource + "//", same},
        {parent + "/../" + QFileInfo(parent).fileName() + "/UserDatabase", same},
        {Path("link-to-db"), same},
        // Refused whether the folder below exists or not, and however it is reached.
        {fSource + "/new/deeper", sub},
        {fSource + "/existing", sub},
        {Path("link-to-db/new"), sub},
        {Path("full"), notEmpty},
        {Path("plain-file"), notEmpty},
    };
    for (const auto& [dest, message] : cases)
        ExpectRefused(dest, message);
}

TEST_F(UserDBMoveTest, RefusesWhenThereIsNoDatabaseToMove)
{
    const QString missing = "No user database found";
    for (const QString& name : QDir(fSource).entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(fSource + "/" + name));
    // A sub-folder is not a database.
    ASSERT_TRUE(QDir().mkpath(fSource + "/sub"));
    fOriginal.clear();
    ExpectRefused(Path("new"), missing);

    ASSERT_TRUE(QDir(fSource).removeRecursively());
    ExpectRefused(Path("new"), missing);
    EXPECT_FALSE(QFileInfo::exists(Path("new")));
}

TEST_F(UserDBMoveTest, FailureBeforeTheSwitchKeepsTheOldFolderInUseAndRemovesTheCopies)
{
    // A copy event that throws stops the move after two files; a folder name with a line break
    // cannot be stored in the settings file, so the move fails with every file copied.
    struct Case
    {
        const char* what;
        QString dest;
        bool throwInEvent;
    };
    const Case cases[] = {
        {"copy stopped", Path("made/for/move"), true},
        {"setting refused", Path("line\nbreak"), false},
    };
    ASSERT_TRUE(QDir().mkpath(Path("empty")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TUserDBMove move;
        bool deleted = false;
        move.SetOnCopyFile([&](TUserDBMove*, uint8_t p) {
            if (c.throwInEvent && p == 33)
                throw EInOutError("stopped");
        });
        move.SetOnDeleteFile([&](TUserDBMove*, uint8_t) { deleted = true; });
        EXPECT_ANY_THROW(move.MoveTo(c.dest));
        EXPECT_FALSE(deleted);
        ExpectNothingMoved();
        // The folders the move made are gone again; the one that was there stays.
        EXPECT_FALSE(QFileInfo::exists(c.dest));
        EXPECT_FALSE(QFileInfo::exists(Path("made")));
    }
    // An empty folder that was there before is used and kept when the move fails.
    TUserDBMove move;
    move.SetOnCopyFile([](TUserDBMove*, uint8_t p) {
        if (p == 67)
            throw EInOutError("stopped");
    });
    EXPECT_THROW(move.MoveTo(Path("empty")), EInOutError);
    ExpectNothingMoved();
    EXPECT_TRUE(QFileInfo(Path("empty")).isDir());
    EXPECT_TRUE(
        QDir(Path("empty")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(UserDBMoveTest, ALetterCaseChangeNamesAnotherFolderHere)
{
    // Linux file systems tell letter cases apart, so this is a different, new folder.
    const QString dest = QFileInfo(fSource).path() + "/userdatabase";
    TUserDBMove().MoveTo(dest);
    EXPECT_EQ(TAppInfo::UserDataDir(), dest);
    EXPECT_EQ(ReadFolder(dest), fOriginal);
    EXPECT_FALSE(QFileInfo::exists(fSource));
}

TEST_F(UserDBMoveTest, ASubFolderOfTheOldFolderStaysBehindWithIt)
{
    ASSERT_TRUE(QDir().mkpath(fSource + "/keep"));
    TFileIO::WriteAllBytes(fSource + "/keep/note.txt", "mine");
    const QString dest = Path("moved");
    TUserDBMove().MoveTo(dest);
    EXPECT_EQ(ReadFolder(dest), fOriginal);
    EXPECT_TRUE(ReadFolder(fSource).empty());
    EXPECT_EQ(TFileIO::ReadAllBytes(fSource + "/keep/note.txt"), "mine");
}

TEST_F(UserDBMoveTest, FailureWhileDeletingLeavesTheNewFolderInUseAndComplete)
{
    const QString dest = Path("moved");
    TUserDBMove move;
    move.SetOnDeleteFile([&](TUserDBMove*, uint8_t p) {
        // Before anything is deleted, an old file turns into a folder that cannot be deleted as
        // a file.
        if (p == 0 && QFileInfo(fSource + "/1.dat").isFile()) {
            ASSERT_TRUE(QFile::remove(fSource + "/1.dat"));
            ASSERT_TRUE(QDir().mkpath(fSource + "/1.dat/inside"));
        }
    });
    try {
        move.MoveTo(dest);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().startsWith("The database now is in \"" + dest + "\", but \"" +
                                           fSource + "/1.dat\" could not be deleted"))
            << e.Message().toStdString();
    }
    EXPECT_EQ(TAppInfo::UserDataDir(), dest);
    EXPECT_EQ(ReadFolder(dest), fOriginal);
    EXPECT_TRUE(QFileInfo(fSource + "/1.dat/inside").isDir());
}
} // namespace
