#include "UPreferencePages.h"

#include "FmPreferencesDlg.h"

// An explicit call rather than registration from static initialisers: a static library's units
// that nothing refers to are left out of the program, and their pages with them.
void RegisterPreferencePages() {}
