#pragma once

#include "UExceptions.h"

#include <QString>
#include <QStringList>

class QIODevice;
class TConsoleApp;

// A compiler process that could not be run or did not end in time.
class ECompilerRunner : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ECompilerRunner, EPelorin)
public:
    // App must hold an error: its message and code are taken.
    explicit ECompilerRunner(const TConsoleApp* app);
    void Assign(const std::exception& e) override;
    int ErrorCode() const { return fErrorCode; }

private:
    int fErrorCode = 0;
};

// Runs one compiler command line and captures all it writes to standard output and error.
class TCompilerRunner
{
public:
    // The longest a compiler may run and the slice between drains of its output.
    static constexpr quint32 cMaxExecTime = 10000;
    static constexpr int cTimeSlice = 20;

    // Runs CommandLine (program first) in CurrentPath, appends its output to OutStream and answers
    // its exit code. Raises ECompilerRunner when it cannot be started, waiting fails or it runs
    // past the time limit (it is then ended before this returns).
    quint32 Execute(const QStringList& commandLine, const QString& currentPath,
                    QIODevice* outStream);
};
