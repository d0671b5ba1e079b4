/*
 * These tests write compiler settings to an ini store kept in a temporary folder, then load them
 * into a newly created compiler list and compare the two. The fixture redirects the configuration
 * environment before it builds the store, and loading, saving and raw section reads all share that
 * one store. A test usually changes a list, saves it, looks at the stored keys and then loads a
 * second list. The last test also goes through the process-wide store, which is what the program's
 * own loading function reads.
 */
#include "Compilers.UCompilers.h"
#include "Compilers.USearchDirs.h"
#include "UAppInfo.h"
#include "USettings.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A private configuration folder for each test, and a store over it.
class PersistCompilers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // without a working temporary folder.
        ASSERT_TRUE(fHome.isValid());
        // The environment belongs to the whole process and outlives the fixture, so the old values
        // are kept for TearDown to put back.
        fOldConfig = qgetenv("XDG_CONFIG_HOME");
        fOldData = qgetenv("XDG_DATA_HOME");
        // Both variables are redirected before the store is created, so a path that Qt works out
        // from them, at construction or later, falls inside fHome.
        qputenv("XDG_CONFIG_HOME", (fHome.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (fHome.path() + "/data").toLocal8Bit());
        fSettings = std::make_shared<TIniSettings>();
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", fOldConfig);
        qputenv("XDG_DATA_HOME", fOldData);
    }

    // Gives the raw keys of one compiler's section, so a test can tell a key that is missing from
    // one that holds a default value.
    std::shared_ptr<ISettingsSection> Section(const QString& idString)
    {
        return fSettings->ReadSection(TSettingsSectionId::ssCompilerInfo, idString);
    }
    // Creates a new list on each call, so what a test finds in it came from the store or from the
    // compiler's defaults, not from the list that was saved.
    std::shared_ptr<ICompilers> Loaded()
    {
        const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateCompilers();
        TPersistCompilers(fSettings).Load(compilers);
        return compilers;
    }
    void Save(const std::shared_ptr<ICompilers>& compilers)
    {
        TPersistCompilers(fSettings).Save(compilers);
    }
    // The configuration file as it is on disk.
    QString FileText()
    {
        QFile f(TAppInfo::UserConfigFileName());
        // EXPECT is used because gtest's ASSERT macros need a function returning void. If the open
        // fails, the text comes back empty and the caller's checks fail too.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file is read as UTF-16, two bytes to a unit, so 10 bytes give a length of 5. The
        // length must be passed because the bytes carry no 16-bit terminator.
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                  bytes.size() / 2);
    }

    // Removes the folder and its contents when the fixture is destroyed, which is after TearDown.
    QTemporaryDir fHome;
    QByteArray fOldConfig;
    QByteArray fOldData;
    std::shared_ptr<ISettings> fSettings;
};

// Switches and namespaces are compared with the compiler's own defaults, so this works for any
// compiler, while the three log prefixes are the same literals for all.
void ExpectDefaults(const ICompiler& compiler)
{
    SCOPED_TRACE(compiler.GetIDString().toStdString());
    EXPECT_TRUE(compiler.GetExecFile().isEmpty());
    EXPECT_TRUE(compiler.GetDisplayable());
    EXPECT_EQ(compiler.GetSwitches(), compiler.GetDefaultSwitches());
    EXPECT_EQ(compiler.GetRTLNamespaces(), compiler.GetDefaultRTLNamespaces());
    EXPECT_EQ(compiler.GetLogFilePrefixes(),
              (TCompLogPrefixes{QStringLiteral("Fatal: "), QStringLiteral("Error: "),
                                QStringLiteral("Warning: ")}));
    EXPECT_TRUE(compiler.GetSearchDirs()->IsEmpty());
}

} // namespace

TEST_F(PersistCompilers, MissingSectionsLoadAsDefaults)
{
    // Nothing has been saved in this test's new folder, so each value has to come from a default.
    const std::shared_ptr<ICompilers> loaded = Loaded();
    for (const std::shared_ptr<ICompiler>& compiler : *loaded)
        ExpectDefaults(*compiler);
}

