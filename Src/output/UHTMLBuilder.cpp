#include "UHTMLBuilder.h"

#include "UHTMLUtils.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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
        AddHTML(QUtf8StringView("<span>"));
        return;
    }
    AddHTML(QUtf8StringView("<span class=\""));
    AddText(className);
    AddHTML(QUtf8StringView("\">"));
}

void THTMLBuilder::ClosePre()
{
    AddHTML(MakeClosingTag(QStringLiteral("pre")));
}

void THTMLBuilder::AddLongText(QStringView text)
{
    while (!text.isEmpty()) {
        const qsizetype step = SafeHTMLTextStep(text);
        char* const begin = Room(step * cMaxSafeHTMLCharLength);
        fLength += WriteSafeHTMLTextUTF8(begin, text.first(step)) - begin;
        text = text.sliced(step);
    }
}

void THTMLBuilder::AddHTML(QStringView html)
{
    AddHTML(QUtf8StringView(html.toUtf8()));
}

void THTMLBuilder::NewLine()
{
    AddHTML(QUtf8StringView("\r\n"));
}

void THTMLBuilder::Grow(qsizetype count)
{
    // Doubling keeps the cost of growing proportional to the body's size.
    const qsizetype room = std::max({fLength + count + 1, 2 * fRoom, qsizetype(256)});
    fBodyInner.resize(cHeadRoom + room);
    fBody = fBodyInner.data() + cHeadRoom;
    fRoom = room;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A body of whole files runs to megabytes of fresh memory, which the kernel would otherwise
    // hand over a small page at a time, each with a fault of its own; large pages take a few
    // hundred times fewer. Only advice: where it is not taken, nothing changes.
    constexpr std::uintptr_t cLargePage = std::uintptr_t(2) << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(fBodyInner.data());
    const std::uintptr_t begin = (first + cLargePage - 1) & ~(cLargePage - 1);
    const std::uintptr_t end = (first + std::uintptr_t(fBodyInner.size())) & ~(cLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

const QString& THTMLBuilder::HTMLFragment() const
{
    if (fFragmentLength != fLength) {
        fFragment = QString::fromUtf8(Body());
        fFragmentLength = fLength;
    }
    return fFragment;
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
    const QString head = DocumentHead();
    const QString tail = DocumentTail();
    // The body can be tens of megabytes: it is decoded once, straight into the result, which
    // it cannot outgrow since UTF-8 takes a byte or more for every UTF-16 unit.
    QString doc(head.size() + fLength + tail.size(), Qt::Uninitialized);
    QChar* const begin = doc.data();
    QChar* end = std::copy(head.cbegin(), head.cend(), begin);
    end = QStringDecoder(QStringDecoder::Utf8).appendToBuffer(end, Body());
    end = std::copy(tail.cbegin(), tail.cend(), end);
    doc.truncate(end - begin);
    return doc;
}

QByteArray THTMLBuilder::TakeHTMLDocumentUTF8()
{
    // The parts encoded one by one give the bytes of the whole encoded at once: none of them
    // begins or ends inside a surrogate pair.
    const QByteArray head = DocumentHead().toUtf8();
    const QByteArray tail = DocumentTail().toUtf8();
    std::memcpy(Room(tail.size()), tail.constData(), std::size_t(tail.size()));
    const qsizetype docEnd = cHeadRoom + fLength + tail.size();
    QByteArray doc;
    if (head.size() <= cHeadRoom) {
        // The start goes into the room left for it before the body: the document is the
        // body's own memory.
        std::memcpy(fBody - head.size(), head.constData(), std::size_t(head.size()));
        doc = std::move(fBodyInner);
        doc.truncate(docEnd);
        doc.remove(0, cHeadRoom - head.size()); // moves the start, copies nothing
    } else {
        doc.reserve(head.size() + docEnd - cHeadRoom);
        doc += head;
        doc += QByteArrayView(fBody, docEnd - cHeadRoom);
    }
    fBodyInner = QByteArray();
    fBody = nullptr;
    fRoom = 0;
    fLength = 0;
    fFragmentLength = -1;
    return doc;
}
