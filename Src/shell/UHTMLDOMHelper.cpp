/*
 * Answers questions about a page's document and elements, and changes them, by sending named
 * operations with script handles to the host script through one function. Handles pair a document
 * id with an element number and count as nil once the browser is gone or shows a different
 * document, so that test comes before a call is made. Queries that a snapshot can answer look
 * there first and go to the page otherwise, while operations that change the page go to the host.
 * Replies come back as variants, and the element handles in them are turned into THTMLElem values
 * that may carry snapshots of their own.
 */
#include "UHTMLDOMHelper.h"

#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"

namespace
{
QVariant Host(TWebBrowser* wb, const QString& op, const QVariantList& args = {})
{
    return TWBControlHelper::CallHost(wb, op, args);
}

// The element's tag, id and classes in one call; empty for no element.
QVariantMap Info(const THTMLElem& elem)
{
    // The nil test precedes the snapshot, so a handle of a replaced document gives nothing even
    // though its snapshot is still held.
    if (elem.IsNil())
        return {};
    if (elem.HasSnapshot()) {
        // In a snapshot "id" is the element number of the handle, so the id attribute is kept
        // under "elemId" and renamed here to match the host's reply.
        const QVariantMap& snap = elem.Snapshot();
        return {{QStringLiteral("tag"), snap.value(QStringLiteral("tag"))},
                {QStringLiteral("id"), snap.value(QStringLiteral("elemId"))},
                {QStringLiteral("classes"), snap.value(QStringLiteral("classes"))}};
    }
    return Host(elem.Browser(), QStringLiteral("info"), {elem.ToScript()}).toMap();
}

// The snapshot's answer for Key, when the handle carries one that has it.
bool FromSnapshot(const THTMLElem& elem, const char* key, QVariant& value)
{
    // A key that is present with a null value still answers true: the page said there is none, and
    // the caller must not ask again. Only a missing key sends the caller to the host. Value is
    // left untouched on false.
    if (!elem.HasSnapshot())
        return false;
    const auto it = elem.Snapshot().constFind(QLatin1String(key));
    if (it == elem.Snapshot().constEnd())
        return false;
    value = *it;
    return true;
}

THTMLElem Elem(TWebBrowser* wb, const QVariant& handle)
{
    return THTMLElem::FromScript(wb, handle);
}

THTMLElemList Elems(TWebBrowser* wb, const QVariant& handles)
{
    THTMLElemList result;
    // Handles that give no element are dropped, so the result can be shorter than the reply; a
    // reply that is not a list gives an empty result.
    for (const QVariant& h : handles.toList()) {
        const THTMLElem e = Elem(wb, h);
        if (!e.IsNil())
            result.append(e);
    }
    return result;
}
} // namespace

THTMLDoc::THTMLDoc(TWebBrowser* wb, const QString& docId) : fWB(wb), fDocId(docId) {}

TWebBrowser* THTMLDoc::Browser() const
{
    return fWB.data();
}

void THTMLDoc::SetAnchorSnapshot(const QVariantList& anchors)
{
    fAnchorSnapshot = anchors;
    // The flag is kept apart from the list so that an empty list still counts as an answer.
    fHasAnchorSnapshot = true;
}

bool THTMLDoc::IsNil() const
{
    // The pointer clears itself when the browser is destroyed, so it has to be tested before DocId
    // is called through it.
    return !fWB || fDocId.isEmpty() || fDocId != fWB->DocId();
}

THTMLElem::THTMLElem(TWebBrowser* wb, const QString& docId, int id)
    : fWB(wb), fDocId(docId), fId(id)
{
}

THTMLElem THTMLElem::FromScript(TWebBrowser* wb, const QVariant& handle)
{
    const QVariantMap map = handle.toMap();
    if (!wb || map.isEmpty())
        return {};
    // A missing or non-numeric id leaves ok false and gives nil. Zero is a valid element number:
    // {doc: "d", id: 0} is accepted, while id -1 is not.
    bool ok = false;
    const int id = map.value(QStringLiteral("id")).toInt(&ok);
    const QString doc = map.value(QStringLiteral("doc")).toString();
    if (!ok || id < 0 || doc.isEmpty())
        return {};
    THTMLElem result(wb, doc, id);
    // The presence of "tag" tells a snapshot from a bare handle. Without it fSnapshot stays empty,
    // and queries on the element go to the page.
    if (map.contains(QStringLiteral("tag")))
        result.fSnapshot = map;
    return result;
}

TWebBrowser* THTMLElem::Browser() const
{
    return fWB.data();
}

bool THTMLElem::IsNil() const
{
    return !fWB || fId < 0 || fDocId.isEmpty() || fDocId != fWB->DocId();
}

QVariant THTMLElem::ToScript() const
{
    if (IsNil())
        return {};
    // Only the two identifying values go back to the script; the snapshot stays on this side.
    return QVariantMap{{QStringLiteral("doc"), fDocId}, {QStringLiteral("id"), fId}};
}

