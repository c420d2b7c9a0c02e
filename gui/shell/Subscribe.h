#pragma once
// The newsletter prompt shown once at start-up. It has no behaviour of its
// own: the main window shows it and reads the address and the check box.

#include "Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSubscribeForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TSubscribeForm(QWidget* parent);

    QLabel* Image;
    QLabel* TextLabel;
    QLineEdit* EmailEdit;
    QCheckBox* DoNotShowCheckBox;
    QPushButton* OkBtn;
};

extern TSubscribeForm* SubscribeForm;
