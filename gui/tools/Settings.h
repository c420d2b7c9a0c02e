#pragma once
// Settings: a stand-in until this window is built. It keeps what its
// callers give it, records their calls and carries out the trace-list
// commands the graph windows use (selection, check marks, deleting
// traces); it draws nothing.

#include "CallLog.h"
#include "Form.h"
#include "KeptNode.h"
#include "SettingsView.h"

class CGuiDoc;
class CTrace;
class CTraces;
class CGuiTran;
class CWinSettings;
class CXMLNode;
class QListWidget;
class QTabWidget;

class TSettingsForm : public ui::TForm, public CSettingsView {
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget* parent);
    QTabWidget* PageControl;
    QWidget* TranTabSheet;
    QWidget* FreqTabSheet;
    QWidget* AddTabSheet;
    QWidget* TranTracesTabSheet;
    QWidget* FreqTracesTabSheet;
    QWidget* TranScreenTabSheet;
    QWidget* FreqScreenTabSheet;
    QWidget* CursorsTabSheet;
    QWidget* TableTabSheet;
    QWidget* StorageTabSheet;
    // The bound run's traces, one row each in list order: the check mark
    // is the flag the page shown edits, the row's selection the trace's.
    QListWidget* TracesCheckListBox;
    // The window settings it is bound to, which the shell reads.
    CWinSettings* m_settings = nullptr;
    void InitSettings(CGuiDoc* doc, CWinSettings* settings, QWidget* page) override;
    // The page a settings menu item's tag opens (1 add traces, 2 format
    // traces, 3 screen, 4 cursors, 5 table, 6 storage, else simulation) for
    // the transient or the AC result set.
    QWidget* SettingsPage(bool tran, int tag) const override;
    void SerializeSettings(CXMLNode* node);
    void UpdateACSource() override;
    void UpdateActive() override;
    void UpdateStorage() override;
    void UpdateTraceCheckAll() override;
    // The trace list again, the traces marked new selected (the marks go).
    void SelectNewTraces() override;
    void UpdateXY() override;
    void UpdateCursors() override;
    void UpdateTableInterval() override;
    void SetCursors(bool show) override;
    void CreateSettings(QWidget* page);
    void SetCaption();
    void UpdateTraceNames() override;
    void AddTraceToData(CTrace* trace, bool tran) override;
    void UpdateTranTraces() override;
    void UpdateAWList();
    // The bound run's traces: page 1 first binds the panel again and shows
    // its table page; toggle flips the trace, else it becomes the one
    // selected among all traces (pane < 0) or those of the pane.
    void SelectOneTrace(int index, bool toggle, int page, int pane);
    // From the selected trace of the group nearest to index up to index:
    // group 0 the shown traces, 1 analog ones (of the pane when pane >= 0),
    // 2 digital and bus ones.
    void SelectTraceRange(int group, int index, CWinSettings* settings, int pane);
    // The selection becomes one group: 0 all, 1 analog, 2 digital and bus,
    // 3 analog V, 4 analog I, 5 analog of the active pane, 6 to 9 analog
    // of pane 0 to 3; all false counts only the traces the window shows.
    void SelectTraces(int group, bool all);
    // The check marks again from the traces' flags.
    void SetTraceCheckList();
    // The rows' selection and check marks into the traces; the views follow.
    void GetTraceCheckList();
    // Deletes the selected traces of the bound run.
    bool TracesMinus(bool doIt);
    // The transient window's mouse mode between time shift and cursors.
    void TranTraceShiftExecute();
    void UpdateFreqTraces() override;
    void CreateTraceList() override;
    void UpdateTran() override;
    void UpdateTranHor() override;
    void UpdateFreqScreen() override;
    void UpdateTranScreen() override;
    void UpdateTable() override;
    void SetDisabled(bool disabled) override;

    ui::CCallLog m_calls;

private:
    ui::CKeptNode m_kept;
    CGuiTran* BoundView() const;
    CTraces* BoundTraces() const;
    // The rows again from the bound traces (none while unbound).
    void FillTraceList();
    bool RowsInStep() const;
    // The flag a row's check mark stands for on the page shown.
    bool TraceCheck(const CTrace* trace) const;
    void SetTraceCheck(CTrace* trace, bool checked) const;
    // The rows' selection into the traces; the graph redraws when it changed.
    void UpdateTraceSelection();
};

extern TSettingsForm* SettingsForm;
