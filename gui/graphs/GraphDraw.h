#pragma once
// The primitives every graph draws with: rubber bands, data-point markers,
// the dashed and marked line styles of traces and the axes of the value
// editors' small plots. They keep no state beyond the caller's SDrawStyle
// and draw on the canvas they are given, on the GUI thread. Where a
// trace's look depends on the document, they take its advanced-formatting
// flag.

#include "Canvas.h"
#include "DrawStyle.h"

class CTrace;

// A dotted horizontal or vertical grid line with the pen's style; on paper
// 3-pixel strokes every 6 pixels, solid.
void DrawDotLine(ui::TCanvas* canvas, int x1, int y1, int x2, int y2);

// The XOR rubber band of a zoom selection: mode 1 two vertical lines at
// sel's left and right, mode 2 two horizontal lines at its top and bottom
// (both across the plot from 0), mode 3 sel's outline, any other a cross
// at point. The same call again takes it away. The brush is left in the
// complement of the background colour.
void DrawSelectionRect(ui::TCanvas* canvas, const TRect& plot, TPoint point, const TRect& sel, int mode);

// The XOR drag frame of an annotation; with the pointer also a line from
// anchor to the frame's centre and dashed guides through anchor across the
// plot.
void DrawAnnotationRect(ui::TCanvas* canvas, const TRect& plot, const TRect& frame, TPoint anchor, bool withPointer);

// Half extent in pixels of a marker of shape 0..5 for pen width w and
// size n.
int GetMarkerSize(int shape, int w, int n);
int GetTraceMarkerSize(bool advancedFormat, const CTrace* trace, bool phase);
// One marker symbol at (x, y); a negative shape draws the plain square of
// simple formatting, a shape above 5 nothing.
void DrawDataPoint(ui::TCanvas* canvas, int x, int y, int w, int shape, int n);
void DrawMarker(ui::TCanvas* canvas, bool advancedFormat, const CTrace* trace, int x, int y);

// The line style of a trace (of its phase when phase is set) for one
// polyline; a null trace gives a plain solid line.
void DrawStyleInit(SDrawStyle* style, bool advancedFormat, const CTrace* trace, bool phase);
// A jump restarts the pattern at a dash; a short move keeps it running.
void DrawStyleMoveTo(SDrawStyle* style, ui::TCanvas* canvas, int x, int y);
void DrawStyleLineTo(SDrawStyle* style, ui::TCanvas* canvas, int x, int y);
void DrawStyleMarker(SDrawStyle* style, ui::TCanvas* canvas, int x, int y);

// Axes through 0, grid or ticks and numbers of a value editor's plot of
// x0..x1 by y0..y1 in rect; nothing for an empty or non-finite range. The
// pen is left grey, one pixel, solid.
void DrawPWLAxes(ui::TCanvas* canvas, const TRect& rect, double x0, double x1, double y0, double y1, bool numbers,
                 bool gridlines, bool autoVertStep, bool labelsAtAxis);
