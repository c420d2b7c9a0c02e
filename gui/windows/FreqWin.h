#pragma once
// The AC window of a document: a stand-in until the AC window is built. It
// records what it is asked to do and draws nothing.

#include "AnsiString.h"
#include "CallLog.h"
#include "DocForm.h"
#include "MouseInput.h"
#include "Types.h"

class CData;
class CGuiDoc;
class CTrace;
class QLabel;
class TTableGrid;

namespace ui {
class TCanvas;
}

class TFreqWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    TFreqWinForm(QWidget* owner, CGuiDoc* doc);

    CGuiDoc* m_doc;
    // The docked value table.
    TTableGrid* TableGrid;
    QLabel* FreqProgressPanel;

    void SetCaption();
    // full: the whole plot again, else only what lies over it.
    void DrawPlot(bool full);
    void UpdateStorageTab();
    void DisplayFreqStatusCursors();
    void HorFitScreen();
    void VertFitScreen();
    void NewPrefs();
    void NewTrace();
    void DisplayFreqStatus();
    void DisplayFreqStatusText(const AnsiString& text);
    void FreqFormPaint();
    // Every shown run of a trace, after the trace takes the window's "hlog",
    // "vlog" and "db" flags; nothing is drawn yet.
    void DisplayTrace(ui::TCanvas* canvas, CTrace* trace);
    void DisplayTraceData(ui::TCanvas* canvas, CTrace* trace, CData* data);
    // The value table's cells and clicks, for the docked grid and the
    // floating table's; a click is only recorded yet.
    void TableGridDrawCell(TTableGrid* sender, ui::TCanvas* canvas, int col, int row, const TRect& rect);
    void TableGridMouseDown(TTableGrid* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    // The value table's state into the result view before a save.
    void GetFreqTableSettings();
    // Places the value table as the result view says: docked, in its own
    // window or hidden.
    void ShowTable();

    // For pictures and printing: the plot's paint box (the whole window
    // until the plot is built), the plot drawn into rect and its cursors
    // over it; nothing is drawn yet.
    TRect PaintBoxClientRect() const;
    void DrawFreqPlot(ui::TCanvas* canvas, const TRect& rect);
    void DrawFreqPlotCursors(ui::TCanvas* canvas);
    // The value table when it is docked below the plot (the view shows a
    // table and not in a window of its own); none until it is built.
    QWidget* DockedTable() const;

    ui::CCallLog m_calls;
};
