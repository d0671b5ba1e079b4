#pragma once

#include "Compilers.UGlobals.h"
#include "UBaseObjects.h"

#include <QThread>
#include <exception>
#include <memory>

class ICompilers;
class TSnippet;

// Test-compiles a snippet with every available compiler. The test unit is written into a folder
// made for this compile alone (readable by the user only), and the folder goes with everything
// in it once the compilers have run, whether they succeeded or not.
class TTestCompile : public TNoPublicConstructObject
{
public:
    // The result of each compiler, crQuery for those not available. Each compiler also keeps its
    // result and log. An ECompilerError ends the run at once and is passed on.
    static TCompileResults Compile(const std::shared_ptr<ICompilers>& compilers,
                                   const TSnippet* snippet);

protected:
    TTestCompile(const std::shared_ptr<ICompilers>& compilers, const TSnippet* snippet);

private:
    const TSnippet* fSnippet; // not owned
    std::shared_ptr<ICompilers> fCompilers;

    TCompileResults Execute();
};

// Runs a test compile on a worker thread. Nothing else may touch the compilers or the snippet
// until the thread has finished; the results are then read from the compilers themselves.
class TTestCompileThread : public QThread
{
public:
    // Not started: call start().
    TTestCompileThread(const std::shared_ptr<ICompilers>& compilers, const TSnippet* snippet,
                       QObject* parent = nullptr);

    // The exception that ended the run, or null; to be raised again by whoever waited for it.
    std::exception_ptr FatalException() const { return fFatalException; }

protected:
    void run() override;

private:
    std::shared_ptr<ICompilers> fCompilers;
    const TSnippet* fSnippet; // not owned
    std::exception_ptr fFatalException;
};
