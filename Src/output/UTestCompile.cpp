#include "UTestCompile.h"

#include "Compilers.UIntfs.h"
#include "UExceptions.h"
#include "UTestUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TTestCompile::TTestCompile(const std::shared_ptr<ICompilers>& compilers, const TSnippet* snippet)
    : fSnippet(snippet), fCompilers(compilers)
{
    Assert(snippet != nullptr, "TTestCompile.InternalCreate: ASnippet is nil");
    Assert(compilers != nullptr, "TTestCompile.InternalCreate: ACompilers is nil");
}

TCompileResults TTestCompile::Compile(const std::shared_ptr<ICompilers>& compilers,
                                      const TSnippet* snippet)
{
    TTestCompile compile(compilers, snippet);
    return compile.Execute();
}

TCompileResults TTestCompile::Execute()
{
    // A unit under a predictable name in a shared folder could be replaced or read by another
    // user between writing and compiling: it goes in a new folder of our own.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("pelorin-compile-XXXXXX")));
    if (!dir.isValid())
        throw EPelorin(EAssignable::Fmt(
            QStringLiteral("Can't create a folder for the test unit: %s"), {dir.errorString()}));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QString fileName;
    TTestUnit(fSnippet).SaveUnit(dir.path(), fileName);
    const QString path = QFileInfo(fileName).path();
    const QString project = QFileInfo(fileName).fileName();
    TCompileResults results;
    try {
        for (const std::shared_ptr<ICompiler>& compiler : *fCompilers) {
            if (!compiler->IsAvailable()) {
                results[compiler->GetID()] = TCompileResult::crQuery;
                continue;
            }
            const TCompileResult result = compiler->Compile(path, project);
            compiler->DeleteObjFiles(path, project);
            results[compiler->GetID()] = result;
        }
    } catch (...) {
        QFile::remove(fileName);
        throw;
    }
    QFile::remove(fileName);
    // The folder itself, with anything a compiler left in it, goes when Dir does.
    return results;
}

TTestCompileThread::TTestCompileThread(const std::shared_ptr<ICompilers>& compilers,
                                       const TSnippet* snippet, QObject* parent)
    : QThread(parent), fCompilers(compilers), fSnippet(snippet)
{
}

void TTestCompileThread::run()
{
    // Nothing may leave a thread's run: what went wrong is kept for the thread that waits.
    try {
        TTestCompile::Compile(fCompilers, fSnippet);
    } catch (...) {
        fFatalException = std::current_exception();
    }
}
