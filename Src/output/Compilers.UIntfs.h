#pragma once

#include "Compilers.UGlobals.h"
#include "IntfCommon.h"

#include <QString>
#include <QStringList>

#include <memory>

// The interfaces through which the rest of the program sees the test compilers: one compiler, the
// list of all of them, their search folders and the store of their settings.

// An ordered list of folders a compiler searches for units, include files, objects and resources.
// Duplicates are kept: the order the user gave is the order the compiler searches.
class ISearchDirs : public virtual IInterface
{
public:
    virtual ~ISearchDirs() = default;
    // Enumerates the folders in list order.
    virtual QStringList::const_iterator begin() const = 0;
    virtual QStringList::const_iterator end() const = 0;
    virtual void Add(const QString& dirName) = 0;
    virtual void Clear() = 0;
    virtual bool IsEmpty() const = 0;
    virtual QStringList ToStrings() const = 0;
};

// One external Pascal compiler.
class ICompiler : public virtual IInterface
{
public:
    virtual ~ICompiler() = default;
    virtual QString GetName() const = 0;
    virtual TCompilerID GetID() const = 0;
    // The name of the compiler's settings sub-section.
    virtual QString GetIDString() const = 0;
    // True when the executable is set and names an existing file.
    virtual bool IsAvailable() const = 0;
    virtual QString GetExecFile() const = 0;
    virtual void SetExecFile(const QString& value) = 0;
    // Comma-separated, one switch per item.
    virtual QString GetDefaultSwitches() const = 0;
    virtual QString GetSwitches() const = 0;
    virtual void SetSwitches(const QString& switches) = 0;
    virtual bool RequiresRTLNamespaces() const = 0;
    // Space-separated; empty unless RequiresRTLNamespaces.
    virtual QString GetDefaultRTLNamespaces() const = 0;
    virtual QString GetRTLNamespaces() const = 0;
    // Stored only when RequiresRTLNamespaces.
    virtual void SetRTLNamespaces(const QString& namespaces) = 0;
    // A copy: changing it does not change the compiler.
    virtual std::shared_ptr<ISearchDirs> GetSearchDirs() const = 0;
    // Keeps a copy of Dirs.
    virtual void SetSearchDirs(const std::shared_ptr<ISearchDirs>& dirs) = 0;
    virtual TCompLogPrefixes GetLogFilePrefixes() const = 0;
    // An empty prefix stands for that prefix's default.
    virtual void SetLogFilePrefixes(const TCompLogPrefixes& prefixes) = 0;
    virtual bool GetDisplayable() const = 0;
    virtual void SetDisplayable(bool flag) = 0;
    // Compiles the file named Project in the folder Path and records the result. Raises
    // ECompilerError when the compiler cannot be run or runs past its time limit.
    virtual TCompileResult Compile(const QString& path, const QString& project) = 0;
    // Deletes the object files compiling Project in Path left behind; failures are ignored.
    virtual void DeleteObjFiles(const QString& path, const QString& project) = 0;
    // The log of the last compile, filtered.
    virtual void Log(TCompLogFilter filter, QStringList& lines) const = 0;
    virtual QString Log(TCompLogFilter filter) const = 0;
    // True when the last result is crWarning or crError.
    virtual bool HasErrorsOrWarnings() const = 0;
    // crQuery when the compiler is not available, else the result of the last compile.
    virtual TCompileResult GetLastCompileResult() const = 0;
};

// A compiler that can find its own executable (from its installation's registry key).
class ICompilerAutoDetect : public virtual IInterface
{
public:
    virtual ~ICompilerAutoDetect() = default;
    virtual bool DetectExeFile() = 0;
};

// Every supported compiler, one per TCompilerID, in id order.
class ICompilers : public virtual IInterface
{
public:
    virtual ~ICompilers() = default;
    virtual std::shared_ptr<ICompiler> GetCompiler(TCompilerID compID) const = 0;
    virtual int GetCount() const = 0;
    virtual int GetAvailableCount() const = 0;
    // Enumerates the compilers in id order.
    virtual const std::shared_ptr<ICompiler>* begin() const = 0;
    virtual const std::shared_ptr<ICompiler>* end() const = 0;
    virtual bool HaveDisplayable() const = 0;
};

// Reads and writes the compilers' settings.
class IPersistCompilers
{
public:
    virtual ~IPersistCompilers() = default;
    virtual void Save(const std::shared_ptr<ICompilers>& compilers) = 0;
    virtual void Load(const std::shared_ptr<ICompilers>& compilers) = 0;
};
