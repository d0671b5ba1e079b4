#pragma once

#include "UBaseObjects.h"

#include <QString>
#include <array>
#include <cstddef>

// What kind of Pascal code a snippet holds. The ordinal is used as an index into the kind table.
enum class TSnippetKind
{
    skFreeform, // free-form code, not checked for structure
    skRoutine,  // a procedure or function
    skConstant, // a constant declaration
    skTypeDef,  // a type definition
    skUnit,     // a complete unit
    skClass,    // a class or advanced record with its methods
};

inline constexpr std::size_t SnippetKindCount = static_cast<std::size_t>(TSnippetKind::skClass) + 1;

// A snippet kind with the name shown to the user.
class TSnippetKindInfo
{
public:
    TSnippetKindInfo() = default;
    TSnippetKindInfo(TSnippetKind kind, const QString& displayName);

    TSnippetKind Kind() const { return fKind; }
    const QString& DisplayName() const { return fDisplayName; }

private:
    TSnippetKind fKind = TSnippetKind::skFreeform;
    QString fDisplayName;
};

using TSnippetKindInfoArray = std::array<TSnippetKindInfo, SnippetKindCount>;

class TSnippetKindInfoList : public TNoConstructObject
{
public:
    // Every kind in enumeration order, so an entry's index is its kind's ordinal. A copy: callers
    // may keep or change it freely.
    static TSnippetKindInfoArray Items();
};
