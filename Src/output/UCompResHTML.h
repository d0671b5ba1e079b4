#pragma once

#include "Compilers.UGlobals.h"
#include "UBaseObjects.h"

#include <QString>
#include <functional>

class TSnippet;

// The compile-results table of a snippet's detail page.
class TCompResHTML : public TNoConstructObject
{
public:
    // Two table rows for the compilers the user wants shown, read with their saved settings: a
    // header row of compiler names and a row of result pictures. When every compiler is hidden,
    // a row with a warning and a row that says why, with a link to help.
    static QString TableRows(const TCompileResults& compRes);

    // Lets the program show results it knows better than the snippet's recorded ones (those of a
    // test compile just run): the overlay changes the results a snippet's page shows.
    using TResultsOverlay = std::function<void(const TSnippet& snippet, TCompileResults& results)>;
    static void SetResultsOverlay(const TResultsOverlay& overlay);
    // The results Snippet's page shows: its recorded compatibility under the overlay.
    static TCompileResults ResultsFor(const TSnippet& snippet);
};
