// The Smith chart: AC traces as reflection coefficients in the unit
// circle on one of four grids, VSWR circles and the status bar's values
// under the mouse.
#include "ToolWin.h"

#include "Canvas.h"
#include "Data.h"
#include "Doc.h"
#include "Drawing.h"
#include "Formula.h"
#include "GraphDraw.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "QtText.h"
#include "Scale.h"
#include "SmithGeometry.h"
#include "StoreLock.h"
#include "TStringList.h"
#include "ToolPolyline.h"
#include "Trace.h"
#include "Traces.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QLabel>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// With m_smithZOnly off each type passes; with it on, only Z, Y and Gamma traces reach
// DisplayChartTrace.
bool SmithTypeShown(const CGuiDoc* doc, const CTrace* t)
{
    return !doc->m_smithZOnly || t->m_type == ttZ || t->m_type == ttY || t->m_type == ttGamma;
}

// Rebuilds the square from the members DrawSmithToolPlot fills, so the grid, the VSWR circles and
// the mouse handlers share the geometry of the last draw.
smith::SSquare SmithSquareOf(const TToolWinForm* w)
{
    smith::SSquare q;
    q.left = w->m_smithLeft, q.top = w->m_smithTop, q.right = w->m_smithRight, q.bottom = w->m_smithBottom;
    q.D = w->m_smithD;
    return q;
}

// Finds a status label by its object name, such as ToolStatusPanel3; the result is null when the
// bar has no such child, so callers test it.
QLabel* SmithPanel(QStatusBar* bar, int i)
{
    return bar->findChild<QLabel*>(QStringLiteral("ToolStatusPanel%1").arg(i));
}

}  // namespace

TPoint TToolWinForm::SmithPoint(double re, double im) const
{
    return smith::Point(SmithSquareOf(this), re, im);
}

// A full pass draws grid, traces, VSWR circles and texts in that order. A cursorOnly pass
// recomputes the same geometry, runs the traces for their cursors and leaves before the circles.
void TToolWinForm::DrawSmithToolPlot(ui::TCanvas* canvas, const TRect& rect, bool cursorOnly)
{
    PrepareToolCanvas(canvas, rect, !cursorOnly);
    canvas->pen.style = ui::TPenStyle::Solid;
    if (!m_scale || !m_doc)
        return;
    CScale& scale = *m_scale;
    // The negated test also catches NaN. The scale is a reference, so the repaired value stays in
    // the store.
    if (!(scale.m_s > 0))
        scale.m_s = 1.0;
    const smith::SSquare q = smith::Square(rect, scale.m_s, scale.m_xm, scale.m_ym);
    // Stored before the size test, so that after a draw into a tiny window OutSmithStatus and
    // SmithCenterClick see m_smithD below 1 and refuse.
    m_smithLeft = q.left, m_smithTop = q.top, m_smithRight = q.right, m_smithBottom = q.bottom, m_smithD = q.D;
    if (q.D < 1) {
        if (!cursorOnly)
            DrawToolTexts(canvas, rect);
        return;
    }
    m_plotWidth = std::max(rect.right, 1);
    m_plotHeight = rect.bottom;
    m_margin = 1;
    const double freq = StartChartPass(cursorOnly);
    if (!cursorOnly)
        DrawSmithAxis(canvas);
    const double from = m_settings->m_left, to = m_settings->m_right;
    DrawToolTraces(
        canvas, cursorOnly, freq, [this](const CTrace* t) { return SmithTypeShown(m_doc, t); },
        [&](CTrace* t, double at) { DisplayChartTrace(canvas, t, from, to, cursorOnly, at); });
    if (cursorOnly)
        return;
    // g0 is the magnitude of the chosen reflection coefficient and S0 its VSWR. For 0.3 + 0.4i, g0
    // is 0.5 and S0 is 1.5 / 0.5 = 3. The test g0 < 1 keeps the divisor 1 - g0 above zero.
    const double g0 = std::hypot(m_doc->m_smithReVswr, m_doc->m_smithImVswr);
    if (m_doc->m_smithShowVswr && g0 < 1) {
        canvas->pen.color = _black_(TranVSWRColor);
        canvas->pen.width = 1;
        const double theta = g0 > 0 ? std::atan2(m_doc->m_smithImVswr, m_doc->m_smithReVswr) : 0;
        const double S0 = (1 + g0) / (1 - g0);
        TStringList items;
        SetStringListCommaText(&items, m_doc->m_smithVswr);
        for (int i = 0; i < items.Count(); ++i) {
            double value;
            // value is read only after formula succeeds; an item that does not evaluate is skipped
            // and the rest of the list is still drawn.
            if (formula(items.Strings[i], value, m_doc->m_doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false,
                        nullptr))
                DrawVSWRcircle(canvas, value, S0, theta);
        }
        // Drawn whatever the list holds, even when it is empty.
        DrawVSWRcircle(canvas, 1.0, S0, theta);
    }
    FinishToolPlot(canvas, rect);
}

