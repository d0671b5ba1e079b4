#pragma once

#include "Hiliter.UGlobals.h"
#include "UBaseObjects.h"

#include <QList>
#include <array>
#include <memory>
#include <utility>

// One element's colour and font styles; nul when made.
class THiliteElemAttrs : public IHiliteElemAttrs, public IAssignable
{
public:
    THiliteElemAttrs() = default;

    bool IsNul() const override;
    TFontStyles GetFontStyle() const override;
    void SetFontStyle(TFontStyles value) override;
    TColor GetForeColor() const override;
    void SetForeColor(TColor value) override;

    // Copies colour and font style from Src, which must support IHiliteElemAttrs.
    void Assign(const IInterface& src) override;
    // As above; no source makes the element nul.
    void Assign(const IInterface* src);

private:
    TFontStyles fFontStyle;
    TColor fForeColor = clNone;
};

// A style: "Courier New" 9 points with every element nul when made.
class THiliteAttrs : public IHiliteAttrs, public IAssignable
{
public:
    static const QString DefaultFontName; // "Courier New"
    static constexpr int DefaultFontSize = 9;

    THiliteAttrs();

    QString GetFontName() const override;
    void SetFontName(const QString& value) override;
    int GetFontSize() const override;
    void SetFontSize(int value) override;
    void ResetDefaultFont() override;
    std::shared_ptr<IHiliteElemAttrs> GetElement(THiliteElement elem) const override;

    // Copies the font and every element from Src, which must support IHiliteAttrs.
    void Assign(const IInterface& src) override;
    // As above; no source gives the default font and nul elements.
    void Assign(const IInterface* src);

private:
    QString fFontName;
    int fFontSize = DefaultFontSize;
    std::array<std::shared_ptr<THiliteElemAttrs>, HiliteElementCount> fElemAttrs;
};

// The user's named styles, kept in the order their names were first stored.
class TNamedHiliterAttrs : public INamedHiliteAttrs, public IAssignable
{
public:
    std::shared_ptr<IHiliteAttrs> GetHiliter(const QString& name) const override;
    void SetHiliter(const QString& name, const std::shared_ptr<IHiliteAttrs>& hiliter) override;
    QStringList GetNames() const override;
    void Delete(const QString& name) override;
    void Clear() override;
    bool Contains(const QString& name) const override;
    bool IsEmpty() const override;

    // Replaces every named style with copies of Src's, which must support INamedHiliteAttrs.
    void Assign(const IInterface& src) override;

private:
    qsizetype IndexOf(const QString& name) const;

    // The name as first stored, and the style.
    QList<std::pair<QString, std::shared_ptr<IHiliteAttrs>>> fMap;
};

// The styles built into the program.
enum class TPredefinedHiliteStyle
{
    hsNul,
    hsPelorin,
    hsDelphi7,
    hsRADStudio,
    hsVisualStudio,
};

// Makes every style the program uses. Each call returns a new object.
class THiliteAttrsFactory : public TNoConstructObject
{
public:
    // The default font with every element nul.
    static std::shared_ptr<IHiliteAttrs> CreateNulAttrs();
    static std::shared_ptr<IHiliteAttrs> CreatePredefinedAttrs(TPredefinedHiliteStyle style);
    // The predefined style the program starts with: hsRADStudio.
    static std::shared_ptr<IHiliteAttrs> CreateDefaultAttrs();
    // A copy of Attrs; a nul style when none is given.
    static std::shared_ptr<IHiliteAttrs> CloneAttrs(const std::shared_ptr<IHiliteAttrs>& attrs);
    // A copy of the user's current style, from the preferences.
    static std::shared_ptr<IHiliteAttrs> CreateUserAttrs();
    // A copy of Attrs for printing; without UseColour every colour is dropped and the font styles
    // kept. No style gives the nul style.
    static std::shared_ptr<IHiliteAttrs>
    CreatePrintAttrs(const std::shared_ptr<IHiliteAttrs>& attrs, bool useColour);
    static std::shared_ptr<INamedHiliteAttrs> CreateNamedAttrs();
};
