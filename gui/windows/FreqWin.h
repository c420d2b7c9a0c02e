#pragma once
// The AC window of a document: a stand-in until the AC window is built. It
// records what it is asked to do and draws nothing.

#include "AnsiString.h"
#include "CallLog.h"
#include "DocForm.h"

class CData;
class CGuiDoc;
class CTrace;

namespace ui {
class TCanvas;
}

class TFreqWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    TFreqWinForm(QWidget* owner, CGuiDoc* doc);

    CGuiDoc* m_doc;

    void SetCaption();
    void NewPrefs();
    void NewTrace();
    void DisplayFreqStatus();
    void DisplayFreqStatusText(const AnsiString& text);
    void FreqFormPaint();
    // Every shown run of a trace, after the trace takes the window's "hlog",
    // "vlog" and "db" flags; nothing is drawn yet.
    void DisplayTrace(ui::TCanvas* canvas, CTrace* trace);
    void DisplayTraceData(ui::TCanvas* canvas, CTrace* trace, CData* data);
    // The value table's state into the result view before a save.
    void GetFreqTableSettings();

    ui::CCallLog m_calls;
};