void TToolWinForm::DrawSmithAxis(ui::TCanvas* canvas)
{
    const smith::SSquare q = SmithSquareOf(this);
    const int y0 = toolline::Pixel(q.bottom - (q.bottom - q.top) * 0.5);
    // Clipped to the screen, so a strongly zoomed square does not cost a long loop over invisible
    // dots.
    for (int x = std::max(q.left, 0); x < q.right && x <= ScreenMaxX; x += 8)
        DrawPixel(canvas, x, y0);
    // The number of grid dots grows with D, so beyond this size the dotted horizontal axis is all
    // that is drawn.
    if (q.D > 2 * (ScreenMaxX - ScreenMinX) || q.D > ScreenMaxY - ScreenMinY)
        return;
    canvas->brush.style = ui::TBrushStyle::Clear;
    canvas->Ellipse(q.left, q.top, q.right, q.bottom);
    canvas->brush.style = ui::TBrushStyle::Solid;
    const int grid = m_doc->m_smithGrid;
    const int x0 = toolline::Pixel((q.right - q.left) * 0.5 + q.left);
    // The dots of one arc and their mirror images.
    auto arc = [&](const smith::SLine& l, bool negateX, bool mirrorColumn) {
        // An angle step that keeps the dots evenly spaced whatever the radius. Taking D as the
        // unit circle's diameter in pixels, D = 400 and r = 1 give 0.03 radians on a 200 pixel
        // radius, or 6 pixels.
        const double step = 12 / (l.r * q.D);
        // A zero radius would give an infinite step, and a zero step would never end the loop.
        if (!(step > 0) || !std::isfinite(step))
            return;
        for (double t = l.t1; t < l.t2; t += step) {
            double re = l.cx + l.r * std::cos(t);
            const double im = l.cy + l.r * std::sin(t);
            // Negating re alone turns the whole grid by 180 degrees, because the mirror image
            // below already supplies -im.
            if (negateX)
                re = -re;
            const TPoint p = SmithPoint(re, im);
            DrawPixel(canvas, p.x, p.y);
            // A line is mirrored either left to right about x0 or top to bottom about y0, so the
            // table needs to hold just one of each pair.
            if (mirrorColumn)
                DrawPixel(canvas, 2 * x0 - p.x, p.y);
            else
                DrawPixel(canvas, p.x, 2 * y0 - p.y);
        }
    };
    auto vertical = [&] {
        for (int y = q.top; y < q.bottom; y += 8)
            DrawPixel(canvas, x0, y);
    };
    switch (grid) {
    // Both grids use the same lines; grid 1 is grid 0 turned round.
    case 0:
    case 1:
        for (const smith::SLine& l : smith::Lines())
            if (l.kind == 1 || l.kind == 2)
                arc(l, grid == 1, false);
        break;
    case 2:
        vertical();
        for (const smith::SLine& l : smith::Lines())
            if (l.kind == 3 || l.kind == 4)
                arc(l, false, l.kind == 3);
        break;
    case 3: {
        vertical();
        auto quadrants = [&](double re, double im) {
            for (const auto& [sx, sy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
                const TPoint p = SmithPoint(sx * re, sy * im);
                DrawPixel(canvas, p.x, p.y);
            }
        };
        for (const double deg : {22.5, 45.0, 67.5}) {
            const double a = deg * smith::kPi / 180;
            // The rays start at 0.25, the innermost circle, and leave the centre free. The step 16
            // / D is 8 pixels along the ray.
            for (double g = 0.25; g < 1; g += 16.0 / q.D)
                quadrants(g * std::cos(a), g * std::sin(a));
        }
        // Each step is 16 / g, which makes the spacing equal on the three circles: at D = 400, 64
        // / 400 = 0.16 radians on a 50 pixel radius is 8 pixels.
        for (const auto& [g, step] : {std::pair{0.25, 64.0}, {0.5, 32.0}, {0.75, 64.0 / 3}})
            for (double a = 0; a < smith::kPi / 2; a += step / q.D)
                quadrants(g * std::cos(a), g * std::sin(a));
        break;
    }
    default: break;
    }
}

// Uses the pen colour and width that DrawSmithToolPlot has set.
void TToolWinForm::DrawVSWRcircle(ui::TCanvas* canvas, double S, double S0, double theta)
{
    smith::SVswrCircle c;
    if (!smith::VswrCircle(SmithSquareOf(this), S, S0, theta, c))
        return;
    if (c.cross) {
        const TPoint p = c.crossAt;
        canvas->MoveTo(p.x - 4, p.y);
        canvas->LineTo(p.x + 5, p.y);
        canvas->MoveTo(p.x, p.y - 4);
        canvas->LineTo(p.x, p.y + 5);
        return;
    }
    // The traces are already on the canvas, so the circle must not be filled.
    canvas->brush.style = ui::TBrushStyle::Clear;
    canvas->Ellipse(c.box.left, c.box.top, c.box.right, c.box.bottom);
    canvas->brush.style = ui::TBrushStyle::Solid;
}

void TToolWinForm::OutSmithStatus(TPoint p)
{
    if (!m_doc || !m_settings || m_smithD < 1)
        return;
    const smith::SStatus s = smith::StatusAt(SmithSquareOf(this), p.x, p.y, m_doc->m_smithZ0);
    const auto texts = smith::StatusTexts(s, m_doc->m_smithStatus, m_settings->m_cursors, m_toolCursorAt);
    // Holds back repainting until the texts are all set, so the bar changes in one go.
    ToolStatusBar->setUpdatesEnabled(false);
    for (int i = 0; i < int(texts.size()) && i < 7; ++i)
        if (QLabel* panel = SmithPanel(ToolStatusBar, i))
            panel->setText(QString::fromStdString(texts[i]));
    ToolStatusBar->setUpdatesEnabled(true);
}

// Sets the captions and the widths of the panels; OutSmithStatus changes texts alone and relies on
// this layout.
void TToolWinForm::ClearSmithStatus()
{
    if (!m_doc || !m_settings)
        return;
    const auto layout = smith::StatusLayout(m_doc->m_smithStatus, m_settings->m_cursors);
    for (int i = 0; i < 7; ++i) {
        QLabel* panel = SmithPanel(ToolStatusBar, i);
        if (!panel)
            continue;
        const bool used = i < int(layout.size());
        panel->setText(used ? QString::fromStdString(layout[i].first) : QString());
        panel->setFixedWidth(used ? layout[i].second : 70);
    }
}

// With doIt false it just answers whether the reset is possible now, and changes nothing.
bool TToolWinForm::ToolResetSmithScale(bool doIt)
{
    if (IsScriptRunning() || !m_scale || !m_doc || (m_kind != 11 && m_kind != 12) || m_doc->IsSimRunning(4))
        return false;
    if (doIt) {
        {
            const CStoreLock lock(m_tran);
            // Must come before the assignments, while the scale still holds the old view. The lock
            // ends with this block, before DrawPlot.
            m_scale->PushScale(0);
            m_scale->m_s = 1.2;
            m_scale->m_xm = m_scale->m_ym = 0;
        }
        DrawPlot(true);
    }
    return true;
}

// True means the click was used. The point under the mouse becomes the reference coefficient from
// which DrawSmithToolPlot derives S0 and theta at the redraw.
bool TToolWinForm::SmithCenterClick(TPoint p)
{
    if (m_kind != 11 || !m_doc || !m_doc->m_smithCenter || !m_doc->m_smithShowVswr || m_smithD < 1)
        return false;
    {
        const CStoreLock lock(m_tran);
        smith::GammaAt(SmithSquareOf(this), p.x, p.y, m_doc->m_smithReVswr, m_doc->m_smithImVswr);
    }
    m_doc->Modified();
    DrawPlot(true);
    return true;
}
