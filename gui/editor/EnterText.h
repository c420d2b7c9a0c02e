#pragma once
// Text: writes and formats a free text, of a text picture or of a graph
// window. Every change goes into the object at once and its view is
// redrawn, so there is nothing to confirm; "Close" ends the dialog and
// the caller decides what an empty text means.

#include "Canvas.h"
#include "FontDialog.h"
#include "Form.h"

class CCurs;
class CGuiDoc;
class CPict;
class CTranText;
class CVC;
class CWinSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ui {
class TCanvas;
}

class TEnterTextForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEnterTextForm(QWidget* parent);

    // Fills the controls from the bound object before the dialog runs.
    int ShowModal();

    // Set by the caller before each showing; not owned.
    CGuiDoc* m_doc = nullptr;
    CWinSettings* m_winSettings = nullptr;  // graph texts
    ui::TCanvas* m_canvas = nullptr;
    CVC* m_vc = nullptr;
    CCurs* m_curs = nullptr;
    CPict* m_pict = nullptr;
    CTranText* m_tranText = nullptr;

    QToolButton* AlignLeftBtn;
    QToolButton* AlignCenterBtn;
    QToolButton* AlignRightBtn;
    QToolButton* RotateLeftBtn;
    QToolButton* RotateRightBtn;
    QToolButton* FontPlusBtn;
    QToolButton* FontMinusBtn;
    QToolButton* FontBtn;
    QPlainTextEdit* TextMemo;
    QCheckBox* OutlineCheckBox;
    QLabel* PictWidthLabel;
    QComboBox* PictWidthComboBox;
    QCheckBox* PointerCheckBox;
    QCheckBox* PointerArrowCheckBox;
    QCheckBox* PointerLockCheckBox;
    QLabel* Label1;
    QListWidget* PictColorsListBox;
    QPushButton* ResetColorsBtn;
    QPushButton* OkBtn;
    ui::TFontDialog FontDialog;

    void FormShow();
    void Changed();
    void RotateLeftBtnClick();
    void RotateRightBtnClick();
    void FontBtnClick();
    void FontDialogApply();
    void FontPlusBtnClick(int tag);
    void PictColorsListBoxDblClick();
    void ResetColorsBtnClick();
    void PointerCheckBoxClick();

private:
    // The one align button down after a click on tag's, or none.
    void AlignClick(int tag);
    void SetColors(TColor text, TColor background, TColor line);
    // The bound object's font, or null; the picture wins over the text.
    ui::FontSpec* ObjFont();
    void Redraw();

    int m_rotate = 0;  // pending quarter turns
    bool m_fontChanged = false;  // FontDialog's font goes to the object
    bool m_filling = false;
};

extern TEnterTextForm* EnterTextForm;
