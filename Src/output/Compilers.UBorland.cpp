#include "Compilers.UBorland.h"

#include "URegistryHives.h"

QString TBorlandCompiler::GetDefaultSwitches() const
{
    return QStringLiteral("-Q,-W+,-$B-,-$T-,-$H+,-$I+,-$V+,-$J-,-$X+,-$M-,-$O+,-$Z1,-$P+");
}

QStringList TBorlandCompiler::SearchDirParams() const
{
    if (SearchDirs()->IsEmpty())
        return {};
    // One list for each kind of path: units, include files, objects and resources.
    const QString dirs = SearchDirs()->ToStrings().join(u';');
    return {QStringLiteral("-U") + dirs, QStringLiteral("-I") + dirs, QStringLiteral("-O") + dirs,
            QStringLiteral("-R") + dirs};
}

void TBorlandCompiler::DeleteObjFiles(const QString& path, const QString& project)
{
    DeleteFileIfAny(ProjectFile(path, project, QStringLiteral(".dcu")));
}

bool TBorlandCompiler::DetectExeFile()
{
    const TRegistryHives hives;
    const QString key = InstallationRegKey();
    QString rootDir = hives.ReadString(TRegistryRoot::LocalMachine, key, QStringLiteral("RootDir"));
    if (rootDir.isEmpty())
        rootDir = hives.ReadString(TRegistryRoot::CurrentUser, key, QStringLiteral("RootDir"));
    if (rootDir.isEmpty())
        return false;
    if (!rootDir.endsWith(u'\\'))
        rootDir += u'\\';
    // The installation records a Windows path; we run the file through its place in the prefix.
    SetExecFile(hives.UnixPath(rootDir + QStringLiteral("Bin\\DCC32.exe")));
    return true;
}