TEST_F(PersistCompilers, SavedSettingsLoadBackWithQuotedPrefixesAndNoDefaultsWritten)
{
    const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateCompilers();
    const std::shared_ptr<ICompiler> fpc = compilers->GetCompiler(TCompilerID::ciFPC);
    fpc->SetExecFile(QStringLiteral("/usr/bin/fpc"));
    fpc->SetDisplayable(false);
    // Only the middle prefix is given. The empty first and last ones are expected back as "Fatal:
    // " and "Warning: ", and the spaces around Err must survive the round trip.
    fpc->SetLogFilePrefixes({QString(), QStringLiteral(" Err "), QString()});
    fpc->SetSwitches(QStringLiteral("-O2,-vew"));
    // The repeated folder comes last, so index 1 is "/src/b c" whether or not the list keeps
    // duplicates. The later comparison uses this list's own strings for the same reason.
    fpc->SetSearchDirs(std::make_shared<TSearchDirs>(QStringList{
        QStringLiteral("/src/a"), QStringLiteral("/src/b c"), QStringLiteral("/src/a")}));
    compilers->GetCompiler(TCompilerID::ciDXE2)->SetRTLNamespaces(QStringLiteral("System Vcl"));
    Save(compilers);

    // Every compiler has its section; prefixes are written in quotes, defaults not at all.
    const QString text = FileText();
    EXPECT_TRUE(text.contains(QStringLiteral("[Cmp:FPC]")));
    // The first prefix was set to an empty string, yet the file holds the default text.
    EXPECT_TRUE(text.contains(QStringLiteral("Prefix0=\"Fatal: \"")));
    EXPECT_TRUE(text.contains(QStringLiteral("Prefix1=\" Err \"")));
    for (const std::shared_ptr<ICompiler>& compiler : *compilers) {
        const std::shared_ptr<ISettingsSection> section = Section(compiler->GetIDString());
        SCOPED_TRACE(compiler->GetIDString().toStdString());
        EXPECT_TRUE(section->ItemExists(QStringLiteral("ExePath")));
        EXPECT_TRUE(section->ItemExists(QStringLiteral("Displayable")));
        EXPECT_TRUE(section->ItemExists(QStringLiteral("SearchDirCount")));
        // This compares pointers, so it relies on GetCompiler and the loop handing out the same
        // shared object. Only FPC had its switches changed, so only its section may hold the key.
        EXPECT_EQ(section->ItemExists(QStringLiteral("Switches")), compiler == fpc);
        EXPECT_EQ(section->ItemExists(QStringLiteral("Namespaces")),
                  compiler->GetID() == TCompilerID::ciDXE2);
    }
    EXPECT_EQ(Section(QStringLiteral("FPC"))->GetString(QStringLiteral("SearchDir1")),
              QStringLiteral("/src/b c"));

    const std::shared_ptr<ICompilers> loaded = Loaded();
    const std::shared_ptr<ICompiler> fpc2 = loaded->GetCompiler(TCompilerID::ciFPC);
    EXPECT_EQ(fpc2->GetExecFile(), QStringLiteral("/usr/bin/fpc"));
    EXPECT_FALSE(fpc2->GetDisplayable());
    EXPECT_EQ(fpc2->GetLogFilePrefixes(),
              (TCompLogPrefixes{QStringLiteral("Fatal: "), QStringLiteral(" Err "),
                                QStringLiteral("Warning: ")}));
    EXPECT_EQ(fpc2->GetSwitches(), QStringLiteral("-O2,-vew"));
    EXPECT_EQ(fpc2->GetSearchDirs()->ToStrings(), fpc->GetSearchDirs()->ToStrings());
    EXPECT_EQ(loaded->GetCompiler(TCompilerID::ciDXE2)->GetRTLNamespaces(),
              QStringLiteral("System Vcl"));
    // A sample of untouched compilers, to show that the changes to FPC and DXE2 did not spread to
    // other sections.
    for (TCompilerID id :
         {TCompilerID::ciD2, TCompilerID::ciD7, TCompilerID::ciDXE, TCompilerID::ciD101B})
        ExpectDefaults(*loaded->GetCompiler(id));
}

