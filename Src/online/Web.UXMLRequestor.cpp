#include "Web.UXMLRequestor.h"

#include "UXMLDocumentEx.h"
#include "Web.UExceptions.h"
#include "Web.UHTTPEx.h"

#include <QRegularExpression>

TXMLRequestor::TXMLRequestor() : fHTTP(std::make_unique<THTTPEx>())
{
    fHTTP->SetMediaType(QStringLiteral("application/xml"));
    fHTTP->SetContentType(QStringLiteral("application/xml"));
}

TXMLRequestor::~TXMLRequestor() = default;

std::shared_ptr<IXMLDocumentEx> TXMLRequestor::GetDocument(const QString& uri)
{
    QString text;
    try {
        text = fHTTP->GetText(uri);
    } catch (const EWebError& e) {
        throw EXMLRequestor(e.Message());
    }
    return ParseDocument(text);
}

std::shared_ptr<IXMLDocumentEx> TXMLRequestor::ParseDocument(const QString& text)
{
    // The text is already decoded by the response's character set, so it is handed to the parser
    // as UTF-8 and an encoding named in the declaration is changed to say so; left alone, the
    // parser would decode the UTF-8 bytes a second time in the declared encoding.
    QString xml = text;
    if (xml.startsWith(QChar(0xFEFF)))
        xml.remove(0, 1);
    if (xml.startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = xml.indexOf(QLatin1String("?>"));
        if (end > 0) {
            static const QRegularExpression cEncoding(
                QStringLiteral("encoding\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
            QString decl = xml.left(end);
            decl.replace(cEncoding, QStringLiteral("encoding=\"UTF-8\""));
            xml = decl + xml.mid(end);
        }
    }
    auto doc = std::make_shared<TXMLDocumentEx>();
    try {
        doc->LoadFromBytes(xml.toUtf8());
    } catch (const EXMLDocError& e) {
        throw EXMLRequestor(e.Message());
    }
    return doc;
}
