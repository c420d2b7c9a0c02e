#pragma once
// The notice shown after a version-2 schematic was converted while it was
// opened; the caller sets the caption and the text.

#include "Form.h"

class QPlainTextEdit;
class QPushButton;

class TOpenVer2Form : public ui::TForm {
    Q_OBJECT
public:
    explicit TOpenVer2Form(QWidget* parent);

    QPlainTextEdit* Memo;
    QPushButton* OkBtn;
};

extern TOpenVer2Form* OpenVer2Form;
