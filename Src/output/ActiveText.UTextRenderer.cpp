/*
 * Gathers the text of one block in a paragraph buffer and moves it, trimmed and with a line break,
 * to the document buffer when the block closes. Inline elements leave no trace except a link's
 * URL, if wanted.
 */
#include "ActiveText.UTextRenderer.h"

#include "ActiveText.UWalker.h"
#include "UFormat.h"
#include "UStrUtils.h"

#include <QCoreApplication>

void TActiveTextTextRenderer::FinalisePara()
{
    if (fParaBuilder.isEmpty())
        return;
    fDocBuilder += StrTrim(fParaBuilder) + QStringLiteral("\r\n");
    fParaBuilder.clear();
}

QString TActiveTextTextRenderer::Render(const IActiveTextPtr& activeText)
{
    fParaBuilder.clear();
    fDocBuilder.clear();
    fInBlock = false;
    WalkActiveText(
        activeText,
        [this](const QString& text) {
            if (fInBlock)
                fParaBuilder += text;
        },
        [this](const IActiveTextActionElem& elem) {
            const bool opening = elem.GetState() == TActiveTextElemState::fsOpen;
            if (elem.GetDisplayStyle() == TActiveTextDisplayStyle::dsBlock) {
                if (opening)
                    fInBlock = true;
                else {
                    FinalisePara();
                    fInBlock = false;
                }
            } else if (fInBlock && !opening && fDisplayURLs &&
                       elem.GetKind() == TActiveTextActionElemKind::ekLink) {
                // Added at the link's closing element, when its text is already in the buffer.
                fParaBuilder +=
                    Format(QCoreApplication::translate("TActiveTextTextRenderer", " (%s)"),
                           {elem.GetAttrs()->GetAttr(QStringLiteral("href"))});
            }
        });
    // Saves the text of a last block that was never closed; otherwise the buffer is already empty.
    FinalisePara();
    return StrTrimRight(fDocBuilder);
}
