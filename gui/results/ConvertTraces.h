#pragma once
// Convert traces: the interval and the value and time transforms of a
// conversion. The caller sets m_doc, the interval ends of kinds 0 to 2 and
// the caption, shows the form modally and on OK reads the state.

#include "Form.h"

class CDoc;
class QComboBox;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;

class TConvertTracesForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TConvertTracesForm(QWidget* parent);

    CDoc* m_doc = nullptr;
    bool m_valueOn = false;
    int m_valueType = 0;
    double m_valueOffset = 0, m_valueScale = 1;
    bool m_timeOn = false;
    int m_timeType = 0;
    double m_timeShift = 0, m_timeScale = 1;
    // 0 cursors, 1 screen, 2 all data, 3 selection
    int m_kind = 2;
    double m_left[4] = {0, 0, 0, 0};
    double m_right[4] = {1, 1, 1, 1};

    QGroupBox* GroupBox3;
    QComboBox* IntervalComboBox;
    QLineEdit* IntervalFromEdit;
    QLineEdit* IntervalToEdit;
    QGroupBox* GroupBox2;
    QCheckBox* ValueCheckBox;
    QComboBox* ValueTypeComboBox;
    QLineEdit* ValueOffsetEdit;
    QLineEdit* ValueScaleEdit;
    QGroupBox* GroupBox1;
    QCheckBox* TimeCheckBox;
    QComboBox* TimeTypeComboBox;
    QLineEdit* TimeShiftEdit;
    QLineEdit* TimeScaleEdit;
    QToolButton* ExecuteBtn;
    QToolButton* ResetBtn;
    QPushButton* CloseBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowInterval();
    void IntervalComboBoxChange();
    void ResetBtnClick();
    void OkBtnClick();
};

extern TConvertTracesForm* ConvertTracesForm;
