// The favourites list, its change events and the favourites file.

#include "ExchangeTestHelpers.h"
#include "Favourites.UFavourites.h"
#include "Favourites.UPersist.h"
#include "UAppInfo.h"
#include "UDelphiRTL.h"

#include <QLocale>

using namespace exchangetest;
using dbtest::M;
using dbtest::U;

namespace
{
// Records what listeners are told, as "+Name" and "-Name".
class TRecorder
{
public:
    // ASSERT_TRUE returns from this void method when it fails, so the lines after it can rely on a
    // non-null event. An action other than cnAdded is logged as "-".
    void Changed(void* sender, const TEventInfo& info)
    {
        const auto fav = std::dynamic_pointer_cast<IFavouritesChangeEventInfo>(info);
        ASSERT_TRUE(fav);
        Senders.append(sender);
        const QString sign = fav->GetAction() == TCollectionNotification::cnAdded
                                 ? QStringLiteral("+")
                                 : QStringLiteral("-");
        Log.append(sign + fav->GetFavourite().SnippetID.Name());
    }
    // Binds to this object's address, so the recorder must stay alive and in place while a list
    // can still call it.
    TNotifyEventInfo Handler() { return TNotifyEventInfo::Bind<&TRecorder::Changed>(this); }

    QStringList Log;
    QList<void*> Senders;
};

// Keeps the list's own order but drops the user-defined flag, so a main and a user snippet of the
// same name look alike here.
QStringList Names(const TFavourites& favs)
{
    QStringList result;
    for (const TFavourite& f : favs)
        result << f.SnippetID.Name();
    return result;
}

// A local time in March 2026 with no milliseconds, so it can be compared exactly after a trip
// through a text format that stops at seconds.
QDateTime At(int day, int h, int m, int s)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s));
}

class FavouritesFileTest : public ExchangeTest
{
protected:
    // The base class goes first: it checks the temporary folder and loads the database, which the
    // redirected config path and the added user snippets build on.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        fOldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", fTmp.path().toUtf8());
        AddUser("UserA", dbtest::EditData("user"));
        AddUser("MainA", dbtest::EditData("user")); // a user snippet named like a main one
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", fOldConfig);
        // Some tests change the process-wide default locale. Left changed, it would alter how
        // dates are written and read in later tests.
        QLocale::setDefault(QLocale::system());
        ExchangeTest::TearDown();
    }
    static QString FileName() { return TFavouritesPersist::FavouritesFileName(); }
    // Writes a file with a valid header line in front of the body. The body must bring its own
    // line ends, and withBom = false leaves out only the byte order mark.
    static void WriteFavourites(const QByteArray& body, bool withBom = true)
    {
        WriteTestFile(FileName(),
                      (withBom ? Utf8Bom() : QByteArray()) +
                          QStringLiteral("\u25BA Pelorin Favourites v1 \u25C4\r\n").toUtf8() +
                          body);
    }
    // The text depends on the default locale at the time of the call, so call it under the locale
    // in which the file will be loaded.
    static QByteArray Time(const QDateTime& dt) { return DateTimeToStr(dt).toUtf8(); }

    QByteArray fOldConfig;
};
} // namespace

// Touch and Replace are each reported as a removal followed by an addition, and removing an absent
// snippet is not reported. The list goes from A, B, C through B, C, Renamed to B, Renamed, because
// Touch leaves B in place while Replace puts the new entry last.
TEST(Favourites, ListenersHearEveryChangeOfTheList)
{
    TFavourites favs;
    TRecorder rec;
    favs.AddListener(rec.Handler());

    favs.Add(M("A"), At(1, 1, 0, 0));
    favs.Add(U("B"), At(2, 2, 0, 0));
    favs.Add(U("C"), At(3, 3, 0, 0));
    favs.Touch(U("B"));
    favs.Replace(M("A"), M("Renamed"));
    favs.Remove(U("C"));
    favs.Remove(U("NotThere"));
    EXPECT_EQ(rec.Log, QStringList({"+A", "+B", "+C", "-B", "+B", "-A", "+Renamed", "-C"}));
    EXPECT_EQ(Names(favs), QStringList({"B", "Renamed"}));

    rec.Log.clear();
    favs.Clear();
    EXPECT_EQ(rec.Log, QStringList({"-B", "-Renamed"}));
    EXPECT_TRUE(favs.IsEmpty());
    // Senders was not cleared along with Log, so this covers all ten events: eight from the first
    // part and two from Clear.
    for (void* sender : rec.Senders)
        EXPECT_EQ(sender, &favs);

    // This is a newly built handler, not the one passed to AddListener, so removal has to match on
    // the bound object and method.
    favs.RemoveListener(rec.Handler());
    rec.Log.clear();
    favs.Add(U("D"), At(4, 0, 0, 0));
    EXPECT_TRUE(rec.Log.isEmpty());
}

