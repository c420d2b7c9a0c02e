#pragma once
// What the document and the models ask of the settings window: its pages
// follow the bound document's traces, cursors, storage and table as they
// change. The window implements it; DocViews().Settings() gives it while it
// exists. GUI thread.

class CGuiDoc;
class CTrace;
class CWinSettings;
class QWidget;

class CSettingsView {
public:
    CGuiDoc* m_doc = nullptr;
    // Which family of results the window shows.
    bool m_tranFamily = true;

    virtual void InitSettings(CGuiDoc* doc, CWinSettings* settings, QWidget* page) = 0;
    // The page a settings menu item's tag opens (2: the traces' format).
    virtual QWidget* SettingsPage(bool tran, int tag) const = 0;
    virtual void UpdateACSource() = 0;
    virtual void UpdateActive() = 0;
    virtual void UpdateStorage() = 0;
    virtual void UpdateTraceCheckAll() = 0;
    virtual void SelectNewTraces() = 0;
    virtual void UpdateXY() = 0;
    // A tool window of that kind recomputed its data interval: its page's
    // Left and Right show the new ends.
    virtual void UpdateWinInterval(int kind) = 0;
    virtual void UpdateCursors() = 0;
    virtual void UpdateTableInterval() = 0;
    virtual void SetCursors(bool show) = 0;
    virtual void UpdateTraceNames() = 0;
    virtual void AddTraceToData(CTrace* trace, bool tran) = 0;
    virtual void UpdateTranTraces() = 0;
    virtual void UpdateFreqTraces() = 0;
    virtual void CreateTraceList() = 0;
    virtual void UpdateTran() = 0;
    virtual void UpdateTranHor() = 0;
    virtual void UpdateFreqScreen() = 0;
    virtual void UpdateTranScreen() = 0;
    virtual void UpdateTable() = 0;
    virtual void SetDisabled(bool disabled) = 0;

protected:
    ~CSettingsView() = default;
};
