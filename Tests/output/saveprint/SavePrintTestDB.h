#pragma once

// The small database the copy, save, print and selection tests work on, loaded through fake
// loader hooks.
//
// Categories:  ID      description     user  snippets
//              hex     "Hex Utilities" no    ByteToHex (routine, uses HexDigits), HexDigits
//                                            (constant), Twice (user routine)
//              consts  "Constants"     no    Answer (constant)
//              mine    "My Code"       yes   MyPlain (user routine, highlighting off),
//                                            Note (user freeform), Broken (user routine that
//                                            requires the freeform Note)
//              empty   "Empty"         no    none
// Descriptions hold non-ASCII text ("café", "→") so that encodings show.

#include "../../foundation/settings/SettingsTestEnv.h"

#include "UView.h"

#include <QString>

class TSnippet;
class TCategory;

namespace saveprinttest
{

void LoadDatabase();
void ClearDatabase();

TSnippet* Snippet(const QString& name, bool user = false);
TCategory* Category(const QString& id);
IViewPtr SnippetView(const QString& name, bool user = false);
IViewPtr CategoryView(const QString& id);

// Settings in a temporary folder, the database loaded, no search active.
class DBTest : public SettingsTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace saveprinttest
