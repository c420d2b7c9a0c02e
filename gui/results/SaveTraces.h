#pragma once
// Save data: the traces of a result view to check for a run-data file.
// The caller binds m_guiTran and shows the form modally; OK copies the
// checks into the traces' save marks and writes the file.

#include "FileDialogs.h"
#include "Form.h"

class CGuiDoc;
class CGuiTran;
class CTran;
class CTraces;
class QCheckBox;
class QListWidget;
class QMouseEvent;
class QPushButton;
class QShowEvent;

class TSaveTracesForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TSaveTracesForm(QWidget* parent);

    QCheckBox* CheckAllTracesCheckBox;
    QListWidget* SaveDataCheckListBox;
    QPushButton* SaveBtn;
    QPushButton* CloseBtn;
    ui::TSaveDialog SaveTranDialog;
    ui::TSaveDialog SaveFreqDialog;

    CGuiTran* m_guiTran = nullptr;

    void SaveBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FormShow();
    void UpdateTraceCheckAll();
    void SaveDataCheckListBoxClickCheck();
    void CheckAllTracesCheckBoxClick();

    CGuiDoc* m_doc = nullptr;
    CTran* m_tran = nullptr;
    CTraces* m_traces = nullptr;
    bool m_updating = false;
};

extern TSaveTracesForm* SaveTracesForm;
