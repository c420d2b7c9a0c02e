// Annotations of a result view: adding them at an x, deleting, editing,
// drawing them into a graph and finding the one under the mouse.

#include "GuiTran.h"

#include "AW.h"
#include "Annotation.h"
#include "Data.h"
#include "DocViews.h"
#include "Drawing.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Preferences.h"
#include "Scale.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Offsets and widths come from files unchecked: sums are formed wide and
// brought into the drawing limits before the canvas sees them.
int ClampX(int64_t v)
{
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, ScreenMinX), ScreenMaxX));
}

int ClampY(int64_t v)
{
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, ScreenMinY), ScreenMaxY));
}

// NaN has to go before the clamp: it compares false with both bounds, so std::clamp would hand it
// on and the cast to an integer would be undefined. It becomes 0.
int ClampX(double v)
{
    if (std::isnan(v))
        return ClampX(int64_t{0});
    // The bounds of 4e18 lie inside the range of int64_t (about 9.2e18), so an infinite or huge
    // double is cut down before the cast; the integer overload then applies the drawing limits.
    return ClampX(static_cast<int64_t>(std::clamp(v, -4e18, 4e18)));
}

int ClampY(double v)
{
    if (std::isnan(v))
        return ClampY(int64_t{0});
    return ClampY(static_cast<int64_t>(std::clamp(v, -4e18, 4e18)));
}

// The pen of pointer and frame; a width from a broken preferences file
// must not make the painter fill the screen.
int AnnPenWidth()
{
    return std::clamp(AnnLineWidth, 1, 100);
}

// A data set whose run has no record counts as shown.
bool RunShown(const CData* data)
{
    if (!data || !data->m_tran)
        return true;
    const SStorage* s = data->m_tran->GetStorage(data->m_runId);
    return !s || s->shown;
}

bool Shows(const CAnnotation* a, const CWinSettings* settings)
{
    // Null settings give kind -1, which the range test refuses, so m_show is not indexed outside
    // its kAnnotationWindowKinds entries.
    const int kind = settings ? settings->m_kind : -1;
    return kind >= 0 && kind < kAnnotationWindowKinds && a->m_show[kind];
}

// Returns a pointer into the annotation so that a caller can move the label, as DrawAnnotation
// does. Kinds 1 and 9 share one offset; a kind without a label offset gives null, which callers
// must test.
TPoint* KindOffset(CAnnotation* a, int kind)
{
    switch (kind) {
    case 1:
    case 9: return &a->m_offset;
    case 3: return &a->m_offsetXY;
    case 4: return &a->m_offsetED;
    case 5: return &a->m_offsetAH;
    case 11: return &a->m_offsetSmith;
    case 12: return &a->m_offsetNY;
    default: return nullptr;
    }
}

// The anchor is read as last stored and is not worked out from m_t here, so it has to be up to
// date for the window before a label is painted or hit-tested.
TPoint KindAnchor(const CAnnotation* a, int kind)
{
    const int place = CGuiTran::AnnotationPlace(kind);
    return place < 0 ? TPoint{0, 0} : a->m_anchor[place];
}

// The label centre: anchor plus the kind's offset.
TPoint LabelCentre(CAnnotation* a, int kind)
{
    const TPoint anchor = KindAnchor(a, kind);
    const TPoint* offset = KindOffset(a, kind);
    if (!offset)
        return {0, 0};
    // Anchor (100, 50) with offset (20, -30) puts the centre at (120, 20). Adding in 64 bits keeps
    // extreme offsets from overflowing before the clamp.
    return {ClampX(int64_t{anchor.x} + offset->x), ClampY(int64_t{anchor.y} + offset->y)};
}

// Such an annotation is painted in the dimmed colour, gets no pointer line and shows "n/a" for its
// values.
bool Unavailable(const CAnnotation* a)
{
    return !a->m_data || a->m_detached;
}

CTrace* TraceOf(const CAnnotation* a)
{
    return a->m_data ? a->m_data->m_trace : nullptr;
}

