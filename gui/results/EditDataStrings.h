#pragma once
// Data: the samples of the one selected trace of a result view as text
// lines or a table, to edit, load, save, generate from a function and write
// back into the trace, which then becomes a Data trace. Modeless; bound to
// a result view while shown, unbound when closed.
//
// The sample buffer is the reference state: the screen is filled from it,
// edits stay on the screen until they are parsed back into it, and "Undo
// editing" refills the screen from it.

#include "FileDialogs.h"
#include "Form.h"
#include "GeneratorPanels.h"

#include <string>
#include <vector>

class CGuiTran;
class CTrace;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;
class QWidget;

class TEditDataStringsForm : public ui::TForm, public CGeneratorPanels {
    Q_OBJECT
public:
    explicit TEditDataStringsForm(QWidget* parent);

    // Binds to the view's only selected trace and shows its samples; null
    // unbinds. Nothing while hidden.
    void InitDataStrings(CGuiTran* guiTran);
    // The samples shown again after the run data or the cursors changed,
    // unless the bound trace is a Data trace.
    void UpdateData();
    void SetCaption();

    // The bound trace, or null when none is bound or it left its list.
    CTrace* Trace() const;
    CGuiTran* GuiTran() const { return m_guiTran; }
    // Pairs or triples in the buffer.
    int SampleCount() const;
    const std::vector<double>& Samples() const { return m_samples; }
    bool ListMode() const { return m_listMode; }
    int m_updateCalls = 0;  // UpdateData calls, for the tests

    QToolButton* OpenPWLBtn;
    QToolButton* SavePWLBtn;
    QToolButton* ClearBtn;
    QToolButton* UndoBtn;
    QTabWidget* PWLPageControl;
    QWidget* ListTabSheet;
    QWidget* TableTabSheet;
    QWidget* AppTabSheet;
    QPlainTextEdit* EditStringsMemo;
    QTableWidget* TableStringGrid;
    QCheckBox* dBCheckBox;
    QToolButton* UpdateBtn;
    QPushButton* CloseBtn;
    ui::TOpenDialog OpenFileDialog;
    ui::TSaveDialog SavePWLDialog;

    void OpenPWLBtnClick();
    void SavePWLBtnClick();
    void ClearBtnClick();
    void UndoBtnClick();
    void UpdateBtnClick();
    void CloseBtnClick();
    void dBCheckBoxClick();
    void PWLPageControlChange(int page);
    void TranAddBtnClick();
    void ACAddBtnClick();

protected:
    void reject() override;

private:
    void FormClose();
    void TraceToData();
    void DataToScreen(bool toList);
    void ScreenToData(bool fromList);
    void ClearTable();
    void DeleteData();
    // Stride of the bound view's samples: 2 transient, 3 AC.
    int Stride() const;
    bool IsAC() const;
    std::vector<std::string> ListLines() const;
    void SetListLines(const std::vector<std::string>& lines);
    void ShowModePage();
    // After a generation: parse the lines, show them in the current mode.
    void FinishGeneration();
    // A generator's result shown: its lines unless refused, its message.
    void Added(EAdded added, bool cleared, const std::vector<std::string>& lines, const std::string& error);

    CGuiTran* m_guiTran = nullptr;
    // The trace is found again by its handle, so that a trace removed
    // while bound is never touched.
    int m_traceHandle = 0;
    bool m_hasTrace = false;
    std::vector<double> m_samples;
    bool m_dB = false;
    bool m_listMode = true;
    bool m_updating = false;
};

extern TEditDataStringsForm* EditDataStringsForm;
