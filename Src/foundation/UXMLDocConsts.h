#pragma once

#include "Compilers.UGlobals.h"
#include "DB.USnippetKind.h"

#include <QString>
#include <array>
#include <optional>

// Names and letters that the program's XML files use for compilers, compile results and snippet
// kinds. They are part of the file formats and must never change.

// One XML name per compiler, in compiler ID order.
extern const std::array<QString, CompilerIDCount> cCompilerIDNames;

// The compiler an XML name stands for. Besides the names above, "dXE4" is read as Delphi XE4,
// which older files wrote under that name.
std::optional<TCompilerID> CompilerIDFromXMLName(const QString& name);

// The letter written for each compile result, indexed by TCompileResult.
extern const std::array<QString, 4> cCompileResults;

// The XML name of each snippet kind, in the order of TSnippetKind.
extern const std::array<QString, SnippetKindCount> cSnippetKinds;