const char* ValueLabel(const CTrace* trace, bool tranWindow)
{
    // Tested before the type because the transient window prints a bus value as a bus number; in
    // other windows the same trace keeps the label of its type.
    if (tranWindow && trace->m_mode == tmBus)
        return "N=";
    switch (trace->m_type) {
    case 0: return "V=";
    case 1: return "I=";
    case 2: return "P=";
    case 3: return "State=";
    case 4: return "Var=";
    case 6: return "Z=";
    case 7: return "Y=";
    case 8: return "Gamma=";
    case 9: return "VSWR=";
    case 10: return "Mag=";
    default: return "Val=";
    }
}

// The label's lines, a CR before a line end taken off.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    // "a\r\nb\n" gives "a", "b" and an empty last line: after the final LF, start equals the
    // length, the search fails and the empty rest is still stored. Empty text returned above gives
    // no lines at all.
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

bool InsideGuiTranAnnotate(TPoint p, const TRect& r)
{
    // All four edges belong to the rectangle, so a click on the border counts as inside.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The windows that show this view's annotations, repainted in full.
void Redraw(CGuiTran* view)
{
    CGuiDoc* doc = view->m_doc;
    if (view->m_isTran) {
        DocViews().DrawPlot(doc, true, true);
        doc->DrawXY(true);
        doc->DrawED(true);
        doc->DrawAH(true);
    } else {
        DocViews().DrawPlot(doc, false, true);
        doc->DrawSmith(true);
        doc->DrawNy(true);
    }
}

}  // namespace

// The slot indexes both m_anchor and m_rect. A new window kind has to be added here and in
// KindOffset alike: with an anchor but no offset, LabelCentre falls back to (0, 0).
int CGuiTran::AnnotationPlace(int kind)
{
    switch (kind) {
    case 1:
    case 9: return 0;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 12: return 4;
    case 11: return 6;
    default: return -1;
    }
}

void CGuiTran::AnnotateTraces(bool all)
{
    double x;
    // Cursors locked to the screen count as not free, so x then comes from the scale just as it
    // does with hidden cursors.
    if (!m_winSettings->m_cursors || m_screenLocked)
        x = m_winSettings->m_scale->GetT(30, 100);
    else
        x = m_cursor1->m_active ? m_cursor1->m_pos : m_cursor2->m_pos;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* t = m_traces->At(i);
        if (t->m_plot && (all || t->m_selected))
            AnnotateTrace(t, x);
    }
    Redraw(this);
}

void CGuiTran::AnnotateTrace(CTrace* trace, double x)
{
    if (!trace)
        return;
    // A data set under id -1 takes the place of the runs. _DrawTraceAnnotations and
    // GetTraceAnnotation make the same test first, so a label added here is also the one drawn and
    // found.
    if (CData* file = trace->GetData(-1)) {
        file->Annotate(x);
        return;
    }
    // Both the dimmed and the all mode annotate each shown run at the same x, so one command can
    // add several labels to a trace.
    if (m_storageMode != smSelected) {
        for (int i = 0; i < trace->GetDataSize(); ++i) {
            CData* d = trace->GetDataAt(i);
            if (RunShown(d))
                d->Annotate(x);
        }
        return;
    }
    // With no run selected m_shownRun is -1, and that id was already found to be absent above, so
    // nothing is added.
    CData* shown = trace->GetData(m_shownRun);
    if (shown && RunShown(shown))
        shown->Annotate(x);
}

bool CGuiTran::AnnotateDeleteAll(bool doIt)
{
    // The query run changes nothing and stops at the first trace that reports something to delete.
    // The real run returns true even when there was nothing to remove.
    if (!doIt) {
        for (int i = 0; i < m_traces->GetSize(); ++i)
            if (m_traces->At(i)->TraceAnnotateDeleteAll(false))
                return true;
        return false;
    }
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->TraceAnnotateDeleteAll(true);
    m_tran->Lock();
    Redraw(this);
    m_tran->Unlock();
    return true;
}

