#include "UPreferencePages.h"

#include "FmPreferencesDlg.h"
#include "FrHiliterPrefs.h"
#include "FrPrintingPrefs.h"
#include "FrSourcePrefs.h"

// An explicit call rather than registration from static initialisers: a static library's units
// that nothing refers to are left out of the program, and their pages with them.
void RegisterPreferencePages()
{
    TPreferencesDlg::RegisterPage<TSourcePrefsFrame>();
    TPreferencesDlg::RegisterPage<THiliterPrefsFrame>();
    TPreferencesDlg::RegisterPage<TPrintingPrefsFrame>();
}
