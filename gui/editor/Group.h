#pragma once
// Group: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class QComboBox;
class QLabel;
class QPushButton;

class TGroupForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TGroupForm(QWidget* parent);

    QLabel* Label1;
    QLabel* Label2;
    QComboBox* GroupComboBox;
    QPushButton* SpeedButton1;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    ui::CCallLog m_calls;
};

extern TGroupForm* GroupForm;
