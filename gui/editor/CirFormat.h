#pragma once
// Format: sets the look of many objects of one sheet at once, the selected
// ones or all when none is. Every control shows the value the objects
// share or a blank when they differ; applying changes only what the user
// set, as one undo step. The work itself is CCirFormat's; the dialog binds
// its controls to it.

#include "CallLog.h"
#include "CirFormatModel.h"
#include "FontDialog.h"
#include "Form.h"

class CGuiDoc;
class CSheet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

class TCirFormatForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TCirFormatForm(QWidget* parent);

    // Marks the objects and fills the controls before the dialog runs.
    int ShowModal();

    // Set by the caller before each showing; not owned.
    CGuiDoc* m_doc = nullptr;
    CSheet* m_sheet = nullptr;

    ui::CCallLog m_calls;
    CCirFormat m_format;

    int m_params_mask = 0;
    bool m_text_font_set = false;
    bool m_var_font_set = false;
    bool m_updating = false;

    QTabWidget* FormatPageControl;
    QWidget* AttributesTabSheet;
    QWidget* NoAttributesTabSheet;
    QWidget* SchematicTabSheet;
    QWidget* DrawingsTabSheet;
    QWidget* PictureTabSheet;
    QWidget* TextTabSheet;
    QWidget* VariablesTabSheet;

    QLabel* CmpNameLabel;
    QComboBox* NameFormatComboBox;
    QComboBox* ParamFormatComboBox;
    QComboBox* ValueFormatComboBox;
    QLabel* ParamsLabel;
    QListWidget* ParamsCheckListBox;
    QCheckBox* SubcirLabelsCheckBox;
    QPushButton* AttributesResetDefaultBtn;

    QLabel* SchematicHeaderLabel;
    QComboBox* LineWidthComboBox;
    QLabel* FontSizeLabel;
    QComboBox* FontSizeComboBox;
    QCheckBox* SolidCheckBox;
    QListWidget* ColorsListBox;
    QPushButton* ResetColorsBtn;
    QPushButton* DefaultBtn;

    QLabel* DrawingsHeaderLabel;
    QComboBox* PictWidthComboBox;
    QComboBox* PictStyleComboBox;
    QLabel* PictArrowLabel;
    QComboBox* PictArrowComboBox;
    QLabel* PictArrowImage;
    QCheckBox* PictSolidCheckBox;
    QListWidget* PictColorsListBox;
    QPushButton* DrawingsResetColorsBtn;

    QLabel* PictureHeaderLabel;
    QLineEdit* PictureScaleEdit;
    QComboBox* PictureWidthComboBox;
    QCheckBox* PictureOutlineCheckBox;
    QCheckBox* PicturePointerCheckBox;
    QCheckBox* PicturePointerArrowCheckBox;
    QCheckBox* PicturePointerLockCheckBox;
    QListWidget* PictureColorsListBox;
    QPushButton* PictureRestColorsButton;

    QLabel* TextHeaderLabel;
    QComboBox* TextWidthComboBox;
    QToolButton* TextAlignLeftBtn;
    QToolButton* TextAlignCenterBtn;
    QToolButton* TextAlignRightBtn;
    QPushButton* TextFontBtn;
    QCheckBox* TextOutlineCheckBox;
    QCheckBox* TextPointerCheckBox;
    QCheckBox* TextPointerArrowCheckBox;
    QCheckBox* TextPointerLockCheckBox;
    QListWidget* TextColorsListBox;
    QPushButton* TextResetColorsBtn;

    QLabel* VariablesHeaderLabel;
    QComboBox* VarWidthComboBox;
    QPushButton* VarFontBtn;
    QCheckBox* VarOutlineCheckBox;
    QComboBox* VarValueFormulaComboBox;
    QListWidget* VarColorsListBox;
    QPushButton* VarsRestColorsButton;

    QCheckBox* NormalColorsCheckBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* ApplyBtn;

    ui::TFontDialog TextFontDialog;
    ui::TFontDialog VarFontDialog;

    void FormShow();
    void OkBtnClick();
    void ApplyBtnClick();
    void Changed();
    void ParamFormatComboBoxChange();
    void ParamsCheckListBoxClickCheck();
    void TextFontBtnClick();
    void VarFontBtnClick();
    void TextFontDialogApply();
    void VarFontDialogApply();
    void NormalColorsCheckBoxClick();
    void ColorsListBoxDblClick(QListWidget* list);
    void ResetColorsBtnClick();
    void DrawingsResetColorsBtnClick();
    void PictureRestColorsButtonClick();
    void TextResetColorsBtnClick();
    void VarsRestColorsButtonClick();
    void DefaultBtnClick();
    void AttributesResetDefaultBtnClick();

    void UpdateAllCirFormat();
    void AcceptAllCirFormat();
    void UpdateParamList();

private:
    void ShowPage(QWidget* page, bool shown);
    void AlignClick(int tag);
    void Repaint();
    // What the controls say, every page read whether shown or not.
    SFormatPages ReadControls();
};

extern TCirFormatForm* CirFormatForm;
