/*
 * Holds what a result window keeps between sessions: its placement, view attributes, interval,
 * legend, scale and texts. SerializeWinSettings moves this state between the object and an XML
 * node, GetWinSettings takes the placement from a live window, and SetWinSettings applies it to
 * one. Docked and floating placements are held apart, and m_floating picks the one in use. The
 * kind given to the constructor decides the defaults, what is stored and which traces are shown.
 */
#include "WinSettings.h"

#include "DocForm.h"
#include "EnterText.h"
#include "Placement.h"
#include "Preferences.h"
#include "Scale.h"
#include "Screens.h"
#include "Trace.h"
#include "TranText.h"
#include "xml.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

struct SKind {
    const char* caption;
    int image;
    const char* page;
};

// A row's position is the kind number: 1 is Transient, 6 FFT, 9 AC. IsStored, ShowTrace and the
// export forms use these numbers directly, so rows must not be moved, and a new one needs the
// bounds of 15 raised too.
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
    // Left out are the schematic (0), both tables (2 and 10) and the power window (8).
    return kind >= 0 && kind < 15 && kind != 0 && kind != 2 && kind != 8 && kind != 10;
}

// Sizes and positions come from files; bounding them keeps every edge in
// the int range.
constexpr int kMaxPlace = 1 << 24;

}  // namespace

// Transient and AC start with interval mode 0 and the others with mode 2. The AC range starts at 1
// and not 0, since a logarithmic frequency axis cannot show 0. A kind outside 0 to 14 gets no
// caption, image or page from the table.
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

// The field goes in as the default and the result comes back into it, so an absent attribute
// changes nothing and the same call serves storing and loading.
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
        // Tested on loading alone; storing takes the other branch and writes the two separate
        // placements.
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
    // Visibility and placement above are kept for every kind; the rest applies to stored kinds
    // alone.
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
    m_keptTexts.Serialize(node->Node("Texts"));
}

// ---- placement ------------------------------------------------------------------

TRect CWinSettings::DockedPlacement() const
{
    // Negative positions become 0. The largest edge is 2 * 16777216 = 33554432, far below the int
    // limit.
    const int left = std::clamp(m_normalLeft, 0, kMaxPlace);
    const int top = std::clamp(m_normalTop, 0, kMaxPlace);
    return TRect{left, top, left + std::clamp(m_normalWidth, 0, kMaxPlace),
                 top + std::clamp(m_normalHeight, 0, kMaxPlace)};
}

TRect CWinSettings::FloatingPlacement(const std::vector<TRect>& monitors)
{
    // Must come before the lookup below: the stored number may name a monitor that is no longer
    // there, and the corrected one is kept in m_monitor.
    m_monitor = PlacementMonitor(m_monitor, static_cast<int>(monitors.size()));
    const TRect b = monitors.empty() ? TRect{} : monitors[m_monitor];
    int left = m_floatLeft, top = m_floatTop, width = m_floatWidth, height = m_floatHeight;
    if (width <= 0) {
        // Never floated: the docked size (else two thirds of the monitor)
        // in the monitor's middle, not the few rows a bare layout asks for.
        const int mw = b.right - b.left, mh = b.bottom - b.top;
        // With no docked size, a 1920 x 1080 monitor gives 1280 x 720 at 320, 180, counted from
        // the monitor's corner.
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

// The stored codes are 0 normal, 1 minimized and 2 maximized. Minimized is tested first, because a
// Qt window can carry both flags.
int StateOf(const QWidget* w)
{
    if (w->isMinimized())
        return 1;
    return w->isMaximized() ? 2 : 0;
}

void SetState(QWidget* w, int state)
{
    // Other flags, such as full screen, are carried over; just the two this class stores are
    // replaced.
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
    // A null form records the window as closed and keeps its last placement for the next opening.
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
        m_monitor = ui::MonitorOf(w);
        const TRect b = ui::MonitorBounds(m_monitor);
        m_floatState = state;
        // Positions are relative to the monitor: a window at x 2020 on a monitor starting at 1920
        // is stored as 100, which still fits if the monitors are rearranged.
        m_floatLeft = r.x() - b.left;
        m_floatTop = r.y() - b.top;
        m_floatWidth = r.width();
        m_floatHeight = r.height();
        return;
    }
    // Set ahead of the early return, so a maximized sub-window is remembered as such even though
    // its rectangle is not taken.
    m_normalState = state;
    // A minimized or maximized sub-window shows no restored rectangle: the
    // one taken before stands.
    if (state != 0 && !w->isWindow() && m_normalWidth > 0)
        return;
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
        // No docked size was ever recorded, so the window keeps the geometry and state it has.
        if (m_normalWidth <= 0)
            return;
        // The rectangle goes in before the state, so a maximized or minimized window has it to
        // return to.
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
    // These two kinds follow the trace's plot flag; the others use the kind's bit in m_tools, so a
    // value of 72 (8 + 64) shows a trace in kinds 3 and 6.
    if (m_kind == 1 || m_kind == 9)
        return trace->m_plot;
    if (m_kind < 0 || m_kind >= 15)
        return false;
    const bool bit = (static_cast<unsigned>(trace->m_tools) >> m_kind) & 1u;
    // The XY diagram also leaves out a trace that has m_xy set.
    return m_kind == 3 ? bit && !trace->m_xy : bit;
}

// Combines the trace's own scale and middle with those of the window. A null trace gives 1 and 0,
// a trace scale of 0 counts as 1, and either output pointer may be null.
void CWinSettings::GetTraceScale(const CTrace* trace, double* scale, double* offset)
{
    double s = 1, o = 0;
    if (trace) {
        s = trace->m_scale == 0 ? 1 : trace->m_scale;
        const double m = trace->m_mid;
        if (m_scale->m_vertMode == 2) {
            // A zero window scale is corrected in the stored settings too, not just for this call.
            if (m_scale->m_ys == 0)
                m_scale->m_ys = 1;
            // The offset needs the trace's own scale, so it comes before the product below. With
            // trace scale 2, middle 1, m_ym 3 and m_ys 4, the offset is 3 * 2 + 1 = 7 and the
            // scale 8.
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

void CWinSettings::EditText(CGuiDoc* doc, CTranText* text)
{
    if (!text || !EnterTextForm)
        return;
    EnterTextForm->m_doc = doc;
    EnterTextForm->m_winSettings = this;
    EnterTextForm->m_pict = nullptr;
    EnterTextForm->m_tranText = text;
    EnterTextForm->ShowModal();
    // Cleared before the erase below, so the shared form does not keep a pointer to a deleted
    // text.
    EnterTextForm->m_tranText = nullptr;
    // A text left empty is deleted, after which the caller's pointer is no longer valid. A text
    // that m_texts does not own is left alone.
    if (text->m_text.IsEmpty())
        std::erase_if(m_texts, [text](const std::unique_ptr<CTranText>& t) { return t.get() == text; });
}
