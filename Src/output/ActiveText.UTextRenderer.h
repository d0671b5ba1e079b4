#pragma once

#include "ActiveText.UMain.h"

#include <QString>

// Renders active text as plain text, one line per paragraph or heading. Text and inline elements
// count only inside a block: whatever stands outside every block is dropped, and blocks with no
// text leave no blank line.
class TActiveTextTextRenderer
{
public:
    // Whether a link's URL is written after its text, in parentheses. False by default.
    bool DisplayURLs() const { return fDisplayURLs; }
    void SetDisplayURLs(bool value) { fDisplayURLs = value; }

    // Lines are separated by CR LF; there is no break after the last.
    QString Render(const IActiveTextPtr& activeText);

private:
    void FinalisePara();

    bool fDisplayURLs = false;
    bool fInBlock = false;
    QString fParaBuilder;
    QString fDocBuilder;
};
