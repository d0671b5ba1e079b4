/*
 * Holds the table that ties a picture's name to the function that builds its window. Screens()
 * only hands the table out: no window is made until a caller invokes an entry's factory, which
 * returns a widget the caller then owns. The order of the entries matters, because factories share
 * state such as the loaded database, and a later one finds what an earlier one left behind.
 */
#include "Screens.h"

// One line per window: its picture's name and the factory that builds it.
const std::vector<TScreen>& Screens()
{
    // Built on the first call and constant from then on, so the returned reference stays valid for
    // the rest of the run. A factory that takes an argument is wrapped in a lambda that fixes it,
    // as with the first-run pages 0 to 4. Nothing here checks that the names are distinct, so a
    // new entry needs a name of its own and a place before the main window's entries.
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
        {"browser-menu-default", MakeBrowserDefaultMenuScreen},
        {"browser-menu-image", MakeBrowserImageMenuScreen},
        {"browser-menu-anchor", MakeBrowserAnchorMenuScreen},
        {"browser-menu-textsel", MakeBrowserTextSelMenuScreen},
        {"detail-page-highlighted-search", MakeHighlightedDetailScreen},
        {"html-dialog", MakeHTMLDialogScreen},
        {"preview-text", MakePreviewTextScreen},
        {"preview-rtf", MakePreviewRTFScreen},
        {"preview-html", MakePreviewHTMLScreen},
        {"activetext-preview", MakeActiveTextPreviewScreen},
        {"activetext-preview-long", MakeActiveTextPreviewLongScreen},
        {"test-compile", MakeTestCompileScreen},
        {"compiler-errors", MakeCompErrorScreen},
        {"overview-categorised", MakeOverviewCategorisedScreen},
        {"overview-alphabetical", MakeOverviewAlphabeticalScreen},
        {"overview-snippet-kind", MakeOverviewSnippetKindScreen},
        {"status-bar", MakeStatusBarScreen},
        {"splash", MakeSplashScreen},
        {"first-run-intro", [] { return MakeV4ConfigScreen(0); }},
        {"first-run-preferences", [] { return MakeV4ConfigScreen(1); }},
        {"first-run-database", [] { return MakeV4ConfigScreen(2); }},
        {"first-run-summary", [] { return MakeV4ConfigScreen(3); }},
        {"first-run-finished", [] { return MakeV4ConfigScreen(4); }},
        {"detail-pane-snippet", MakeDetailSnippetScreen},
        {"detail-pane-category", MakeDetailCategoryScreen},
        {"detail-pane-welcome", MakeDetailWelcomeScreen},
        // Last: the main window loads the example database in place of the screenshots' own.
        {"main-window", MakeMainWindowScreen},
        {"main-window-category", MakeMainWindowCategoryScreen},
        {"main-window-alphabetical", MakeMainWindowAlphabeticalScreen},
        {"main-window-snippet-kinds-welcome", MakeMainWindowKindsScreen},
    };
    return screens;
}
