#pragma once

#include "ActiveText.UMain.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class IHTMLAttributes;

// Renders active text as HTML inside a wrapper div. Text and inline elements count only inside a
// block (a paragraph or heading): whatever stands outside every block is dropped.
class TActiveTextHTML
{
public:
    // The class names written into the HTML; the renderer's user may change them.
    class TCSSStyles
    {
    public:
        TCSSStyles();

        // "active-text" by default; an empty name gives the wrapper no class.
        const QString& WrapperClass() const { return fWrapperClass; }
        void SetWrapperClass(const QString& name) { fWrapperClass = name; }
        // "external-link" for links and "warning" for warnings by default, none for the rest.
        const QString& ElemClass(TActiveTextActionElemKind kind) const;
        void SetElemClass(TActiveTextActionElemKind kind, const QString& name);

    private:
        QString fWrapperClass;
        std::array<QString, 8> fElemClassMap;
    };

    TActiveTextHTML();
    ~TActiveTextHTML();
    TActiveTextHTML(const TActiveTextHTML&) = delete;
    TActiveTextHTML& operator=(const TActiveTextHTML&) = delete;

    TCSSStyles& Styles() { return *fCSSStyles; }

    QString Render(const IActiveTextPtr& activeText);

private:
    using TTagAttrCallback =
        std::function<std::shared_ptr<IHTMLAttributes>(const IActiveTextActionElem& elem)>;

    class TTagInfo
    {
    public:
        TTagInfo(const QString& name, const TTagAttrCallback& attrs);
        const QString& Name() const { return fName; }
        const TTagAttrCallback& Attrs() const { return fAttrs; }

    private:
        QString fName;
        TTagAttrCallback fAttrs;
    };

    QString MakeOpeningTag(const IActiveTextActionElem& elem) const;
    QString MakeClosingTag(const IActiveTextActionElem& elem) const;
    const TTagInfo& TagInfo(TActiveTextActionElemKind kind) const;

    std::unique_ptr<TCSSStyles> fCSSStyles;
    QString fBuilder;
    bool fInBlock = false;
    std::array<std::unique_ptr<TTagInfo>, 8> fTagInfoMap;
};
