/*
 * Carries the state of one document window between the form on screen, the XML file and the
 * drawing code. GetWinSettings records a form's placement and SetWinSettings puts it back, both
 * using the docked or the floating fields as m_floating chooses, and SerializeWinSettings runs the
 * fields through an XML node in either direction. m_kind steers what is stored, which traces count
 * and how the legend looks. DrawLegend has to run before the legend hit tests, since they read the
 * rectangles and row height it leaves behind.
 */
#include "WinSettings.h"

#include "Clipboard.h"
#include "DocForm.h"
#include "DocViews.h"
#include "Drawing.h"
#include "Globals.h"
#include "GraphDraw.h"
#include "GuiDoc.h"
#include "Placement.h"
#include "Preferences.h"
#include "Scale.h"
#include "Screens.h"
#include "Trace.h"
#include "Traces.h"
#include "TranText.h"
#include "xml.h"

#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

struct SKind {
    const char* caption;
    int image;
    const char* page;
};

// The index is m_kind, so the order is fixed: the kind tests below and the bits of a trace's
// m_tools count on the same numbers, such as 1 for transient and 9 for AC.
const SKind kKinds[15] = {
    {"Schematic", 124, "TranTracesTabSheet"},
    {"Transient", 137, "TranTracesTabSheet"},
    {"Transient table", 158, "TableTabSheet"},
    {"XY diagram", 159, "XYTabSheet"},
    {"Eye diagram", 160, "EDTabSheet"},
    {"Amplitude histogram", 161, "AHTabSheet"},
    {"FFT", 162, "FFTTabSheet"},
    {"Histogram", 163, "CSTabSheet"},
    {"Power", 164, "TranTracesTabSheet"},
    {"AC", 110, "FreqTracesTabSheet"},
    {"AC table", 165, "TableTabSheet"},
    {"Smith chart", 166, "SmithTabSheet"},
    {"Nyquist plot", 167, "NyTabSheet"},
    {"AC histogram", 168, "FCSTabSheet"},
    {"DC sweep", 169, "DCTabSheet"},
};

// Kinds whose attributes, legend, scale and texts are kept in files.
bool IsStored(int kind)
{
    return kind >= 0 && kind < 15 && kind != 0 && kind != 2 && kind != 8 && kind != 10;
}

// Sizes and positions come from files; bounding them keeps every edge in
// the int range.
constexpr int kMaxPlace = 1 << 24;

}  // namespace

// The data interval starts as 0, between the cursors, for transient and AC and as 2, all data, for
// the others; the selection starts as 1 to 1000 for AC and 0 to 1 elsewhere. The scale is
// allocated here and freed in the destructor, so a copied object would free it twice.
CWinSettings::CWinSettings(int kind)
    : m_kind(kind),
      m_scale(new CScale(kind)),
      m_interval(kind == 1 || kind == 9 ? 0 : 2),
      m_left(kind == 9 ? 1 : 0),
      m_right(kind == 9 ? 1000 : 1),
      m_legend(LegendShow)
{
    if (kind >= 0 && kind < 15) {
        m_caption = kKinds[kind].caption;
        m_imageIndex = kKinds[kind].image;
        m_settingsPage = kKinds[kind].page;
    }
}

CWinSettings::~CWinSettings()
{
    delete m_scale;
}

// ---- XML ----------------------------------------------------------------------

namespace {

// The field's present value goes in as the default, so an attribute missing from the file leaves
// the field alone, and one call serves both loading and storing.
void Bool(CXMLNode* n, const char* name, bool& v)
{
    v = n->AttributeBool(name, v);
}

void Int(CXMLNode* n, const char* name, int& v)
{
    v = n->AttributeInt(name, v);
}

// A damaged file's NaN or infinity keeps the field as it was.
void Num(CXMLNode* n, const char* name, double& v)
{
    const double r = n->AttributeDouble(name, v);
    if (std::isfinite(r))
        v = r;
}

void Place(CXMLNode* n, int& state, int& left, int& top, int& width, int& height)
{
    Int(n, "state", state);
    Int(n, "left", left);
    Int(n, "top", top);
    Int(n, "width", width);
    Int(n, "height", height);
}

}  // namespace

