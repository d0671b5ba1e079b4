#pragma once

#include "Hiliter.UGlobals.h"
#include "UBaseObjects.h"

class ISettingsSection;

// Reads and writes highlighter styles in a settings section. Reading never fails: a missing or
// unreadable key gives the value of the default style (hsRADStudio), so an empty section reads
// as that style.
class THiliterPersist : public TNoConstructObject
{
public:
    // The user's style, under keys without prefix.
    static void Load(const ISettingsSection& storage, IHiliteAttrs& hiliter);
    // Writes the style's keys, then saves the section.
    static void Save(ISettingsSection& storage, const IHiliteAttrs& hiliter);
    // Replaces the named styles with those stored.
    static void LoadNamed(const ISettingsSection& storage, INamedHiliteAttrs& namedHiliters);
    // Writes the named styles' keys; the caller saves the section.
    static void SaveNamed(ISettingsSection& storage, const INamedHiliteAttrs& namedHiliters);

private:
    static void LoadStyle(const ISettingsSection& storage, const QString& prefix,
                          IHiliteAttrs& hiliter);
    static void SaveStyle(ISettingsSection& storage, const QString& prefix,
                          const IHiliteAttrs& hiliter);
};
