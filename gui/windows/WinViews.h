#pragma once
// The document's views over the program's windows (DocViews.h). The main
// window installs them; they are also installed when the program starts.

// Installs the windows' views as the document's.
void InstallWinViews();
