#pragma once
// About: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class TAboutForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent);
    // The start-up splash: shown without waiting, then fading out by its
    // close timer; CloseSplash ends it at once.
    void ShowSplash();
    void StartCloseTimer();
    void CloseSplash();

    ui::CCallLog m_calls;
};

extern TAboutForm* AboutForm;
