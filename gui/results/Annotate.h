#pragma once
// Edit annotation: contents, alignment, rotation and free text of one
// annotation. Every change applies at once; there is no cancel. The result
// view binds the annotation and itself before it shows the dialog.

#include "Form.h"

class CAnnotation;
class CGuiTran;
class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TAnnotateForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TAnnotateForm(QWidget* parent);

    QCheckBox* NameCheckBox;
    QCheckBox* TimeCheckBox;
    QCheckBox* ValueCheckBox;
    QToolButton* AlignLeftBtn;
    QToolButton* AlignCenterBtn;
    QToolButton* AlignRightBtn;
    QToolButton* RotateLeftBtn;
    QToolButton* RotateRightBtn;
    QCheckBox* ApplyToAllCheckBox;
    QPlainTextEdit* TextMemo;
    QPushButton* OkBtn;

    // Bound while the dialog is shown.
    CAnnotation* m_annotation = nullptr;
    CGuiTran* m_guiTran = nullptr;

    void FormShow();
    void Changed();
    void RotateLeftBtnClick();
    void RotateRightBtnClick();
    void ApplyToAllCheckBoxClick();
    void ApplyToAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* m_alignGroup;
    bool m_updating = false;
    int m_rotation = 0;  // pending quarter turns of a rotate button
};

extern TAnnotateForm* AnnotateForm;
