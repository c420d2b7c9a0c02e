#pragma once
// Picture: loads, pastes or deletes the image of an image picture and sets
// its scale, frame, pointer and line colour. Every change goes into the
// picture at once and the sheet is redrawn, so the sheet is the preview;
// "Close" ends the dialog and the caller removes a picture left without
// image.

#include "AnsiString.h"
#include "Bitmap.h"
#include "FileDialogs.h"
#include "Form.h"

#include <memory>

class CCurs;
class CGuiDoc;
class CPict;
class CVC;
class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QListWidget;
class QPushButton;
class QToolBar;
class QToolButton;

namespace ui {
class TAction;
class TCanvas;
class TPaintBox;
}  // namespace ui

class TEnterImageForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEnterImageForm(QWidget* parent);
    ~TEnterImageForm() override;

    // Fills the controls from the picture, runs the dialog, then lets go
    // of the working image.
    int ShowModal();

    // Set by the caller before each showing; not owned.
    CGuiDoc* m_doc = nullptr;
    ui::TCanvas* m_canvas = nullptr;
    CVC* m_vc = nullptr;
    CCurs* m_curs = nullptr;
    CPict* m_pict = nullptr;

    QToolBar* AlignmentToolBar;
    QToolButton* OpenImageBtn;
    QToolButton* ImagePasteBtn;
    QToolButton* ImageDeleteBtn;
    ui::TAction* ImagePasteAction;
    ui::TPaintBox* ImagePaintBox;
    QCheckBox* OutlineCheckBox;
    QCheckBox* PointerCheckBox;
    QCheckBox* PointerLockCheckBox;
    QCheckBox* PointerArrowCheckBox;
    QLabel* PictScaleLabel;
    QComboBox* PictScaleComboBox;
    QLabel* PictWidthLabel;
    QComboBox* PictWidthComboBox;
    QLabel* Label1;
    QListWidget* PictColorsListBox;
    QPushButton* ResetColorsBtn;
    QPushButton* OkBtn;
    ui::TOpenPictureDialog OpenImageDialog;

    void FormShow();
    void FormClose();
    // Frees the working image, as closing does.
    void Clear();
    void Changed();
    void PointerCheckBoxClick();
    void PictColorsListBoxDblClick();
    void ResetColorsBtnClick();
    void OpenImageBtnClick();
    void ImageDeleteBtnClick();
    void ImagePasteActionUpdate();
    void ImagePasteActionExecute();
    void ImagePaintBoxPaint();

    // The image the preview shows; null when there is none.
    const ui::TBitmap* WorkImage() const { return m_work_image.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Decodes fileName by its extension into the working image; false,
    // with the reason shown, when it is refused or does not decode.
    bool LoadWorkImage(const AnsiString& fileName);
    // The working image becomes the picture's, which is then applied.
    void TakeWorkImage(std::unique_ptr<ui::TBitmap> image);
    void ShowScale();
    void Redraw();

    bool m_updating = false;
    std::unique_ptr<ui::TBitmap> m_work_image;
};

extern TEnterImageForm* EnterImageForm;
