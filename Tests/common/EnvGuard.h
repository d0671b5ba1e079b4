#pragma once

// Sets or clears an environment variable for the life of the object and puts back what was
// there before, set or not, so that no test leaks a change into the next.

#include <QByteArray>
#include <QtGlobal>

class TEnvGuard
{
public:
    // Keeps the variable as it is, to be changed by the test and restored afterwards.
    explicit TEnvGuard(const char* name)
        : fName(name), fHad(qEnvironmentVariableIsSet(name)), fOld(qgetenv(name))
    {
    }
    TEnvGuard(const char* name, const QByteArray& value) : TEnvGuard(name) { qputenv(name, value); }
    ~TEnvGuard()
    {
        if (fHad)
            qputenv(fName, fOld);
        else
            qunsetenv(fName);
    }
    TEnvGuard(const TEnvGuard&) = delete;
    TEnvGuard& operator=(const TEnvGuard&) = delete;

private:
    const char* fName;
    bool fHad;
    QByteArray fOld;
};
