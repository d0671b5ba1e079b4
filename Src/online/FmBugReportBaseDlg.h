#pragma once

#include "FmGenericViewDlg.h"

class QAction;
class QLabel;

// What both bug-report dialogs share: a link, also reached with Alt+B, that opens the bug tracker
// in the user's web browser at the address the settings give.
class TBugReportBaseDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    explicit TBugReportBaseDlg(QWidget* owner = nullptr);

protected:
    // Opens the tracker; EProtocol when the desktop cannot open it.
    virtual void GoToBugTracker();

    // Places the link and its key hint with the link's top at Top; answers their bottom.
    int PlaceLink(int top);

    QLabel* lblBugTracker;
    QLabel* lblBugTrackerKey;
    QAction* actBugTracker;

private:
    // The link's and the action's handler: a browser that cannot be opened is told in an error
    // box over this dialog, which may itself be the one showing an unexpected error.
    void BugTrackerClicked();
};
