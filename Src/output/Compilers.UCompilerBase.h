#pragma once

#include "Compilers.UIntfs.h"
#include "UEncodings.h"
#include "UExceptions.h"

#include <QByteArray>

class ECompilerRunner;

// A compiler that could not be run or did not end in time, naming the compiler.
class ECompilerError : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ECompilerError, EPelorin)
public:
    ECompilerError(const ECompilerRunner* e, const QString& compiler);
    void Assign(const std::exception& e) override;
    int ErrorCode() const { return fErrorCode; }
    const QString& Compiler() const { return fCompiler; }

private:
    int fErrorCode = 0;
    QString fCompiler;
};

// What every compiler shares: its settings, how its command line is built and run, and how its
// output becomes a log that is judged.
class TCompilerBase : public ICompiler
{
public:
    ~TCompilerBase() override = default;

    // ICompiler
    bool IsAvailable() const override;
    QString GetExecFile() const override { return fExecFile; }
    void SetExecFile(const QString& value) override { fExecFile = value; }
    QString GetSwitches() const override { return fSwitches; }
    void SetSwitches(const QString& switches) override { fSwitches = switches; }
    bool RequiresRTLNamespaces() const override { return false; }
    QString GetDefaultRTLNamespaces() const override { return {}; }
    QString GetRTLNamespaces() const override { return {}; }
    void SetRTLNamespaces(const QString& namespaces) override {}
    std::shared_ptr<ISearchDirs> GetSearchDirs() const override;
    void SetSearchDirs(const std::shared_ptr<ISearchDirs>& dirs) override;
    TCompLogPrefixes GetLogFilePrefixes() const override { return fPrefixes; }
    void SetLogFilePrefixes(const TCompLogPrefixes& prefixes) override;
    bool GetDisplayable() const override { return fDisplayable; }
    void SetDisplayable(bool flag) override { fDisplayable = flag; }
    TCompileResult Compile(const QString& path, const QString& project) override;
    void Log(TCompLogFilter filter, QStringList& lines) const override;
    QString Log(TCompLogFilter filter) const override;
    bool HasErrorsOrWarnings() const override;
    TCompileResult GetLastCompileResult() const override;

    // The arguments Compile runs, the executable first. Nothing here passes through a shell, so
    // an argument holding blanks is simply one argument.
    QStringList CommandLine(const QString& path, const QString& project) const;

    static TCompLogPrefixes DefaultPrefixes();
    // True when File starts like a Windows executable, which runs through Wine.
    static bool IsWindowsProgram(const QString& file);

protected:
    // The switches start empty: the final class sets its defaults, since only it can answer them.
    TCompilerBase();
    // An independent copy of everything but what a descendant adds.
    TCompilerBase(const TCompilerBase& obj);
    TCompilerBase& operator=(const TCompilerBase&) = delete;

    void InitSwitches() { fSwitches = GetDefaultSwitches(); }
    // How the compiler's console output is encoded.
    virtual TEncodingType CompilerOutputEncoding() const;
    virtual QStringList SearchDirParams() const = 0;
    virtual QString NamespaceParam() const { return {}; }
    const std::shared_ptr<ISearchDirs>& SearchDirs() const { return fSearchDirs; }
    // The file Project in the folder Path with its extension changed to Ext (dot included).
    static QString ProjectFile(const QString& path, const QString& project, const QString& ext);
    // A file that failing to delete is no error: it may never have been written.
    static void DeleteFileIfAny(const QString& fileName);

private:
    void ReadLog(const QByteArray& output);

    QString fExecFile;
    QStringList fCompileLog;
    TCompLogPrefixes fPrefixes;
    TCompileResult fLastCompileResult = TCompileResult::crQuery;
    QString fSwitches;
    std::shared_ptr<ISearchDirs> fSearchDirs;
    bool fDisplayable = true;
};
