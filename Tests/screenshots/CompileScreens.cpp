// The test-compile results dialog and the compiler errors dialog, over compilers that are small
// scripts so that the pictures need no real compiler.
#include "Compilers.UIntfs.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "FmCompErrorDlg.h"
#include "FmTestCompileDlg.h"
#include "Screens.h"
#include "UCompileMgr.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{
// A compiler script in a folder that lasts as long as the program.
QString Script(const char* name, const QByteArray& body)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    return path;
}

// Six compilers: four compile cleanly, one warns and one fails.
TCompileMgr& CompileMgr()
{
    static TCompileMgr* mgr = [] {
        auto* m = new TCompileMgr(nullptr);
        const QString ok = Script("ok", "exit 0\n");
        for (TCompilerID id :
             {TCompilerID::ciD7, TCompilerID::ciD2009w32, TCompilerID::ciDXE, TCompilerID::ciD10S})
            m->Compilers()->GetCompiler(id)->SetExecFile(ok);
        m->Compilers()
            ->GetCompiler(TCompilerID::ciD2010)
            ->SetExecFile(Script("warn",
                                 "echo 'Test.dpr(14) Warning: Variable \"I\" might not have been "
                                 "initialized'\nexit 0\n"));
        m->Compilers()
            ->GetCompiler(TCompilerID::ciFPC)
            ->SetExecFile(
                Script("err", "echo 'Test.pas(9,3) Error: Identifier not found \"StrUtils\"'\n"
                              "echo 'Test.pas(12,1) Fatal: There were 1 errors compiling module'\n"
                              "exit 1\n"));
        return m;
    }();
    return *mgr;
}

// The one snippet of the pictures' database that is whole enough to compile.
const TSnippet* AnySnippet()
{
    LoadScreenshotDatabase();
    return Database()->GetSnippets()->Find(QStringLiteral("ReverseStr"), false);
}

// The dialogs are made only by their Execute; the pictures show them without a modal loop. The
// results dialog compiles through the manager as soon as it is shown, as it does for the user,
// so its errors button is offered when a compiler reported.
class TScreenTestCompileDlg : public TTestCompileDlg
{
public:
    TScreenTestCompileDlg() : TTestCompileDlg(nullptr, &CompileMgr(), AnySnippet()) {}
};

class TScreenCompErrorDlg : public TCompErrorDlg
{
public:
    TScreenCompErrorDlg() : TCompErrorDlg(nullptr, AnySnippet(), CompileMgr().Compilers()) {}
};

void CompileOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    CompileMgr().Compile(nullptr, AnySnippet());
}
} // namespace

std::unique_ptr<QWidget> MakeTestCompileScreen()
{
    return std::make_unique<TScreenTestCompileDlg>();
}

std::unique_ptr<QWidget> MakeCompErrorScreen()
{
    CompileOnce();
    return std::make_unique<TScreenCompErrorDlg>();
}
