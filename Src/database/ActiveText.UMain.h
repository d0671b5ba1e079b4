#pragma once

#include "IntfCommon.h"
#include "UBaseObjects.h"
#include "UExceptions.h"

#include <QList>
#include <QString>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <utility>

// Active text: the small rich-text model of snippet descriptions and extra notes. It is a flat
// sequence of elements: runs of plain text and opening and closing markers of a few formatting or
// action kinds. Elements are shared objects; copying a text (Clone, Assign, Append) copies its
// elements, while AddElem adds the very object it is given.

enum class TActiveTextActionElemKind
{
    ekLink,
    ekStrong,
    ekEm,
    ekVar,
    ekPara,
    ekWarning,
    ekHeading,
    ekMono
};

// A closing marker has state fsClose.
enum class TActiveTextElemState
{
    fsClose,
    fsOpen
};

enum class TActiveTextDisplayStyle
{
    dsInline,
    dsBlock
};

class IActiveTextTextElem;
class IActiveTextActionElem;

// Common base of all elements.
class IActiveTextElem : public virtual IInterface
{
public:
    virtual ~IActiveTextElem() = default;
    // The element as a text or an action element, or null when it is not one: a cheap stand-in
    // for a cross cast where every element of every snippet is looked at (searches).
    virtual const IActiveTextTextElem* AsTextElem() const { return nullptr; }
    virtual const IActiveTextActionElem* AsActionElem() const { return nullptr; }
};
using IActiveTextElemPtr = std::shared_ptr<IActiveTextElem>;

class IActiveTextTextElem : public IActiveTextElem
{
public:
    virtual QString GetText() const = 0;
    const IActiveTextTextElem* AsTextElem() const override { return this; }
};
using IActiveTextTextElemPtr = std::shared_ptr<IActiveTextTextElem>;

// Name/value attributes of an action element. Names are case-sensitive.
class IActiveTextAttrs : public virtual IInterface
{
public:
    using TAttr = std::pair<QString, QString>;

    virtual ~IActiveTextAttrs() = default;
    // A name that is not present throws EListError.
    virtual QString GetAttr(const QString& name) const = 0;
    virtual int Count() const = 0;
    // A name that is already present throws EListError.
    virtual void Add(const QString& name, const QString& value) = 0;
    // The pairs in the order they were added.
    virtual QList<TAttr> GetEnumerator() const = 0;
};
using IActiveTextAttrsPtr = std::shared_ptr<IActiveTextAttrs>;

class IActiveTextActionElem : public IActiveTextElem
{
public:
    const IActiveTextActionElem* AsActionElem() const override { return this; }
    virtual TActiveTextActionElemKind GetKind() const = 0;
    virtual TActiveTextElemState GetState() const = 0;
    virtual IActiveTextAttrsPtr GetAttrs() const = 0;
    virtual TActiveTextDisplayStyle GetDisplayStyle() const = 0;
};
using IActiveTextActionElemPtr = std::shared_ptr<IActiveTextActionElem>;

class IActiveText : public virtual IInterface
{
public:
    virtual ~IActiveText() = default;
    // The elements in document order.
    virtual QList<IActiveTextElemPtr> GetEnumerator() const = 0;
    // Adds the element itself, not a copy, and answers its index.
    virtual int AddElem(const IActiveTextElemPtr& elem) = 0;
    // Adds a copy of every element of ActiveText, in order.
    virtual void Append(const std::shared_ptr<IActiveText>& activeText) = 0;
    virtual bool IsEmpty() const = 0;
    // True when the only action elements are paragraphs.
    virtual bool IsPlainText() const = 0;
    virtual IActiveTextElemPtr GetElem(int idx) const = 0;
    virtual int GetCount() const = 0;
    // The text runs concatenated, with CR LF after every block closer.
    virtual QString ToString() const = 0;
    // ToString's text added to the end of Result, so that a caller reading many texts (a search
    // over every snippet) can reuse one buffer.
    virtual void AppendString(QString& result) const = 0;
};
using IActiveTextPtr = std::shared_ptr<IActiveText>;

// Reads mark-up into an active text.
class IActiveTextParser
{
public:
    virtual ~IActiveTextParser() = default;
    // Appends the elements read from Markup to ActiveText.
    virtual void Parse(const QString& markup, const IActiveTextPtr& activeText) = 0;
};
using IActiveTextParserPtr = std::shared_ptr<IActiveTextParser>;

// Raised by readers of mark-up.
class EActiveTextParserError : public EValidation
{
    PELORIN_EXCEPTION_CLASS(EActiveTextParserError, EValidation)
};

class TActiveText : public IActiveText, public IClonable, public IAssignable
{
public:
    TActiveText() = default;
    // A text of the very elements given, in order.
    explicit TActiveText(QList<IActiveTextElemPtr> elems) : fElems(std::move(elems)) {}

