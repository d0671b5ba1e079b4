#include "Screens.h"

// One line per window: its picture's name and the factory that builds it.
const std::vector<TScreen>& Screens()
{
    static const std::vector<TScreen> screens = {
        {"checked-tree", MakeCheckedTreeScreen},
        {"user-snippets-tree", MakeUserSnippetsTreeScreen},
        {"small-widgets", MakeSmallWidgetsScreen},
    };
    return screens;
}
