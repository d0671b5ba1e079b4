/*
 * Passes the elements to the callbacks in their stored order, chosen by run-time type; an element
 * that is neither text nor action is skipped.
 */
#include "ActiveText.UWalker.h"

void WalkActiveText(const IActiveTextPtr& activeText,
                    const std::function<void(const QString& text)>& onText,
                    const std::function<void(const IActiveTextActionElem& elem)>& onAction)
{
    for (const IActiveTextElemPtr& elem : activeText->GetEnumerator()) {
        if (const auto text = std::dynamic_pointer_cast<IActiveTextTextElem>(elem))
            onText(text->GetText());
        else if (const auto action = std::dynamic_pointer_cast<IActiveTextActionElem>(elem))
            onAction(*action);
    }
}
