#pragma once

#include "FrHTMLDlg.h"
#include "UResourceUtils.h"

#include <functional>

class THTMLTemplate;

// A dialog frame whose page is an HTML template of the program's resources with its placeholders
// filled by the dialog.
class THTMLTpltDlgFrame : public THTMLDlgFrame
{
    Q_OBJECT

public:
    // Fills the template's placeholders.
    using TResolver = std::function<void(THTMLTemplate& tplt)>;

    explicit THTMLTpltDlgFrame(QWidget* owner);

    // Loads the HTML template resource ResName, lets Resolver fill it and shows the result. A
    // missing resource raises the resource error and leaves the page as it was.
    void Initialise(const TResIdent& resName, const TResolver& resolver);
};
