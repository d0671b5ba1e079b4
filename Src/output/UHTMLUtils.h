#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>

class IStringList;

// Every piece of HTML the program makes in code goes through these routines, so that text and
// attribute values are always escaped the same way and tags always come out in lower case.

// Text made safe for element content and attribute values: '"', '&', '<' and '>' become
// entity references and tab becomes "&#9;". Other control characters (codes 0 to 31 other than
// tab, LF and CR) cannot appear in XML at all, not even as references, so each is written as
// the visible symbol Unicode has for it (U+2400 plus its code); unpaired surrogates and the
// non-characters U+FFFE and U+FFFF become U+FFFD. Everything else is kept as it is.
QString MakeSafeHTMLText(const QString& text);

// Which ASCII characters making text safe keeps as they are: the test made for nearly every
// character.
extern const std::array<bool, 128> cPlainHTMLASCII;

// The most characters, or UTF-8 bytes, that one character of text becomes when made safe
// ("&quot;").
constexpr qsizetype cMaxSafeHTMLCharLength = 6;
// Write Text made safe as MakeSafeHTMLText makes it, starting at Out, and return the end of what
// they wrote; the second writes it encoded as UTF-8. Out must have room for
// cMaxSafeHTMLCharLength units for each character of Text. A high surrogate that ends Text counts
// as unpaired: split long texts between pairs.
char16_t* WriteSafeHTMLText(char16_t* out, QStringView text);
char* WriteSafeHTMLTextUTF8(char* out, QStringView text);
// How much of Text to make safe in one step, so that the room asked for stays small: a few
// thousand characters at most, never ending between the two halves of a surrogate pair.
constexpr qsizetype cSafeHTMLTextStep = 4096;
inline qsizetype SafeHTMLTextStep(QStringView text)
{
    if (text.size() <= cSafeHTMLTextStep)
        return text.size();
    return text.at(cSafeHTMLTextStep - 1).isHighSurrogate() ? cSafeHTMLTextStep + 1
                                                            : cSafeHTMLTextStep;
}

// Appends Text made safe as MakeSafeHTMLText makes it to Out, for pages built in one string.
void AppendSafeHTMLText(QString& out, QStringView text);

class IHTMLAttributes
{
public:
    virtual ~IHTMLAttributes() = default;
    virtual bool IsEmpty() const = 0;
    // name="value" pairs separated by spaces, unescaped.
    virtual QString Render() const = 0;
    // As Render with names and values escaped by MakeSafeHTMLText.
    virtual QString RenderSafe() const = 0;
    // Sets an attribute: a name already present (in any case) takes the new value in its old
    // place, a new one is appended, and an empty value removes the name.
    virtual void Add(const QString& name, const QString& value) = 0;
    // Sets an attribute to the items of a list joined by spaces (a class list); a null or empty
    // list does nothing.
    virtual void Add(const QString& name, const std::shared_ptr<IStringList>& values) = 0;
    // Adds every attribute of Attrs, in its order.
    virtual void Append(const std::shared_ptr<IHTMLAttributes>& attrs) = 0;
};

using THTMLAttrPair = QPair<QString, QString>;

class THTMLAttributes : public IHTMLAttributes
{
public:
    THTMLAttributes();
    THTMLAttributes(const QString& name, const QString& value);
    explicit THTMLAttributes(const QList<THTMLAttrPair>& attrs);

    static std::shared_ptr<IHTMLAttributes> Make();
    static std::shared_ptr<IHTMLAttributes> Make(const QString& name, const QString& value);
    static std::shared_ptr<IHTMLAttributes> Make(const QList<THTMLAttrPair>& attrs);

    bool IsEmpty() const override;
    QString Render() const override;
    QString RenderSafe() const override;
    void Add(const QString& name, const QString& value) override;
    void Add(const QString& name, const std::shared_ptr<IStringList>& values) override;
    void Append(const std::shared_ptr<IHTMLAttributes>& attrs) override;

    const QList<THTMLAttrPair>& Items() const { return fAttrs; }

private:
    qsizetype IndexOf(const QString& name) const;
    QString DoRender(bool safe) const;

    QList<THTMLAttrPair> fAttrs; // in insertion order
};

// "<tag attrs>" with the tag in lower case and the attributes rendered safely.
QString MakeTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs = nullptr);
// "<tag attrs />".
QString MakeSingleTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs = nullptr);
// "</tag>".
QString MakeClosingTag(const QString& tag);
// Opening tag, the inner HTML unchanged, closing tag.
QString MakeCompoundTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs,
                        const QString& innerHTML);
QString MakeCompoundTag(const QString& tag, const QString& innerHTML);
