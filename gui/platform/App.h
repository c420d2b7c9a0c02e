#pragma once
// What every process that shows the program's windows sets up once its
// QApplication exists (the program and the GUI tests alike).

namespace ui {

void InitApplication();

}  // namespace ui
