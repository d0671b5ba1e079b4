#include "Screens.h"

// One line per window: its picture's name and the factory that builds it.
const std::vector<TScreen>& Screens()
{
    static const std::vector<TScreen> screens = {
        {"checked-tree", MakeCheckedTreeScreen},
        {"user-snippets-tree", MakeUserSnippetsTreeScreen},
        {"small-widgets", MakeSmallWidgetsScreen},
        {"message-information", MakeInformationScreen},
        {"message-warning", MakeWarningScreen},
        {"message-error", MakeErrorScreen},
        {"message-confirmation", MakeConfirmationScreen},
        {"message-custom", MakeCustomScreen},
        {"wait-dialog", MakeWaitScreen},
        {"wizard", MakeWizardScreen},
        {"trapped-bug", MakeTrappedBugScreen},
        {"user-bug-report", MakeUserBugScreen},
        {"detail-page-highlighted-search", MakeHighlightedDetailScreen},
    };
    return screens;
}
