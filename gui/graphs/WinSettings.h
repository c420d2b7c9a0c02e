#pragma once
// The settings of one document window, kept whether the window is open or
// not, so that it reopens where and how it was left and the schematic file
// carries the look of every graph: placement docked and floating, display
// attributes, data interval, legend, the axis scale with its zoom history
// and the free texts.

#include "AnsiString.h"
#include "TranTexts.h"
#include "Types.h"

#include <memory>
#include <vector>

class CGuiDoc;
class CScale;
class CTrace;
class CTraces;
class CTranText;
class CXMLNode;
class QWidget;

namespace ui {
class TCanvas;
}

class CWinSettings {
public:
    int m_kind;
    AnsiString m_caption;
    bool m_visible = false;
    // The window's picture in the main image list; -1 for none.
    int m_imageIndex = -1;
    bool m_floating = false;
    // Placements by mode: the docked one is the sub-window's in the main
    // window's area, the floating one relative to its monitor's bounds.
    // States: 0 normal, 1 minimized, 2 maximized. A width of 0: never taken.
    int m_normalState = 0;
    int m_normalLeft = 0, m_normalTop = 0, m_normalWidth = 0, m_normalHeight = 0;
    int m_monitor = 0;
    int m_floatState = 0;
    int m_floatLeft = 0, m_floatTop = 0, m_floatWidth = 0, m_floatHeight = 0;
    CScale* m_scale;  // owned
    // The window's free texts.
    CTranTexts m_texts;
    bool m_numbers = true;
    bool m_names = true;
    bool m_annotations = false;
    bool m_vertGrid = true;
    bool m_vertGridFixed = false;  // transient only
    bool m_horGrid = true;
    bool m_clipSeparated = false;  // transient only
    bool m_gridSeparated = false;  // transient only
    bool m_cursors = false;
    // Data interval: 0 between the cursors, 1 the screen, 2 all data, 3 the
    // selection m_left … m_right.
    int m_interval;
    double m_left;
    double m_right;
    bool m_legend;
    // The legend's right and top edge as fractions of the plot.
    double m_legendX = 0.95;
    double m_legendY = 0.05;
    // As the legend was last drawn; not kept in files.
    TRect m_legendRect{};
    TRect m_legendHitRect{};
    int m_legendRowHeight = 0;
    // The object name of the settings window's page for this kind; null
    // for none.
    const char* m_settingsPage = nullptr;
    // Where the navigation bar drew this window's icon (bar pixels).
    TRect m_iconRect{0, 0, 0, 0};

    explicit CWinSettings(int kind);
    CWinSettings(const CWinSettings&) = delete;
    CWinSettings& operator=(const CWinSettings&) = delete;
    virtual ~CWinSettings();

    // By the node's direction: "Win" for every kind, and for the graph
    // kinds also "Attributes", "Legend", "Scale" and "Texts", all children
    // of node. A missing child leaves its fields as they are; null does
    // nothing.
    void SerializeWinSettings(CXMLNode* node);

    // Records whether the window is open and, for an open one, its
    // placement for the present mode.
    void GetWinSettings(QWidget* form);
    // Applies the placement stored for the present mode.
    void SetWinSettings(QWidget* form);

    // The rectangles (right and bottom just past) the window gets, docked
    // in the main window's area or floating on the given monitors (the
    // first the primary). A monitor number beyond them becomes 0 in the
    // record. Sizes are taken within 0 … 2^24.
    TRect DockedPlacement() const;
    TRect FloatingPlacement(const std::vector<TRect>& monitors);

    // Whether this kind of window shows trace.
    bool ShowTrace(const CTrace* trace) const;
    // The factor and offset with which this window draws trace vertically;
    // in vertical mode 2 a zero "ys" of the scale becomes 1 first.
    void GetTraceScale(const CTrace* trace, double* scale, double* offset);

    // ---- free texts ------------------------------------------------------
    CTranText* GetText(TPoint p, bool& inBox);
    // A new item "Enter text" anchored at p, appended.
    CTranText* InsertText(TPoint p);
    // Items not in m_texts are left alone.
    void DeleteText(CTranText* text);
    void MoveTextToTop(CTranText* text);
    // The text dialog on text, one of m_texts; a text left empty is
    // removed.
    void EditText(CGuiDoc* doc, CTranText* text);
    // The item as a "ZQ9_text" text on the clipboard.
    void CopyText(CGuiDoc* doc, CTranText* text);
    // Whether the clipboard holds an item; with doIt the item is added
    // with its box centred at p. False, adding nothing, for a text that
    // does not parse.
    bool PasteText(bool doIt, CGuiDoc* doc, TPoint p);
    // From the bottom of the stack up.
    void DrawTexts(ui::TCanvas* canvas);

    // ---- legend ------------------------------------------------------------
    // The box of the listed traces at m_legendX, m_legendY of plot's size,
    // measured from the canvas origin; sets the legend rectangles.
    void DrawLegend(ui::TCanvas* canvas, CGuiDoc* doc, TRect plot, CTraces* traces);
    // Within the legend and its frame band, as last drawn.
    bool GetLegend(TPoint p) const;
    // On the band along the frame, where a drag moves the legend.
    bool GetLegendFrame(TPoint p) const;
    void DrawDragLegendRect(ui::TCanvas* canvas, TRect rect) const;
    // The list index of the trace in the legend row at p.y; -1 for none.
    int SelectLegendTrace(TPoint p, CGuiDoc* doc, CTraces* traces) const;

private:
    // Whether the legend lists trace.
    bool ListsTrace(const CTrace* trace) const;
};
