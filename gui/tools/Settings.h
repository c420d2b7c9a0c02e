#pragma once
// Settings: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"
#include "KeptNode.h"

class CGuiDoc;
class CTrace;
class CWinSettings;
class CXMLNode;
class QTabWidget;

class TSettingsForm : public ui::TForm {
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
    CGuiDoc* m_doc = nullptr;
    // The window settings it is bound to, which the shell reads.
    CWinSettings* m_settings = nullptr;
    void InitSettings(CGuiDoc* doc, CWinSettings* settings, QWidget* page);
    void SerializeSettings(CXMLNode* node);
    void UpdateACSource();
    void UpdateActive();
    void UpdateStorage();
    void UpdateTraceCheckAll();
    // The trace list again, the traces marked new selected (the marks go).
    void SelectNewTraces();
    void UpdateXY();
    void UpdateCursors();
    void UpdateTableInterval();
    void SetCursors(bool show);
    void CreateSettings(QWidget* page);
    void SetCaption();
    void UpdateTraceNames();
    void AddTraceToData(CTrace* trace, bool tran);
    void UpdateTranTraces();
    void UpdateFreqTraces();
    void CreateTraceList();
    void UpdateTran();
    void UpdateTranHor();
    void UpdateFreqScreen();
    void UpdateTranScreen();
    void UpdateTable();
    void SetDisabled(bool disabled);
    // Which family of results the window shows.
    bool m_tranFamily = true;

    ui::CCallLog m_calls;

private:
    ui::CKeptNode m_kept;
};

extern TSettingsForm* SettingsForm;
