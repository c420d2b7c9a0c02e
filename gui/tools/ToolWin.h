#pragma once
// A tool window of a document (XY, eye diagram, histograms, FFT, Smith,
// Nyquist, DC sweep): a stand-in until the tools are built. It records
// what it is asked to do and draws nothing.

#include "CallLog.h"
#include "DocForm.h"
#include "Types.h"

class CData;
class CGuiDoc;
class CTranDCThread;
class CWinSettings;

namespace ui {
class TCanvas;
}

class TToolWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    TToolWinForm(QWidget* owner, CGuiDoc* doc, CWinSettings* settings);

    CGuiDoc* m_doc;
    CWinSettings* m_settings;
    // The DC sweep window's running sweep; null when none runs.
    CTranDCThread* m_dcThread = nullptr;

    void SetCaption();
    void NewPrefs();
    void NewTrace();
    // The FFT window's spectrum of one data set between from and to; none
    // is computed until the tools are built.
    void CalcFFTData(CData* data, double from, double to);

    // For pictures and printing: the plot's paint box (the whole window
    // until the plot is built) and the plot drawn into rect, with or
    // without its cursors; nothing is drawn yet.
    TRect PaintBoxClientRect() const;
    void DrawToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursors);

    ui::CCallLog m_calls;
};
