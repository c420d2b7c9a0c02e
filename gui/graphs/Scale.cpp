/*
 * Holds the visible range of a plot and works out how zooming, scrolling, dragging and undo change
 * it. m_kind decides which fields count, so most methods switch on it and leave kinds without a
 * case unchanged. SetTranTime and the SetFreq methods refuse non-finite input and limit the rest;
 * logarithmic axes are moved in logarithms through ToAxis and FromAxis. PushScale stores a copy of
 * the state, which UndoScale and RedoScale walk through. The track methods and VertReset push by
 * themselves, but the zoom and scroll methods do not, so PushScale has to come before them if the
 * step is to be undone.
 */
#include "Scale.h"

#include "Traces.h"
#include "xml.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

bool Finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// Time window (start s, width w).
void LimitTime(double& s, double& w)
{
    // The width is limited first: with at most 2e300, pulling the start back to 1e300 - w below
    // cannot take it under -1e300.
    w = std::min(w, 2e300);
    s = std::max(s, -1e300);
    if (s + w > 1e300)
        s = 1e300 - w;
    // A window much narrower than its distance from zero would be lost in double precision, so the
    // width is at least 1e-9 of the start: a start of 1 with width 0 gets width 1e-9.
    if (std::fabs(w) < std::fabs(s) * 1e-9)
        w = std::fabs(s) * 1e-9;
}

// Frequency and magnitude axes, low end l and high end r.
void LimitAxis(double& l, double& r, bool log)
{
    if (log) {
        // A logarithm needs a positive low end, and the high end must lie above it.
        l = std::max(l, 1e-30);
        if (!(r > l))
            r = l + 1e-30;
    } else {
        l = std::max(l, -1e300);
    }
    if (r > 1e300)
        r = 1e300;
    // Also completes the step above when 1e-30 is too small to count: l = 1 and r = 0.5 first give
    // r = 1, and this line makes it 1 + 1e-9.
    if (std::fabs(r - l) < std::fabs(l) * 1e-9)
        r = l + std::fabs(l) * 1e-9;
}

void LimitPhase(double& t, double& b)
{
    b = std::max(b, -1e6);
    t = std::min(t, 1e6);
    if (std::fabs(t - b) < std::fabs(b) * 1e-9)
        t = b + std::fabs(b) * 1e-9;
}

double LimitCentre(double v)
{
    return std::clamp(v, -1000.0, 1000.0);
}

double LimitSmith(double s)
{
    return std::clamp(s, 1e-6, 1e6);
}

// Zoom in divides a range by 2^steps, zoom out multiplies it; 0 for steps
// that give no usable factor.
double ZoomFactor(bool in, double steps)
{
    // One step in gives 0.5 and one step out gives 2. Very large step counts overflow to infinity,
    // or to 0 after the division; both come back as 0, which the callers take as "do nothing".
    const double f = std::exp2(steps);
    const double k = in ? 1 / f : f;
    return std::isfinite(k) && k > 0 ? k : 0;
}

// Steps are fractions of the view, which the caller scales to the kind's own units. Codes not
// listed give 0, and the scroll methods then return without a change.
double HorStep(TScrollCode code)
{
    switch (code) {
    case scLineUp: return -0.1;
    case scLineDown: return 0.1;
    case scPageUp: return -0.4;
    case scPageDown: return 0.4;
    default: return 0;
    }
}

// Signs are opposite to HorStep: scrolling up moves the view towards larger values.
double VertStep(TScrollCode code)
{
    switch (code) {
    case scLineUp: return 0.1;
    case scLineDown: return -0.1;
    case scPageUp: return 0.5;
    case scPageDown: return -0.5;
    default: return 0;
    }
}

double ToAxis(double v, bool log)
{
    // Natural logarithm, matched by exp in FromAxis; the two must keep the same base.
    return log ? std::log(v) : v;
}

double FromAxis(double v, bool log)
{
    return log ? std::exp(v) : v;
}

