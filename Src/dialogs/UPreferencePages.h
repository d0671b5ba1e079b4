#pragma once

// Registers every page of the preferences dialog that the dialogs library holds, in no
// particular order: the dialog orders its tabs by each page's Index. The program calls this once
// at start-up, before any window exists; calling it again changes nothing.
void RegisterPreferencePages();
