#pragma once
// The main window: the MDI area that holds the docked document windows.

#include "MainFormBase.h"

class TMainForm : public ui::TMainFormBase {
    Q_OBJECT
public:
    TMainForm();
};

extern TMainForm* MainForm;
