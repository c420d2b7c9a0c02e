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
class QPlainTextEdit;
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
    CGuiDoc* m_doc = nullptr;
    AnsiString m_fileName;
    // Runs the script when the window is shown.
    bool m_runOnShow = false;
    void UpdateScriptButtons();
    void NewDoc(CGuiDoc* doc);
    void NewPrefs();
    void SetCaption();
    void SerializeScript(CXMLNode* node);

    ui::CCallLog m_calls;

private:
    ui::CKeptNode m_kept;
};

extern TScriptForm* ScriptForm;
