#pragma once
// The program's own cursors (ids 1 and 10-40): pencil, arrows, hands and
// crosshairs with their badges, kept as pictures in the "/cursors"
// resources. GUI thread only, once QApplication exists.

// Puts every one into the cursor table with its hot spot; calling it again
// does no harm.
void RegisterProgramCursors();