void CGuiTran::EditAnnotation(CAnnotation* annotation)
{
    if (!annotation || !DocViews().AnnotateModal(this, annotation))
        return;
    // With no free text and no output flags the label would be blank, so the edit counts as a
    // deletion. The caller should not rely on its pointer after this call.
    if (annotation->m_txt.IsEmpty() && annotation->m_output == 0 && annotation->m_data)
        annotation->m_data->DeleteAnnotation(annotation);
    Redraw(this);
}

void CGuiTran::DeleteAnnotation(CAnnotation* annotation)
{
    if (!annotation)
        return;
    // The annotation is not touched after this call; the repaint works from the traces alone.
    if (annotation->m_data)
        annotation->m_data->DeleteAnnotation(annotation);
    Redraw(this);
}

// ---- drawing ---------------------------------------------------------------------------

void CGuiTran::DrawAnnotations(ui::TCanvas* canvas, CWinSettings* settings, int section, int pane, CAW* aw)
{
    if (!canvas || !settings)
        return;
    // In the kind 11 window with this option on, the type test below leaves types 6, 7 and 8, the
    // ones ValueLabel marks Z, Y and Gamma.
    const bool zOnly = settings->m_kind == 11 && m_doc->m_smithZOnly;
    // Selected traces last, so that they lie on top.
    for (int pass = 0; pass < 2; ++pass) {
        // Running from the last trace to the first leaves the lowest index on top within each
        // pass. GetAnnotation searches in the opposite order, selected traces first, so the
        // topmost trace is found first.
        for (int i = m_traces->GetSize() - 1; i >= 0; --i) {
            CTrace* t = m_traces->At(i);
            if (t->m_selected != (pass == 1))
                continue;
            if (section == 1 && (t->m_mode != tmAnalog || t->m_pane != pane))
                continue;
            if (section == 2 && t->m_mode == tmAnalog)
                continue;
            if (!settings->ShowTrace(t))
                continue;
            if (zOnly && t->m_type != 6 && t->m_type != 7 && t->m_type != 8)
                continue;
            DrawTraceAnnotations(canvas, settings, t, aw);
        }
    }
}

void CGuiTran::DrawTraceAnnotations(ui::TCanvas* canvas, CWinSettings* settings, CTrace* trace, CAW* aw)
{
    // The clip region belongs to this block's scope, so the drawing call has to stay inside the
    // block to be clipped.
    if (aw && settings->m_clipSeparated) {
        // The trace's band lies within its pane.
        CClipRegion clip(canvas, aw->m_rect);
        _DrawTraceAnnotations(canvas, settings, trace);
    } else {
        _DrawTraceAnnotations(canvas, settings, trace);
    }
}

void CGuiTran::_DrawTraceAnnotations(ui::TCanvas* canvas, CWinSettings* settings, CTrace* trace)
{
    const bool digital = trace->m_mode != tmAnalog;
    if (CData* file = trace->GetData(-1)) {
        DrawDataAnnotations(canvas, settings, file, false, digital);
        return;
    }
    // The selected run is kept back and drawn after the loop, undimmed, so that its labels lie
    // over those of the other runs.
    CData* current = trace->GetData(m_shownRun);
    if (m_storageMode != smSelected) {
        for (int i = trace->GetDataSize() - 1; i >= 0; --i) {
            CData* d = trace->GetDataAt(i);
            // A stored run (id other than 0) also needs the trace's m_storage flag: with it off,
            // run 3 is skipped while run 0 is still drawn. The selected run obeys the same rule
            // below.
            if (d == current || !RunShown(d) || (d->m_runId != 0 && !trace->m_storage))
                continue;
            DrawDataAnnotations(canvas, settings, d, m_storageMode == smDimmed, digital);
        }
    }
    if (current && RunShown(current) && !(current->m_runId != 0 && !trace->m_storage))
        DrawDataAnnotations(canvas, settings, current, false, digital);
}

