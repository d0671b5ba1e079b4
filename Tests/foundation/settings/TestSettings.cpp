/*
 * Checks the settings store from typed item access down to the bytes in the two files, then the
 * cipher and the hexadecimal helpers used for enciphered items. A section object is a copy in
 * memory: ReadSection fills it from the file, EmptySection starts it blank, and its items reach
 * the file only through Save. Most tests therefore save and then compare the raw text, or write a
 * file by hand and read it through a section. The last two tests need no files and call the cipher
 * and hexadecimal functions directly.
 */
#include "SettingsTestEnv.h"
#include "UDelphiRTL.h"
#include "UEncryptor.h"
#include "UHexUtils.h"
#include "UIStringList.h"
#include "USettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <cmath>
#include <thread>

namespace
{
using S = TSettingsSectionId;

// Turns Qt's permission flags into the usual octal mode. Qt gives its flags other numeric values,
// so they are mapped one by one: ReadOwner and WriteOwner give 0400 | 0200 = 0600.
int ModeOf(const QString& fileName)
{
    const QFileDevice::Permissions p = QFileInfo(fileName).permissions();
    int mode = 0;
    const std::pair<QFileDevice::Permission, int> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200},
        {QFileDevice::ExeOwner, 0100},  {QFileDevice::ReadGroup, 040},
        {QFileDevice::WriteGroup, 020}, {QFileDevice::ExeGroup, 010},
        {QFileDevice::ReadOther, 04},   {QFileDevice::WriteOther, 02},
        {QFileDevice::ExeOther, 01}};
    for (const auto& [perm, bit] : bits)
        if (p.testFlag(perm))
            mode |= bit;
    return mode;
}

TEST_F(SettingsTest, FirstReadCreatesBothFoldersAndAFileHoldingOnlyTheByteOrderMark)
{
    // Merely reading a section that does not exist yet makes the folders and the file, and gives a
    // section without items.
    const auto section = Settings()->ReadSection(S::ssFindText);
    EXPECT_EQ(section->GetItemCount(), 0);
    EXPECT_TRUE(QDir(UserDir()).exists());
    EXPECT_TRUE(QDir(CommonDir()).exists());
    EXPECT_EQ(Bytes(UserFile()), QByteArray("\xFF\xFE"));
    // The file is readable and writable by its owner alone from the moment it is first made.
    EXPECT_EQ(ModeOf(UserFile()), 0600);
    EXPECT_FALSE(QFileInfo::exists(CommonFile())) << "only the file that was read is made";
    Settings()->ReadSection(S::ssApplication);
    EXPECT_EQ(Bytes(CommonFile()), QByteArray("\xFF\xFE"));
}

TEST_F(SettingsTest, OnlyApplicationLivesInTheCommonFile)
{
    const struct
    {
        S id;
        const char* name;
    } sections[] = {
        {S::ssFindText, "FindText"},       {S::ssFindCompiler, "FindCompiler"},
        {S::ssFindXRefs, "FindXRefs"},     {S::ssCompilerInfo, "Cmp"},
        {S::ssApplication, "Application"}, {S::ssPreferences, "Prefs"},
        {S::ssUserInfo, "UserInfo"},       {S::ssProxyServer, "ProxyServer"},
        {S::ssUnits, "UnitList"},          {S::ssDuplicateSnippet, "DuplicateSnippet"},
        {S::ssFavourites, "Favourites"},   {S::ssWindowState, "WindowState"},
        {S::ssDatabase, "Database"},       {S::ssUpdateChecks, "UpdateChecks"},
    };
    // The files are read only after all sections are saved, so each save must also have kept the
    // sections written before it.
    for (const auto& s : sections) {
        const auto section = Settings()->EmptySection(s.id);
        section->SetString(QStringLiteral("K"), QStringLiteral("v"));
        section->Save();
    }
    const QString user = Text(UserFile());
    const QString common = Text(CommonFile());
    for (const auto& s : sections) {
        // The stored name is not always the identifier's: ssCompilerInfo is stored as Cmp and
        // ssUnits as UnitList. Changing a name here would cut users off from their stored items.
        const QString header = QStringLiteral("[%1]\r\nK=v\r\n").arg(QLatin1String(s.name));
        const bool inCommon = s.id == S::ssApplication;
        EXPECT_EQ(common.contains(header), inCommon) << s.name;
        EXPECT_EQ(user.contains(header), !inCommon) << s.name;
    }
}

