#pragma once
// Script: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"
#include "KeptNode.h"

class CGuiDoc;
class CXMLNode;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

class TScriptForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TScriptForm(QWidget* parent);
    QTabWidget* PageControl;
    QWidget* ScriptTabSheet;
    QWidget* ConsoleTabSheet;
    QWidget* SweepTabSheet;
    QWidget* OptimizationTabSheet;
    QPlainTextEdit* ScriptMemo;
    // Shows the script's file name.
    QStatusBar* ScriptStatusBar;
    // Down: the running script stops at its next check, a waiting
    // statement included.
    QPushButton* StopBtn;
    QTabWidget* SweepPageControl;
    QWidget* SweepLoopTabSheet;
    QWidget* SweepListTabSheet;
    QCheckBox* SweepTranCheckBox;
    QCheckBox* SweepFreqCheckBox;
    QCheckBox* SweepClearStorageCheckBox;
    CGuiDoc* m_doc = nullptr;
    AnsiString m_fileName;
    // Runs the script when the window is shown.
    bool m_runOnShow = false;
    void UpdateScriptButtons();
    // The sweep and optimization pages into the bound document; the pages
    // are not built yet, so the document keeps what it has.
    void SweepToDoc();
    void OptimizationToDoc();
    // The sweep name and optimization row names into the id form or back.
    void ChangeAllRefToIdScript(bool toId);
    void NewDoc(CGuiDoc* doc);
    void NewPrefs();
    void SetCaption();
    void SerializeScript(CXMLNode* node);

    ui::CCallLog m_calls;

private:
    ui::CKeptNode m_kept;
};

extern TScriptForm* ScriptForm;
