#include "Compilers.UFreePascal.h"

TFreePascalCompiler::TFreePascalCompiler()
{
    InitSwitches();
}

QString TFreePascalCompiler::GetName() const
{
    return QStringLiteral("Free Pascal");
}

QString TFreePascalCompiler::GetIDString() const
{
    return QStringLiteral("FPC");
}

QString TFreePascalCompiler::GetDefaultSwitches() const
{
    // No target switch: the compiler builds for the system it runs on.
    return QStringLiteral("-vew,-Mdelphi,-Sghia,-Ci");
}

void TFreePascalCompiler::DeleteObjFiles(const QString& path, const QString& project)
{
    DeleteFileIfAny(ProjectFile(path, project, QStringLiteral(".o")));
    DeleteFileIfAny(ProjectFile(path, project, QStringLiteral(".ppu")));
}

TEncodingType TFreePascalCompiler::CompilerOutputEncoding() const
{
    // A native compiler writes in the system's encoding, which here is UTF-8.
    return TEncodingType::etUTF8;
}

QStringList TFreePascalCompiler::SearchDirParams() const
{
    QStringList params;
    for (const QString& dir : *SearchDirs())
        params << QStringLiteral("-Fu") + dir << QStringLiteral("-Fi") + dir
               << QStringLiteral("-Fl") + dir << QStringLiteral("-Fo") + dir;
    return params;
}

std::shared_ptr<IInterface> TFreePascalCompiler::Clone() const
{
    return std::make_shared<TFreePascalCompiler>(*this);
}