TEST_F(SettingsTest, SubSectionsJoinWithAColon)
{
    auto form = Settings()->EmptySection(S::ssWindowState, QStringLiteral("MainForm"));
    form->SetInteger(QStringLiteral("Left"), 10);
    form->Save();
    auto prefs = Settings()->EmptySection(S::ssPreferences);
    prefs->SetInteger(QStringLiteral("X"), 1);
    prefs->Save();
    EXPECT_EQ(Text(UserFile()),
              QStringLiteral("[WindowState:MainForm]\r\nLeft=10\r\n[Prefs]\r\nX=1\r\n"));
    EXPECT_EQ(Settings()
                  ->ReadSection(S::ssWindowState, QStringLiteral("MainForm"))
                  ->GetInteger(QStringLiteral("left"), 0),
              10)
        << "item names match without regard to case";
    // The parent section is separate from its sub-sections: the item saved under
    // WindowState:MainForm does not show up in plain WindowState.
    EXPECT_EQ(Settings()->ReadSection(S::ssWindowState)->GetItemCount(), 0);
    // A value that stands for no storage raises an error instead of giving some section or file
    // name.
    EXPECT_THROW(TIniSettingsBase::StorageName(static_cast<TSettingsStorageId>(2)), EBug);
}

TEST_F(SettingsTest, StoredFilesAreUtf16WithCrLfReadableByIconv)
{
    auto s = Settings()->EmptySection(S::ssUserInfo);
    // The two letters outside ASCII show whether the file really holds UTF-16; the euro sign does
    // not fit in Latin-1 either.
    s->SetString(QStringLiteral("Name"), QStringLiteral("Zo\u00EB \u20AC"));
    s->Save();
    const QByteArray bytes = Bytes(UserFile());
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    QProcess iconv;
    // With plain "UTF-16" as its source, iconv takes the byte order from the mark and drops the
    // mark, so the expected text starts directly with the section header.
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QStringLiteral("UTF-16"), QStringLiteral("-t"),
                 QStringLiteral("UTF-8"), UserFile()});
    ASSERT_TRUE(iconv.waitForFinished(10000));
    EXPECT_EQ(iconv.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()),
              QStringLiteral("[UserInfo]\r\nName=Zo\u00EB \u20AC\r\n"));
    // Saving must not loosen the mode that the file was created with.
    EXPECT_EQ(ModeOf(UserFile()), 0600);
}

TEST_F(SettingsTest, TypedValuesAreReadByTheStoredTextRules)
{
    // WriteText does not make folders, and no settings call has run yet that would have made this
    // one.
    QDir().mkpath(UserDir());
    WriteText(UserFile(), QStringLiteral("[Prefs]\r\n"
                                         "b1=NO\r\nb2=n\r\nb3=0\r\nb4=False\r\n"
                                         "t1=yes\r\nt2=1\r\nt3=x\r\nt4=true\r\nbe=\r\n"
                                         "i1=-12\r\ni2=12abc\r\n"
                                         "f1=1.5\r\nf2=abc\r\n"
                                         "d1=2016-07-09 18:05:00\r\nd2=2016-07-xx 18:05:00\r\n"
                                         "c1=abc\r\n"
                                         "q1=\"  spaced  \"\r\n  padded  =  value  \r\n"));
    const auto s = Settings()->ReadSection(S::ssPreferences);
    // Each default is the opposite of the expected result, so an item that wrongly fell back to
    // its default would fail the test. The same holds for the loop below, where even "x" counts as
    // true.
    for (const char* name : {"b1", "b2", "b3", "b4"})
        EXPECT_FALSE(s->GetBoolean(QLatin1String(name), true)) << name;
    for (const char* name : {"t1", "t2", "t3", "t4"})
        EXPECT_TRUE(s->GetBoolean(QLatin1String(name), false)) << name;
    // An item that is present but empty gives the default, just like a missing one.
    EXPECT_TRUE(s->GetBoolean(QStringLiteral("be"), true));
    EXPECT_FALSE(s->GetBoolean(QStringLiteral("missing"), false));
    EXPECT_EQ(s->GetInteger(QStringLiteral("i1"), 0), -12);
    // Digits followed by letters are not read in part: "12abc" gives the default 7, not 12.
    EXPECT_EQ(s->GetInteger(QStringLiteral("i2"), 7), 7);
    EXPECT_DOUBLE_EQ(s->GetFloat(QStringLiteral("f1"), 0), 1.5);
    EXPECT_DOUBLE_EQ(s->GetFloat(QStringLiteral("f2"), 2.5), 2.5);
    EXPECT_EQ(s->GetDateTime(QStringLiteral("d1")), QDateTime(QDate(2016, 7, 9), QTime(18, 5, 0)));
    // A bad date raises an error, whereas a bad number above quietly gives its default.
    EXPECT_THROW(s->GetDateTime(QStringLiteral("d2")), ESettings);
    // A count that is not a number gives an empty list rather than an error.
    EXPECT_EQ(s->GetStrings(QStringLiteral("c1"), QStringLiteral("Unit%d"))->Count(), 0);
    // Quotes protect outer spaces and are removed on reading; without them, as in the next check,
    // spaces around both name and value are dropped.
    EXPECT_EQ(s->GetString(QStringLiteral("q1")), QStringLiteral("  spaced  "));
    EXPECT_EQ(s->GetString(QStringLiteral("padded")), QStringLiteral("value"));
}