bool THTMLElem::operator==(const THTMLElem& other) const
{
    // Two nil handles are equal whatever they once referred to, and a nil one never equals a live
    // one. Snapshots play no part, so handles of one element taken at different times compare
    // equal.
    if (IsNil() || other.IsNil())
        return IsNil() == other.IsNil();
    return fWB == other.fWB && fDocId == other.fDocId && fId == other.fId;
}

THTMLDoc THTMLDOMHelper::GetDocument(TWebBrowser* wb)
{
    if (!wb || wb->DocId().isEmpty())
        return {};
    // The id is captured now; when the browser moves to another document the ids differ and this
    // handle turns nil by itself.
    return THTMLDoc(wb, wb->DocId());
}

bool THTMLDOMHelper::IsValidDocument(const THTMLDoc& doc)
{
    return !doc.IsNil();
}

THTMLElem THTMLDOMHelper::GetBodyElem(const THTMLDoc& doc)
{
    if (doc.IsNil())
        return {};
    return Elem(doc.Browser(), Host(doc.Browser(), QStringLiteral("body")));
}

THTMLElem THTMLDOMHelper::GetActiveElem(const THTMLDoc& doc)
{
    if (doc.IsNil())
        return {};
    return Elem(doc.Browser(), Host(doc.Browser(), QStringLiteral("active")));
}

QString THTMLDOMHelper::GetDocTitle(const THTMLDoc& doc)
{
    if (doc.IsNil())
        return {};
    return Host(doc.Browser(), QStringLiteral("title")).toString();
}

QString THTMLDOMHelper::GetTextSelection(const THTMLDoc& doc)
{
    if (doc.IsNil())
        return {};
    return Host(doc.Browser(), QStringLiteral("selection")).toString();
}

THTMLDoc THTMLDOMHelper::DocumentFromElem(const THTMLElem& elem)
{
    if (elem.IsNil())
        return {};
    THTMLDoc doc(elem.Browser(), elem.DocId());
    // Passing the snapshot's anchors on lets GetAllAnchors answer for this document without a call
    // to the page.
    QVariant anchors;
    if (FromSnapshot(elem, "docAnchors", anchors))
        doc.SetAnchorSnapshot(anchors.toList());
    return doc;
}

QStringList THTMLDOMHelper::GetElemClasses(const THTMLElem& elem)
{
    return Info(elem).value(QStringLiteral("classes")).toStringList();
}

bool THTMLDOMHelper::ElemHasClass(const THTMLElem& elem, const QString& className)
{
    // Whole class names are compared: "Menu-Item" matches "menu-item", but "menu" does not.
    return GetElemClasses(elem).contains(className, Qt::CaseInsensitive);
}

QString THTMLDOMHelper::GetTagName(const THTMLElem& elem)
{
    return Info(elem).value(QStringLiteral("tag")).toString();
}

bool THTMLDOMHelper::ElemIsVisible(const THTMLElem& elem)
{
    if (elem.IsNil())
        return false;
    QVariant visible;
    if (FromSnapshot(elem, "visible", visible))
        return visible.toBool();
    return Host(elem.Browser(), QStringLiteral("isVisible"), {elem.ToScript()}).toBool();
}

void THTMLDOMHelper::FocusElem(const THTMLElem& elem)
{
    if (!elem.IsNil())
        Host(elem.Browser(), QStringLiteral("focus"), {elem.ToScript()});
}

THTMLElem THTMLDOMHelper::GetElementById(const THTMLDoc& doc, const QString& id)
{
    if (doc.IsNil())
        return {};
    return Elem(doc.Browser(), Host(doc.Browser(), QStringLiteral("elemById"), {id}));
}

int THTMLDOMHelper::GetScrollHeight(const THTMLElem& elem)
{
    if (elem.IsNil())
        return 0;
    return Host(elem.Browser(), QStringLiteral("scrollHeight"), {elem.ToScript()}).toInt();
}

THTMLElem THTMLDOMHelper::ParentElem(const THTMLElem& elem, const QString& tagName,
                                     const QString& className)
{
    if (elem.IsNil())
        return {};
    QVariant parentSnap;
    // The host applies the tag and class tests itself, so the snapshot path has to repeat them
    // here. A parent recorded as null gives nil at once. With tagName "li", a parent of tag "LI"
    // passes; one of tag "UL" gives nil, and no ancestor further up is tried.
    if (FromSnapshot(elem, "parent", parentSnap)) {
        const THTMLElem parent = Elem(elem.Browser(), parentSnap);
        if (parent.IsNil())
            return {};
        if (!tagName.isEmpty() && GetTagName(parent).compare(tagName, Qt::CaseInsensitive) != 0)
            return {};
        if (!className.isEmpty() && !ElemHasClass(parent, className))
            return {};
        return parent;
    }
    return Elem(elem.Browser(), Host(elem.Browser(), QStringLiteral("parentElem"),
                                     {elem.ToScript(), tagName, className}));
}

