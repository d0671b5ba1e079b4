// Highlighted documents compared byte for byte with reference files in the fixtures. The
// references are written on purpose, never by a normal run: PELORIN_REGENERATE=1 makes the test
// write them instead of comparing (Tests/fixtures/hiliter/regenerate.sh does that), and the
// changes are then read in the diff before they are committed.
#include "Hiliter.UAttrs.h"
#include "Hiliter.UHiliters.h"

#include "CIGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace
{

const QString cDir = QStringLiteral(PELORIN_FIXTURES_DIR "/hiliter");

QString ReadSource(const QString& name)
{
    QFile f(cDir + QStringLiteral("/input/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(f.readAll());
}

// The RTF header names the user's language, which is no part of what is checked.
QByteArray Stable(QByteArray rtf)
{
    static const QRegularExpression lang(QStringLiteral("\\\\deflang\\d+"));
    return QString::fromLatin1(rtf).replace(lang, QStringLiteral("\\deflang0")).toLatin1();
}

void CheckGolden(const QString& name, const QByteArray& actual)
{
    const QString path = cDir + QStringLiteral("/expected/") + name;
    if (RegeneratingReferences()) {
        QDir().mkpath(cDir + QStringLiteral("/expected"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(actual);
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly))
        << path.toStdString() << " is missing: run Tests/fixtures/hiliter/regenerate.sh";
    const QByteArray expected = in.readAll();
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << name.toStdString();
}

void CheckBoth(const QString& baseName, const QString& source,
               const std::shared_ptr<IHiliteAttrs>& attrs)
{
    const QString title = QStringLiteral("Golden ") + baseName;
    CheckGolden(baseName + QStringLiteral(".xhtml"),
                TXHTMLDocumentHiliter::Hilite(source, attrs, title).Data());
    CheckGolden(baseName + QStringLiteral(".rtf"),
                Stable(TRTFDocumentHiliter::Hilite(source, attrs, title).Data()));
}

struct TStyleName
{
    TPredefinedHiliteStyle Style;
    const char* Name;
};

const TStyleName cStyles[] = {
    {TPredefinedHiliteStyle::hsNul, "nul"},
    {TPredefinedHiliteStyle::hsPelorin, "pelorin"},
    {TPredefinedHiliteStyle::hsDelphi7, "delphi7"},
    {TPredefinedHiliteStyle::hsRADStudio, "radstudio"},
    {TPredefinedHiliteStyle::hsVisualStudio, "visualstudio"},
};

} // namespace

TEST(HiliterGolden, DefaultStyle)
{
    for (const char* name : {"unit.pas", "package.dpk", "odd.pas", "international.pas"}) {
        const QString file = QString::fromLatin1(name);
        CheckBoth(file.section(u'.', 0, 0), ReadSource(file),
                  THiliteAttrsFactory::CreateDefaultAttrs());
    }
}

TEST(HiliterGolden, EveryPredefinedStyle)
{
    const QString source = ReadSource(QStringLiteral("snippet.pas"));
    for (const TStyleName& s : cStyles)
        CheckBoth(QStringLiteral("snippet-") + QString::fromLatin1(s.Name), source,
                  THiliteAttrsFactory::CreatePredefinedAttrs(s.Style));
}

// The references themselves are well-formed XHTML, as an independent parser judges.
TEST(HiliterGolden, ReferencesParseWithXmllint)
{
    if (RegeneratingReferences())
        GTEST_SKIP() << "references are being rewritten";
    const QStringList files = QDir(cDir + QStringLiteral("/expected"))
                                  .entryList({QStringLiteral("*.xhtml")}, QDir::Files);
    ASSERT_EQ(files.size(), 9);
    QStringList args{QStringLiteral("--noout"), QStringLiteral("--nonet")};
    for (const QString& f : files)
        args << cDir + QStringLiteral("/expected/") + f;
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), args);
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}
