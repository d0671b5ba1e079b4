/*
 * Gives the page tests a temporary home for their settings, a golden file comparison and a way to
 * set up compilers. The folder environment registers itself while the program's statics are built,
 * so its SetUp runs before the first test and points both XDG variables into the temporary folder.
 * Compiler settings reach the page generators through what is saved, not through objects passed
 * between calls.
 */
#include "PageTestUtils.h"

#include "CIGuard.h"

#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "UJavaScriptUtils.h"
#include "UPreferences.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class PrivateFolders : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(fHome.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(fHome.path() + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(fHome.path() + QStringLiteral("/data")));
    }
    void TearDown() override
    {
        // The preferences are written when released: let that happen while the folder exists.
        FinalizePreferences();
    }
    QString ConfigDir() const { return fHome.path() + QStringLiteral("/config"); }

private:
    // Created together with the environment object, before any SetUp, and removed with everything
    // in it when that object is destroyed.
    QTemporaryDir fHome;
};

// GoogleTest owns the environment and deletes it, so this pointer is only for looking up the
// folder.
PrivateFolders* const gFolders =
    static_cast<PrivateFolders*>(::testing::AddGlobalTestEnvironment(new PrivateFolders));

// Where two texts first differ, with the lines around it, for a readable failure.
QString FirstDifference(const QString& expected, const QString& actual)
{
    // Splitting at the line feed alone leaves a carriage return on its line, so a change of line
    // ending counts as a difference.
    const QStringList e = expected.split(QStringLiteral("\n"));
    const QStringList a = actual.split(QStringLiteral("\n"));
    for (qsizetype i = 0; i < qMax(e.size(), a.size()); ++i) {
        const QString el = i < e.size() ? e[i] : QStringLiteral("<end of file>");
        const QString al = i < a.size() ? a[i] : QStringLiteral("<end of file>");
        if (el != al)
            return QStringLiteral("line ") + QString::number(i + 1) +
                   QStringLiteral("\n  golden: ") + el + QStringLiteral("\n  actual: ") + al;
    }
    return QStringLiteral("texts are equal");
}

} // namespace

QString PrivateConfigDir()
{
    return gFolders->ConfigDir();
}

void ExpectMatchesGolden(const QString& name, const QString& actual)
{
    const QString path = QStringLiteral(PELORIN_FIXTURES_DIR "/pages/") + name;
    // Regenerating returns before any comparison, so such a run accepts whatever the page holds.
    if (RegeneratingReferences()) {
        QFile out(path);
        // Opened without text mode, so the carriage returns of the pages are written and read back
        // unchanged.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
        out.write(actual.toUtf8());
        std::cout << "[ REGENERATED ] " << path.toStdString() << std::endl;
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly))
        << path.toStdString() << " is missing: run with PELORIN_REGENERATE=1 to write it";
    const QString golden = QString::fromUtf8(in.readAll());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both whole pages; the message is
    // built only when the comparison fails.
    EXPECT_TRUE(golden == actual) << name.toStdString() << " differs from its golden file at "
                                  << FirstDifference(golden, actual).toStdString();
}

QString WithScriptsAsMarkers(const QString& page)
{
    QString result = page;
    for (const char* name : {"external.js", "overflowXFix.js"}) {
        const QString script =
            TJavaScript::LoadScript(QString::fromLatin1(name), TEncodingType::etWindows1252);
        // A page that doesn't hold the exact script text is left as it is, and the script then
        // shows up as a golden file difference.
        result.replace(script, QStringLiteral("/* ") + QString::fromLatin1(name) +
                                   QStringLiteral(" */\r\n"));
    }
    return result;
}

void ConfigureCompilers(const QSet<TCompilerID>& shown, const QSet<TCompilerID>& available)
{
    const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateCompilers();
    for (const std::shared_ptr<ICompiler>& compiler : *compilers) {
        compiler->SetDisplayable(shown.contains(compiler->GetID()));
        if (available.contains(compiler->GetID()))
            compiler->SetExecFile(QStringLiteral(PELORIN_SOURCE_DIR "/CMakeLists.txt"));
    }
    TPersistCompilers().Save(compilers);
}
