#include "UHTMLTemplate.h"

#include "UHTMLUtils.h"

THTMLTemplate::THTMLTemplate(const TModuleHandle& inst, const TResIdent& resType,
                             const TResIdent& resName)
    : fHTML(LoadResourceAsString(inst, resName, resType, TEncodingType::etWindows1252))
{
}

void THTMLTemplate::ResolvePlaceholderHTML(const QString& placeholder, const QString& html)
{
    // QString::replace works left to right over the original text, so HTML that itself holds a
    // placeholder is never resolved a second time.
    fHTML.replace(QStringLiteral("<%") + placeholder + QStringLiteral("%>"), html,
                  Qt::CaseSensitive);
}

void THTMLTemplate::ResolvePlaceholderText(const QString& placeholder, const QString& text)
{
    ResolvePlaceholderHTML(placeholder, MakeSafeHTMLText(text));
}