    QList<IActiveTextElemPtr> GetEnumerator() const override;
    int AddElem(const IActiveTextElemPtr& elem) override;
    void Append(const IActiveTextPtr& activeText) override;
    bool IsEmpty() const override;
    bool IsPlainText() const override;
    IActiveTextElemPtr GetElem(int idx) const override;
    int GetCount() const override;
    QString ToString() const override;
    void AppendString(QString& result) const override;

    std::shared_ptr<IInterface> Clone() const override;
    // A Src that is not an active text is a programming error.
    void Assign(const IInterface& src) override;
    // A null Src empties the text.
    void Assign(const IActiveTextPtr& src);

private:
    QList<IActiveTextElemPtr> fElems;
};

class TActiveTextTextElem : public IActiveTextTextElem, public IClonable, public IAssignable
{
public:
    explicit TActiveTextTextElem(const QString& text) : fText(text) {}

    QString GetText() const override { return fText; }
    std::shared_ptr<IInterface> Clone() const override;
    void Assign(const IInterface& src) override;

private:
    QString fText;
};

class TActiveTextAttrs : public IActiveTextAttrs, public IClonable, public IAssignable
{
public:
    TActiveTextAttrs() = default;

    QString GetAttr(const QString& name) const override;
    int Count() const override;
    void Add(const QString& name, const QString& value) override;
    QList<TAttr> GetEnumerator() const override;
    std::shared_ptr<IInterface> Clone() const override;
    void Assign(const IInterface& src) override;

private:
    QList<TAttr> fMap; // few entries, kept in the order they were added
};

class TActiveTextActionElem : public IActiveTextActionElem, public IClonable, public IAssignable
{
public:
    TActiveTextActionElem(TActiveTextActionElemKind kind, const IActiveTextAttrsPtr& attrs,
                          TActiveTextElemState state);
    ~TActiveTextActionElem() override;
    TActiveTextActionElem(const TActiveTextActionElem&) = delete;
    TActiveTextActionElem& operator=(const TActiveTextActionElem&) = delete;

    TActiveTextActionElemKind GetKind() const override { return fKind; }
    TActiveTextElemState GetState() const override { return fState; }
    // The element's own attribute set, which the caller may add to: an element made without
    // one gets it here, on the first call.
    IActiveTextAttrsPtr GetAttrs() const override;
    TActiveTextDisplayStyle GetDisplayStyle() const override;
    std::shared_ptr<IInterface> Clone() const override;
    void Assign(const IInterface& src) override;

private:
    // The attributes as they are now, without making a set: null stands for none.
    static IActiveTextAttrsPtr PeekAttrs(const IActiveTextActionElem& elem);
    // This element's set; null while it has none.
    IActiveTextAttrsPtr LoadAttrs() const;

    TActiveTextActionElemKind fKind;
    TActiveTextElemState fState;
    // Null until a set is given or handed out: nearly every element of a loaded database has no
    // attributes, and an empty set of its own for each would be the largest part of its size.
    // Atomic because handing out a set changes a const element that other threads may read.
    // Once set the pointer never changes until the element goes; it points to a shared pointer
    // of the element's own, so that an element without attributes holds one word for them.
    mutable std::atomic<IActiveTextAttrsPtr*> fAttrs;
};

// The one way the rest of the program makes active-text objects.
class TActiveTextFactory : public TNoConstructObject
{
public:
    static IActiveTextPtr CreateActiveText();
    static IActiveTextPtr CreateActiveText(const QString& markup,
                                           const IActiveTextParserPtr& parser);
    // A text of the very elements of Elems, in order, with room for exactly those: a text read
    // once and kept (every description of a database) is built in a scratch list first, so that
    // its own list is allocated once and holds no spare room.
    static IActiveTextPtr CreateActiveText(const QList<IActiveTextElemPtr>& elems);
    // A deep copy of Src.
    static IActiveTextPtr CloneActiveText(const IActiveTextPtr& src);
    static IActiveTextTextElemPtr CreateTextElem(const QString& text);
    static IActiveTextActionElemPtr CreateActionElem(TActiveTextActionElemKind kind,
                                                     TActiveTextElemState state);
    // Attrs is kept by reference, not copied.
    static IActiveTextActionElemPtr CreateActionElem(TActiveTextActionElemKind kind,
                                                     const IActiveTextAttrsPtr& attrs,
                                                     TActiveTextElemState state);
    static IActiveTextAttrsPtr CreateAttrs();
    static IActiveTextAttrsPtr CreateAttrs(const IActiveTextAttrs::TAttr& attr);
    static IActiveTextAttrsPtr CreateAttrs(std::initializer_list<IActiveTextAttrs::TAttr> attrs);
};
