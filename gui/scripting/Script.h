#pragma once
// The script window: the script editor with open, save, check and keyword
// help; the console with its command line; the sweep and optimization
// pages of the bound document. One window for the program, bound to the
// active document. The Run button records what kind of run is wanted and
// starts the run timer; the run itself happens in that timer's event.

#include "AnsiString.h"
#include "FileDialogs.h"
#include "Form.h"
#include "ScriptOpt.h"
#include "ScriptPages.h"

#include <array>

class CGuiDoc;
class CSweptParam;
class CXMLNode;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QKeyEvent;
class QTimer;
class QToolButton;

class TScriptForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TScriptForm(QWidget* parent);

    // The analyses mask of "anything runs" in the bound document.
    static constexpr int kAnyAnalysis = 0xFFFF;

    QToolButton* OpenBtn;
    QToolButton* SaveBtn;
    QToolButton* RunBtn;
    QToolButton* PauseScriptBtn;
    // Down: the running script stops at its next check, a waiting
    // statement included. Released whenever the buttons are updated.
    QToolButton* StopBtn;
    QToolButton* ClearBtn;
    QToolButton* CleanUpBtn;
    QToolButton* CheckBtn;
    QToolButton* FontBtn;
    QToolButton* HelpBtn;
    QAction* ScriptHelp;
    QTabWidget* PageControl;
    QWidget* ScriptTabSheet;
    QWidget* ConsoleTabSheet;
    QWidget* SweepTabSheet;
    QWidget* OptimizationTabSheet;
    QPlainTextEdit* ScriptMemo;
    QPlainTextEdit* ConsoleMemo;
    QComboBox* CmdLineComboBox;
    // Shows the script's file name.
    QStatusBar* ScriptStatusBar;
    QTimer* CaptionTimer;
    QTimer* RunTimer;
    ui::TOpenDialog OpenFileDialog;
    ui::TSaveDialog SaveScriptDialog;

    // Sweep page.
    QComboBox* SweepNameComboBox;
    QTabWidget* SweepPageControl;
    QWidget* SweepLoopTabSheet;
    QWidget* SweepListTabSheet;
    QLineEdit* SweepFromEdit;
    QLineEdit* SweepToEdit;
    QLineEdit* SweepStepEdit;
    QComboBox* SweepStepComboBox;
    QLineEdit* SweepStepsEdit;
    QPlainTextEdit* SweepListMemo;
    QCheckBox* SweepTranCheckBox;
    QCheckBox* SweepFreqCheckBox;
    QCheckBox* SweepClearStorageCheckBox;

    // Optimization page.
    QLabel* OptInfoLabel1;
    QCheckBox* OptRunOnClickCheckBox;
    QCheckBox* OptTranCheckBox;
    QCheckBox* OptFreqCheckBox;
    QComboBox* m_nameComboBox[kScriptOptRows];
    QLineEdit* m_valueEdit[kScriptOptRows];
    QLineEdit* m_stepEdit[kScriptOptRows];
    QToolButton* m_plusBtn[kScriptOptRows];
    QToolButton* m_minusBtn[kScriptOptRows];
    QToolButton* AddBtn;
    QToolButton* RemoveBtn;
    QLabel* AddRemoveLabel;

    CGuiDoc* m_doc = nullptr;
    AnsiString m_fileName;
    // Runs the script when the window is shown; counts as busy.
    bool m_runOnShow = false;
    // The kind of run the Run button asked for.
    bool m_sweepLoop = false;
    bool m_sweepList = false;
    bool m_optRun = false;
    bool m_captionBlink = false;
    int m_consoleIndent = 0;
    int m_optRows = 4;
    // The loop's values as the check before the run read them.
    double m_sweepFromValue = 0;
    double m_sweepToValue = 0;
    double m_sweepStepValue = 0;

    void NewDoc(CGuiDoc* doc);
    void UpdateScriptButtons();
    void SetCaption();
    void CaptionTimerTimer();
    void NewPrefs();
    // Window placement under the preferences node; false for none.
    bool SerializeScript(CXMLNode* node);
    void PageControlChange();
    void RunBtnClick();
    // The whole run the Run button asked for.
    void RunTimerTimer();
    void OpenBtnClick();
    void SaveBtnClick();
    void ClearBtnClick();
    void CheckBtnClick();
    void FontBtnClick();
    void ScriptHelpExecute();
    EScriptPage ActivePage() const;

    // Console.
    void ConsoleOut(int delta, const AnsiString& text);
    void ExecuteCommandLine();
    void CmdLineComboBoxSelect();

    // Sweep and optimization pages.
    void DocToSweep();
    void SweepToDoc();
    void DocToOptimization();
    void OptimizationToDoc();
    void UpdateRows();
    void UpdateOptStatus();
    void SweepEditChange();
    bool AcceptSweepValues();
    void SweepNameComboBoxDropDown();
    void SweepNameComboBoxSelect();
    void NameComboBoxDropDown(int row);
    void NameComboBoxSelect(int row);
    void ValueEditEnter();
    void BtnClick(int row, bool plus);
    void AddBtnClick();
    void RemoveBtnClick();
    void CleanUpBtnClick();
    // The sweep name and optimization row names into the id form or back.
    void ChangeAllRefToIdScript(bool toId);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildSweepPage();
    void BuildOptimizationPage();
    // The five controls of an optimization row, in their order.
    std::array<QWidget*, 5> OptRowWidgets(int row) const;
    void ClearOptRow(int row);
    void FillNames(QComboBox* combo);
    // The name's value in the bound document; false when it does not
    // evaluate.
    bool NameValue(const AnsiString& name, AnsiString& value);
    // The run's parts: the generated scripts (false: nothing to run), the
    // editor's script compiled and run, and error lines into the console
    // and the data log. showPage clears after an error.
    bool GenerateSweep(bool& showPage, CSweptParam& swept, bool& restore);
    bool GenerateOptimization();
    // runDoc: the document the run started on, whose analyses Stop ends.
    void RunEditorScript(bool& showPage, CGuiDoc* runDoc);
    void RunErrorLines(const AnsiString& text);
};

extern TScriptForm* ScriptForm;
