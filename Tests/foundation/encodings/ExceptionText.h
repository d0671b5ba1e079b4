#pragma once

#include <QString>

// The message of the E that F raises, or a marker when it raises none.
template <class E, class F> QString ExceptionText(F f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}