void CGuiTran::DrawDataAnnotations(ui::TCanvas* canvas, CWinSettings* settings, CData* data, bool dimmed,
                                   bool digital)
{
    if (!data || !data->m_annotations)
        return;
    for (int i = data->m_annotations->GetAnnotationsSize() - 1; i >= 0; --i) {
        CAnnotation* a = data->m_annotations->GetAnnotationAt(i);
        if (Shows(a, settings))
            DrawAnnotation(a, canvas, dimmed, settings, digital);
    }
}

void CGuiTran::DrawAnnotation(CAnnotation* a, ui::TCanvas* canvas, bool dimmed, CWinSettings* settings,
                              bool digital)
{
    if (!a || !canvas || !settings)
        return;
    // The pen is put back at the end, but font, brush and transparentText stay as
    // DrawAnnotationText leaves them, so a caller that draws on must set its own.
    const ui::TPen saved = canvas->pen;
    canvas->pen.width = AnnPenWidth();
    const CTrace* trace = TraceOf(a);
    // The null test on trace must stay in this branch, since the other one reads the trace's
    // colour.
    if (dimmed || Unavailable(a) || !trace)
        canvas->pen.color = _black_(TranDimmedColor);
    else
        canvas->pen.color = _black_(AnnLineUseTraceColor ? trace->m_color : AnnLineColor);

    const int kind = settings->m_kind;
    TPoint* offset = KindOffset(a, kind);
    const TPoint anchor = KindAnchor(a, kind);
    // A digital label above the canvas comes down to row 0; the painter
    // keeps that, as a drag would, without the document counting it as
    // changed.
    if (kind == 1 && a->m_data && !a->m_detached && digital && offset &&
        int64_t{anchor.y} + offset->y < 0) {
        // The offset is changed under the store's lock when the data has a store.
        CTran* tran = a->m_data->m_tran;
        if (tran)
            tran->Lock();
        // Anchor row 40 with offset -60 would put the centre at -20; the offset becomes -40 and
        // the centre lands on row 0. The clamp matters for an anchor at INT32_MIN, whose negation
        // does not fit an int.
        offset->y = static_cast<int>(std::clamp<int64_t>(-int64_t{anchor.y}, INT32_MIN, INT32_MAX));
        if (tran)
            tran->Unlock();
    }
    // The line starts at the label's centre, so it is drawn before the text, whose filled box then
    // covers the inner end. Without usable data there is no point to lead to.
    if (a->m_data && !a->m_detached)
        DrawAnnotationLine(a, canvas, LabelCentre(a, kind), anchor, canvas->pen.width);
    DrawAnnotationText(a, canvas, dimmed, settings);
    canvas->pen = saved;
}

void CGuiTran::DrawAnnotationLine(CAnnotation*, ui::TCanvas* canvas, TPoint from, TPoint to, int width)
{
    if (!canvas)
        return;
    canvas->MoveTo(ClampX(int64_t{from.x}), ClampY(int64_t{from.y}));
    canvas->LineTo(ClampX(int64_t{to.x}), ClampY(int64_t{to.y}));
    if (!AnnArrow)
        return;
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // A pointer of zero length has no direction, and the division below would give NaN. Written as
    // a negation, the test would stop a NaN length too.
    if (!(d > 0))
        return;
    const double ux = dx / d, uy = dy / d;
    // L is how far the head reaches back along the line and c its sideways share: width 1 gives L
    // = 10 and barbs 3 pixels to each side.
    const double L = 2.0 * width + 8, c = 0.3;
    const double ax = to.x, ay = to.y;
    // For a line from (0, 50) to (100, 50) of width 1 the barbs end at (90, 47) and (90, 53).
    // Adding 0.5 before trunc rounds coordinates of zero and above to the nearest pixel.
    const int x1 = ClampX(std::trunc(ax - (ux - c * uy) * L + 0.5));
    const int y1 = ClampY(std::trunc(ay - (uy + c * ux) * L + 0.5));
    const int x2 = ClampX(std::trunc(ax - (ux + c * uy) * L + 0.5));
    const int y2 = ClampY(std::trunc(ay - (uy - c * ux) * L + 0.5));
    const int tx = ClampX(int64_t{to.x}), ty = ClampY(int64_t{to.y});
    canvas->MoveTo(tx, ty);
    canvas->LineTo(x1, y1);
    canvas->MoveTo(tx, ty);
    canvas->LineTo(x2, y2);
}

