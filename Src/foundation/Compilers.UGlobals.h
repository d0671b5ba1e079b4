#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>

// Types shared by everything that deals with the test compilers: which compilers exist, what a
// test compile can tell us, and how compiler logs are filtered. The compilers themselves live in
// the output library; these types sit here because the database's files and the XML helpers store
// compile results keyed by compiler.

// Every supported compiler. The ordinal is stored in the database files and used as an index into
// per-compiler tables, so members must never be reordered and new ones only appended.
enum class TCompilerID : quint8
{
    ciD2,
    ciD3,
    ciD4,
    ciD5,
    ciD6,
    ciD7,
    ciD2005w32,
    ciD2006w32,
    ciD2007,
    ciD2009w32,
    ciD2010,
    ciDXE,
    ciDXE2,
    ciDXE3,
    ciDXE4,
    ciDXE5,
    ciDXE6,
    ciDXE7,
    ciDXE8,
    ciD10S,
    ciD101B,
    ciFPC,
};

inline constexpr std::size_t CompilerIDCount = static_cast<std::size_t>(TCompilerID::ciFPC) + 1;

// Every compiler ID in ordinal order, for loops over all compilers.
inline constexpr std::array<TCompilerID, CompilerIDCount> AllCompilerIDs = [] {
    std::array<TCompilerID, CompilerIDCount> ids{};
    for (std::size_t i = 0; i < CompilerIDCount; ++i)
        ids[i] = static_cast<TCompilerID>(i);
    return ids;
}();

// What one compiler made of a snippet.
enum class TCompileResult : quint8
{
    crSuccess, // compiled without warnings
    crWarning, // compiled with warnings
    crError,   // failed to compile
    crQuery,   // not tested, or no result known
};

// One result per compiler, indexed by compiler ID and copied by value. A fresh set says nothing is
// known yet (every entry crQuery), which is what a new snippet starts with.
class TCompileResults
{
public:
    using value_type = TCompileResult;
    using const_iterator = std::array<TCompileResult, CompilerIDCount>::const_iterator;
    using iterator = std::array<TCompileResult, CompilerIDCount>::iterator;

    constexpr TCompileResults() : TCompileResults(TCompileResult::crQuery) {}
    constexpr explicit TCompileResults(TCompileResult all)
    {
        for (auto& r : fResults)
            r = all;
    }

    constexpr TCompileResult& operator[](TCompilerID id)
    {
        return fResults[static_cast<std::size_t>(id)];
    }
    constexpr const TCompileResult& operator[](TCompilerID id) const
    {
        return fResults[static_cast<std::size_t>(id)];
    }

    static constexpr std::size_t size() { return CompilerIDCount; }
    iterator begin() { return fResults.begin(); }
    iterator end() { return fResults.end(); }
    const_iterator begin() const { return fResults.begin(); }
    const_iterator end() const { return fResults.end(); }

    friend constexpr bool operator==(const TCompileResults&, const TCompileResults&) = default;

private:
    std::array<TCompileResult, CompilerIDCount> fResults{};
};

static_assert(sizeof(TCompileResults) == CompilerIDCount, "one byte per compiler");

// The three kinds of message prefix a compiler log is searched for.
enum class TCompLogPrefixID : quint8
{
    cpFatal,
    cpError,
    cpWarning,
};

// The prefix text for each kind, indexed by TCompLogPrefixID.
using TCompLogPrefixes = std::array<QString, 3>;

// Which lines of a compiler log are shown.
enum class TCompLogFilter : quint8
{
    cfAll,
    cfWarnings,
    cfErrors,
};
