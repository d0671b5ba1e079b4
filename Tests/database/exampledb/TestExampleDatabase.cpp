// The example main database: the helper script copies it and refuses to copy over a database;
// the program's loader reads it without error; every snippet is valid, every reference it names
// is there, and no mark-up or source file is silently lost on the way.

#include "ExampleDB.h"

#include "DB.UCategory.h"
#include "DB.USnippet.h"
#include "DB.USnippetKind.h"
#include "USnippetValidator.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace
{

class ExampleDatabase : public ::testing::Test
{
protected:
    QTemporaryDir fTmp;

    void SetUp() override
    {
        ASSERT_TRUE(fTmp.isValid());
        qputenv("XDG_DATA_HOME", (fTmp.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (fTmp.path() + "/config").toUtf8());
        ASSERT_NO_THROW(LoadExampleDB());
    }
    void TearDown() override { Database()->Clear(); }

    static TSnippet* Find(const QString& name)
    {
        return Database()->GetSnippets()->Find(name, false);
    }
};

TEST(ExampleDBScript, CopiesIntoANewFolderAndNeverOverADatabase)
{
    QTemporaryDir tmp;
    const QString dest = tmp.path() + "/a/b/Database";
    QString output;
    ASSERT_EQ(RunExampleDBScript({dest}, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(dest)) << "says where it copied to: " << output.toStdString();
    const QStringList files = QDir(ExampleDBDir()).entryList(QDir::Files);
    EXPECT_EQ(QDir(dest).entryList(QDir::Files), files);
    for (const QString& f : files) {
        QFile a(ExampleDBDir() + "/" + f), b(dest + "/" + f);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << f.toStdString();
        EXPECT_EQ(a.readAll(), b.readAll()) << f.toStdString();
    }

    // A folder that already holds a main database keeps its own files.
    QFile master(dest + "/categories.ini");
    ASSERT_TRUE(master.open(QIODevice::WriteOnly));
    master.write("[mine]\nIni=mine.ini\n");
    master.close();
    QFile::remove(dest + "/strings.ini");
    EXPECT_EQ(RunExampleDBScript({dest}, &output), 1);
    EXPECT_TRUE(output.contains("already holds a main database")) << output.toStdString();
    EXPECT_FALSE(QFile::exists(dest + "/strings.ini"));

    // Bad arguments: none, too many, or a file in place of the folder.
    EXPECT_EQ(RunExampleDBScript({}), 2);
    EXPECT_EQ(RunExampleDBScript({dest, dest}), 2);
    EXPECT_EQ(RunExampleDBScript({dest + "/categories.ini"}, &output), 1);
    EXPECT_TRUE(output.contains("not a folder")) << output.toStdString();
}

TEST_F(ExampleDatabase, LoadsEveryCategoryAndSnippetOfItsFiles)
{
    const TRawIni cats = ReadRawIni(ExampleDBDir() + "/categories.ini");
    const TRawIni raw = RawExampleSnippets();
    ASSERT_FALSE(cats.isEmpty());
    EXPECT_EQ(Database()->GetSnippets()->Count(false), raw.size());
    for (auto cat = cats.begin(); cat != cats.end(); ++cat) {
        SCOPED_TRACE(cat.key().toStdString());
        const TCategory* c = Database()->GetCategories()->Find(cat.key());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Description(), cat.value().value("Desc"));
        EXPECT_FALSE(c->Snippets()->IsEmpty());
        const TRawIni file = ReadRawIni(ExampleDBDir() + "/" + cat.value().value("Ini"));
        for (const QString& name : file.keys()) {
            const TSnippet* s = Find(name);
            ASSERT_NE(s, nullptr) << name.toStdString();
            EXPECT_EQ(s->Category(), cat.key()) << name.toStdString();
        }
    }

    // Every kind of snippet is shown by at least one example.
    QSet<TSnippetKind> kinds;
    for (const TSnippet* s : *Database()->GetSnippets())
        kinds.insert(s->Kind());
    for (const TSnippetKindInfo& k : TSnippetKindInfoList::Items())
        EXPECT_TRUE(kinds.contains(k.Kind()))
            << "no snippet of kind " << k.DisplayName().toStdString();

    // Every source file belongs to a snippet and every snippet's file is there.
    QStringList named;
    for (const TRawSection& s : raw)
        named << s.value("Snip");
    named.sort();
    const QStringList sources = QDir(ExampleDBDir()).entryList({"*.dat"}, QDir::Files, QDir::Name);
    EXPECT_EQ(sources.join(" ").toStdString(), named.join(" ").toStdString());
}

TEST_F(ExampleDatabase, EverySnippetIsValidAndComplete)
{
    const TRawIni raw = RawExampleSnippets();
    for (const TSnippet* s : *Database()->GetSnippets()) {
        SCOPED_TRACE(s->Name().toStdString());
        QString error;
        EXPECT_TRUE(TSnippetValidator::Validate(s, error)) << error.toStdString();
        EXPECT_TRUE(TSnippetValidator::ValidateName(s->Name(), false));
        const TRawSection& keys = raw[s->Name()];
        // The reader drops extra notes whose mark-up it cannot read, without an error: a note
        // written in the files must arrive.
        const bool hasExtra = !keys.value("Extra").isEmpty() || !keys.value("Credits").isEmpty() ||
                              !keys.value("Comments").isEmpty();
        EXPECT_EQ(s->Extra() && !s->Extra()->IsEmpty(), hasExtra);
        ASSERT_TRUE(s->Description());
        EXPECT_FALSE(s->Description()->ToString().trimmed().isEmpty());
        // Only freeform code is left untested; everything else claims a Free Pascal result.
        if (s->Kind() == TSnippetKind::skFreeform) {
            EXPECT_EQ(s->TestInfo(), TSnippetTestInfo::stiNone);
            EXPECT_EQ(s->Compatibility(), TCompileResults());
        } else {
            EXPECT_EQ(s->Compatibility()[TCompilerID::ciFPC], TCompileResult::crSuccess);
            EXPECT_NE(s->TestInfo(), TSnippetTestInfo::stiNone);
        }
    }
}

TEST_F(ExampleDatabase, EveryDependencyAndCrossReferenceResolves)
{
    const TRawIni raw = RawExampleSnippets();
    auto namesOf = [](const TSnippetList* list) {
        QStringList names;
        for (const TSnippet* s : *list)
            names << s->Name();
        names.sort(Qt::CaseInsensitive);
        return names.join(", ").toStdString();
    };
    auto split = [](const QString& value) {
        QStringList names;
        for (const QString& n : value.split(',', Qt::SkipEmptyParts))
            names << n.trimmed();
        names.sort(Qt::CaseInsensitive);
        return names.join(", ").toStdString();
    };
    int depends = 0, xrefs = 0;
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const TSnippet* s = Find(it.key());
        ASSERT_NE(s, nullptr);
        // The loader leaves out names it cannot find (and keeps the lists sorted): what it kept
        // must be all that was written.
        EXPECT_EQ(namesOf(s->Depends()), split(it.value().value("Depends")));
        EXPECT_EQ(namesOf(s->XRef()), split(it.value().value("SeeAlso")));
        EXPECT_FALSE(s->XRef()->Contains(s)) << "refers to itself";
        depends += s->Depends()->Count();
        xrefs += s->XRef()->Count();
    }
    // The example is meant to show both kinds of link.
    EXPECT_GT(depends, 0);
    EXPECT_GT(xrefs, 0);
}

} // namespace
