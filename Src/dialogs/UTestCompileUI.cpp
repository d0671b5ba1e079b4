#include "UTestCompileUI.h"

#include "Compilers.UCompilerBase.h"
#include "FmWaitDlg.h"
#include "UExceptions.h"
#include "UTestCompile.h"
#include "UWaitForThreadUI.h"

#include <QCoreApplication>
#include <cerrno>

namespace
{
constexpr unsigned cPauseBeforeDisplay = 500;
constexpr unsigned cMinDisplayTime = 1000;
// The code a compiler that is not a valid program reports on the platform that ran them first;
// settings made there still carry it through.
constexpr int cBadExeFormat = 193;
} // namespace

bool TTestCompileUI::IsCantRunError(int errorCode)
{
    switch (errorCode) {
    case cBadExeFormat:
    case ENOEXEC:
    case EACCES:
    case ENOENT:
    case EISDIR:
    case ENOTDIR:
    case ELOOP:
        return true;
    default:
        return false;
    }
}

void TTestCompileUI::Execute(QWidget* aOwner, const std::shared_ptr<ICompilers>& aCompilers,
                             const TSnippet* aSnippet)
{
    TTestCompileThread thread(aCompilers, aSnippet);
    // The thread must have ended before it goes, however the wait ended.
    struct TJoin
    {
        QThread& thread;
        ~TJoin() { thread.wait(); }
    } join{thread};
    try {
        TWaitForThreadUI::Run(&thread, TWaitDlg::CreateAutoFree(aOwner, tr("Compiling...")),
                              cMinDisplayTime, cPauseBeforeDisplay);
    } catch (const ECompilerError& e) {
        if (IsCantRunError(e.ErrorCode()))
            throw EPelorin(EAssignable::Fmt(
                tr("Can't run %0:s.") + QStringLiteral("\n\n") +
                    tr("Please open the Configure Compilers dialogue box from the Tools menu "
                       "and change the path to the compiler's executable file."),
                {e.Compiler()}));
        throw EPelorin(EAssignable::Fmt(tr("%0:s failed to run with message:") +
                                            QStringLiteral("\n\n\"%1:s\""),
                                        {e.Compiler(), e.Message()}));
    }
}
