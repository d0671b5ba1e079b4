#pragma once

// What a test may leave undone on a developer's machine but never under continuous integration
// (the CI variable set and not empty): skip because a tool or file it needs is missing, or write
// reference files instead of comparing with them. In CI either would let a test pass without
// testing anything, so a missing tool is a broken setup there and fails the test.

#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

inline bool InContinuousIntegration()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

// True when the named program is on the PATH.
inline bool HaveProgram(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// Skips the rest of the test (returning from the function it is used in, which must return void)
// when Available is false, saying Why; fails it instead in CI.
#define PELORIN_REQUIRE_TOOL(available, why)                                                       \
    do {                                                                                           \
        if (!(available)) {                                                                        \
            if (InContinuousIntegration())                                                         \
                GTEST_FAIL() << (why) << " (a missing tool is a broken setup when CI is set)";     \
            else                                                                                   \
                GTEST_SKIP() << (why);                                                             \
        }                                                                                          \
    } while (false)

// True when the run is to rewrite the reference files of golden tests (PELORIN_REGENERATE set
// and not "0") rather than compare with them. Under CI the references are always compared: the
// request is refused with a failure.
inline bool RegeneratingReferences()
{
    const QByteArray value = qgetenv("PELORIN_REGENERATE");
    if (value.isEmpty() || value == "0")
        return false;
    if (InContinuousIntegration()) {
        ADD_FAILURE() << "PELORIN_REGENERATE is set with CI: references are compared there, never "
                         "rewritten";
        return false;
    }
    return true;
}
