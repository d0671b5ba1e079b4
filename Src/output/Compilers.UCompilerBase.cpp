/*
 * Runs an external compiler and turns its console output into a log and a result. Compile builds
 * the arguments through CommandLine, which adds the descendants' search-folder and namespace
 * parameters, captures the output in memory and has ReadLog split it into the lines that the Log
 * methods later filter. The exit code and the warning prefix decide the result, which stays with
 * the log until the next completed run. Search folders are copied on the way in and out, so
 * outside callers do not share the compiler's own list.
 */
#include "Compilers.UCompilerBase.h"

#include "Compilers.URunner.h"
#include "Compilers.USearchDirs.h"
#include "UStrUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

ECompilerError::ECompilerError(const ECompilerRunner* e, const QString& compiler)
{
    Assert(e != nullptr, QString::fromLatin1(ClassName()) + QStringLiteral(".Create: E is nil"));
    Assert(!compiler.isEmpty(),
           QString::fromLatin1(ClassName()) + QStringLiteral(".Create: Compiler is empty string"));
    SetMessage(e->Message());
    fErrorCode = e->ErrorCode();
    fCompiler = compiler;
}

void ECompilerError::Assign(const std::exception& e)
{
    // The pointer form of the cast gives null for another exception type, so the Assert can report
    // it by name where a reference cast would throw std::bad_cast.
    const auto* src = dynamic_cast<const ECompilerError*>(&e);
    Assert(src != nullptr, QString::fromLatin1(ClassName()) +
                               QStringLiteral(".Assign: E is not a ECompilerError instance."));
    EPelorin::Assign(e);
    fErrorCode = src->fErrorCode;
    fCompiler = src->fCompiler;
}

TCompilerBase::TCompilerBase()
    : fPrefixes(DefaultPrefixes()), fSearchDirs(std::make_shared<TSearchDirs>())
{
}

// GetSearchDirs makes a new list; copying the pointer instead would let a change to the copy's
// folders reach the original. The log and the last result are carried over too.
TCompilerBase::TCompilerBase(const TCompilerBase& obj)
    : ICompiler(), fExecFile(obj.fExecFile), fCompileLog(obj.fCompileLog), fPrefixes(obj.fPrefixes),
      fLastCompileResult(obj.fLastCompileResult), fSwitches(obj.fSwitches),
      fSearchDirs(obj.GetSearchDirs()), fDisplayable(obj.fDisplayable)
{
}

// Indexed by TCompLogPrefixID, so the order matters. The trailing space belongs to the prefix,
// which keeps it out of the text that Log returns.
TCompLogPrefixes TCompilerBase::DefaultPrefixes()
{
    return {QStringLiteral("Fatal: "), QStringLiteral("Error: "), QStringLiteral("Warning: ")};
}

bool TCompilerBase::IsWindowsProgram(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened or is shorter than two bytes counts as no Windows program, and
    // Compile then runs it directly.
    return f.open(QIODevice::ReadOnly) && f.read(2) == QByteArrayLiteral("MZ");
}

bool TCompilerBase::IsAvailable() const
{
    if (fExecFile.isEmpty())
        return false;
    // Looked up afresh on each call, so removing the executable makes the compiler unavailable at
    // once. A folder of that name does not count.
    const QFileInfo info(fExecFile);
    return info.exists() && info.isFile();
}

std::shared_ptr<ISearchDirs> TCompilerBase::GetSearchDirs() const
{
    return std::make_shared<TSearchDirs>(fSearchDirs->ToStrings());
}

void TCompilerBase::SetSearchDirs(const std::shared_ptr<ISearchDirs>& dirs)
{
    // A null Dirs gives an empty list rather than a null field, because GetSearchDirs dereferences
    // the field unchecked.
    fSearchDirs = std::make_shared<TSearchDirs>(dirs ? dirs->ToStrings() : QStringList());
}

void TCompilerBase::SetLogFilePrefixes(const TCompLogPrefixes& prefixes)
{
    // An empty prefix must not be stored: it would be found at position 0 of any line, so every
    // log line would pass as a warning or error.
    const TCompLogPrefixes defaults = DefaultPrefixes();
    for (std::size_t i = 0; i < prefixes.size(); ++i)
        fPrefixes[i] = prefixes[i].isEmpty() ? defaults[i] : prefixes[i];
}

TEncodingType TCompilerBase::CompilerOutputEncoding() const
{
    return TEncodingType::etSysDefault;
}