AnsiString CGuiTran::AnnotationText(CAnnotation* a, CWinSettings* settings)
{
    AnsiString text;
    if (!a)
        return text;
    CTrace* trace = TraceOf(a);
    // Without a trace the data's store decides between "t=" and "f="; with neither, the label
    // counts as a frequency one.
    const bool tranView = trace ? trace->m_transient : (a->m_data && a->m_data->m_tran && a->m_data->m_tran->m_transient);
    const bool tranWindow = settings && settings->m_kind == 1;
    const bool missing = Unavailable(a);
    // Puts a line break in front of each part but the first, so a label whose name is switched off
    // does not begin with an empty line.
    auto next = [&text] {
        if (!text.IsEmpty())
            text += "\n";
    };
    // A non-null trace implies non-null m_data, because TraceOf gets it from there. The run name
    // is added for ids above 0: trace "out" in a stored run "Last" reads "out:Last".
    if ((a->m_output & aoName) && trace) {
        text += trace->GetTraceName();
        if (a->m_data->m_runId > 0 && a->m_data->m_tran)
            if (const SStorage* s = a->m_data->m_tran->GetStorage(a->m_data->m_runId)) {
                text += ":";
                text += s->name;
            }
    }
    // This part needs no trace, so a label whose data is gone still shows its position.
    if (a->m_output & aoX) {
        next();
        text += tranView ? "t=" : "f=";
        text += sprintf3(a->m_t, AnnTimeDigits);
    }
    if ((a->m_output & aoValue) && trace) {
        next();
        text += ValueLabel(trace, tranWindow);
        if (tranView) {
            double v = 0;
            // The test of missing has to come first, as m_data may be null. A failed lookup and a
            // NaN sample both end as "n/a".
            const bool ok = !missing && a->m_data->GetDataPoint(a->m_t, &v, tranWindow) && !std::isnan(v);
            // A bus value is rounded and limited to the int range before the cast, so 6.7 is shown
            // as 7. A digital value must exceed 0.5 to read "1"; exactly 0.5 reads "0".
            if (!ok)
                text += "n/a";
            else if (tranWindow && trace->m_mode == tmBus)
                text += trace->GetBusNumberString(
                    static_cast<int>(std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0)), BusPrefix);
            else if (tranWindow && trace->m_mode == tmDigital)
                text += v > 0.5 ? "1" : "0";
            else
                text += sprintf3(v, AnnDataDigits);
        } else {
            double value = 0, dB = 0, phase = 0;
            const bool ok = !missing && a->m_data->GetFreqDataPoint(a->m_t, &value, &dB, &phase);
            // The dB figure is used when the window's scale has both m_vlog and m_db set; without
            // settings or a scale the plain value is shown.
            const bool inDb = settings && settings->m_scale && settings->m_scale->m_vlog && settings->m_scale->m_db;
            const double shown = inDb ? dB : value;
            text += ok && !std::isnan(shown) ? sprintf3(shown, AnnDataDigits) : AnsiString("n/a");
            // Phase gets its own NaN test, so one of the two figures can read "n/a" while the
            // other is shown.
            if (trace->m_acOutput == acMagPhase) {
                text += "\nPhase=";
                text += ok && !std::isnan(phase) ? sprintf3(phase, AnnDataDigits) : AnsiString("n/a");
            }
        }
    }
    if (!a->m_txt.IsEmpty()) {
        next();
        // The program keeps CR LF; the label breaks at LF alone.
        std::string free = a->m_txt.str();
        free.erase(std::remove(free.begin(), free.end(), '\r'), free.end());
        text += AnsiString(std::move(free));
    }
    return text;
}