// The eye diagram's start within [0, screen); fmod rather than repeated
// subtraction, which never ends for a start far outside.
double WrapEye(double start, double screen)
{
    if (!(screen > 0))
        return start;
    // fmod keeps the sign of the start, so a negative remainder is moved up by one screen: -0.3
    // with a screen of 1 gives 0.7.
    double r = std::fmod(start, screen);
    if (r < 0)
        r += screen;
    // A tiny negative remainder plus the screen can round to the screen itself, which is outside
    // the half-open range, so it becomes 0.
    return r < screen ? r : 0;
}

bool Is(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

CScale::CScale(int kind) : m_kind(kind)
{
    // Sets the starting view of each kind; fields not named in a case keep their member defaults.
    switch (kind) {
    case 1:
        m_screen = 1;
        m_ys = 1;
        break;
    case 3:
        m_xs = 1;
        m_ys = 1;
        break;
    case 4:
        m_ys = 1;
        m_screen = 1;
        break;
    case 5:
        m_left = -1;
        m_right = 1;
        m_top = 1;
        break;
    case 6:
    case 9:
        m_top = 100;
        m_bot = 0.0001;
        m_left = 1;
        m_right = 1e6;
        m_vlog = m_db = m_hlog = true;
        m_pht = 180;
        m_phb = -180;
        break;
    case 7:
        m_top = 1;
        break;
    case 11:
    case 12:
        m_s = 1.5;
        break;
    case 13:
        m_top = 100;
        m_bot = 0.0001;
        m_vlog = m_db = true;
        break;
    case 14:
        m_right = 1;
        m_ys = 1;
        break;
    default:
        break;
    }
    // Kind 0 gets no history, so PushScale does nothing for it and undo and redo are unavailable.
    if (kind != 0)
        m_history = new TList;
}

CScale::~CScale()
{
    ClearScaleList();
    delete m_history;
    delete[] m_traceScales;
}

void CScale::CopyValues(const CScale& other)
{
    // These two fields are atomic and cannot be assigned from one another directly, so the value
    // is loaded first. The history, its index and the drag anchors are deliberately not part of
    // the copied values: undo must not replace the list it is walking through.
    m_start = other.m_start.load();
    m_screen = other.m_screen.load();
    m_ys = other.m_ys;
    m_ym = other.m_ym;
    m_vertMode = other.m_vertMode;
    m_hlog = other.m_hlog;
    m_left = other.m_left;
    m_right = other.m_right;
    m_vlog = other.m_vlog;
    m_db = other.m_db;
    m_top = other.m_top;
    m_bot = other.m_bot;
    m_pht = other.m_pht;
    m_phb = other.m_phb;
    m_xs = other.m_xs;
    m_xm = other.m_xm;
    m_s = other.m_s;
}

// The caller owns the returned object. It starts with an empty history of its own, so stored
// states do not nest.
CScale* CScale::CopyScale() const
{
    auto* copy = new CScale(m_kind);
    copy->CopyValues(*this);
    copy->m_lastPush = m_lastPush;
    if (m_traceScales) {
        // The array ends with an entry whose id is 0. The copy takes n + 1 entries to include that
        // end mark, and it needs its own array because each destructor deletes the one it holds.
        size_t n = 0;
        while (m_traceScales[n].id != 0)
            ++n;
        copy->m_traceScales = new STraceScale[n + 1];
        std::copy(m_traceScales, m_traceScales + n + 1, copy->m_traceScales);
    }
    return copy;
}

void CScale::ClearScaleList()
{
    // The list holds plain pointers, so the stored scales must be deleted before it is cleared.
    if (m_history) {
        for (int i = 0; i < m_history->Count(); ++i)
            delete static_cast<CScale*>(m_history->Items[i]);
        m_history->Clear();
    }
    m_historyIndex = -1;
    m_lastPush = 0;
}

// The same calls serve loading and storing. Range values go through local variables, so that on
// loading they reach the fields only by way of the limiting setters. Returns false only without a
// node.
bool CScale::SerializeScale(CXMLNode* node)
{
    if (!node)
        return false;
    const bool load = !node->m_store;
    // A damaged file's NaN or infinity keeps the field as it was.
    auto num = [node](const char* name, double value) {
        const double v = node->AttributeDouble(name, value);
        return std::isfinite(v) ? v : value;
    };
    auto flag = [node](const char* name, bool& value) { value = node->AttributeBool(name, value); };
    double start = m_start, screen = m_screen;
    double left = m_left, right = m_right, top = m_top, bot = m_bot, pht = m_pht, phb = m_phb;
    switch (m_kind) {
    case 1:
        start = num("start", start);
        screen = num("screen", screen);
        m_ys = num("ys", m_ys);
        m_ym = num("ym", m_ym);
        m_vertMode = node->AttributeInt("vert_mode", m_vertMode);
        if (load)
            SetTranTime(start, screen);
        break;
    case 3:
        m_xs = num("xs", m_xs);
        m_xm = num("xm", m_xm);
        m_ys = num("ys", m_ys);
        m_ym = num("ym", m_ym);
        break;
    case 4:
        m_ys = num("ys", m_ys);
        m_ym = num("ym", m_ym);
        start = num("start", start);
        screen = num("screen", screen);
        if (load)
            SetTranTime(start, screen);
        break;
    case 5:
        m_left = num("left", m_left);
        m_right = num("right", m_right);
        m_top = num("top", m_top);
        m_bot = num("bot", m_bot);
        break;
    case 6:
    case 9:
        // Both kinds have the same attributes, but kind 9 puts the phase pair first.
        if (m_kind == 6) {
            top = num("top", top);
            bot = num("bot", bot);
            left = num("left", left);
            right = num("right", right);
            flag("vlog", m_vlog);
            flag("db", m_db);
            flag("hlog", m_hlog);
            pht = num("pht", pht);
            phb = num("phb", phb);
        } else {
            pht = num("pht", pht);
            phb = num("phb", phb);
            top = num("top", top);
            bot = num("bot", bot);
            left = num("left", left);
            right = num("right", right);
            flag("vlog", m_vlog);
            flag("db", m_db);
            flag("hlog", m_hlog);
        }
        if (load) {
            // The flags must be read by now: SetFreqVert and SetFreqHor choose their limits by
            // m_vlog and m_hlog.
            SetFreqVert(top, bot);
            SetFreqHor(left, right);
            SetFreqPhase(pht, phb);
        }
        break;
    case 7:
        m_top = num("top", m_top);
        m_bot = num("bot", m_bot);
        break;
    case 11:
    case 12:
        m_s = num("s", m_s);
        m_xm = num("xm", m_xm);
        m_ym = num("ym", m_ym);
        if (load) {
            m_s = LimitSmith(m_s);
            m_xm = LimitCentre(m_xm);
            m_ym = LimitCentre(m_ym);
        }
        break;
    case 13:
        top = num("top", top);
        bot = num("bot", bot);
        flag("vlog", m_vlog);
        flag("db", m_db);
        if (load)
            SetFreqVert(top, bot);
        break;
    case 14:
        m_left = num("left", m_left);
        m_right = num("right", m_right);
        m_ys = num("ys", m_ys);
        m_ym = num("ym", m_ym);
        break;
    default:
        break;
    }
    return true;
}

// ---- setters --------------------------------------------------------------------

void CScale::SetTranTime(double start, double screen)
{
    // Testing the end as well as the start also catches a bad width or a sum that overflows. The
    // old window is kept then.
    if (!Finite(start, start + screen))
        return;
    LimitTime(start, screen);
    m_start = start;
    m_screen = screen;
}

void CScale::SetFreqHor(double left, double right)
{
    if (!Finite(left, right))
        return;
    // The limits depend on m_hlog, so a change of axis type has to be made before this call.
    LimitAxis(left, right, m_hlog);
    m_left = left;
    m_right = right;
}

void CScale::SetFreqVert(double top, double bottom)
{
    if (!Finite(top, bottom))
        return;
    // LimitAxis takes the low end first, hence the swapped order.
    LimitAxis(bottom, top, m_vlog);
    m_top = top;
    m_bot = bottom;
}

void CScale::SetFreqPhase(double top, double bottom)
{
    if (!Finite(top, bottom))
        return;
    LimitPhase(top, bottom);
    m_pht = top;
    m_phb = bottom;
}

// ---- zoom -----------------------------------------------------------------------

void CScale::HorZoom(bool in, double steps, double x)
{
    const double k = ZoomFactor(in, steps);
    if (k == 0 || !std::isfinite(x))
        return;
    switch (m_kind) {
    case 1: {
        // Read once, so that the whole calculation uses the same width.
        const double screen = m_screen;
        const double w = k * screen;
        SetTranTime(m_start + x * screen - x * w, w);
        break;
    }
    case 3: {
        // The value at x is (m_xm + x) * m_xs and must stay the same. With m_xm = 0, m_xs = 1, x =
        // 0.25 and k = 0.5, the offset becomes 0.25, and (0.25 + 0.25) * 0.5 is again 0.25.
        const double xs = k * m_xs, xm = (m_xm + x) / k - x;
        if (Finite(xs, xm))
            m_xs = xs, m_xm = xm;
        break;
    }
    case 5:
    case 14: {
        const double h = (m_right - m_left) / 2;
        // The centre is measured in half widths, so the value at x is (c + x) * h. For -1 to 1,
        // zooming in one step at x = 1 gives t = 1 and h1 = 0.5, so the new range is 0 to 1. A
        // zero width makes the results non-finite, and the check below drops them.
        const double c = (m_right + m_left) / 2 / h;
        const double h1 = k * h;
        const double t = (c + x) / k - x;
        const double left = (t - 1) * h1, right = (t + 1) * h1;
        if (Finite(left, right))
            m_left = left, m_right = right;
        break;
    }
    case 6:
    case 9: {
        const double l = ToAxis(m_left, m_hlog), r = ToAxis(m_right, m_hlog);
        // p is the axis position under the pointer; the new width is split around it in the ratio
        // x to 1 - x.
        const double d = r - l, p = l + x * d, d1 = k * d;
        SetFreqHor(FromAxis(p - x * d1, m_hlog), FromAxis(p + (1 - x) * d1, m_hlog));
        break;
    }
    default:
        break;
    }
}

void CScale::VertZoom(bool in, double steps, double y)
{
    const double k = ZoomFactor(in, steps);
    if (k == 0 || !std::isfinite(y))
        return;
    switch (m_kind) {
    case 3:
    case 4:
    case 14: {
        // As for m_xm in HorZoom: (m_ym + y) * m_ys stays fixed.
        const double ys = k * m_ys, ym = (m_ym + y) / k - y;
        if (Finite(ys, ym))
            m_ys = ys, m_ym = ym;
        break;
    }
    case 6:
    case 9:
    case 13: {
        const double t = ToAxis(m_top, m_vlog), b = ToAxis(m_bot, m_vlog);
        // Here y runs from 0 at the bottom to 1 at the top, unlike the centred y of kinds 5 and 7
        // below.
        const double d = t - b, p = b + y * d, d1 = k * d;
        SetFreqVert(FromAxis(p + (1 - y) * d1, m_vlog), FromAxis(p - y * d1, m_vlog));
        break;
    }
    case 5:
    case 7: {
        const double h = (m_top - m_bot) / 2;
        const double c = (m_top + m_bot) / 2 / h;
        const double h1 = k * h;
        const double t = (c + y) / k - y;
        const double top = (t + 1) * h1, bot = (t - 1) * h1;
        if (Finite(top, bot))
            m_top = top, m_bot = bot;
        break;
    }
    default:
        break;
    }
}

void CScale::PhaseZoom(bool in, double steps, double y)
{
    const double k = ZoomFactor(in, steps);
    if (k == 0 || !std::isfinite(y) || !Is(m_kind, {6, 9}))
        return;
    // Phase is always linear. From 180 to -180, one step in at y = 0.5 gives 90 to -90.
    const double d = m_pht - m_phb, p = m_phb + y * d, d1 = k * d;
    SetFreqPhase(p + (1 - y) * d1, p - y * d1);
}

void CScale::Zoom(bool in, double steps, double x, double y)
{
    const double k = ZoomFactor(in, steps);
    if (k == 0 || !Finite(x, y) || !Is(m_kind, {11, 12}))
        return;
    // The view is centred on (m_xm, m_ym) with half size m_s, so p is the point under the pointer.
    // From centre 0 and size 1.5, one step in at x = 1 gives centre 0.75 and size 0.75; the right
    // edge stays at 1.5.
    const double px = m_xm + x * m_s, py = m_ym + y * m_s;
    const double xm = px + (m_xm - px) * k, ym = py + (m_ym - py) * k;
    const double s = k * m_s;
    if (Finite(xm, ym) && std::isfinite(s)) {
        m_xm = LimitCentre(xm);
        m_ym = LimitCentre(ym);
        m_s = LimitSmith(s);
    }
}

// ---- scrolling ------------------------------------------------------------------

void CScale::HorScroll(TScrollCode code, double k)
{
    const double d = HorStep(code);
    if (d == 0 || !std::isfinite(k))
        return;
    switch (m_kind) {
    case 5:
    case 14: {
        const double delta = d * k * (m_right - m_left) / 2;
        const double left = m_left + delta, right = m_right + delta;
        if (Finite(left, right))
            m_left = left, m_right = right;
        break;
    }
    case 6:
    case 9: {
        const double l = ToAxis(m_left, m_hlog), r = ToAxis(m_right, m_hlog);
        // On a logarithmic axis equal shifts are equal ratios: a page down with k = 1 on 1 to 1e6
        // multiplies both ends by about 251.
        const double delta = d * k * (r - l);
        SetFreqHor(FromAxis(l + delta, m_hlog), FromAxis(r + delta, m_hlog));
        break;
    }
    case 11:
    case 12: {
        const double xm = m_xm + d * m_s;
        if (std::isfinite(xm))
            m_xm = LimitCentre(xm);
        break;
    }
    case 1: {
        const double screen = m_screen;
        SetTranTime(m_start + d * k * screen, screen);
        break;
    }
    case 3: {
        const double xm = m_xm + d * k;
        if (std::isfinite(xm))
            m_xm = xm;
        break;
    }
    case 4: {
        const double screen = m_screen;
        const double start = m_start + d * k * screen;
        // The eye's start is periodic, so it wraps round instead of running into a limit.
        if (std::isfinite(start))
            m_start = WrapEye(start, screen);
        break;
    }
    default:
        break;
    }
}

void CScale::VertScroll(TScrollCode code, double k)
{
    const double d = VertStep(code);
    if (d == 0 || !std::isfinite(k))
        return;
    switch (m_kind) {
    case 3:
    case 4:
    case 14: {
        const double ym = m_ym + d * k;
        if (std::isfinite(ym))
            m_ym = ym;
        break;
    }
    case 6:
    case 9:
    case 13: {
        const double t = ToAxis(m_top, m_vlog), b = ToAxis(m_bot, m_vlog);
        // Half the range matches the steps of VertStep, so a page with k = 1 moves the view by a
        // quarter of its height.
        const double delta = d * k * (t - b) / 2;
        SetFreqVert(FromAxis(t + delta, m_vlog), FromAxis(b + delta, m_vlog));
        break;
    }
    case 5:
    case 7: {
        const double delta = d * k * (m_top - m_bot) / 2;
        const double top = m_top + delta, bot = m_bot + delta;
        if (Finite(top, bot))
            m_top = top, m_bot = bot;
        break;
    }
    case 11:
    case 12: {
        const double ym = m_ym + d * m_s;
        if (std::isfinite(ym))
            m_ym = LimitCentre(ym);
        break;
    }
    default:
        break;
    }
}

void CScale::PhaseScroll(TScrollCode code, double k)
{
    const double d = VertStep(code);
    if (d == 0 || !std::isfinite(k) || !Is(m_kind, {6, 9}))
        return;
    const double delta = d * k * (m_pht - m_phb) / 2;
    SetFreqPhase(m_pht + delta, m_phb + delta);
}

void CScale::StartTrack()
{
    // Ends any run of repeated actions, so that a wheel turn after the drag stores its own state.
    m_lastPush = 0;
    PushScale(0);
}

// Moves the view to a slider position, where 500 is the place at which the drag began. The first
// call, with tracking false, records the anchors and pushes the state for undo; the result is the
// flag to pass next time. Kinds not listed get their flag back unchanged.
bool CScale::HorScrollTrack(bool tracking, int pos)
{
    if (!Is(m_kind, {3, 4, 5, 6, 11, 12, 14}))
        return tracking;
    if (!tracking) {
        switch (m_kind) {
        case 3:
        case 11:
        case 12: m_anchorA = m_xm; break;
        case 4: m_anchorA = m_start; break;
        case 6:
            m_anchorA = ToAxis(m_left, m_hlog);
            m_anchorD = ToAxis(m_right, m_hlog) - m_anchorA;
            break;
        default:
            m_anchorA = m_left;
            m_anchorD = m_right - m_left;
            break;
        }
        StartTrack();
    }
    // Each position is worked out from the anchors and not from the last view, so rounding does
    // not add up and returning to 500 restores the start. For kind 5 at -1 to 1, position 750
    // gives q = 250 and a shift of 1: 0 to 2.
    const double q = pos - 500;
    const double a = m_anchorA, d = m_anchorD;
    switch (m_kind) {
    case 5:
    case 14: {
        const double left = a + q * d / 500, right = a + d + q * d / 500;
        if (Finite(left, right))
            m_left = left, m_right = right;
        break;
    }
    case 11:
    case 12: {
        const double xm = a + q * m_s / 500;
        if (std::isfinite(xm))
            m_xm = LimitCentre(xm);
        break;
    }
    case 3: {
        const double xm = a + q / 250;
        if (std::isfinite(xm))
            m_xm = xm;
        break;
    }
    case 4: {
        const double screen = m_screen;
        const double start = a + q * screen / 1000;
        if (std::isfinite(start))
            m_start = WrapEye(start, screen);
        break;
    }
    case 6:
        SetFreqHor(FromAxis(a + q * d / 500, m_hlog), FromAxis(a + d + q * d / 500, m_hlog));
        break;
    default:
        break;
    }
    return true;
}

bool CScale::VertScrollTrack(bool tracking, int pos)
{
    if (!Is(m_kind, {3, 4, 5, 6, 7, 9, 11, 12, 13, 14}))
        return tracking;
    if (!tracking) {
        switch (m_kind) {
        case 6:
        case 9:
        case 13: {
            const double t = ToAxis(m_top, m_vlog), b = ToAxis(m_bot, m_vlog);
            // Half height and middle are kept in axis units, so the range keeps its ratio on a
            // logarithmic axis during the drag.
            m_anchorH = (t - b) / 2;
            m_anchorM = (t + b) / 2;
            break;
        }
        case 5:
        case 7:
            m_anchorA = m_bot;
            m_anchorD = m_top - m_bot;
            break;
        default: m_anchorA = m_ym; break;
        }
        StartTrack();
    }
    const double q = pos - 500;
    const double a = m_anchorA, d = m_anchorD;
    switch (m_kind) {
    case 3:
    case 4:
    case 14: {
        const double ym = a - q / 250;
        if (std::isfinite(ym))
            m_ym = ym;
        break;
    }
    case 6:
    case 9:
    case 13: {
        // Positions above 500 lower the view, hence the minus sign. With 100 to 0.0001 on a
        // logarithmic axis, position 750 moves it down by half its height, to 0.1 and 1e-7.
        const double m = m_anchorM - q * m_anchorH / 250;
        SetFreqVert(FromAxis(m + m_anchorH, m_vlog), FromAxis(m - m_anchorH, m_vlog));
        break;
    }
    case 5:
    case 7: {
        const double bot = a - q * d / 500, top = a + d - q * d / 500;
        if (Finite(top, bot))
            m_top = top, m_bot = bot;
        break;
    }
    case 11:
    case 12: {
        const double ym = a - q * m_s / 500;
        if (std::isfinite(ym))
            m_ym = LimitCentre(ym);
        break;
    }
    default:
        break;
    }
    return true;
}

bool CScale::PhaseScrollTrack(bool tracking, int pos)
{
    if (!Is(m_kind, {6, 9}))
        return tracking;
    if (!tracking) {
        m_anchorH = (m_pht - m_phb) / 2;
        m_anchorM = (m_pht + m_phb) / 2;
        StartTrack();
    }
    // From 180 to -180, position 625 moves the middle to -90 and so shows 90 to -270.
    const double m = m_anchorM - (pos - 500) * m_anchorH / 250;
    SetFreqPhase(m + m_anchorH, m - m_anchorH);
    return true;
}

void CScale::VertReset()
{
    if (!Is(m_kind, {4, 14}))
        return;
    m_lastPush = 0;
    // Must come before the fields change, since it stores the state that undo returns to.
    PushScale(0);
    m_ym = 0;
    m_ys = 1;
}

// ---- pixels ---------------------------------------------------------------------

double CScale::GetT(int px, int width) const
{
    // A plot without width has only its left edge.
    const double f = width > 0 ? static_cast<double>(px) / width : 0;
    switch (m_kind) {
    case 1: return m_start + f * m_screen;
    case 6:
    case 9:
        if (!m_hlog)
            return m_left + f * (m_right - m_left);
        // Without two positive ends there is no logarithm to interpolate; 0 stands for no
        // position.
        if (m_left <= 0 || m_right <= 0)
            return 0;
        // Interpolates between the logarithms: the middle of 1 to 1e6 is 1000.
        return std::exp(std::log(m_left) + f * (std::log(m_right) - std::log(m_left)));
    default: return 0;
    }
}

// The reverse of GetT for the same kinds: from a time or frequency to a pixel position. Kinds
// without such an axis, an empty range and values without a logarithm give 0.
double CScale::GetCursX(double t, int width) const
{
    double a = 0, b = 0;
    switch (m_kind) {
    case 1:
        a = m_start;
        b = a + m_screen;
        break;
    case 6:
    case 9:
        a = m_left;
        b = m_right;
        if (m_hlog) {
            // Written as a negated test so that NaN is turned away too.
            if (!(t > 0 && a > 0 && b > 0))
                return 0;
            t = std::log(t);
            a = std::log(a);
            b = std::log(b);
        }
        break;
    default: return 0;
    }
    if (!(b - a > 0))
        return 0;
    // The caller truncates to int: no NaN or infinity may reach it.
    const double x = (t - a) * width / (b - a) + 0.5;
    return std::isfinite(x) ? x : 0;
}

// ---- zoom history ---------------------------------------------------------------

void CScale::PushScale(int action)
{
    if (!m_history)
        return;
    // A run of one repeated action (wheel turns) keeps only the state
    // before its first step.
    if (action != 0 && action == m_lastPush)
        return;
    m_lastPush = action;
    // Copied before the list is trimmed; the newest state is at index 0.
    CScale* copy = CopyScale();
    // A new change after an undo ends the redo branch: every entry from the front up to the
    // current index is deleted. With the index at 1 that is two entries, the saved live state and
    // the one now shown, which the new copy replaces.
    while (m_historyIndex >= 0 && m_history->Count() > 0) {
        delete static_cast<CScale*>(m_history->Items[0]);
        m_history->Delete(0);
        --m_historyIndex;
    }
    m_history->Insert(0, copy);
    m_historyIndex = -1;
}

bool CScale::CheckUndoScale() const
{
    // Index -1 means that the live state is shown and is not in the list, so a single stored entry
    // is enough for undo.
    return m_history && m_historyIndex < m_history->Count() - 1;
}

void CScale::UndoScale()
{
    // The next PushScale must store a state even if it repeats the action used before the undo.
    m_lastPush = 0;
    if (!CheckUndoScale())
        return;
    if (m_historyIndex == -1) {
        // Keep the live state so that redo can come back to it.
        m_history->Insert(0, CopyScale());
        // With one stored state A and live state B the list is now B, A. The index then moves on
        // to 1 and A is shown.
        m_historyIndex = 0;
    }
    if (m_historyIndex < m_history->Count() - 1) {
        ++m_historyIndex;
        CopyValues(*static_cast<const CScale*>(m_history->Items[m_historyIndex]));
    }
}

bool CScale::CheckRedoScale() const
{
    // Index 0 is the saved live state itself, so there is something to redo only above it.
    return m_history && m_historyIndex > 0;
}

void CScale::RedoScale()
{
    m_lastPush = 0;
    if (!CheckRedoScale())
        return;
    --m_historyIndex;
    CopyValues(*static_cast<const CScale*>(m_history->Items[m_historyIndex]));
    // Back at the live state, its saved copy is no longer needed. Removing it and setting -1
    // restores the list as it was before the first undo: B, A becomes A again.
    if (m_historyIndex == 0) {
        delete static_cast<CScale*>(m_history->Items[0]);
        m_history->Delete(0);
        m_historyIndex = -1;
    }
}