QStringList TCompilerBase::CommandLine(const QString& path, const QString& project) const
{
    // The compiler runs in Path, so the project goes by its bare name.
    QStringList args{fExecFile, project};
    // The order is executable, project, switches, search folders, namespaces. Switches of "-Q,-W+"
    // become two arguments.
    QStringList switches;
    StrExplode(fSwitches, QStringLiteral(","), switches, false, true);
    args += switches;
    args += SearchDirParams();
    const QString ns = NamespaceParam();
    if (!ns.isEmpty())
        args += ns;
    return args;
}

TCompileResult TCompilerBase::Compile(const QString& path, const QString& project)
{
    QStringList commandLine = CommandLine(path, project);
    if (IsWindowsProgram(fExecFile))
        commandLine.prepend(QStringLiteral("wine"));
    QByteArray output;
    QBuffer stream(&output);
    stream.open(QIODevice::WriteOnly);
    quint32 exitCode = 0;
    try {
        TCompilerRunner runner;
        QString folder = path;
        // "/tmp/a//" becomes "/tmp/a"; the size test keeps the root "/" from becoming empty.
        while (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        exitCode = runner.Execute(commandLine, folder, &stream);
    } catch (const ECompilerRunner& e) {
        // Leaves before ReadLog, so the log and result of the previous compile remain.
        throw ECompilerError(&e, GetName());
    }
    ReadLog(output);
    const QString warning = fPrefixes[std::size_t(TCompLogPrefixID::cpWarning)];
    // A non-zero exit code outranks the log's text; the warning prefix is sought only after an
    // exit code of 0.
    if (exitCode != 0)
        fLastCompileResult = TCompileResult::crError;
    else if (fCompileLog.join(u'\n').contains(warning, Qt::CaseSensitive))
        fLastCompileResult = TCompileResult::crWarning;
    else
        fLastCompileResult = TCompileResult::crSuccess;
    return fLastCompileResult;
}

void TCompilerBase::ReadLog(const QByteArray& output)
{
    const QString text = TEncodingHelper::GetEncoding(CompilerOutputEncoding())->GetString(output);
    fCompileLog.clear();
    // A line break is CR LF, a lone CR or a lone LF; lines of blanks are kept.
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            line += c;
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        // Empty lines are dropped: "a", CR LF, CR LF, "b" gives the two lines "a" and "b".
        if (!line.isEmpty())
            fCompileLog += line;
        line.clear();
    }
    // The output may end without a line break, which would otherwise lose its last line.
    if (!line.isEmpty())
        fCompileLog += line;
}

void TCompilerBase::Log(TCompLogFilter filter, QStringList& lines) const
{
    // Keeps what follows the first match: "x.dpr(3) Error: Bad" gives "Bad". Lines without the
    // prefix are skipped.
    auto addAfterPrefix = [&](TCompLogPrefixID id) {
        const QString& prefix = fPrefixes[std::size_t(id)];
        for (const QString& line : fCompileLog) {
            const qsizetype pos = line.indexOf(prefix, 0, Qt::CaseSensitive);
            if (pos >= 0)
                lines += line.mid(pos + prefix.size());
        }
    };
    switch (filter) {
    case TCompLogFilter::cfAll:
        lines = fCompileLog;
        break;
    case TCompLogFilter::cfWarnings:
        lines.clear();
        addAfterPrefix(TCompLogPrefixID::cpWarning);
        break;
    case TCompLogFilter::cfErrors:
        lines.clear();
        // Two passes, so fatal messages come before errors whatever their order in the log.
        addAfterPrefix(TCompLogPrefixID::cpFatal);
        addAfterPrefix(TCompLogPrefixID::cpError);
        break;
    }
}

QString TCompilerBase::Log(TCompLogFilter filter) const
{
    QStringList lines;
    Log(filter, lines);
    return StrTrim(lines.join(QStringLiteral("\r\n")));
}

bool TCompilerBase::HasErrorsOrWarnings() const
{
    return fLastCompileResult == TCompileResult::crWarning ||
           fLastCompileResult == TCompileResult::crError;
}

TCompileResult TCompilerBase::GetLastCompileResult() const
{
    // The stored result is left alone, so it shows again once the executable is back.
    return IsAvailable() ? fLastCompileResult : TCompileResult::crQuery;
}

QString TCompilerBase::ProjectFile(const QString& path, const QString& project, const QString& ext)
{
    // A dot counts only after the last slash: "a.b/Test" keeps its whole name, while "Test.dpr"
    // with ".dcu" gives "Test.dcu".
    const qsizetype dot = project.lastIndexOf(u'.');
    const qsizetype slash = project.lastIndexOf(u'/');
    const QString base = dot > slash ? project.left(dot) : project;
    QString folder = path;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + base + ext;
}

void TCompilerBase::DeleteFileIfAny(const QString& fileName)
{
    QFile::remove(fileName);
}