void CGuiTran::DrawAnnotationText(CAnnotation* a, ui::TCanvas* canvas, bool dimmed, CWinSettings* settings)
{
    if (!a || !canvas || !settings)
        return;
    const AnsiString text = AnnotationText(a, settings);
    const CTrace* trace = TraceOf(a);
    const bool grey = dimmed || Unavailable(a) || !trace;

    ui::FontSpec font = AnnFont;
    // The height is twice the font size, held to 1..4096: size 10 gives 20, and a zero or negative
    // size gives 1.
    font.height = std::max(1, static_cast<int>(std::clamp<int64_t>(2 * int64_t{AnnFont.size}, 0, 4096)));
    font.color = _black_(grey ? TranDimmedColor : AnnFontUseTraceColor ? trace->m_color : AnnFont.color);
    // The mask keeps the direction in 0..3 whatever value is stored, so the switches below cover
    // it; 5 acts as 1.
    const int dir = a->m_dir & 3;
    if (dir != 0) {
        // The turned font starts from defaults and takes over name, height, size and colour, so
        // other attributes of AnnFont do not apply to turned labels.
        ui::FontSpec turned;
        turned.name = font.name;
        turned.height = font.height;
        turned.size = font.size;
        turned.color = font.color;
        // A quarter turn is 900 units: direction 1 gives 2700, 2 gives 1800 and 3 gives 900.
        turned.orientation = (4 - dir) * 900;
        font = turned;
    }
    // The font must be set before the lines are measured, since the widths and heights below
    // depend on it.
    canvas->font = font;
    canvas->transparentText = true;

    const std::vector<std::string> lines = SplitLines(text.str());
    // Sizes are taken along the reading direction whatever the turn: W is the widest line, H the
    // sum of the line heights.
    std::vector<int64_t> widths, heights;
    int64_t W = 0, H = 0;
    for (const std::string& line : lines) {
        const int64_t w = canvas->TextWidth(AnsiString(line));
        const int64_t h = canvas->TextHeight(AnsiString(line));
        widths.push_back(w);
        heights.push_back(h);
        W = std::max(W, w);
        H += h;
    }
    // hx, hy lead from the start of the first line to the label's centre. With W = 60 and H = 20
    // direction 0 has (30, 10), while direction 1 has (-10, 30): the text starts right of and
    // above the centre and runs down.
    int64_t hx = W / 2, hy = H / 2;
    switch (dir) {
    case 1: hx = -(H / 2), hy = W / 2; break;
    case 2: hx = -(W / 2), hy = -(H / 2); break;
    case 3: hx = H / 2, hy = -(W / 2); break;
    default: break;
    }
    const TPoint c = LabelCentre(a, settings->m_kind);
    int64_t sx = c.x - hx, sy = c.y - hy;
    // hx and hy can be negative, hence min and max over both signs, plus a margin of 3. In the
    // direction 1 example a centre of (100, 100) gives a box from (87, 67) to (113, 133).
    const TRect box{ClampX(std::min(c.x - hx, c.x + hx) - 3), ClampY(std::min(c.y - hy, c.y + hy) - 3),
                    ClampX(std::max(c.x - hx, c.x + hx) + 3), ClampY(std::max(c.y - hy, c.y + hy) + 3)};
    // GetDataAnnotation tests clicks against this stored box, so a label is found where it was
    // last painted for the slot.
    const int place = AnnotationPlace(settings->m_kind);
    if (place >= 0)
        a->m_rect[place] = box;

    canvas->brush.style = ui::TBrushStyle::Solid;
    canvas->brush.color = _white_(dimmed || Unavailable(a) ? TranBckColor : AnnBckColor);
    canvas->FillRect(box);

    for (size_t i = 0; i < lines.size(); ++i) {
        const int64_t spare = W - widths[i];
        // In a label 60 wide a line of 40 has 20 to spare: m_align 1 shifts it by 20 to the far
        // end, 0 by 10 to the middle, other values leave it at the start.
        const int64_t shift = a->m_align == 1 ? spare : a->m_align == 0 ? spare / 2 : 0;
        int64_t x = sx, y = sy;
        // The alignment shift goes along the reading direction; the second switch moves the start
        // by the line's height at right angles to it. Both must match the signs chosen for hx and
        // hy.
        switch (dir) {
        case 0: x += shift; break;
        case 1: y += shift; break;
        case 2: x -= shift; break;
        default: y -= shift; break;
        }
        canvas->TextOut(ClampX(x), ClampY(y), AnsiString(lines[i]));
        switch (dir) {
        case 0: sy += heights[i]; break;
        case 1: sx -= heights[i]; break;
        case 2: sy -= heights[i]; break;
        default: sx += heights[i]; break;
        }
    }

    // The frame is moved out by half the pen width so that a thick pen covers less of the text:
    // width 5 moves it 2 pixels, width 1 not at all.
    const int64_t grow = AnnPenWidth() / 2;
    DrawRect(canvas, ClampX(box.left - grow), ClampY(box.top - grow), ClampX(box.right + grow),
             ClampY(box.bottom + grow));
}

