#pragma once

// Gives the selection file manager the program's open and save dialogs.
void InstallSelectionIODlgs();
