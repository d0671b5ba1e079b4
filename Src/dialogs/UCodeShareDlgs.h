#pragma once

// Gives the code-share manager the export dialog and the import wizard; a submission dialog
// installed already stays.
void InstallCodeShareDlgs();
