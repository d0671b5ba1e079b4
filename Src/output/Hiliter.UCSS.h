#pragma once

#include "Hiliter.UGlobals.h"

#include <QString>
#include <memory>

class TCSSBuilder;

// The style sheet that gives highlighted XHTML the look of a highlighter style.
class THiliterCSS
{
public:
    explicit THiliterCSS(const std::shared_ptr<IHiliteAttrs>& hiliteAttrs);

    // Adds the rule of the pre element and one rule for each element that is not nul.
    void BuildCSS(TCSSBuilder& cssBuilder) const;

    // "pas-source".
    static const QString& GetMainCSSClassName();
    // "pas-comment" and the like.
    static const QString& GetElemCSSClassName(THiliteElement elem);

private:
    std::shared_ptr<IHiliteAttrs> fHiliteAttrs;
};
