#pragma once

#include "FrHTMLDlg.h"
#include "UResourceUtils.h"

// A dialog frame that shows an HTML page of the program's resources as it stands.
class TFixedHTMLDlgFrame : public THTMLDlgFrame
{
    Q_OBJECT

public:
    explicit TFixedHTMLDlgFrame(QWidget* owner);

    // Shows the program's resource ResName (an HTML page: no resource type is given).
    void Initialise(const TResIdent& resName);
};
