#pragma once

#include "UBaseObjects.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class TWebBrowser;

// The documents and elements of a page, reached through the host script. A handle stays valid
// while its document is shown: a handle of a replaced document, like a nil one, is no element,
// and every helper then answers nil, empty or false.
//
// A handle may carry a snapshot: what the page said of the element (its tag, id, classes, link,
// picture, visibility, parent and enclosing link) at the moment the user asked for a menu. The
// helpers answer from it, because a page busy with the user's input does not answer calls until
// the program has shown the menu. A document taken from such a handle knows the page's menu
// items: its anchors are those with the class "menu-item".

class THTMLDoc
{
public:
    THTMLDoc() = default;
    THTMLDoc(TWebBrowser* wb, const QString& docId);

    bool IsNil() const;
    TWebBrowser* Browser() const;
    const QString& DocId() const { return fDocId; }

    // The anchors a snapshot gave, when the document came from one.
    bool HasAnchorSnapshot() const { return fHasAnchorSnapshot; }
    const QVariantList& AnchorSnapshot() const { return fAnchorSnapshot; }
    void SetAnchorSnapshot(const QVariantList& anchors);

private:
    QPointer<TWebBrowser> fWB;
    QString fDocId;
    QVariantList fAnchorSnapshot;
    bool fHasAnchorSnapshot = false;
};

class THTMLElem
{
public:
    THTMLElem() = default;
    THTMLElem(TWebBrowser* wb, const QString& docId, int id);
    // The element of a handle as the host script writes it ({doc, id}); null gives nil.
    static THTMLElem FromScript(TWebBrowser* wb, const QVariant& handle);

    // Nil when empty, when the browser has gone or when it shows another document now.
    bool IsNil() const;
    TWebBrowser* Browser() const;
    const QString& DocId() const { return fDocId; }
    int Id() const { return fId; }
    // The handle to pass to a script.
    QVariant ToScript() const;
    // What the page said of the element, empty when the handle carries no snapshot.
    const QVariantMap& Snapshot() const { return fSnapshot; }
    bool HasSnapshot() const { return !fSnapshot.isEmpty(); }

    bool operator==(const THTMLElem& other) const;

private:
    QPointer<TWebBrowser> fWB;
    QString fDocId;
    int fId = -1;
    QVariantMap fSnapshot;
};
using THTMLElemList = QList<THTMLElem>;

class THTMLDOMHelper : public TNoConstructObject
{
public:
    // The document the browser shows now; nil when it shows none of ours.
    static THTMLDoc GetDocument(TWebBrowser* wb);
    static bool IsValidDocument(const THTMLDoc& doc);
    static THTMLElem GetBodyElem(const THTMLDoc& doc);
    // The element with the focus.
    static THTMLElem GetActiveElem(const THTMLDoc& doc);
    static QString GetDocTitle(const THTMLDoc& doc);
    // The selected text, empty when nothing is selected.
    static QString GetTextSelection(const THTMLDoc& doc);
    static THTMLDoc DocumentFromElem(const THTMLElem& elem);
    // The class attribute split at spaces; compare ignoring case.
    static QStringList GetElemClasses(const THTMLElem& elem);
    static bool ElemHasClass(const THTMLElem& elem, const QString& className);
    // The element's tag name in upper case, empty for no element.
    static QString GetTagName(const THTMLElem& elem);
    // False for no element, for one that is not displayed and for one inside an element that is
    // not displayed.
    static bool ElemIsVisible(const THTMLElem& elem);
    static void FocusElem(const THTMLElem& elem);
    // The first element inside the body, in document order, whose id equals Id ignoring case.
    static THTMLElem GetElementById(const THTMLDoc& doc, const QString& id);
    static int GetScrollHeight(const THTMLElem& elem);
    // The immediate parent when its tag is TagName ignoring case (any tag when empty) and, when
    // ClassName is given, it has that class; nil otherwise.
    static THTMLElem ParentElem(const THTMLElem& elem, const QString& tagName,
                                const QString& className = {});
    static void SetInnerHTML(const THTMLElem& elem, const QString& html);
    static void SetTitle(const THTMLElem& elem, const QString& title);
};

// What a link does, by its classes.
enum class TAnchorKind
{
    akExternal,
    akSnippet,
    akCategory,
    akCommand,
    akHelp,
    akUnknown,
    akError
};

class TAnchors : public TNoConstructObject
{
public:
    // akError for anything but an anchor; else by class, in the order command-link, help-link,
    // external-link, snippet-link, category-link; akUnknown for none of them.
    static TAnchorKind AnchorKind(const THTMLElem& anchor);
    // The element itself or its nearest ancestor that is an anchor; nil when none.
    static THTMLElem FindEnclosingAnchor(const THTMLElem& elem);
    // Every anchor of the document, in document order.
    static THTMLElemList GetAllAnchors(const THTMLDoc& doc);
    // Clicks the anchor, so the page's own link handling runs; false when it is no anchor.
    static bool Click(const THTMLElem& anchor);
    static bool ClickActiveLink(const THTMLDoc& doc);
    // The link's address as the page resolves it, and its text; empty for no anchor.
    static QString GetURL(const THTMLElem& anchor);
    static QString GetInnerText(const THTMLElem& anchor);
};

class TImageTags : public TNoConstructObject
{
public:
    // Every image among the descendants of Parent.
    static THTMLElemList GetAllImageTags(const THTMLElem& parent);
    static QString GetSrc(const THTMLElem& img);
    // Sets the address and, when not negative, the width and then the height.
    static void SetSrc(const THTMLElem& img, const QString& url, int height = -1, int width = -1);
};