void CWinSettings::SerializeWinSettings(CXMLNode* node)
{
    if (!node)
        return;
    if (CXMLNode* win = node->Node("Win")) {
        Bool(win, "visible", m_visible);
        Bool(win, "floating", m_floating);
        // A store goes to the child nodes below, so the flat layout is read but not written.
        if (!win->m_store && win->AttributeExists("left")) {
            // The older layout: one placement for both modes.
            Place(win, m_normalState, m_normalLeft, m_normalTop, m_normalWidth, m_normalHeight);
            m_floatState = m_normalState;
            m_floatLeft = m_normalLeft;
            m_floatTop = m_normalTop;
            m_floatWidth = m_normalWidth;
            m_floatHeight = m_normalHeight;
        } else {
            if (CXMLNode* n = win->Node("Normal"))
                Place(n, m_normalState, m_normalLeft, m_normalTop, m_normalWidth, m_normalHeight);
            if (CXMLNode* n = win->Node("Floating")) {
                Int(n, "monitor", m_monitor);
                Place(n, m_floatState, m_floatLeft, m_floatTop, m_floatWidth, m_floatHeight);
            }
        }
    }
    // Kinds 0, 2, 8 and 10 stop here with only the "Win" part handled.
    if (!IsStored(m_kind))
        return;
    if (CXMLNode* n = node->Node("Attributes")) {
        Bool(n, "numbers", m_numbers);
        Bool(n, "names", m_names);
        Bool(n, "annotations", m_annotations);
        Bool(n, "vert_grid", m_vertGrid);
        Bool(n, "hor_grid", m_horGrid);
        Bool(n, "cursors", m_cursors);
        Int(n, "interval", m_interval);
        Num(n, "left", m_left);
        Num(n, "right", m_right);
        if (m_kind == 1) {
            Bool(n, "vert_grid_fixed", m_vertGridFixed);
            Bool(n, "clip_separated", m_clipSeparated);
            Bool(n, "grid_separated", m_gridSeparated);
        }
    }
    if (CXMLNode* n = node->Node("Legend")) {
        Bool(n, "legend", m_legend);
        Num(n, "x", m_legendX);
        Num(n, "y", m_legendY);
    }
    m_scale->SerializeScale(node->Node("Scale"));
    // A load appends to the texts already held, so loading twice into one object without
    // ClearTexts between would double them.
    m_texts.SerializeTexts(node->Node("Texts"));
}

// ---- placement ------------------------------------------------------------------

TRect CWinSettings::DockedPlacement() const
{
    const int left = std::clamp(m_normalLeft, 0, kMaxPlace);
    const int top = std::clamp(m_normalTop, 0, kMaxPlace);
    return TRect{left, top, left + std::clamp(m_normalWidth, 0, kMaxPlace),
                 top + std::clamp(m_normalHeight, 0, kMaxPlace)};
}

TRect CWinSettings::FloatingPlacement(const std::vector<TRect>& monitors)
{
    // The monitor number is settled first because it indexes the list on the next line; an empty
    // list is answered by an all-zero rectangle.
    m_monitor = PlacementMonitor(m_monitor, static_cast<int>(monitors.size()));
    const TRect b = monitors.empty() ? TRect{} : monitors[m_monitor];
    int left = m_floatLeft, top = m_floatTop, width = m_floatWidth, height = m_floatHeight;
    if (width <= 0) {
        // Never floated: the docked size (else two thirds of the monitor)
        // in the monitor's middle, not the few rows a bare layout asks for.
        const int mw = b.right - b.left, mh = b.bottom - b.top;
        // On a 1920 by 1080 monitor with no docked size this gives 1280 by 720 at 320, 180. The
        // result is not written to the m_float fields, so the next call works it out again until
        // GetWinSettings has recorded a width.
        width = m_normalWidth > 0 ? std::min(m_normalWidth, mw) : mw * 2 / 3;
        height = m_normalHeight > 0 ? std::min(m_normalHeight, mh) : mh * 2 / 3;
        left = (mw - width) / 2;
        top = (mh - height) / 2;
    }
    return PlaceWindow(b, left, top, width, height);
}

