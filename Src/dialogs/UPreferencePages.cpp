#include "UPreferencePages.h"

#include "FmPreferencesDlg.h"
#include "FrCodeGenPrefs.h"
#include "FrDisplayPrefs.h"
#include "FrGeneralPrefs.h"
#include "FrHiliterPrefs.h"
#include "FrNewsPrefs.h"
#include "FrPrintingPrefs.h"
#include "FrSnippetLayoutPrefs.h"
#include "FrSourcePrefs.h"
#include "FrUpdatePrefs.h"

// An explicit call rather than registration from static initialisers: a static library's units
// that nothing refers to are left out of the program, and their pages with them.
void RegisterPreferencePages()
{
    TPreferencesDlg::RegisterPage<TSourcePrefsFrame>();
    TPreferencesDlg::RegisterPage<THiliterPrefsFrame>();
    TPreferencesDlg::RegisterPage<TPrintingPrefsFrame>();
    TPreferencesDlg::RegisterPage<TDisplayPrefsFrame>();
    TPreferencesDlg::RegisterPage<TSnippetLayoutPrefsFrame>();
    TPreferencesDlg::RegisterPage<TCodeGenPrefsFrame>();
    TPreferencesDlg::RegisterPage<TNewsPrefsFrame>();
    TPreferencesDlg::RegisterPage<TUpdatePrefsFrame>();
    TPreferencesDlg::RegisterPage<TGeneralPrefsFrame>();
}
