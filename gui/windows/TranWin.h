#pragma once
// The transient window of a document: a stand-in until the transient
// window is built. It has the controls the document uses, records what it
// is asked to do and draws nothing.

#include "AnsiString.h"
#include "CallLog.h"
#include "DocForm.h"
#include "Types.h"

class CData;
class CFastDisplay;
class CGuiDoc;
class CTrace;
class QLabel;
class TTableGrid;

namespace ui {
class TCanvas;
}

class TTranWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    TTranWinForm(QWidget* owner, CGuiDoc* doc);

    QLabel* TranMemoryPanel;
    QLabel* TranProgressPanel;
    // The docked value table.
    TTableGrid* TableGrid;
    CGuiDoc* m_doc;
    // Set when the program closes the window itself: no run check then.
    bool m_closeWithoutChecks = false;

    void SetCaption();
    // full: the whole plot again, else only what lies over it.
    void DrawPlot(bool full);
    void UpdateStorageTab();
    void DisplayTranStatusCursors();
    void UpdatePreviewCursors();
    void HorFitScreen();
    void VertFitScreen();
    void NewPrefs();
    void NewTrace();
    void DisplayTranStatus();
    void DisplayTranStatusText(const AnsiString& text);
    void UpdateAnnotations();
    void DrawPreview();
    void UpdateBusContent();
    void DrawLegend();
    // Draws one data set of a trace in a pane; nothing is drawn yet.
    void DisplayTraceData(ui::TCanvas* canvas, CTrace* trace, CData* data, int pane);
    // Enter points into a trace's column buffer: true when a record or a
    // marker was made. The buffer is filled when the window is built; until
    // then nothing is entered. Also called on the transient thread.
    bool AddFastDisplayPoint(CFastDisplay* buffer, double x, double y, bool analog, bool markers);
    bool AddFastDisplayBlock(CFastDisplay* buffer, double x, double first, double last, double min, double max);
    // The trace's newest points while a run draws live; true when the
    // window must be repainted in full. Also called on the transient thread.
    bool DisplayTraceLast(ui::TCanvas* canvas, CTrace* trace, bool force);
    // The value table's state into the result view before a save.
    void GetTranTableSettings();
    // Places the value table as the result view says: docked, in its own
    // window or hidden.
    void ShowTable();

    // For pictures and printing: the plot's paint box (the whole window
    // until the plot is built), the plot drawn into rect and its cursors
    // over it; nothing is drawn yet.
    TRect PaintBoxClientRect() const;
    void DrawTranPlot(ui::TCanvas* canvas, const TRect& rect);
    void DrawTranPlotCursors(ui::TCanvas* canvas);
    // The value table when it is docked below the plot (the view shows a
    // table and not in a window of its own); none until it is built.
    QWidget* DockedTable() const;

    ui::CCallLog m_calls;
};
