#pragma once
#include "UBaseObjects.h"
#include "UEncodings.h"

class QWidget;
class TSnippet;

// Shows the unit a snippet is test-compiled in, highlighted in the user's style, so the user can
// see exactly what the compilers are given.
class TTestUnitDlgMgr : public TNoConstructObject
{
public:
    // The test unit of Snippet in the preview dialog over Owner, titled "Test Unit for" and the
    // snippet's display name.
    static void DisplayTestUnit(QWidget* owner, const TSnippet* snippet);
    // The dialog's title for Snippet.
    static QString DlgTitle(const TSnippet* snippet);
    // The highlighted XHTML document the dialog shows.
    static TEncodedData Document(const TSnippet* snippet);
};