void THTMLDOMHelper::SetInnerHTML(const THTMLElem& elem, const QString& html)
{
    if (!elem.IsNil())
        Host(elem.Browser(), QStringLiteral("setInnerHTML"), {elem.ToScript(), html});
}

void THTMLDOMHelper::SetTitle(const THTMLElem& elem, const QString& title)
{
    if (!elem.IsNil())
        Host(elem.Browser(), QStringLiteral("setTitle"), {elem.ToScript(), title});
}

TAnchorKind TAnchors::AnchorKind(const THTMLElem& anchor)
{
    const QVariantMap info = Info(anchor);
    // A nil element has an empty tag and so ends here as well. The comparison is case-sensitive
    // and relies on tags arriving in upper case.
    if (info.value(QStringLiteral("tag")).toString() != QLatin1String("A"))
        return TAnchorKind::akError;
    const QStringList classes = info.value(QStringLiteral("classes")).toStringList();
    static const struct
    {
        const char* Class;
        TAnchorKind Kind;
    } kinds[] = {{"command-link", TAnchorKind::akCommand},
                 {"help-link", TAnchorKind::akHelp},
                 {"external-link", TAnchorKind::akExternal},
                 {"snippet-link", TAnchorKind::akSnippet},
                 {"category-link", TAnchorKind::akCategory}};
    // The table's order decides when a link has several classes: "help-link command-link" gives
    // akCommand, because that entry is tested first.
    for (const auto& k : kinds)
        if (classes.contains(QLatin1String(k.Class), Qt::CaseInsensitive))
            return k.Kind;
    return TAnchorKind::akUnknown;
}

THTMLElem TAnchors::FindEnclosingAnchor(const THTMLElem& elem)
{
    if (elem.IsNil())
        return {};
    // A null "anchor" in the snapshot means the element is in no link, and gives nil without a
    // call to the page.
    QVariant anchor;
    if (FromSnapshot(elem, "anchor", anchor))
        return Elem(elem.Browser(), anchor);
    return Elem(elem.Browser(),
                Host(elem.Browser(), QStringLiteral("enclosingAnchor"), {elem.ToScript()}));
}

THTMLElemList TAnchors::GetAllAnchors(const THTMLDoc& doc)
{
    if (doc.IsNil())
        return {};
    if (doc.HasAnchorSnapshot())
        return Elems(doc.Browser(), doc.AnchorSnapshot());
    return Elems(doc.Browser(), Host(doc.Browser(), QStringLiteral("allAnchors")));
}

bool TAnchors::Click(const THTMLElem& anchor)
{
    if (anchor.IsNil())
        return false;
    return Host(anchor.Browser(), QStringLiteral("click"), {anchor.ToScript()}).toBool();
}

bool TAnchors::ClickActiveLink(const THTMLDoc& doc)
{
    // A nil document or no focused element gives a nil handle, which Click answers with false.
    return Click(THTMLDOMHelper::GetActiveElem(doc));
}

QString TAnchors::GetURL(const THTMLElem& anchor)
{
    if (anchor.IsNil())
        return {};
    // Any snapshot is final here: if it has no "href" the result is an empty string, with no call
    // to the page. GetInnerText and GetSrc work the same way.
    if (anchor.HasSnapshot())
        return anchor.Snapshot().value(QStringLiteral("href")).toString();
    return Host(anchor.Browser(), QStringLiteral("href"), {anchor.ToScript()}).toString();
}

QString TAnchors::GetInnerText(const THTMLElem& anchor)
{
    if (anchor.IsNil())
        return {};
    if (anchor.HasSnapshot())
        return anchor.Snapshot().value(QStringLiteral("text")).toString();
    return Host(anchor.Browser(), QStringLiteral("innerText"), {anchor.ToScript()}).toString();
}

THTMLElemList TImageTags::GetAllImageTags(const THTMLElem& parent)
{
    if (parent.IsNil())
        return {};
    QVariant images;
    // Here a snapshot without "images" does fall through to the host.
    if (FromSnapshot(parent, "images", images))
        return Elems(parent.Browser(), images);
    return Elems(parent.Browser(),
                 Host(parent.Browser(), QStringLiteral("images"), {parent.ToScript()}));
}

QString TImageTags::GetSrc(const THTMLElem& img)
{
    if (img.IsNil())
        return {};
    if (img.HasSnapshot())
        return img.Snapshot().value(QStringLiteral("src")).toString();
    return Host(img.Browser(), QStringLiteral("src"), {img.ToScript()}).toString();
}

void TImageTags::SetSrc(const THTMLElem& img, const QString& url, int height, int width)
{
    // Height goes before width in the argument list, as in the parameters. A snapshot in img is
    // not updated, so GetSrc on that handle keeps giving the earlier address.
    if (!img.IsNil())
        Host(img.Browser(), QStringLiteral("setSrc"), {img.ToScript(), url, height, width});
}
