// Every Pascal file of the Free Pascal sources highlights without failing, its XHTML parses and
// the text of the document's pre element is the source itself.
#include "Hiliter.UAttrs.h"
#include "Hiliter.UHiliters.h"

#include "CIGuard.h"
#include "FreePascalSources.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// What the pre element must read as: line breaks as LF (XML reads CR LF as LF) and the control
// characters XML cannot hold as Unicode's visible symbols for them.
QString ExpectedText(const QString& source)
{
    QString s = source;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QChar(u'\r'), QChar(u'\n'));
    for (QChar& c : s)
        if (c.unicode() < 32 && c != u'\t' && c != u'\n')
            c = QChar(char16_t(0x2400 + c.unicode()));
    return s;
}

// The text inside the pre element; an error message when the document does not parse.
bool PreText(const QByteArray& xhtml, QString& text, QString& error)
{
    QXmlStreamReader reader(xhtml);
    int preDepth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (preDepth > 0 || reader.name() == QLatin1String("pre"))
                ++preDepth;
            break;
        case QXmlStreamReader::EndElement:
            if (preDepth > 0)
                --preDepth;
            break;
        case QXmlStreamReader::Characters:
            if (preDepth > 0)
                text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        error = reader.errorString() + QStringLiteral(" at line ") +
                QString::number(reader.lineNumber());
        return false;
    }
    return true;
}

} // namespace

TEST(HiliterFreePascalSources, EveryFileHighlightsToParsableXHTMLHoldingTheSource)
{
    const QStringList files = FreePascalSourceFiles();
    PELORIN_REQUIRE_TOOL(files.size() >= cFreePascalSourceFilesAtLeast,
                         "the Free Pascal sources are not installed");

    // Every 150th document also goes to xmllint, an XML parser independent of Qt's.
    QTemporaryDir sampleDir;
    ASSERT_TRUE(sampleDir.isValid());
    const auto style = THiliteAttrsFactory::CreateDefaultAttrs();

    std::mutex samplesLock;
    QStringList samples;
    const QStringList failures = CheckFreePascalSources(files, [&](qsizetype i, const QString& path,
                                                                   const QString& source,
                                                                   const TFreePascalFailFn& fail) {
        const QByteArray xhtml = TXHTMLDocumentHiliter::Hilite(source, style, path).Data();
        QString text;
        QString error;
        if (!PreText(xhtml, text, error))
            fail(path + QStringLiteral(": ") + error);
        // Lines are separated, not ended, by breaks: a final line end writes nothing.
        else if (const QString expected = ExpectedText(source);
                 text != expected && text + u'\n' != expected) {
            qsizetype at = 0;
            while (at < text.size() && at < expected.size() && text[at] == expected[at])
                ++at;
            fail(path + QStringLiteral(": text differs from the source at character ") +
                 QString::number(at) + QStringLiteral(": \"") + text.mid(at, 20) +
                 QStringLiteral("\" for \"") + expected.mid(at, 20) + u'"');
        }
        if (i % 150 == 0) {
            const QString out = sampleDir.filePath(QString::number(i) + QStringLiteral(".xhtml"));
            QFile o(out);
            if (o.open(QIODevice::WriteOnly) && o.write(xhtml) == xhtml.size()) {
                std::lock_guard guard(samplesLock);
                samples << out;
            }
        }
    });
    EXPECT_TRUE(failures.isEmpty())
        << failures.size() << " files failed, first: " << failures.value(0).toStdString();

    ASSERT_GT(samples.size(), 50);
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  QStringList{QStringLiteral("--noout"), QStringLiteral("--nonet")} + samples);
    ASSERT_TRUE(xmllint.waitForFinished(120000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().left(2000).toStdString();
}
