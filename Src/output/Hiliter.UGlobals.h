#pragma once

#include "IntfCommon.h"
#include "UColours.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <memory>

// The kinds of text the highlighter tells apart in Pascal source. The ordinal numbers the
// elements in stored styles, so the order is fixed.
enum class THiliteElement
{
    heWhitespace,
    heComment,
    heReserved,
    heIdentifier,
    heSymbol,
    heString,
    heNumber,
    heFloat,
    heHex,
    hePreProcessor,
    heAssembler,
    heError,
};

inline constexpr std::size_t HiliteElementCount =
    static_cast<std::size_t>(THiliteElement::heError) + 1;

// Every element in order, for range-for loops.
inline constexpr std::array<THiliteElement, HiliteElementCount> AllHiliteElements = {
    THiliteElement::heWhitespace,   THiliteElement::heComment,   THiliteElement::heReserved,
    THiliteElement::heIdentifier,   THiliteElement::heSymbol,    THiliteElement::heString,
    THiliteElement::heNumber,       THiliteElement::heFloat,     THiliteElement::heHex,
    THiliteElement::hePreProcessor, THiliteElement::heAssembler, THiliteElement::heError,
};

// How one element looks: a colour (clNone for none of its own) and font styles.
class IHiliteElemAttrs : public virtual IInterface
{
public:
    // No colour and no font style: renderers write nothing for the element.
    virtual bool IsNul() const = 0;
    virtual TFontStyles GetFontStyle() const = 0;
    virtual void SetFontStyle(TFontStyles value) = 0;
    virtual TColor GetForeColor() const = 0;
    virtual void SetForeColor(TColor value) = 0;
};

// A whole highlighter style: one font for the text and the attributes of every element.
class IHiliteAttrs : public virtual IInterface
{
public:
    virtual QString GetFontName() const = 0;
    virtual void SetFontName(const QString& value) = 0;
    // Points.
    virtual int GetFontSize() const = 0;
    virtual void SetFontSize(int value) = 0;
    // "Courier New", 9 points.
    virtual void ResetDefaultFont() = 0;
    // The style's own element object: changing it changes the style.
    virtual std::shared_ptr<IHiliteElemAttrs> GetElement(THiliteElement elem) const = 0;
};

// The user's named styles. Names compare ignoring case. Styles go in and come out as copies, so
// no caller ever holds a stored style.
class INamedHiliteAttrs : public virtual IInterface
{
public:
    // A copy of the style stored under Name, which must exist.
    virtual std::shared_ptr<IHiliteAttrs> GetHiliter(const QString& name) const = 0;
    // Stores a copy of Hiliter under Name, replacing any style of that name in any case.
    virtual void SetHiliter(const QString& name, const std::shared_ptr<IHiliteAttrs>& hiliter) = 0;
    virtual QStringList GetNames() const = 0;
    // Removes Name when present.
    virtual void Delete(const QString& name) = 0;
    virtual void Clear() = 0;
    virtual bool Contains(const QString& name) const = 0;
    virtual bool IsEmpty() const = 0;
};
