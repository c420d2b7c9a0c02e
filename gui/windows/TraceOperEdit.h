#pragma once
// Edit Math trace: the function, source trace or expression, interval and
// parameters of a math trace. The caller binds it with InitTraceOperEdit,
// shows it modally and on OK reads the edited values below into a new or
// the edited trace; the dialog itself changes no trace.

#include "AnsiString.h"
#include "Form.h"

class CGuiTran;
class CTran;
class CTrace;
class CTraces;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace ui {
class TAction;
}

class TTraceOperEditForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TTraceOperEditForm(QWidget* parent);

    QLabel* Label1;
    QComboBox* TypeComboBox;
    QGroupBox* FunctionGroupBox;
    QLabel* TraceLabel;
    QComboBox* TraceComboBox;
    QLabel* FunctionLabel;
    QComboBox* FunctionComboBox;
    QWidget* NoneFunctionPanel;
    QWidget* MinFunctionPanel;
    QCheckBox* MinRangeCheckBox;
    QWidget* MaxFunctionPanel;
    QCheckBox* MaxRangeCheckBox;
    QWidget* MeanFunctionPanel;
    QCheckBox* MeanRangeCheckBox;
    QWidget* FilterFunctionPanel;
    QLineEdit* FilterTCEdit;
    QWidget* MovFunctionPanel;
    QLineEdit* WindowEdit;
    QWidget* RegrFunctionPanel;
    QComboBox* OrderComboBox;
    QCheckBox* RegRangeCheckBox;
    QWidget* CounterFunctionPanel;
    QLineEdit* ThresholdEdit;
    QComboBox* EdgeComboBox;
    QGroupBox* RangeGroupBox;
    QComboBox* RangeComboBox;
    QLineEdit* LeftEdit;
    QLineEdit* RightEdit;
    ui::TAction* OkAction;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QTimer* FunctionTimer;

    // The edited values, read by the caller after OK; they mirror the
    // math settings of a trace.
    AnsiString m_expression;
    int m_function = 0;
    int m_range = 0;  // 0 cursors, 1 screen, 2 all data, 3 selection
    double m_left = 0.0;
    double m_right = 1.0;
    bool m_minRange = false;
    bool m_maxRange = false;
    bool m_meanRange = false;
    double m_timeConstant = 1.0;
    double m_window = 0.1;
    int m_order = 1;
    bool m_regRange = false;
    double m_threshold = 2.5;
    int m_edge = 0;

    // trace null: a new trace.
    void InitTraceOperEdit(CGuiTran* guiTran, CTrace* trace);
    void UpdateAllMath();

    void TypeComboBoxChange();
    void RangeComboBoxChange();
    void FunctionComboBoxDropDown();
    void FunctionComboBoxSelect();
    void FunctionTimerTimer();
    void OkActionUpdate();
    void OkActionExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int SelectedFunction() const;

    CGuiTran* m_guiTran = nullptr;
    CTran* m_tran = nullptr;
    CTraces* m_traces = nullptr;
    CTrace* m_trace = nullptr;
    // The interval ends shown while the dialog is open; they become
    // m_left and m_right only on OK.
    double m_shownLeft = 0.0;
    double m_shownRight = 1.0;
    // The expression and its caret when the list dropped down; a picked
    // name goes in there.
    QString m_savedText;
    int m_savedPos = 0;
    bool m_listShown = false;  // from the drop-down until its pick is handled
    bool m_updating = false;
};

extern TTraceOperEditForm* TraceOperEditForm;