// ---- hit tests -----------------------------------------------------------------------

CAnnotation* CGuiTran::GetAnnotation(CWinSettings* settings, TPoint p, bool& onLabel)
{
    if (!settings)
        return nullptr;
    // Selected traces are tried first because they are painted on top. onLabel is written on a
    // hit; when null is returned it keeps the caller's value.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < m_traces->GetSize(); ++i) {
            CTrace* t = m_traces->At(i);
            if (t->m_selected != (pass == 0) || !settings->ShowTrace(t))
                continue;
            if (CAnnotation* a = GetTraceAnnotation(t, settings, p, onLabel))
                return a;
        }
    }
    return nullptr;
}

CAnnotation* CGuiTran::GetTraceAnnotation(CTrace* trace, CWinSettings* settings, TPoint p, bool& onLabel)
{
    if (!trace)
        return nullptr;
    if (CData* file = trace->GetData(-1))
        return GetDataAnnotation(file, settings, p, onLabel);
    CData* current = trace->GetData(m_shownRun);
    if (current) {
        if (!RunShown(current))
            return nullptr;
        // The selected run is asked before the others, matching its place on top in the drawing.
        if (CAnnotation* a = GetDataAnnotation(current, settings, p, onLabel))
            return a;
    }
    if (m_storageMode != smSelected) {
        for (int i = trace->GetDataSize() - 1; i >= 0; --i) {
            CData* d = trace->GetDataAt(i);
            if (d == current || !RunShown(d))
                continue;
            if (CAnnotation* a = GetDataAnnotation(d, settings, p, onLabel))
                return a;
        }
    }
    return nullptr;
}

CAnnotation* CGuiTran::GetDataAnnotation(CData* data, CWinSettings* settings, TPoint p, bool& onLabel)
{
    if (!data || !data->m_annotations || !settings)
        return nullptr;
    const int kind = settings->m_kind;
    const int place = AnnotationPlace(kind);
    for (int i = data->m_annotations->GetAnnotationsSize() - 1; i >= 0; --i) {
        CAnnotation* a = data->m_annotations->GetAnnotationAt(i);
        // The label's box goes before the anchor test of the same annotation, so where the two
        // overlap the hit counts as one on the label.
        if (place >= 0 && InsideGuiTranAnnotate(p, a->m_rect[place])) {
                           onLabel = true;
            return a;
        }
        // Both kinds map to slot 0, so place is a valid index here. The anchor is caught within 8
        // pixels each way: for an anchor at (200, 100), (208, 92) hits and (209, 100) does not.
        if (kind == 1 || kind == 9) {
            const TPoint anchor = a->m_anchor[place];
            if (std::llabs(int64_t{p.x} - anchor.x) <= 8 && std::llabs(int64_t{p.y} - anchor.y) <= 8) {
                onLabel = false;
                return a;
            }
        }
    }
    return nullptr;
}
