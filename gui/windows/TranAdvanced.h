#pragma once
// Advanced settings: the document's transient switching, convergence and
// data settings and the AC reference impedance and z parameter. OK checks
// every field before anything is stored.

#include "AnsiString.h"
#include "Form.h"

class CDoc;
class CGuiDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TTranAdvancedForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TTranAdvancedForm(QWidget* parent);

    CGuiDoc* m_doc = nullptr;  // set by the opener; not owned
    AnsiString m_page;         // the page it opens on, by caption; empty keeps the last
    int m_step_mode = 0;

    QTabWidget* PageControl;
    QWidget* TranTabSheet;
    QWidget* ACTabSheet;
    QComboBox* TranStepComboBox;
    QWidget* TranStepPanel;
    QLabel* TranSwitchStepLabel;
    QLabel* TranFirstStepLabel;
    QLineEdit* TranSwitchStepEdit;
    QLineEdit* TranFirstStepEdit;
    QWidget* TranConstSwitchStepPanel;
    QLineEdit* TranConstSwitchStepEdit;
    QCheckBox* TranSuppressOscillationsCheckBox;
    QLineEdit* TranTimeoutEdit;
    QCheckBox* TranIgnoreSwitchingErrorCheckBox;
    QCheckBox* TranCompressCheckBox;
    QCheckBox* TranSBSCheckBox;
    QLineEdit* Z0ReEdit;
    QLineEdit* Z0ImEdit;
    QComboBox* ZParamComboBox;
    QLineEdit* ZeroEdit;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    void FormShow();
    void UpdateTranSteps();
    void TranStepComboBoxChange();
    void OkBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Busy() const;
    CDoc* m_cdoc = nullptr;
};

extern TTranAdvancedForm* TranAdvancedForm;