TEST(Favourites, FreeingTheListTellsNoListener)
{
    // Declared outside the block so that it outlives the list and can still be read afterwards.
    // The list holds A when it is destroyed, so a destructor that notified would leave "-A" in the
    // log.
    TRecorder rec;
    {
        TFavourites favs;
        favs.Add(U("A"), At(1, 0, 0, 0));
        favs.AddListener(rec.Handler());
    }
    EXPECT_TRUE(rec.Log.isEmpty());
}

TEST(Favourites, ReplaceMovesTheEntryLastKeepingItsTimeAndTouchKeepsItsPlace)
{
    TFavourites favs;
    favs.Add(U("First"), At(1, 10, 0, 0));
    favs.Add(U("Second"), At(2, 10, 0, 0));
    favs.Replace(U("First"), U("NewFirst"));
    EXPECT_EQ(Names(favs), QStringList({"Second", "NewFirst"}));
    // The entry now last carries the time given to First, 1 March at 10:00, not the time of the
    // replacement.
    EXPECT_EQ(favs.begin()[1].LastAccessed, At(1, 10, 0, 0));

    // A change of letter case is the same ID: nothing changes, nobody is told.
    TRecorder rec;
    favs.AddListener(rec.Handler());
    favs.Replace(U("NEWFIRST"), U("newfirst"));
    EXPECT_TRUE(rec.Log.isEmpty());
    EXPECT_EQ(Names(favs), QStringList({"Second", "NewFirst"}));

    // The second of slack lets the check pass even if the stored time is cut to whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    favs.Touch(U("Second"));
    EXPECT_EQ(Names(favs), QStringList({"Second", "NewFirst"}));
    EXPECT_GE(favs.begin()->LastAccessed, before);
}

