#pragma once

// The message of the assertion a call fails, for tests that check which programming check fired.
#include "UExceptions.h"

#include <QString>
#include <functional>

inline QString AssertionOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EAssertionFailed& e) {
        return e.Message();
    }
    return QStringLiteral("(no assertion)");
}