TEST_F(SettingsTest, HandEditedFilesKeepTheirOtherLinesAndRepeatedSections)
{
    QDir().mkpath(UserDir());
    WriteText(UserFile(), QStringLiteral("; my notes\r\n[Prefs]\r\nA=1\r\n\r\n"
                                         "[Other]\r\nstray line\r\nO=1\r\n[prefs]\r\nB=2\r\n"));
    auto s = Settings()->ReadSection(S::ssPreferences);
    // Section names match without regard to case, so [Prefs] and [prefs] are read as one section
    // holding A and B.
    EXPECT_EQ(s->GetItemCount(), 2);
    s->SetInteger(QStringLiteral("B"), 3);
    s->Save();
    // Saving joins the two parts into one section after [Other], under the header in the program's
    // spelling. The note and the stray line survive; the blank line that belonged to [Prefs] goes
    // with the old section.
    EXPECT_EQ(Text(UserFile()), QStringLiteral("; my notes\r\n[Other]\r\nstray line\r\nO=1\r\n"
                                               "[Prefs]\r\nA=1\r\nB=3\r\n"));
}

TEST_F(SettingsTest, TypedValuesAreWrittenInTheirStoredForms)
{
    auto s = Settings()->EmptySection(S::ssPreferences);
    s->SetBoolean(QStringLiteral("B"), true);
    s->SetBoolean(QStringLiteral("C"), false);
    s->SetInteger(QStringLiteral("I"), -12);
    s->SetFloat(QStringLiteral("F"), 1.25);
    // The stored form ends at whole seconds, so the 750 milliseconds are lost and 18:05:00 is read
    // back.
    s->SetDateTime(QStringLiteral("D"), QDateTime(QDate(2016, 7, 9), QTime(18, 5, 0, 750)));
    // A list takes several items: the count under the first name, then one item for each entry,
    // numbered from 0 through the pattern.
    s->SetStrings(
        QStringLiteral("Count"), QStringLiteral("Unit%d"),
        std::make_shared<TIStringList>(QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // A null list is refused before any item changes, as the saved text below still holds the
    // earlier count and both entries.
    EXPECT_THROW(s->SetStrings(QStringLiteral("Count"), QStringLiteral("Unit%d"), nullptr),
                 EAssertionFailed);
    s->Save();
    EXPECT_EQ(Text(UserFile()),
              QStringLiteral("[Prefs]\r\nB=True\r\nC=False\r\nI=-12\r\nF=1.25\r\n"
                             "D=2016-07-09 18:05:00\r\nCount=2\r\nUnit0=A\r\nUnit1=B\r\n"));
    const auto r = Settings()->ReadSection(S::ssPreferences);
    EXPECT_EQ(r->GetDateTime(QStringLiteral("D")).time(), QTime(18, 5, 0));
    // The stored text names no time zone. A default given in UTC makes the same text be read as
    // UTC.
    const QDateTime utc =
        r->GetDateTime(QStringLiteral("D"), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    EXPECT_EQ(utc, QDateTime(QDate(2016, 7, 9), QTime(18, 5, 0), Qt::UTC));
    EXPECT_EQ(r->GetStrings(QStringLiteral("Count"), QStringLiteral("Unit%d"))->ToArray(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// A change of locale must never make a stored float unreadable, which would silently replace it
// by its default.
TEST_F(SettingsTest, FloatsUseAPointInEveryLocaleAndStillReadTheLocaleForm)
{
    // Holds the default locale in force now. It is put back before the checks, once all values
    // have been written and read under the German one.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto s = Settings()->EmptySection(S::ssPreferences);
    s->SetFloat(QStringLiteral("F"), 1.5);
    // In binary this sum is slightly above 0.3, about 0.30000000000000004; the stored form is
    // rounded to fewer digits and becomes 0.3.
    s->SetFloat(QStringLiteral("G"), 0.1 + 0.2);
    s->Save();
    const QString text = Text(UserFile());
    QDir().mkpath(UserDir());
    // Adds a value with a decimal comma, as the German locale writes it. [Prefs] is the only
    // section, so a line put at the end belongs to it. Text drops the byte-order mark and
    // WriteText puts it back.
    WriteText(UserFile(), text + QStringLiteral("H=2,75\r\n"));
    const auto r = Settings()->ReadSection(S::ssPreferences);
    const double f = r->GetFloat(QStringLiteral("F"), -1);
    const double g = r->GetFloat(QStringLiteral("G"), -1);
    const double h = r->GetFloat(QStringLiteral("H"), -1);
    QLocale::setDefault(old);
    EXPECT_EQ(text, QStringLiteral("[Prefs]\r\nF=1.5\r\nG=0.3\r\n"));
    EXPECT_DOUBLE_EQ(f, 1.5);
    EXPECT_DOUBLE_EQ(g, 0.3);
    EXPECT_DOUBLE_EQ(h, 2.75);
    EXPECT_DOUBLE_EQ(Settings()->ReadSection(S::ssPreferences)->GetFloat(QStringLiteral("F"), -1),
                     1.5)
        << "and back in the original locale";

    auto special = Settings()->EmptySection(S::ssPreferences);
    special->SetFloat(QStringLiteral("Big"), 1e20);
    special->SetFloat(QStringLiteral("Nan"), qQNaN());
    special->SetFloat(QStringLiteral("Inf"), -qInf());
    special->SetFloat(QStringLiteral("Tiny"), -1.25e-7);
    special->Save();
    // Only the start is compared, which leaves open what follows the last exponent.
    EXPECT_TRUE(Text(UserFile())
                    .startsWith(QStringLiteral(
                        "[Prefs]\r\nBig=1E20\r\nNan=NAN\r\nInf=-INF\r\nTiny=-1.25E-7")));
    const auto back = Settings()->ReadSection(S::ssPreferences);
    EXPECT_DOUBLE_EQ(back->GetFloat(QStringLiteral("Big"), 0), 1e20);
    EXPECT_DOUBLE_EQ(back->GetFloat(QStringLiteral("Tiny"), 0), -1.25e-7);
    // NaN is not equal even to itself, so an equality check could not be used here.
    EXPECT_TRUE(std::isnan(back->GetFloat(QStringLiteral("Nan"), 0)));
    EXPECT_EQ(back->GetFloat(QStringLiteral("Inf"), 0), -qInf());
}

TEST_F(SettingsTest, AnItemSetToEmptyTextIsKept)
{
    auto s = Settings()->EmptySection(S::ssProxyServer);
    s->SetString(QStringLiteral("X"), QStringLiteral("old"));
    // Setting an empty text neither removes the item nor leaves the old value in place.
    s->SetString(QStringLiteral("X"), QString());
    s->SetString(QStringLiteral("Y"), QString());
    EXPECT_TRUE(s->ItemExists(QStringLiteral("X")));
    s->Save();
    EXPECT_EQ(Text(UserFile()), QStringLiteral("[ProxyServer]\r\nX=\r\nY=\r\n"));
    const auto r = Settings()->ReadSection(S::ssProxyServer);
    EXPECT_TRUE(r->ItemExists(QStringLiteral("X")));
    // The item exists, yet its empty value gives the default, so callers that must tell "empty"
    // from "missing" need ItemExists.
    EXPECT_EQ(r->GetString(QStringLiteral("X"), QStringLiteral("def")), QStringLiteral("def"));
    r->DeleteItem(QStringLiteral("x"));
    EXPECT_FALSE(r->ItemExists(QStringLiteral("X")));
    EXPECT_EQ(r->GetItemCount(), 1);
}

TEST_F(SettingsTest, AValueWithALineBreakIsRefusedAndTheFileKept)
{
    auto s = Settings()->EmptySection(S::ssFindText);
    s->SetString(QStringLiteral("Text"), QStringLiteral("ok"));
    s->Save();
    // Written as it is, this value would spread over three lines and add an [Application] header
    // with a Key item to the file.
    s->SetString(QStringLiteral("Text"), QStringLiteral("a\r\n[Application]\r\nKey=forged"));
    // The value is accepted in memory and refused on Save, before the file is changed, so the
    // earlier content stays whole.
    EXPECT_THROW(s->Save(), ESettings);
    EXPECT_EQ(Text(UserFile()), QStringLiteral("[FindText]\r\nText=ok\r\n"));
}

TEST_F(SettingsTest, SavingAClearedSectionRemovesItsHeaderAndKeepsTheOthers)
{
    auto a = Settings()->EmptySection(S::ssFindText);
    a->SetString(QStringLiteral("A"), QStringLiteral("1"));
    a->Save();
    auto b = Settings()->EmptySection(S::ssUnits);
    b->SetString(QStringLiteral("B"), QStringLiteral("2"));
    b->Save();
    auto again = Settings()->ReadSection(S::ssFindText);
    // A section saved without items leaves no header behind, so clearing and saving is the way to
    // delete it.
    again->ClearItems();
    again->Save();
    EXPECT_EQ(Text(UserFile()), QStringLiteral("[UnitList]\r\nB=2\r\n"));
}

TEST_F(SettingsTest, SetsReachTheFileOnlyOnSaveWhichReplacesTheWholeSection)
{
    auto s = Settings()->EmptySection(S::ssFavourites);
    s->SetString(QStringLiteral("Old"), QStringLiteral("1"));
    s->SetString(QStringLiteral("Keep"), QStringLiteral("1"));
    s->Save();
    auto other = Settings()->ReadSection(S::ssFavourites);
    // This section starts blank and does not load the stored items, so saving it drops Old as well
    // as changing Keep.
    auto fresh = Settings()->EmptySection(S::ssFavourites);
    fresh->SetString(QStringLiteral("Keep"), QStringLiteral("2"));
    EXPECT_EQ(Settings()->ReadSection(S::ssFavourites)->GetString(QStringLiteral("Keep")),
              QStringLiteral("1"))
        << "nothing reaches the file before Save";
    fresh->Save();
    EXPECT_EQ(Text(UserFile()), QStringLiteral("[Favourites]\r\nKeep=2\r\n"));
    // A section read earlier does not follow later saves; it keeps its own items until Load
    // replaces them, which also removes those no longer stored.
    EXPECT_EQ(other->GetString(QStringLiteral("Keep")), QStringLiteral("1"));
    other->Load();
    EXPECT_EQ(other->GetString(QStringLiteral("Keep")), QStringLiteral("2"));
    EXPECT_FALSE(other->ItemExists(QStringLiteral("Old")));
}

TEST_F(SettingsTest, ThreadsSavingDifferentSectionsOfOneFileLoseNothing)
{
    constexpr int kRounds = 60;
    // Each round reads a section, adds one item and saves. As both sections share a file, a save
    // that wrote back the other section from an outdated copy would lose the other thread's items.
    // Each thread must end with all 60.
    auto worker = [](S id) {
        for (int i = 0; i < kRounds; ++i) {
            auto s = Settings()->ReadSection(id);
            s->SetInteger(QStringLiteral("Item%1").arg(i), i);
            s->Save();
        }
    };
    std::thread t1(worker, S::ssUpdateChecks);
    std::thread t2(worker, S::ssWindowState);
    t1.join();
    t2.join();
    for (S id : {S::ssUpdateChecks, S::ssWindowState}) {
        const auto s = Settings()->ReadSection(id);
        EXPECT_EQ(s->GetItemCount(), kRounds);
        for (int i = 0; i < kRounds; ++i)
            EXPECT_EQ(s->GetInteger(QStringLiteral("Item%1").arg(i), -1), i);
    }
}

TEST_F(SettingsTest, EncipheredStringsRoundTripAsHexOfTheExpectedLength)
{
    // A length of 0 is checked only for the empty text; for the last case it means that the length
    // is left open.
    const struct
    {
        QString text;
        int hexLength;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 8},
        {QStringLiteral("abcd"), 12},
        {QStringLiteral("abcde"), 14},
        {QStringLiteral("p\u00E4ss w\u00F6rd \u20AC"), 0},
    };
    auto s = Settings()->EmptySection(S::ssProxyServer);
    for (const auto& c : cases) {
        s->SetEncryptedString(QStringLiteral("Password"), c.text);
        s->Save();
        const QString stored =
            Settings()->ReadSection(S::ssProxyServer)->GetString(QStringLiteral("Password"));
        if (c.hexLength > 0 || c.text.isEmpty()) {
            EXPECT_EQ(stored.length(), c.hexLength) << c.text.toStdString();
        }
        // The text holds upper-case digits only, so changing its case must make no difference.
        EXPECT_EQ(stored, stored.toUpper());
        EXPECT_FALSE(!c.text.isEmpty() && stored.contains(c.text)) << "never in the clear";
        EXPECT_EQ(Settings()
                      ->ReadSection(S::ssProxyServer)
                      ->GetEncryptedString(QStringLiteral("Password")),
                  c.text);
    }
}

TEST_F(SettingsTest, EncipheredValuesReadHexInAnyFormAndRejectNonHex)
{
    auto s = Settings()->EmptySection(S::ssProxyServer);
    s->SetEncryptedString(QStringLiteral("P"), QStringLiteral("secret"));
    // Reading the item as a plain string gives the hexadecimal text itself, and works before any
    // Save.
    const QString hex = s->GetString(QStringLiteral("P"));
    for (const QString& form : {hex.toLower(), QStringLiteral("$") + hex,
                                QStringLiteral("0X") + hex, QStringLiteral("0x") + hex.toLower()}) {
        s->SetString(QStringLiteral("P"), form);
        EXPECT_EQ(s->GetEncryptedString(QStringLiteral("P")), QStringLiteral("secret"))
            << form.toStdString();
    }
    // Text that is not hexadecimal gives an empty string rather than an error. This covers a
    // prefix with no digits after it and a "$" in the middle.
    for (const char* bad : {"", "xyz", "12$4", "0x", "$"}) {
        s->SetString(QStringLiteral("P"), QLatin1String(bad));
        EXPECT_EQ(s->GetEncryptedString(QStringLiteral("P")), QString()) << bad;
    }
}

TEST_F(SettingsTest, CipherValuesAreSettingsWithBuiltInDefaults)
{
    // With nothing stored, the built-in values apply.
    EXPECT_EQ(TEncryptor::ConfiguredParams(), TCipherParams::Default());
    auto s = Settings()->EmptySection(S::ssProxyServer);
    s->SetEncryptedString(QStringLiteral("P"), QStringLiteral("secret"));
    const QString withDefault = s->GetString(QStringLiteral("P"));

    auto app = Settings()->ReadSection(S::ssApplication);
    // The key may be written as hexadecimal text with a "$" prefix. It takes effect once saved,
    // because ConfiguredParams reads the stored settings and not this section object.
    app->SetString(QString::fromLatin1(TEncryptor::KeyItem), QStringLiteral("$1234"));
    app->Save();
    EXPECT_EQ(TEncryptor::ConfiguredParams().Key, 0x1234);
    s->SetEncryptedString(QStringLiteral("Q"), QStringLiteral("secret"));
    EXPECT_NE(s->GetString(QStringLiteral("Q")), withDefault);
    EXPECT_EQ(s->GetEncryptedString(QStringLiteral("Q")), QStringLiteral("secret"));
    // P was enciphered under the default values, so changing the key makes items stored earlier
    // unreadable.
    EXPECT_NE(s->GetEncryptedString(QStringLiteral("P")), QStringLiteral("secret"))
        << "a value enciphered with another key does not read back";

    // 70000 is above 65535, the largest 16-bit number; it is refused instead of being cut down to
    // 4464.
    app->SetString(QString::fromLatin1(TEncryptor::MultiplierItem), QStringLiteral("70000"));
    app->Save();
    EXPECT_THROW(TEncryptor::ConfiguredParams(), ESettings);
}

TEST(SettingsCipher, StagesFollowTheRunningValueAndSixBitGroups)
{
    const TCipherParams p{0x0100, 3, 7};
    // Running value 0x0100: first byte XOR 0x01; then (0x41 ^ 0x01 = 0x40 + 0x100) * 3 + 7.
    const QByteArray one = KeyStreamEncipher(QByteArray("A"), p);
    EXPECT_EQ(one, QByteArray("\x40"));
    // The running value depends on the enciphered byte and is kept to 16 bits. Here it becomes
    // 0x140 * 3 + 7 = 0x3C7, whose high byte 0x03 turns 'B' (0x42) into 0x41.
    const quint16 next = quint16((0x40 + 0x100) * 3 + 7);
    EXPECT_EQ(KeyStreamEncipher(QByteArray("AB"), p)[1], char('B' ^ (next >> 8)));
    // The length is given because a plain literal would end at its first zero byte.
    EXPECT_EQ(EncodeSixBit(QByteArray("\x00\x00\x00", 3)), QByteArray("AAAA"));
    // Groups are taken from the low bits up: 0x3F fills the first group with 63, which is "/", and
    // leaves two zero bits for "A".
    EXPECT_EQ(EncodeSixBit(QByteArray("\x3F")), QByteArray("/A"));
    // Sixteen set bits split into 6, 6 and 4, giving 63, 63 and 15, hence "//P".
    EXPECT_EQ(EncodeSixBit(QByteArray("\xFF\xFF")), QByteArray("//P"));
    EXPECT_EQ(DecodeSixBit(QByteArray("//P")), QByteArray("\xFF\xFF"));
    // Four characters hold three whole bytes; the fifth brings only six bits, too few for another
    // byte, and is dropped.
    EXPECT_EQ(DecodeSixBit(QByteArray("AAAAA")), QByteArray(3, '\0')) << "a lone last character";
    // Lengths 0 to 39 cover full groups of three bytes as well as one or two bytes left over, with
    // values across the whole byte range.
    for (int n = 0; n < 40; ++n) {
        QByteArray bytes;
        for (int i = 0; i < n; ++i)
            bytes += char(i * 37 + n);
        EXPECT_EQ(TEncryptor::Decrypt(TEncryptor::Encrypt(bytes, p), p), bytes) << n;
    }
}

TEST(HexUtils, PrefixesCaseAndOddLengths)
{
    EXPECT_EQ(StripHexPrefix(QStringLiteral("$AB")), QStringLiteral("AB"));
    EXPECT_EQ(StripHexPrefix(QStringLiteral("0Xab")), QStringLiteral("ab"));
    EXPECT_EQ(StripHexPrefix(QStringLiteral("AB")), QStringLiteral("AB"));
    EXPECT_EQ(AddHexPrefix(QStringLiteral("AB")), QStringLiteral("$AB"));
    EXPECT_EQ(AddHexPrefix(QStringLiteral("0xAB")), QStringLiteral("0xAB"));
    // An odd digit count is rounded up after the prefix is removed: three digits need two bytes.
    EXPECT_EQ(HexByteCount(QStringLiteral("$ABC")), 2);
    QByteArray b;
    // The missing digit is a zero at the front, so "abc" is read as 0A BC and not AB 0C.
    ASSERT_TRUE(TryHexToBytes(QStringLiteral("abc"), b));
    EXPECT_EQ(b, QByteArray("\x0A\xBC"));
    EXPECT_EQ(BytesToHex(QByteArray("\x0A\xBC\xFF")), QStringLiteral("0ABCFF"));
    int v = 0;
    // Eight digits fill all 32 bits, and the pattern is taken as a signed number, so all ones give
    // -1.
    EXPECT_TRUE(TryHexToInt(QStringLiteral("0xFFFFFFFF"), v));
    EXPECT_EQ(v, -1);
    // A ninth significant digit no longer fits in 32 bits, and a sign is not a hexadecimal digit;
    // both are refused.
    EXPECT_FALSE(TryHexToInt(QStringLiteral("1FFFFFFFF"), v));
    EXPECT_FALSE(TryHexToInt(QStringLiteral("-1"), v));
}
} // namespace
