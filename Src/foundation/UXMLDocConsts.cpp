/*
 * Holds the fixed words that stand for compilers, compile results and snippet kinds in XML, and
 * finds a compiler from its word. The arrays are indexed by enum value, so their order has to
 * follow the enums.
 */
#include "UXMLDocConsts.h"

// Delphi XE4 is written "dDX4": that is the name every file since its introduction carries.
const std::array<QString, CompilerIDCount> cCompilerIDNames = {
    QStringLiteral("d2"),    QStringLiteral("d3"),    QStringLiteral("d4"),
    QStringLiteral("d5"),    QStringLiteral("d6"),    QStringLiteral("d7"),
    QStringLiteral("d2005"), QStringLiteral("d2006"), QStringLiteral("d2007"),
    QStringLiteral("d2009"), QStringLiteral("d2010"), QStringLiteral("dXE"),
    QStringLiteral("dXE2"),  QStringLiteral("dXE3"),  QStringLiteral("dDX4"),
    QStringLiteral("dXE5"),  QStringLiteral("dXE6"),  QStringLiteral("dXE7"),
    QStringLiteral("dXE8"),  QStringLiteral("d10s"),  QStringLiteral("d101b"),
    QStringLiteral("fpc"),
};

std::optional<TCompilerID> CompilerIDFromXMLName(const QString& name)
{
    for (TCompilerID id : AllCompilerIDs)
        if (cCompilerIDNames[std::size_t(id)] == name)
            return id;
    // Tried only after the table: "dXE4" is accepted on reading, while writers that index the
    // table produce "dDX4".
    if (name == QLatin1String("dXE4"))
        return TCompilerID::ciDXE4;
    return std::nullopt;
}

// TXMLDocHelper::ReadCompilerResult tests for these letters itself, so a change here has to be
// matched there.
const std::array<QString, 4> cCompileResults = {
    QStringLiteral("Y"),
    QStringLiteral("W"),
    QStringLiteral("N"),
    QStringLiteral("?"),
};

const std::array<QString, SnippetKindCount> cSnippetKinds = {
    QStringLiteral("freeform"), QStringLiteral("routine"), QStringLiteral("const"),
    QStringLiteral("type"),     QStringLiteral("unit"),    QStringLiteral("class"),
};
