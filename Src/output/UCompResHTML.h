#pragma once

#include "Compilers.UGlobals.h"
#include "UBaseObjects.h"

#include <QString>

// The compile-results table of a snippet's detail page.
class TCompResHTML : public TNoConstructObject
{
public:
    // Two table rows for the compilers the user wants shown, read with their saved settings: a
    // header row of compiler names and a row of result pictures. When every compiler is hidden,
    // a row with a warning and a row that says why, with a link to help.
    static QString TableRows(const TCompileResults& compRes);
};
