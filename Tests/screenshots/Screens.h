#pragma once

#include "Compilers.UGlobals.h"

#include <QWidget>
#include <functional>
#include <memory>

// The windows that the screenshot program shows and saves. A window joins with a factory that
// builds it (not shown yet) and one line in the table of Screens.cpp naming its picture.
using TScreenFactory = std::function<std::unique_ptr<QWidget>()>;

struct TScreen
{
    const char* Name; // the picture is saved as <Name>.png
    TScreenFactory Make;
};

// Every window, in the order they are taken.
const std::vector<TScreen>& Screens();

// Fills the database with a small, plausible set of categories and snippets, once, for every
// window that shows database data.
void LoadScreenshotDatabase();

// Factories of the common widgets (WidgetScreens.cpp).
std::unique_ptr<QWidget> MakeCheckedTreeScreen();
std::unique_ptr<QWidget> MakeUserSnippetsTreeScreen();
std::unique_ptr<QWidget> MakeSmallWidgetsScreen();

// Factories of the shell's forms and the bug-report dialogs (ShellScreens.cpp).
std::unique_ptr<QWidget> MakeInformationScreen();
std::unique_ptr<QWidget> MakeWarningScreen();
std::unique_ptr<QWidget> MakeErrorScreen();
std::unique_ptr<QWidget> MakeConfirmationScreen();
std::unique_ptr<QWidget> MakeCustomScreen();
std::unique_ptr<QWidget> MakeWaitScreen();
std::unique_ptr<QWidget> MakeWizardScreen();
std::unique_ptr<QWidget> MakeTrappedBugScreen();
std::unique_ptr<QWidget> MakeUserBugScreen();

// Factories of the browser's pop-up menus over a page (BrowserMenuScreens.cpp).
std::unique_ptr<QWidget> MakeBrowserDefaultMenuScreen();
std::unique_ptr<QWidget> MakeBrowserImageMenuScreen();
std::unique_ptr<QWidget> MakeBrowserAnchorMenuScreen();
std::unique_ptr<QWidget> MakeBrowserTextSelMenuScreen();
// Factories of the hosted browser's pages (BrowserScreens.cpp).
std::unique_ptr<QWidget> MakeHighlightedDetailScreen();

// Factories of the splash and of the first-run wizard on one of its pages (StartUpScreens.cpp).
std::unique_ptr<QWidget> MakeSplashScreen();
std::unique_ptr<QWidget> MakeV4ConfigScreen(int page);

// The main window on the example database (MainWindowScreens.cpp).
std::unique_ptr<QWidget> MakeMainWindowScreen();
std::unique_ptr<QWidget> MakeMainWindowCategoryScreen();
std::unique_ptr<QWidget> MakeMainWindowAlphabeticalScreen();
std::unique_ptr<QWidget> MakeMainWindowKindsScreen();
// The main window with the main menu's Menu open (miFile, miEdit, ...).
std::unique_ptr<QWidget> MakeMainMenuScreen(const char* menuName);
// The test unit preview of a snippet (TestUnitScreens.cpp).
std::unique_ptr<QWidget> MakeTestUnitScreen();

// Factories of the detail pane (DetailScreens.cpp).
std::unique_ptr<QWidget> MakeDetailSnippetScreen();
std::unique_ptr<QWidget> MakeDetailCategoryScreen();
std::unique_ptr<QWidget> MakeDetailWelcomeScreen();

// Factories of the dialogs' browser frames (FrameScreens.cpp).
std::unique_ptr<QWidget> MakeHTMLDialogScreen();

// Factories of the preview dialogs (PreviewScreens.cpp).
std::unique_ptr<QWidget> MakePreviewTextScreen();
std::unique_ptr<QWidget> MakePreviewRTFScreen();
std::unique_ptr<QWidget> MakePreviewHTMLScreen();
std::unique_ptr<QWidget> MakeActiveTextPreviewScreen();
std::unique_ptr<QWidget> MakeActiveTextPreviewLongScreen();

// Factories of the page-setup dialog (PrintScreens.cpp).
std::unique_ptr<QWidget> MakePageSetupMMScreen();
std::unique_ptr<QWidget> MakePageSetupInchesScreen();

// Factories of the named highlighter dialogs and the print dialog (PrefPageScreens.cpp).
std::unique_ptr<QWidget> MakeNewHiliterNameScreen();
std::unique_ptr<QWidget> MakeUserHiliterMgrScreen();
std::unique_ptr<QWidget> MakePrintDlgScreen();

