#pragma once

// The small database the page tests render, loaded through fake loader hooks.
//
// Categories:  ID       description       user
//              arrays   "Arrays"          no
//              strings  "Strings & Text"  no
//              mine     "My Snippets"     yes
//              empty    "Nothing Here"    no
// Snippets:    name           user  kind      category  notes
//              ArrayToString  no    Routine   arrays    units, depends, xrefs, results, links
//              Reverse        no    Routine   arrays    advanced testing, no highlighting
//              TPoint3        no    TypeDef   arrays    display name "TPoint3 <3D>"
//              JoinStrs       no    Routine   strings   display name "Join \"strings\""
//              MaxItems       no    Constant  strings
//              MyHelper       yes   Routine   mine      no units, depends or xrefs
//              AddOne         yes   Freeform  mine

#include "TestDBBuilder.h"

#include <QString>

namespace pagetest
{

// Loads the database above and resets the query to select everything.
void LoadPagesDatabase();
// Empties the database and removes the loader hooks.
void ClearPagesDatabase();

} // namespace pagetest
