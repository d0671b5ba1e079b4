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
    OpenClassedTag(QStringLiteral("span"), className);
}

void THTMLBuilder::ClosePre()
{
    fBodyInner += MakeClosingTag(QStringLiteral("pre"));
}

void THTMLBuilder::CloseSpan()
{
    fBodyInner += MakeClosingTag(QStringLiteral("span"));
}

void THTMLBuilder::AddText(const QString& text)
{
    fBodyInner += MakeSafeHTMLText(text);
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
    const QString body = MakeCompoundTag(QStringLiteral("body"), cEOL + fBodyInner + cEOL);
    const auto htmlAttrs =
        THTMLAttributes::Make({{QStringLiteral("xmlns"), cXHTMLNamespace},
                               {QStringLiteral("xml:lang"), QStringLiteral("en")},
                               {QStringLiteral("lang"), QStringLiteral("en")}});
    const QString html =
        MakeCompoundTag(QStringLiteral("html"), htmlAttrs, cEOL + head + cEOL + body + cEOL);
    return QStringLiteral("<?xml version=\"1.0\"?>") + cEOL + cDocType + cEOL + html + cEOL;
}