// The preferences dialog with the page of class PageClsName in front (PrefsScreens.cpp).
std::unique_ptr<QWidget> MakePreferencesScreen(const char* pageClsName);

// Factories of the save dialog of source code (SaveSourceScreens.cpp).
std::unique_ptr<QWidget> MakeSaveUnitScreen();
std::unique_ptr<QWidget> MakeSaveSnippetHTMLScreen();

// The compilers dialog with Compiler selected, on its page named Page (CompilersScreens.cpp).
std::unique_ptr<QWidget> MakeCompilersScreen(TCompilerID compiler, const char* page);

// The selection files' load and save dialogs (SelectionScreens.cpp).
std::unique_ptr<QWidget> MakeLoadSelectionScreen();
std::unique_ptr<QWidget> MakeSaveSelectionScreen();

// The find dialogs and the favourites window (FindScreens.cpp).
std::unique_ptr<QWidget> MakeFindTextScreen();
std::unique_ptr<QWidget> MakeFindCompilerScreen();
std::unique_ptr<QWidget> MakeFindXRefsScreen();
std::unique_ptr<QWidget> MakeSelectionSearchScreen();
std::unique_ptr<QWidget> MakeFavouritesScreen();

// Factories of the main window's overview pane on each tab (OverviewScreens.cpp).
std::unique_ptr<QWidget> MakeOverviewCategorisedScreen();
std::unique_ptr<QWidget> MakeOverviewAlphabeticalScreen();
std::unique_ptr<QWidget> MakeOverviewSnippetKindScreen();
// The main window's status bar (StatusBarScreens.cpp).
std::unique_ptr<QWidget> MakeStatusBarScreen();

// Factories of the test-compile dialogs (CompileScreens.cpp).
std::unique_ptr<QWidget> MakeTestCompileScreen();
std::unique_ptr<QWidget> MakeCompErrorScreen();

// Factories of the online windows, against the reference web service (OnlineScreens.cpp).
std::unique_ptr<QWidget> MakeDBUpdateScreen();
std::unique_ptr<QWidget> MakeDBUpdateDoneScreen();
std::unique_ptr<QWidget> MakeDBUpdateErrorScreen();
std::unique_ptr<QWidget> MakeProgramUpdateAvailableScreen();
std::unique_ptr<QWidget> MakeProgramUpToDateScreen();
std::unique_ptr<QWidget> MakeProxyServerScreen();
std::unique_ptr<QWidget> MakeNotificationScreen();

// The snippet editor on page Page (0 to 3, as its tabs), its active texts shown as mark-up or as
// plain text (SnippetsEditorScreens.cpp).
std::unique_ptr<QWidget> MakeSnippetsEditorScreen(int page, bool markup);
// Factories of the dialogs that edit the user database (UserDBScreens.cpp); Tab 0 shows what
// the snippet depends upon, 1 what requires it.
std::unique_ptr<QWidget> MakeAddCategoryScreen();
std::unique_ptr<QWidget> MakeRenameCategoryScreen();
std::unique_ptr<QWidget> MakeDeleteCategoryScreen();
std::unique_ptr<QWidget> MakeDuplicateSnippetScreen();
std::unique_ptr<QWidget> MakeDependenciesScreen(int tab);

// The export dialog, the import wizard on one of its pages and the user data folder dialog, idle
// or during a move (CodeExchangeScreens.cpp).
std::unique_ptr<QWidget> MakeCodeExportScreen();
std::unique_ptr<QWidget> MakeCodeImportScreen(int page);
std::unique_ptr<QWidget> MakeUserDataPathScreen(bool moving);

// The news dialog, the SWAG import wizard and the code submission wizard on one of their pages,
// with a small web service of their own on the loopback address (OnlineDialogScreens.cpp).
std::unique_ptr<QWidget> MakeNewsScreen();
std::unique_ptr<QWidget> MakeSWAGImportScreen(int page);
std::unique_ptr<QWidget> MakeCodeSubmitScreen(int page);

// The about dialog on page Page (0 to 2, as its tabs), its hidden picture window and the donate
// dialog (AboutScreens.cpp).
std::unique_ptr<QWidget> MakeAboutScreen(int page);
std::unique_ptr<QWidget> MakeEasterEggScreen();
std::unique_ptr<QWidget> MakeDonateScreen();