TEST(Favourites, MisuseIsAnAssertion)
{
    TFavourites favs;
    favs.Add(U("A"), At(1, 0, 0, 0));
    favs.Add(M("A"), At(1, 0, 0, 0)); // another ID: the main-database snippet
    const struct
    {
        std::function<void()> op;
        QString message;
    } cases[] = {
        {[&] { favs.Add(U("a"), At(1, 0, 0, 0)); },
         "TFavourites.Add: Snippet is already a favourite"},
        {[&] { favs.Replace(U("X"), U("Y")); },
         "TFavourites.Replace: OldSnippetID is not a favourite"},
        {[&] { favs.Replace(U("A"), M("A")); },
         "TFavourites.Replace: NewSnippetID is already a favourite"},
        {[&] { favs.Touch(U("X")); }, "TFavourites.Touch: Snippet is not a favourite"},
    };
    // The cases share one list, so each must fail without changing it. A half-done Replace, for
    // example, would show in the final count of two.
    for (const auto& c : cases) {
        try {
            c.op();
            ADD_FAILURE() << "no assertion: " << c.message.toStdString();
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    EXPECT_EQ(favs.Count(), 2);
}

TEST_F(FavouritesFileTest, SavesTheExactFormatAndLoadsItBack)
{
    TFavourites favs;
    favs.Add(U("UserA"), At(5, 14, 30, 15));
    favs.Add(M("MainA"), At(6, 9, 5, 0));
    favs.Add(U("MainA"), At(7, 0, 0, 0)); // midnight: the date alone
    TFavouritesPersist::SaveFavourites(favs);

    // One line per favourite: name, True or False for user-defined, and time, separated by tabs
    // and ended by CR LF. The flag is what tells the two MainA lines apart.
    EXPECT_EQ(ReadTestFile(FileName()),
              Utf8Bom() + QStringLiteral("\u25BA Pelorin Favourites v1 \u25C4\r\n").toUtf8() +
                  "UserA\tTrue\t" + Time(At(5, 14, 30, 15)) + "\r\nMainA\tFalse\t" +
                  Time(At(6, 9, 5, 0)) + "\r\nMainA\tTrue\t" + Time(At(7, 0, 0, 0)) + "\r\n");

    TFavourites loaded;
    TFavouritesPersist::LoadFavourites(loaded);
    // Asserted rather than expected, because the loop below indexes three entries.
    ASSERT_EQ(loaded.Count(), 3);
    QList<TFavourite> expected(favs.begin(), favs.end());
    for (int i = 0; i < 3; ++i) {
        const TFavourite& got = loaded.begin()[i];
        EXPECT_EQ(got.SnippetID, expected[i].SnippetID);
        EXPECT_EQ(got.SnippetID.UserDefined(), expected[i].SnippetID.UserDefined());
        EXPECT_EQ(got.LastAccessed, expected[i].LastAccessed) << i;
    }
}

// The chosen moment shows up losses: day 28 cannot pass for a month, hour 23 needs a 24-hour clock
// or a PM mark, and 58 is lost if seconds are not written.
TEST_F(FavouritesFileTest, TimesRoundTripInEveryLocale)
{
    // en_US and de_DE have two-digit years in their short formats, which would come back a
    // century early; every long time format of Qt names the time zone.
    const QDateTime when(QDate(2026, 11, 28), QTime(23, 59, 58));
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP"}) {
        // Set before both the save and the load, since writing and parsing the time each follow
        // the default locale.
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        TFavourites favs;
        favs.Add(U("UserA"), when);
        TFavouritesPersist::SaveFavourites(favs);
        TFavourites loaded;
        TFavouritesPersist::LoadFavourites(loaded);
        ASSERT_EQ(loaded.Count(), 1) << name;
        EXPECT_EQ(loaded.begin()->LastAccessed, when)
            << name << ": " << DateTimeToStr(when).toStdString();
    }
}

TEST_F(FavouritesFileTest, LoadsOnlySnippetsTheDatabaseHolds)
{
    const QByteArray t = Time(At(1, 12, 0, 0));
    // Of the six entries, three are kept. The blank line is skipped, "TRUE" and "yes" both count
    // as user-defined, Gone is in neither database, and the final UserA repeats the second entry
    // and is dropped without an assertion from Add.
    WriteFavourites("MainA\tFalse\t" + t + "\r\n" + "  \r\n" + "UserA\tTRUE\t" + t + "\r\n" +
                    "MainA\tyes\t" + t + "\r\n" + "Gone\tTrue\t" + t + "\r\n" + "UserA\tfalse\t" +
                    t + "\r\n" +                   // no main snippet UserA
                    "UserA\tTrue\t" + t + "\r\n"); // written twice
    TFavourites favs;
    TFavouritesPersist::LoadFavourites(favs);
    ASSERT_EQ(favs.Count(), 3);
    EXPECT_EQ(favs.begin()[0].SnippetID, M("MainA"));
    EXPECT_FALSE(favs.begin()[0].SnippetID.UserDefined());
    EXPECT_EQ(favs.begin()[1].SnippetID, U("UserA"));
    EXPECT_EQ(favs.begin()[2].SnippetID, U("MainA"));
    EXPECT_EQ(favs.begin()[0].LastAccessed, At(1, 12, 0, 0));
}

TEST_F(FavouritesFileTest, BadFilesFailTheWholeLoadAndChangeNothing)
{
    const QByteArray t = Time(At(1, 12, 0, 0));
    const QByteArray good = "UserA\tTrue\t" + t + "\r\n";
    // The second line has two fields in one case and four in the other, where three are needed.
    // The good line before it must not reach the list either.
    const QByteArray cases[] = {
        good + "MainA\tFalse\r\n",
        good + "MainA\tFalse\t" + t + "\tmore\r\n",
    };
    for (const QByteArray& body : cases) {
        WriteFavourites(body);
        TFavourites favs;
        // An entry already in the list shows that a failed load neither adds to it nor empties it.
        favs.Add(M("Shared"), At(2, 0, 0, 0));
        try {
            TFavouritesPersist::LoadFavourites(favs);
            ADD_FAILURE() << "loaded: " << body.toStdString();
        } catch (const EFavouritesPersist& e) {
            EXPECT_EQ(e.Message(), "Invalid favourites file format");
        }
        EXPECT_EQ(Names(favs), QStringList({"Shared"}));
    }
}

TEST_F(FavouritesFileTest, AnUnreadableTimeKeepsTheFavouriteAsTheLeastRecentlyUsed)
{
    // Times written under another locale, or garbled: the favourites stay, the good line keeps
    // its time, and the earliest time survives a save and a load in every locale.
    const QByteArray t = Time(At(1, 12, 0, 0));
    // The second line has no date in it at all; the third has the shape of one, but month 31 and
    // hour 99 do not exist.
    WriteFavourites("UserA\tTrue\t" + t + "\r\nMainA\tFalse\tnot a time\r\n" +
                    "MainA\tTrue\t31/31/2026 99:00:00\r\n");
    TFavourites favs;
    TFavouritesPersist::LoadFavourites(favs);
    ASSERT_EQ(Names(favs), QStringList({"UserA", "MainA", "MainA"}));
    EXPECT_EQ(favs.begin()[0].LastAccessed, At(1, 12, 0, 0));
    for (int i : {1, 2}) {
        EXPECT_EQ(favs.begin()[i].LastAccessed, TFavouritesPersist::UnknownLastUse());
        EXPECT_LT(favs.begin()[i].LastAccessed, favs.begin()[0].LastAccessed);
    }

    for (const char* name : {"C", "en_US", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // Saves the same list each time, so the placeholder time is written and parsed afresh
        // under each locale.
        TFavouritesPersist::SaveFavourites(favs);
        TFavourites loaded;
        TFavouritesPersist::LoadFavourites(loaded);
        ASSERT_EQ(loaded.Count(), 3) << name;
        EXPECT_EQ(loaded.begin()[1].LastAccessed, TFavouritesPersist::UnknownLastUse()) << name;
    }
}

TEST_F(FavouritesFileTest, WrongHeaderIsRejected)
{
    for (const char* header :
         {"\xE2\x96\xBA Pelorin Favourites v2 \xE2\x97\x84", "> Pelorin Favourites v1 <",
          "\xE2\x97\x84 Pelorin Favourites v1 \xE2\x96\xBA", ""}) {
        // The byte order mark and the entry are valid, so only the header can cause the refusal.
        // The headers tried have another version number, plain ASCII arrows, the two symbols
        // swapped, and no text.
        WriteTestFile(FileName(), Utf8Bom() + header + "\r\nUserA\tTrue\t" + Time(At(1, 1, 1, 1)));
        TFavourites favs;
        try {
            TFavouritesPersist::LoadFavourites(favs);
            ADD_FAILURE() << "loaded with header " << header;
        } catch (const EFavouritesPersist& e) {
            EXPECT_EQ(e.Message(), "Invalid favourites file format");
        }
        EXPECT_TRUE(favs.IsEmpty());
    }
}

TEST_F(FavouritesFileTest, MissingFileLoadsNothingAndUnreadableFilesAreItsOwnError)
{
    TFavourites favs;
    favs.Add(U("UserA"), At(1, 0, 0, 0));
    // No file has been saved yet in this test's folder. That is not an error, and the entry
    // already in the list stays.
    TFavouritesPersist::LoadFavourites(favs);
    EXPECT_EQ(favs.Count(), 1);

    WriteFavourites("UserA\tTrue\t" + Time(At(1, 1, 1, 1)) + "\r\n", false);
    try {
        TFavouritesPersist::LoadFavourites(favs);
        ADD_FAILURE() << "loaded without preamble";
    } catch (const EFavouritesPersist& e) {
        // A missing byte order mark gives a message of its own, not the invalid format one, though
        // the exception class is the same.
        EXPECT_TRUE(e.Message().startsWith("Preamble of file")) << e.Message().toStdString();
    }
}

TEST_F(FavouritesFileTest, SaveMakesTheFolderAndReportsAFileThatCannotBeWritten)
{
    // With the folder gone, the save succeeds only if it creates the folder before opening the
    // file.
    QDir(TAppInfo::UserAppDir()).removeRecursively();
    TFavourites favs;
    favs.Add(U("UserA"), At(1, 0, 0, 1));
    TFavouritesPersist::SaveFavourites(favs);
    EXPECT_TRUE(QFileInfo(FileName()).isFile());

    // The file has to go first, because mkpath cannot make a folder where a file of that name
    // exists.
    QFile::remove(FileName());
    QDir().mkpath(FileName()); // a folder where the file should be
    EXPECT_THROW(TFavouritesPersist::SaveFavourites(favs), EFavouritesPersist);
}