namespace {

// A docked document window is placed through its sub-window.
QWidget* Placed(QWidget* form)
{
    auto* doc = qobject_cast<ui::TDocForm*>(form);
    if (doc && doc->SubWindow())
        return doc->SubWindow();
    return form;
}

int StateOf(const QWidget* w)
{
    if (w->isMinimized())
        return 1;
    return w->isMaximized() ? 2 : 0;
}

void SetState(QWidget* w, int state)
{
    // Only the two bits handled here are cleared; others, such as full screen, pass through.
    const Qt::WindowStates kept = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 1)
        w->setWindowState(kept | Qt::WindowMinimized);
    else if (state == 2)
        w->setWindowState(kept | Qt::WindowMaximized);
    else if (kept != w->windowState())
        w->setWindowState(kept);
}

void SetGeometry(QWidget* w, const TRect& r)
{
    w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

void CWinSettings::GetWinSettings(QWidget* form)
{
    // Set before the early return: closing the window clears the flag while the last placement
    // stays for reopening.
    m_visible = form != nullptr;
    if (!form)
        return;
    QWidget* w = Placed(form);
    // A window never shown was never placed: the stored placement stands.
    if (!w->isVisible())
        return;
    const int state = StateOf(w);
    if (m_floating) {
        // The restored rectangle, whatever state the window is in.
        const QRect r = state != 0 ? w->normalGeometry() : w->geometry();
        // The stored position is relative to the monitor's corner: a window at x 2000 on a monitor
        // starting at 1920 is kept as 80.
        m_monitor = ui::MonitorOf(w);
        const TRect b = ui::MonitorBounds(m_monitor);
        m_floatState = state;
        m_floatLeft = r.x() - b.left;
        m_floatTop = r.y() - b.top;
        m_floatWidth = r.width();
        m_floatHeight = r.height();
        return;
    }
    // The state is recorded even when the rectangle below is not, so a maximized sub-window comes
    // back maximized over its older normal rectangle.
    m_normalState = state;
    // A minimized or maximized sub-window shows no restored rectangle: the
    // one taken before stands.
    if (state != 0 && !w->isWindow() && m_normalWidth > 0)
        return;
    // In Qt normalGeometry is meaningful only for top-level widgets, hence the isWindow test; a
    // sub-window with no width taken yet falls back to its present geometry.
    const QRect r = state != 0 && w->isWindow() ? w->normalGeometry() : w->geometry();
    m_normalLeft = r.x();
    m_normalTop = r.y();
    m_normalWidth = r.width();
    m_normalHeight = r.height();
}

void CWinSettings::SetWinSettings(QWidget* form)
{
    if (!form)
        return;
    QWidget* w = Placed(form);
    if (!m_floating) {
        // No docked rectangle has been taken yet, so the window keeps its place; the floating
        // branch works out a default instead.
        if (m_normalWidth <= 0)
            return;
        // Geometry goes first, so that the rectangle is the one the window returns to from the
        // minimized or maximized state set next.
        SetGeometry(w, DockedPlacement());
        SetState(w, m_normalState);
        return;
    }
    std::vector<TRect> monitors;
    for (int i = 0; i < ui::MonitorCount(); ++i)
        monitors.push_back(ui::MonitorBounds(i));
    SetGeometry(w, FloatingPlacement(monitors));
    SetState(w, m_floatState);
}

// ---- traces ---------------------------------------------------------------------

bool CWinSettings::ShowTrace(const CTrace* trace) const
{
    if (!trace)
        return false;
    if (m_kind == 1 || m_kind == 9)
        return trace->m_plot;
    if (m_kind < 0 || m_kind >= 15)
        return false;
    // The range test above keeps the shift count valid. An m_tools of 72 has bits 3 and 6 set, so
    // the trace shows in the XY diagram and the FFT, unless m_xy bars it from the XY diagram.
    const bool bit = (static_cast<unsigned>(trace->m_tools) >> m_kind) & 1u;
    return m_kind == 3 ? bit && !trace->m_xy : bit;
}

void CWinSettings::GetTraceScale(const CTrace* trace, double* scale, double* offset)
{
    double s = 1, o = 0;
    if (trace) {
        s = trace->m_scale == 0 ? 1 : trace->m_scale;
        const double m = trace->m_mid;
        if (m_scale->m_vertMode == 2) {
            if (m_scale->m_ys == 0)
                m_scale->m_ys = 1;
            // The offset needs the trace's own factor, so it is taken before s is multiplied. With
            // a trace scale of 5, m_mid 1, m_ym 3 and m_ys 2 the offset is 3 * 5 + 1 = 16 and the
            // factor 10.
            o = m_scale->m_ym * s + m;
            s *= m_scale->m_ys;
        } else {
            o = m;
        }
    }
    if (scale)
        *scale = s;
    if (offset)
        *offset = o;
}

// ---- texts ----------------------------------------------------------------------

CTranText* CWinSettings::GetText(TPoint p, bool& inBox)
{
    return m_texts.GetText(p, inBox);
}

CTranText* CWinSettings::InsertText(TPoint p)
{
    auto* text = new CTranText;
    text->m_p = p;
    text->m_offset = {0, 0};
    text->m_text = "Enter text";
    m_texts.Add(text);
    return text;
}

void CWinSettings::DeleteText(CTranText* text)
{
    // IndexOf answers -1 for a text held elsewhere, and RemoveAt ignores that index. A text that
    // is found is destroyed, so the caller's pointer is dead afterwards.
    if (text)
        m_texts.RemoveAt(m_texts.IndexOf(text));
}

void CWinSettings::MoveTextToTop(CTranText* text)
{
    m_texts.MoveToTop(text);
}

void CWinSettings::EditText(CGuiDoc* doc, CTranText* text)
{
    if (!text || !DocViews().EditTranText(doc, this, text))
        return;
    // Reached only when the dialog call returns true, so otherwise even an empty text stays in the
    // list. The text may be gone after this, and callers must not go on using the pointer
    // unchecked.
    if (text->m_text.IsEmpty())
        DeleteText(text);
}

void CWinSettings::CopyText(CGuiDoc*, CTranText* text)
{
    if (!text)
        return;
    // PasteText recognises the clipboard by this root name, so the two must change together.
    CXMLNode node("ZQ9_text");
    text->SerializeText(&node);
    AnsiString clip;
    node.WriteToString(clip);
    ui::SetClipboardText(clip);
}

bool CWinSettings::PasteText(bool doIt, CGuiDoc* doc, TPoint p)
{
    const AnsiString clip = ui::GetClipboardText();
    // Only the root's name after the opening bracket is compared.
    const std::string head = clip.str().substr(0, 30);
    // The size test comes first because compare throws when its start lies past the end of the
    // string.
    if (head.size() < 9 || head.compare(1, 8, "ZQ9_text") != 0)
        return false;
    // The query stops at the name, so true here does not promise that the text will parse when
    // doIt is set.
    if (!doIt)
        return true;
    if (!doc)
        return false;
    CXMLNode root("");
    if (root.ExecuteNode(clip, 1) <= 0)
        return false;  // a text that does not parse adds nothing
    root.m_store = false;
    auto* text = new CTranText;
    text->SerializeText(&root);
    // The box centre lands on p; the sum is bounded like every drawn one.
    text->m_p = {int(std::clamp<int64_t>(int64_t(p.x) - text->m_offset.x, ScreenMinX, std::max(ScreenMinX, ScreenMaxX))),
                 int(std::clamp<int64_t>(int64_t(p.y) - text->m_offset.y, ScreenMinY, std::max(ScreenMinY, ScreenMaxY)))};
    m_texts.Add(text);
    return true;
}

void CWinSettings::DrawTexts(ui::TCanvas* canvas)
{
    for (int i = m_texts.GetSize() - 1; i >= 0; --i)
        m_texts.GetAt(i)->DrawTextW(canvas);
}

// ---- legend ---------------------------------------------------------------------

namespace {

// The tool windows whose samples are plain lines without markers.
bool PlainSampleKind(int kind)
{
    return kind == 5 || kind == 6 || kind == 7 || kind == 13;
}

struct SPiece {
    double a, b;
};

// The drawn pieces of line styles 2 to 6, in units of the sample length.
std::vector<SPiece> DashPieces(int style)
{
    switch (style) {
    case 2: {
        std::vector<SPiece> pieces;
        // Seven dashes and six gaps, each 1/13 of the length: k = 1 covers 2/13 to 3/13, and k = 6
        // ends at 13/13.
        for (int k = 0; k < 7; ++k)
            pieces.push_back({2 * k / 13.0, (2 * k + 1) / 13.0});
        return pieces;
    }
    case 3: return {{0, 1 / 9.0}, {2 / 9.0, 3 / 9.0}, {4 / 9.0, 5 / 9.0}, {6 / 9.0, 7 / 9.0}, {8 / 9.0, 1}};
    case 4: return {{0, 0.2}, {0.4, 0.6}, {0.8, 1}};
    case 5: return {{0, 0.2}, {1 / 3.0, 2 / 3.0}, {0.8, 1}};
    case 6: return {{0, 0.1}, {0.2, 0.8}, {0.9, 1}};
    // The legend draws style 1 itself as one line; for style 0 the empty list means that no line
    // is drawn.
    default: return {};
    }
}

// A fraction of a plot size from the file: not finite counts as 0.
int64_t PlotFraction(int size, double fraction)
{
    const double v = size * fraction;
    // The clamp comes before the cast because converting a double outside the target's range is
    // undefined.
    return std::isfinite(v) ? int64_t(std::clamp(v, -1e9, 1e9)) : 0;
}

int ToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace

bool CWinSettings::ListsTrace(const CTrace* trace) const
{
    if (!ShowTrace(trace))
        return false;
    // In the transient window a trace that is neither digital nor bus needs m_inAnalog. Drawing
    // and SelectLegendTrace both ask this method, which keeps the rows and the clicks in step.
    return m_kind != 1 || trace->m_mode == tmDigital || trace->m_mode == tmBus || trace->m_inAnalog;
}

void CWinSettings::DrawLegend(ui::TCanvas* canvas, CGuiDoc* doc, TRect plot, CTraces* traces)
{
    if (!canvas)
        return;
    const ui::TPen savedPen = canvas->pen;
    const ui::TBrush savedBrush = canvas->brush;
    const ui::FontSpec savedFont = canvas->font;
    const int f = std::clamp(LegendFontSize, 0, 1000);
    ui::FontSpec font = TranFont;
    font.height = std::max(1, 2 * f);
    canvas->font = font;
    // A font size of 12 gives rows of 12 + 4 + 10 = 26 pixels and a sample column s of 2 * 16 + 20
    // = 52.
    const int r = f + f / 3 + 10;
    m_legendRowHeight = r;
    int s = 2 * (f + f / 3) + 20;

    const bool advanced = doc && doc->m_advancedFormat;
    std::vector<CTrace*> listed;
    std::vector<AnsiString> names;
    int64_t tw = 20;
    bool styled = false;
    for (int i = 0; traces && i < traces->GetSize(); ++i) {
        CTrace* trace = traces->At(i);
        if (!ListsTrace(trace))
            continue;
        listed.push_back(trace);
        names.push_back(trace->GetTraceName());
        tw = std::max<int64_t>(tw, canvas->TextWidth(names.back()));
        styled = styled || trace->m_line > 1;
    }
    // Patterned lines need more room: at r = 26 the column grows from 52 to 78. The colour box,
    // tested last, overrides either width with int(1.7 * 26) = 44.
    if (!PlainSampleKind(m_kind) && advanced && styled)
        s = 3 * r;
    if (LegendColorBox)
        s = int(1.7 * r);

    const int64_t n = int64_t(listed.size());
    const int64_t bw = n > 0 ? tw + s + 4 : canvas->TextWidth("No traces") + 12;
    const int64_t rh = n > 0 ? n * r : r;
    const int pw = plot.right - plot.left, ph = plot.bottom - plot.top;
    // The limits keep 30 pixels of the box within the plot's size: its right edge is at least 30
    // and its left edge at most pw - 30. With pw 800, m_legendX 0.95 and bw 200 the right edge is
    // 760 and the box starts at 560.
    const int64_t right = std::max<int64_t>(std::min<int64_t>(PlotFraction(pw, m_legendX), bw + pw - 30), 30);
    // The lower limit 26 - rh works the same way: the box is rh + 4 high, so its bottom stays at
    // 30 or below that on the canvas.
    const int64_t top = std::max<int64_t>(std::min<int64_t>(PlotFraction(ph, m_legendY), int64_t(ph) - 30), 26 - rh);
    m_legendRect = {ToInt(right - bw), ToInt(top), ToInt(right), ToInt(top + rh + 4)};
    const int left = m_legendRect.left;

    canvas->brush = {_white_(LegendBckColor), ui::TBrushStyle::Solid};
    canvas->FillRect(m_legendRect);
    canvas->pen.style = ui::TPenStyle::Solid;
    canvas->pen.mode = ui::TPenMode::Copy;
    if (!LegendColorText)
        canvas->font.color = _black_(LegendTextColor);
    canvas->transparentText = true;

    for (size_t j = 0; j < listed.size(); ++j) {
        CTrace* trace = listed[j];
        const int y0 = ToInt(top + int64_t(j) * r);
        const int x0 = left;
        if (trace->m_selected) {
            canvas->brush.color = _white_(LegendBckSelectedColor);
            canvas->FillRect({x0, y0, m_legendRect.right, y0 + r});
        }
        if (LegendColorText)
            canvas->font.color = _black_(trace->m_color);
        else
            canvas->font.color = _black_(trace->m_selected ? LegendTextSelectedColor : LegendTextColor);
        canvas->TextOut(x0 + s, y0 + 2, names[j]);

        if (LegendColorBox) {
            canvas->pen.width = 1;
            const TRect box{x0 + 1, y0 + 1, x0 + s - 3, y0 + r - 2};
            canvas->brush.color = _gray_(trace->m_color);
            canvas->FillRect(box);
            canvas->pen.color = 0xFFFFFF;
            DrawRect(canvas, box);
            canvas->pen.color = 0x000000;
            DrawRect(canvas, x0 + 2, y0 + 2, x0 + s - 4, y0 + r - 3);
            // The colour box stands in for the whole sample, so line, pulse and marker are
            // skipped.
            continue;
        }
        const int w = std::clamp(trace->m_width, 1, 3);
        canvas->pen.color = _black_(trace->m_color);
        canvas->pen.width = w;
        // Without the advanced format the two simple flags choose between a solid line or none and
        // a plain marker or none.
        const int style = advanced ? trace->m_line : trace->m_simpleLine ? 1 : 0;
        const int marker = advanced ? trace->m_marker : trace->m_simpleDataPoints ? 1 : 0;
        const int ym = y0 + r / 2, d = (s - 6) / 3, r5 = r / 5;
        const bool lanes = trace->m_mode == tmDigital || trace->m_mode == tmBus;
        if (m_kind == 1 && trace->m_mode == tmDigital) {
            // Canvas y grows downwards, so ym + r5 is the low level. With s = 52 and r = 26, d is
            // 15 and r5 is 5: low up to x0 + 18, high up to x0 + 33, then low again. The w at both
            // ends leaves room for a thicker pen.
            const TPoint pulse[] = {{x0 + 3 + w, ym + r5},     {x0 + d + 3, ym + r5},     {x0 + d + 3, ym - r5},
                                    {x0 + 2 * d + 3, ym - r5}, {x0 + 2 * d + 3, ym + r5}, {x0 + s - 3 - w, ym + r5}};
            canvas->Polyline(pulse, 6);
        } else if (m_kind == 1 && trace->m_mode == tmBus) {
            // The second pass mirrors the first about ym, so the two lines cross at both
            // transitions.
            for (const int sign : {1, -1}) {
                const int lo = ym + sign * r5, hi = ym - sign * r5;
                const TPoint cross[] = {{x0 + 3 + w, lo},     {x0 + d - 1, lo},     {x0 + d + 3, hi},
                                        {x0 + 2 * d + 3, hi}, {x0 + 2 * d + 7, lo}, {x0 + s - 3 - w, lo}};
                canvas->Polyline(cross, 6);
            }
        } else if (style == 1 || PlainSampleKind(m_kind)) {
            canvas->MoveTo(x0 + 3 + w, ym);
            canvas->LineTo(x0 + s - 3 - w, ym);
        } else {
            // With s = 78 and w = 1 the length is 72, and the second piece of style 4, 0.4 to 0.6,
            // runs from 28 to 43 pixels past start.
            const int length = s - 4 - 2 * w;
            const int start = x0 + 2 + w;
            for (const SPiece& piece : DashPieces(style)) {
                canvas->MoveTo(start + int(piece.a * length), ym);
                canvas->LineTo(start + int(piece.b * length), ym);
            }
        }
        if (!lanes && !PlainSampleKind(m_kind) && marker > 0) {
            if (advanced)
                DrawDataPoint(canvas, x0 + s / 2, ym, w, trace->m_markerStyle, std::min(trace->m_markerSize, 2));
            else
                DrawDataPoint(canvas, x0 + s / 2, ym, w, -1, 0);
        }
    }
    if (listed.empty())
        canvas->TextOut(left + 6, m_legendRect.top + 2, "No traces");

    const int fw = std::clamp(LegendFrameWidth, 0, 100);
    canvas->pen = {_gray_(LegendFrameColor), fw, ui::TPenStyle::Solid, ui::TPenMode::Copy};
    // Moving the frame outwards by half its width keeps the stroke off the rows. With fw = 4 it is
    // drawn 2 pixels outside the box, and the hit rectangle reaches 6 outside.
    const int g = fw / 2;
    DrawRect(canvas, m_legendRect.left - g, m_legendRect.top - g, m_legendRect.right + g, m_legendRect.bottom + g);
    m_legendHitRect = {m_legendRect.left - fw - 2, m_legendRect.top - fw - 2, m_legendRect.right + fw + 2,
                       m_legendRect.bottom + fw + 2};
    canvas->pen = savedPen;
    canvas->brush = savedBrush;
    canvas->font = savedFont;
}

bool CWinSettings::GetLegend(TPoint p) const
{
    const TRect& r = m_legendHitRect;
    return m_legend && p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool CWinSettings::GetLegendFrame(TPoint p) const
{
    const TRect& r = m_legendRect;
    // There is no outer limit here, so the answer stands for the band only when GetLegend has
    // accepted the same point.
    return m_legend && (p.x < r.left + 2 || p.x > r.right - 2 || p.y < r.top + 2 || p.y > r.bottom - 2);
}

void CWinSettings::DrawDragLegendRect(ui::TCanvas* canvas, TRect rect) const
{
    if (!canvas)
        return;
    const ui::TPen saved = canvas->pen;
    // In XOR mode drawing the same rectangle a second time restores the pixels, so an outline is
    // erased by repeating the call.
    canvas->pen = {TranBckColor ^ TranSelColor, 1, ui::TPenStyle::Solid, ui::TPenMode::Xor};
    DrawRect(canvas, rect);
    canvas->pen = saved;
}

int CWinSettings::SelectLegendTrace(TPoint p, CGuiDoc*, CTraces* traces) const
{
    if (m_legendRowHeight == 0 || !traces || traces->GetSize() == 0)
        return -1;
    int64_t k = 0;
    for (int i = 0; i < traces->GetSize(); ++i) {
        if (!ListsTrace(traces->At(i)))
            continue;
        ++k;
        // Rows are counted over the listed traces, while i counts all of them. With rows of 26
        // pixels, a point 30 below the top fails 30 < 26 and passes 30 < 52, the second listed
        // trace. Points on the frame band above the box count for the first row.
        if (int64_t(p.y) - m_legendRect.top < k * m_legendRowHeight)
            return i;
    }
    return -1;
}
