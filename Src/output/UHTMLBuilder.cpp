#include "UHTMLBuilder.h"

#include "UHTMLUtils.h"

#include <QCoreApplication>

namespace
{

const QString cEOL = QStringLiteral("\r\n");
const QString cXHTMLNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString cDocType =
    QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                   "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");

} // namespace

THTMLBuilder::THTMLBuilder() = default;
THTMLBuilder::~THTMLBuilder() = default;

QString THTMLBuilder::Title() const
{
    return fTitle.isEmpty() ? QCoreApplication::translate("THTMLBuilder", "Untitled") : fTitle;
}

void THTMLBuilder::OpenClassedTag(const QString& tag, const QString& className)
{
    fBodyInner += className.isEmpty()
                      ? MakeTag(tag)
                      : MakeTag(tag, THTMLAttributes::Make(QStringLiteral("class"), className));
}

void THTMLBuilder::OpenPre(const QString& className)
{
    OpenClassedTag(QStringLiteral("pre"), className);
}

void THTMLBuilder::OpenSpan(const QString& className)
{
    // The highlighter opens a span for most tokens of the source: written directly, as MakeTag
    // would write it.
    if (className.isEmpty()) {
        fBodyInner += QLatin1String("<span>");
        return;
    }
    fBodyInner += QLatin1String("<span class=\"");
    AddText(className);
    fBodyInner += QLatin1String("\">");
}

void THTMLBuilder::ClosePre()
{
    fBodyInner += MakeClosingTag(QStringLiteral("pre"));
}

void THTMLBuilder::CloseSpan()
{
    fBodyInner += QLatin1String("</span>");
}

void THTMLBuilder::AddText(const QString& text)
{
    // Runs that need no escaping go straight into the body; only the odd character goes
    // through MakeSafeHTMLText.
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        const bool plain = u >= 0x3F   ? u < 0xD800 || (u >= 0xE000 && u < 0xFFFE)
                           : u >= 0x20 ? u != u'"' && u != u'&' && u != u'<' && u != u'>'
                                       : u == u'\n' || u == u'\r';
        if (plain)
            continue;
        if (QChar::isHighSurrogate(u) && i + 1 < n && p[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        fBodyInner.append(p + run, i - run);
        fBodyInner += MakeSafeHTMLText(QString(p[i]));
        run = i + 1;
    }
    fBodyInner.append(p + run, n - run);
}

void THTMLBuilder::NewLine()
{
    fBodyInner += cEOL;
}

QString THTMLBuilder::HTMLDocument() const
{
    QString style;
    if (!fCSS.isEmpty())
        style = cEOL +
                MakeCompoundTag(
                    QStringLiteral("style"),
                    THTMLAttributes::Make(QStringLiteral("type"), QStringLiteral("text/css")),
                    cEOL + fCSS + cEOL) +
                cEOL;
    const QString head = MakeCompoundTag(
        QStringLiteral("head"),
        cEOL + MakeCompoundTag(QStringLiteral("title"), MakeSafeHTMLText(Title())) + cEOL + style);
    const auto htmlAttrs =
        THTMLAttributes::Make({{QStringLiteral("xmlns"), cXHTMLNamespace},
                               {QStringLiteral("xml:lang"), QStringLiteral("en")},
                               {QStringLiteral("lang"), QStringLiteral("en")}});
    // The body can be tens of megabytes: it is copied once, into a result of the right size.
    const QString before = QStringLiteral("<?xml version=\"1.0\"?>") + cEOL + cDocType + cEOL +
                           MakeTag(QStringLiteral("html"), htmlAttrs) + cEOL + head + cEOL +
                           MakeTag(QStringLiteral("body")) + cEOL;
    const QString after = cEOL + MakeClosingTag(QStringLiteral("body")) + cEOL +
                          MakeClosingTag(QStringLiteral("html")) + cEOL;
    QString doc;
    doc.reserve(before.size() + fBodyInner.size() + after.size());
    doc += before;
    doc += fBodyInner;
    doc += after;
    return doc;
}
