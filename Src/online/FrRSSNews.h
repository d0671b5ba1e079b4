#pragma once

// The control first: the I/O manager's header, which the base frame includes, uses it inline.
#include "Browser.UControl.h"
#include "FrBrowserBase.h"

// The browser frame of the news dialog. Its page shows text from the internet, so it gets no
// external object: no script on it can reach the program.
class TRSSNewsFrame : public TBrowserBaseFrame
{
    Q_OBJECT

public:
    explicit TRSSNewsFrame(QWidget* owner);

    // Loads the empty news page.
    void Initialise();
    // Replaces the page's body with HTML.
    void DisplayContent(const QString& html);

protected:
    void BuildCSS(TCSSBuilder& css) override;
};
