#pragma once

#include <QString>

// What kind of program file a file is, read from its DOS and new-style headers.
enum class TExeFileKind
{
    fkUnknown,
    fkError,
    fkDOS,
    fkExe32,
    fkExe16,
    fkDLL32,
    fkDLL16,
    fkVXD
};

// fkError when the file cannot be opened or read. Only DOS-header executables are classified:
// anything else (native ELF programs included) is fkUnknown.
TExeFileKind ExeType(const QString& fileName);
