/*
 * Turns a highlighter style into CSS rules: a main rule with the font, then rules for the elements
 * that differ from it. The class names come from the same static methods that the XHTML renderer
 * uses for its tags, so rules and markup match.
 */
#include "Hiliter.UCSS.h"

#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UExceptions.h"

#include <array>

THiliterCSS::THiliterCSS(const std::shared_ptr<IHiliteAttrs>& hiliteAttrs)
    : fHiliteAttrs(hiliteAttrs)
{
    // The style is shared, not copied: changes made to it before BuildCSS show in the rules.
    Assert(hiliteAttrs != nullptr, "THiliterCSS.Create: HiliteAttrs is nil");
}

const QString& THiliterCSS::GetMainCSSClassName()
{
    static const QString name = QStringLiteral("pas-source");
    return name;
}

const QString& THiliterCSS::GetElemCSSClassName(THiliteElement elem)
{
    // Indexed by the element's ordinal, so the order must follow THiliteElement: heComment is 1
    // and gives "pas-comment".
    static const std::array<QString, HiliteElementCount> names = {
        QStringLiteral("pas-whitespace"), QStringLiteral("pas-comment"),
        QStringLiteral("pas-reserved"),   QStringLiteral("pas-identifier"),
        QStringLiteral("pas-symbol"),     QStringLiteral("pas-string"),
        QStringLiteral("pas-number"),     QStringLiteral("pas-float"),
        QStringLiteral("pas-hex"),        QStringLiteral("pas-preproc"),
        QStringLiteral("pas-asm"),        QStringLiteral("pas-error"),
    };
    return names[std::size_t(elem)];
}

void THiliterCSS::BuildCSS(TCSSBuilder& cssBuilder) const
{
    TCSSSelector* main = cssBuilder.AddSelector(QLatin1Char('.') + GetMainCSSClassName());
    main->AddProperty(
        TCSS::FontFamilyProp(fHiliteAttrs->GetFontName(), TCSSFontGeneric::cfgMonoSpace));
    main->AddProperty(TCSS::FontSizeProp(fHiliteAttrs->GetFontSize()));
    for (const THiliteElement e : AllHiliteElements) {
        const auto attrs = fHiliteAttrs->GetElement(e);
        if (attrs->IsNul())
            continue;
        TCSSSelector* sel = cssBuilder.AddSelector(QLatin1Char('.') + GetElemCSSClassName(e));
        // Without a colour property, the element inherits the colour of the text around it.
        if (attrs->GetForeColor() != clNone)
            sel->AddProperty(TCSS::ColorProp(attrs->GetForeColor()));
        sel->AddProperty(TCSS::FontWeightProp(attrs->GetFontStyle()));
        sel->AddProperty(TCSS::FontStyleProp(attrs->GetFontStyle()));
        sel->AddProperty(TCSS::TextDecorationProp(attrs->GetFontStyle()));
    }
}
