#pragma once

// The small database the document tests describe, loaded through fake loader hooks.
//
// Categories:  ID       description   user
//              arrays   "Arrays"      no
//              mine     "My Snippets" yes
// Snippets:    name           user  kind      category  notes
//              ArrayToString  no    Routine   arrays    many units (wrapped), depends, xref,
//                                                       results, long description with links
//              JoinStrs       no    Routine   arrays    display name "Join strings"
//              WhatIf         no    Constant  arrays    display name "What if?"
//              MyHelper       yes   Routine   mine      no units; depends on a main and a user
//                                                       snippet, xrefs end in "?", extra notes,
//                                                       results
//              AddOne         yes   Freeform  mine      empty extra notes

#include "TestDBBuilder.h"

#include <QString>

namespace doctest
{

void LoadDocsDatabase();
void ClearDocsDatabase();

} // namespace doctest
