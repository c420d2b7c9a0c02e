#pragma once
// Edit component: the size, pins, names, windings and polarity dots, gate
// function and inversions of a component with a shape of its own. The
// caller sets m_doc, m_cmp and m_option (record an undo step on OK) and
// shows it modally; after OK it rebuilds the component from its type. The
// dialog works on a copy (ShapeModel) drawn into the preview, which takes
// clicks on its handles. "DLL variables" changes the paused run's values at
// once, whatever the dialog's outcome.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"
#include "ShapeModel.h"

#include <string>
#include <vector>

class CCmp;
class CGuiDoc;
class CVarList;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QWidget;

namespace ui {
class TPaintBox;
}  // namespace ui

class TEditCmpForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditCmpForm(QWidget* parent);
    CGuiDoc* m_doc = nullptr;
    CCmp* m_cmp = nullptr;
    bool m_option = false;

    QComboBox* WComboBox;
    QComboBox* HComboBox;
    QLabel* YFunctionLabel;
    QComboBox* YFunctionComboBox;
    QCheckBox* DefaultCheckBox;
    QTabWidget* NamesPageControl;
    QWidget* InTabSheet;
    QWidget* OutTabSheet;
    QWidget* VarTabSheet;
    QPlainTextEdit* NamesInMemo;
    QPlainTextEdit* NamesOutMemo;
    QPlainTextEdit* NamesVarMemo;
    QPushButton* DLLVarsBtn;
    QLabel* LWarningLabel;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    ui::TPaintBox* CmpPaintBox;
    QScrollBar* HScrollBar;
    QScrollBar* VScrollBar;

    // The working copy.
    editshape::CShape m_shape;
    int m_scale = 1;
    int m_offsetX = 50;
    int m_offsetY = 50;

    ui::CCallLog m_calls;

    // Redraws the preview from the copy and the controls.
    void UpdateImage();
    void OkBtnClick();
    void DLLVarsBtnClick();

    // The editor's lines "name=value" into vars from first on (count of
    // them): the first variable of that exact name takes the value; each
    // value that does not read gives its parser text in errors.
    static void ApplyVarLines(const std::vector<std::string>& lines, CVarList& vars, int first, int count,
                              std::vector<std::string>& errors);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_updating = false;

    void FormShow();
    void ReadControls();
    void Changed();
    void NamesChanged();
    void RefreshNames();
    void MouseUp(int x, int y);
    void MouseMove(int x, int y);
};

extern TEditCmpForm* EditCmpForm;
