#pragma once
// The power and harmonics window of a document: a stand-in until the tools
// are built. It records what it is asked to do and draws nothing.

#include "CallLog.h"
#include "DocForm.h"

class CGuiDoc;
class CWinSettings;

class TTranPowerForm : public ui::TDocForm {
    Q_OBJECT
public:
    TTranPowerForm(QWidget* owner, CGuiDoc* doc, CWinSettings* settings);

    CGuiDoc* m_doc;
    CWinSettings* m_settings;
    // What UpdateTraceList answers until the window is built.
    bool m_traceListChanged = false;

    void SetCaption();
    void NewTrace();
    bool UpdateTraceList();
    void CalcTranPower(double from, double to);

    ui::CCallLog m_calls;
};
