#include "UHTMLBuilder.h"

#include "UHTMLUtils.h"

#include <QCoreApplication>
#include <QStringEncoder>

#include <algorithm>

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
    AddHTML(className.isEmpty()
                ? MakeTag(tag)
                : MakeTag(tag, THTMLAttributes::Make(QStringLiteral("class"), className)));
}

void THTMLBuilder::OpenPre(const QString& className)
{
    OpenClassedTag(QStringLiteral("pre"), className);
}

void THTMLBuilder::OpenSpan(const QString& className)
{
    // Written directly, as MakeTag would write it.
    if (className.isEmpty()) {
        AddHTML(u"<span>");
        return;
    }
    AddHTML(u"<span class=\"");
    AddText(className);
    AddHTML(u"\">");
}

void THTMLBuilder::ClosePre()
{
    AddHTML(MakeClosingTag(QStringLiteral("pre")));
}

void THTMLBuilder::AddText(QStringView text)
{
    while (!text.isEmpty()) {
        const qsizetype step = SafeHTMLTextStep(text);
        char16_t* const begin = Room(step * cMaxSafeHTMLCharLength);
        fLength += WriteSafeHTMLText(begin, text.first(step)) - begin;
        text = text.sliced(step);
    }
}

void THTMLBuilder::NewLine()
{
    AddHTML(u"\r\n");
}

void THTMLBuilder::Grow(qsizetype count)
{
    // Doubling keeps the cost of growing proportional to the body's size. Resizing makes the
    // characters this builder's own again when a copy of HTMLFragment shares them.
    const qsizetype room = std::max({fLength + count + 1, 2 * fRoom, qsizetype(256)});
    fBodyInner.resize(room);
    fBody = reinterpret_cast<char16_t*>(fBodyInner.data());
    fRoom = room;
}

const QString& THTMLBuilder::HTMLFragment() const
{
    // The string handed out may be copied, and then shares its characters: the next write
    // must go through Grow, which makes them this builder's own again.
    fBodyInner.resize(fLength);
    fBody = nullptr;
    fRoom = 0;
    return fBodyInner;
}

QString THTMLBuilder::DocumentHead() const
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
    return QStringLiteral("<?xml version=\"1.0\"?>") + cEOL + cDocType + cEOL +
           MakeTag(QStringLiteral("html"), htmlAttrs) + cEOL + head + cEOL +
           MakeTag(QStringLiteral("body")) + cEOL;
}

QString THTMLBuilder::DocumentTail()
{
    return cEOL + MakeClosingTag(QStringLiteral("body")) + cEOL +
           MakeClosingTag(QStringLiteral("html")) + cEOL;
}

QString THTMLBuilder::HTMLDocument() const
{
    // The body can be tens of megabytes: it is copied once, into a result of the right size.
    const QString head = DocumentHead();
    const QString tail = DocumentTail();
    const QStringView body = QStringView(fBodyInner).first(fLength);
    QString doc;
    doc.reserve(head.size() + body.size() + tail.size());
    doc += head;
    doc += body;
    doc += tail;
    return doc;
}

QByteArray THTMLBuilder::HTMLDocumentUTF8() const
{
    const QString head = DocumentHead();
    const QString tail = DocumentTail();
    const QStringView body = QStringView(fBodyInner).first(fLength);
    // One encoder over the three parts writes the bytes that encoding the whole document at
    // once writes, as long as every surrogate is paired. An unpaired one is written
    // differently by the two, so the rare document that holds one (in its style sheet: the
    // body has none) is encoded whole.
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray doc(encoder.requiredSpace(head.size() + body.size() + tail.size()),
                   Qt::Uninitialized);
    char* end = encoder.appendToBuffer(doc.data(), head);
    end = encoder.appendToBuffer(end, body);
    end = encoder.appendToBuffer(end, tail);
    if (encoder.hasError())
        return HTMLDocument().toUtf8();
    doc.truncate(end - doc.constData());
    return doc;
}