TEST_F(PersistCompilers, DefaultsReplaceStoredKeysAndStoredEmptiesStayEmpty)
{
    // Switches saved once, then back at their defaults: the key goes, and a later program whose
    // defaults differ gets its own.
    const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateCompilers();
    const std::shared_ptr<ICompiler> d7 = compilers->GetCompiler(TCompilerID::ciD7);
    d7->SetSwitches(QStringLiteral("-Q"));
    compilers->GetCompiler(TCompilerID::ciDXE4)->SetRTLNamespaces(QStringLiteral("Vcl"));
    Save(compilers);
    // Proves that the key was really written, without which its absence after the second save
    // would show nothing.
    ASSERT_TRUE(Section(QStringLiteral("D7"))->ItemExists(QStringLiteral("Switches")));
    d7->SetSwitches(d7->GetDefaultSwitches());
    compilers->GetCompiler(TCompilerID::ciDXE4)
        ->SetRTLNamespaces(compilers->GetCompiler(TCompilerID::ciDXE4)->GetDefaultRTLNamespaces());
    // This save has to remove the old key. Merely skipping the default value would leave "-Q" in
    // the store, and the next load would bring it back.
    Save(compilers);
    EXPECT_FALSE(Section(QStringLiteral("D7"))->ItemExists(QStringLiteral("Switches")));
    EXPECT_FALSE(Section(QStringLiteral("DXE4"))->ItemExists(QStringLiteral("Namespaces")));
    ExpectDefaults(*Loaded()->GetCompiler(TCompilerID::ciD7));

    // Empty stored values: empty switches and namespaces are kept as such; an empty prefix or
    // executable falls back to the default; Namespaces means nothing to a compiler without them.
    for (const char* id : {"D7", "DXE4"}) {
        // The sections are filled by hand so that the keys exist with empty values. Displayable is
        // left out on purpose, which is why it is expected to load as true.
        const std::shared_ptr<ISettingsSection> section =
            fSettings->EmptySection(TSettingsSectionId::ssCompilerInfo, QString::fromLatin1(id));
        section->SetString(QStringLiteral("ExePath"), QString());
        section->SetString(QStringLiteral("Prefix1"), QString());
        section->SetString(QStringLiteral("Switches"), QString());
        section->SetString(QStringLiteral("Namespaces"), QString());
        section->Save();
    }
    const std::shared_ptr<ICompilers> loaded = Loaded();
    for (TCompilerID id : {TCompilerID::ciD7, TCompilerID::ciDXE4}) {
        const std::shared_ptr<ICompiler> c = loaded->GetCompiler(id);
        // A stored empty value differs from a missing key: the first loads as empty, the second as
        // the default switches.
        EXPECT_TRUE(c->GetSwitches().isEmpty());
        EXPECT_TRUE(c->GetRTLNamespaces().isEmpty());
        EXPECT_TRUE(c->GetExecFile().isEmpty());
        EXPECT_EQ(c->GetLogFilePrefixes()[1], QStringLiteral("Error: "));
        EXPECT_TRUE(c->GetDisplayable());
    }
}

TEST_F(PersistCompilers, AvailableCountSeesOnlyExecutablesThatExistAndLoadedListUsesTheStore)
{
    const QString fpcPath = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    // The test needs a real Free Pascal executable on the search path, and fails rather than skips
    // when there is none.
    ASSERT_FALSE(fpcPath.isEmpty());
    const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateCompilers();
    compilers->GetCompiler(TCompilerID::ciFPC)->SetExecFile(fpcPath);
    compilers->GetCompiler(TCompilerID::ciD7)->SetExecFile(fHome.path() + "/gone/dcc32.exe");
    // This path exists but is not a file, whereas the D7 path does not exist at all. Of the three
    // paths set, only FPC's may count, which gives 1.
    compilers->GetCompiler(TCompilerID::ciD2)->SetExecFile(fHome.path()); // a folder
    EXPECT_EQ(compilers->GetAvailableCount(), 1);

    // The loaded list of the program reads the process-wide store.
    TPersistCompilers().Save(compilers);
    const std::shared_ptr<ICompilers> loaded = TCompilersFactory::CreateAndLoadCompilers();
    EXPECT_EQ(loaded->GetCompiler(TCompilerID::ciFPC)->GetExecFile(), fpcPath);
    EXPECT_EQ(loaded->GetAvailableCount(), 1);
}
