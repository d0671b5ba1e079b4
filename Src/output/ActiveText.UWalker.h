#pragma once

#include "ActiveText.UMain.h"

#include <QString>
#include <functional>

// The one pass every active-text renderer makes: each text element's text and each action
// element, in document order.
void WalkActiveText(const IActiveTextPtr& activeText,
                    const std::function<void(const QString& text)>& onText,
                    const std::function<void(const IActiveTextActionElem& elem)>& onAction);
