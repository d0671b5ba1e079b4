// The highlighter over any source: the XHTML document it writes must parse as XML and its pre
// element must hold the source's text; the RTF document must read back (through the program's
// own RTF reader) as the source's text.

#include "FuzzCommon.h"

#include "Hiliter.UAttrs.h"
#include "Hiliter.UHiliters.h"
#include "UEncodings.h"
#include "URTFDocReader.h"

#include <QTextDocument>
#include <QXmlStreamReader>

namespace
{
// Source as a page shows it: one LF per line break, characters XML cannot hold as their control
// pictures (tab stays), lone surrogates and the non-characters U+FFFE and U+FFFF as U+FFFD.
QString AsShown(const QString& source)
{
    QString text = source;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
        } else if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF) {
            out += QChar(0xFFFD);
        } else if (u < 0x20 && u != u'\t' && u != u'\n') {
            out += QChar(char16_t(0x2400 + u));
        } else {
            out += QChar(u);
        }
    }
    return out;
}

// Control pictures back to the control characters they show: RTF may hold the characters
// themselves.
QString WithoutControlPictures(QString text)
{
    for (QChar& ch : text)
        if (ch.unicode() >= 0x2400 && ch.unicode() < 0x2420)
            ch = QChar(char16_t(ch.unicode() - 0x2400));
    return text;
}

// The text inside the document's pre element, or a null string when the XML does not parse.
QString PreText(const QByteArray& xhtml, QString& error)
{
    QXmlStreamReader xml(xhtml);
    QString text;
    int preDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && (preDepth > 0 || xml.name() == QStringLiteral("pre")))
            ++preDepth;
        else if (xml.isEndElement() && preDepth > 0)
            --preDepth;
        else if (xml.isCharacters() && preDepth > 0)
            text += xml.text();
    }
    if (xml.hasError()) {
        error =
            xml.errorString() +
            QStringLiteral(" at line %1 column %2").arg(xml.lineNumber()).arg(xml.columnNumber());
        return QString();
    }
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = QString::fromUtf8(fuzz::Bytes(data, size));
    const auto style = THiliteAttrsFactory::CreatePredefinedAttrs(
        TPredefinedHiliteStyle(size % 5)); // every predefined style in turn, the nul one too
    const QString expected = AsShown(source);

    fuzz::Guard([&] {
        const TEncodedData xhtml =
            TXHTMLDocumentHiliter::Hilite(source, style, QStringLiteral("Fuzz"));
        QString error;
        QString pre = PreText(xhtml.Data(), error);
        fuzz::Check(!pre.isNull(), "the highlighted XHTML does not parse as XML",
                    error + QStringLiteral("\nsource: ") + fuzz::Escaped(source));
        // A line break right after the opening tag would be dropped by a browser: the writer
        // may add one, and the last line may or may not end in one.
        if (pre.startsWith(QLatin1Char('\n')) && !expected.startsWith(QLatin1Char('\n')))
            pre.remove(0, 1);
        QString want = expected;
        while (pre.endsWith(QLatin1Char('\n')))
            pre.chop(1);
        while (want.endsWith(QLatin1Char('\n')))
            want.chop(1);
        fuzz::Check(pre == want, "the highlighted XHTML does not hold the source's text",
                    QStringLiteral("source: ") + fuzz::Escaped(source) +
                        QStringLiteral("\nxhtml:  ") + fuzz::Escaped(pre));
    });

    fuzz::Guard([&] {
        const TEncodedData rtf = TRTFDocumentHiliter::Hilite(source, style, QString());
        QTextDocument doc;
        TRTFDocReader::Read(rtf.Data(), doc);
        QString text = WithoutControlPictures(doc.toPlainText());
        QString want = WithoutControlPictures(expected);
        // The document's plain text gives a no-break space as a plain one.
        want.replace(QChar(0x00A0), QLatin1Char(' '));
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        while (want.endsWith(QLatin1Char('\n')))
            want.chop(1);
        fuzz::Check(text == want, "the highlighted RTF does not read back as the source",
                    QStringLiteral("source: ") + fuzz::Escaped(source) +
                        QStringLiteral("\nrtf:    ") + fuzz::Escaped(text));
    });
    return 0;
}
