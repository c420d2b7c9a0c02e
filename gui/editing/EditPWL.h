#pragma once
// PWL Editor: the modal editor of a piecewise-linear characteristic. The
// caller sets the caption, m_pwl, m_text and m_guiDoc and shows it; on OK
// (1) m_text holds the new PWL text for the parameter, and m_pwl's
// m_approx_text and m_approx_mode the function and its kind. Cancel
// changes nothing. The table's work is pwl::CTable; this form shows it.

#include "AnsiString.h"
#include "CallLog.h"
#include "FileDialogs.h"
#include "Form.h"
#include "PWLPlot.h"
#include "PWLTable.h"

class CDoc;
class CGuiDoc;
class CPWL;
class QCheckBox;
class QComboBox;
class QImage;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace ui {
class TPaintBox;
}

class TEditPWLForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditPWLForm(QWidget* parent);

    // Set by the caller: the row's characteristic, its text and document.
    CPWL* m_pwl = nullptr;
    AnsiString m_text;
    CGuiDoc* m_guiDoc = nullptr;

    ui::CCallLog m_calls;

    CDoc* m_doc = nullptr;
    bool m_showing = false;
    pwl::CTable m_table;

    QToolBar* ToolBar;
    QToolButton* OpenPWLBtn;
    QToolButton* SavePWLBtn;
    QToolButton* PlusBtn;
    QToolButton* MinusBtn;
    QToolButton* ClearBtn;
    QToolButton* SymmBtn;
    QToolButton* NonSymmBtn;
    QToolButton* UpdateBtn;
    ui::TPaintBox* PaintBox;
    QTabWidget* PWLPageControl;
    QTableWidget* PWLStringGrid;
    QLineEdit* FromEdit;
    QLineEdit* ToEdit;
    QLineEdit* StepEdit;
    QPushButton* AddBtn;
    QPushButton* RemoveBtn;
    QLineEdit* FunctionEdit;
    QComboBox* FunctionComboBox;
    QLineEdit* ApprFromEdit;
    QLineEdit* ApprToEdit;
    QComboBox* ApprIntervalsComboBox;
    QPushButton* ApprIntervalBtn;
    QPushButton* ApproximateBtn;
    QCheckBox* AutoCheckBox;
    QCheckBox* GraphsCheckBox;
    QCheckBox* DataPointsCheckBox;
    QCheckBox* GridlinesCheckBox;
    QCheckBox* NumbersCheckBox;
    QCheckBox* FunctionCheckBox;
    QCheckBox* ErrorCheckBox;
    QLineEdit* ErrScaleEdit;
    QMenu* PWLPopupMenu;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    ui::TOpenDialog OpenDialog;
    ui::TSaveDialog SaveDialog;

    // The plot as the Image menu saves it: white around the plot areas.
    QImage PlotImage();
    void FormShow();
    bool UpdateAllPWL();
    void DrawPWL();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* m_cellDone = nullptr;

    pwl::SApprInput Input() const;
    pwl::SPlotOptions PlotOptions() const;
    void CommitEditor();
    void ReadGrid();
    void WriteGrid();
    void MarkSelection();
    void UpdateBtns();
    void UpdateGraphs();
    // Reads the cells, runs the command, then the full update.
    void Command(const std::function<void()>& command);
    void OpenPWLBtnClick();
    void SavePWLBtnClick();
    void OkBtnClick();
    void SavePWLImage(int kind);
    void PaintBoxMouseDown(int x, int y);
};

extern TEditPWLForm* EditPWLForm;
