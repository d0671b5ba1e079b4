/*
 * Runs a compiler as a hidden child process, with its output and error streams sharing one pipe
 * that is drained into the caller's stream; a failed run becomes an ECompilerRunner carrying the
 * app's message and code.
 */
#include "Compilers.URunner.h"

#include "UConsoleApp.h"
#include "UPipe.h"

ECompilerRunner::ECompilerRunner(const TConsoleApp* app)
{
    Assert(app != nullptr,
           QString::fromLatin1(ClassName()) + QStringLiteral(".Create: App is nil"));
    Assert(app->ErrorCode() != 0,
           QString::fromLatin1(ClassName()) + QStringLiteral(".Create: App has no errors"));
    SetMessage(app->ErrorMessage());
    fErrorCode = static_cast<int>(app->ErrorCode());
}

void ECompilerRunner::Assign(const std::exception& e)
{
    const auto* src = dynamic_cast<const ECompilerRunner*>(&e);
    // The cast gives null for any other exception type, so this must come before src is read.
    Assert(src != nullptr, QString::fromLatin1(ClassName()) +
                               QStringLiteral(".Assign: E is not a ECompilerRunner instance."));
    EPelorin::Assign(e);
    fErrorCode = src->fErrorCode;
}

quint32 TCompilerRunner::Execute(const QStringList& commandLine, const QString& currentPath,
                                 QIODevice* outStream)
{
    TPipe outPipe(0);
    TConsoleApp app;
    app.SetStdOut(outPipe.WriteHandle());
    app.SetStdErr(outPipe.WriteHandle());
    app.SetVisible(false);
    app.SetTimeSlice(cTimeSlice);
    app.SetMaxExecTime(cMaxExecTime);
    // A pipe holds a limited amount: unless it is emptied during the run, a compiler that writes
    // much would block.
    app.SetOnWork([&](TConsoleApp*) { outPipe.CopyToStream(outStream); });
    if (!app.Execute(commandLine, currentPath))
        throw ECompilerRunner(&app);
    // A compiler that ran but reported errors does not raise: its non-zero code is simply
    // returned.
    return app.ExitCode();
}
