/*
 * Turns the fields of a trace format page into changes of the selected traces, without touching a
 * widget. Common collects what the selection shares, Read checks the typed texts and converts them
 * to values, and Apply writes those values into one trace at a time. Throughout, an empty optional
 * means "differs" or "leave alone", so a field the user did not fill in changes nothing. Apply
 * reports through an SApplied that gathers over the calls. The name warning, AutoScale and Reset
 * work on their own and keep no state here.
 */
#include "TraceAccept.h"

#include "DocBase.h"
#include "FreqListCore.h"
#include "Trace.h"
#include "TranAccept.h"
#include "globals.h"

#include <algorithm>
#include <cmath>

namespace traceaccept {

namespace {

// Once a trace differs the field stays empty.
template <class T, class V>
void ShareField(std::optional<T>& field, bool first, V value)
{
    // The first trace fills the field and later ones can just clear it. Widths 2, 3, 2 give 2,
    // then empty, and the third trace does not fill it again.
    if (first)
        field = static_cast<T>(value);
    else if (field && *field != static_cast<T>(value))
        field.reset();
}

// The kinds whose traces the mode decides; elsewhere every trace is drawn
// as analog.
bool ModeKind(int kind)
{
    return kind == 1 || kind == 7;
}

// An unset field and a blank one count alike as not typed, so blank text is not evaluated and
// raises no error.
bool TypedText(const std::optional<AnsiString>& text)
{
    return text && !text->Trim().IsEmpty();
}

// value may already be overwritten when this returns false, so callers store it after success
// only. nonZero is for the scale, which the drawing code divides by.
bool EvaluateTraceField(const AnsiString& text, CDocBase& doc, const char* name, bool nonZero, double& value,
                        AnsiString& error)
{
    if (!tranaccept::Evaluate(text, doc, value, error))
        return false;
    if (!IsGood(value)) {
        error = AnsiString(name) + " = infinite";
        return false;
    }
    if (nonZero && value == 0) {
        error = AnsiString(name) + " = 0";
        return false;
    }
    return true;
}

// A whole number, or fallback for a text that is not one.
int WholeOr(const AnsiString& text, int fallback)
{
    // Text that is not a whole number is replaced and not refused: "abc" as a width becomes 1.
    int v = fallback;
    return freqlist::WholeInt(text, v) ? v : fallback;
}

}  // namespace

SShared Common(const std::vector<const CTrace*>& selected, bool allAnalog)
{
    SShared s;
    // Two flags, because the first analog trace need not be the first one selected. After a
    // leading bus trace, firstAnalog is still true and the next analog trace fills the line
    // fields.
    bool first = true, firstAnalog = true;
    for (const CTrace* t : selected) {
        ShareField(s.scale, first, t->m_scale);
        ShareField(s.mid, first, t->m_mid);
        ShareField(s.threshold, first, t->m_digThreshold);
        ShareField(s.shift, first, t->m_shift);
        ShareField(s.digStyle, first, t->m_digStyle);
        ShareField(s.busFormat, first, t->m_busFormat);
        ShareField(s.busContent, first, t->m_busContent);
        ShareField(s.busFp, first, t->m_busFp);
        ShareField(s.width, first, t->m_width);
        // Where all is drawn as analog, traces with different stored modes still agree here.
        ShareField(s.mode, first, allAnalog ? tmAnalog : t->m_mode);
        ShareField(s.color, first, t->m_color);
        ShareField(s.acOutput, first, t->m_acOutput);
        ShareField(s.phaseWidth, first, t->m_phaseWidth);
        first = false;
        if (!allAnalog && t->m_mode != tmAnalog)
            continue;
        s.anyAnalog = true;
        ShareField(s.simpleLine, firstAnalog, t->m_simpleLine);
        ShareField(s.simpleDataPoints, firstAnalog, t->m_simpleDataPoints);
        ShareField(s.line, firstAnalog, t->m_line);
        ShareField(s.marker, firstAnalog, t->m_marker);
        ShareField(s.markerStyle, firstAnalog, t->m_markerStyle);
        ShareField(s.markerSize, firstAnalog, t->m_markerSize);
        firstAnalog = false;
    }
    return s;
}

bool SFormatValues::Any() const
{
    // Tests whether a value is present, not what it is: a mid of 0 or a simpleLine of false
    // counts.
    return mode || scale || mid || threshold || digStyle || busFormat || busFp || busContent || shift || line ||
           marker || markerStyle || markerSize || simpleLine || simpleDataPoints || acOutput || phaseWidth || width;
}

bool Read(const SFormatTexts& t, CDocBase& doc, SFormatValues& out, AnsiString& error)
{
    // Collected in a local and copied out at the end, so a refused field leaves out untouched.
    SFormatValues v;
    v.mode = t.mode;
    double x = 0;
    if (TypedText(t.scale)) {
        if (!EvaluateTraceField(*t.scale, doc, "Scale", true, x, error))
            return false;
        v.scale = x;
    }
    if (TypedText(t.mid)) {
        if (!EvaluateTraceField(*t.mid, doc, "Mid", false, x, error))
            return false;
        v.mid = x;
    }
    if (TypedText(t.threshold)) {
        if (!EvaluateTraceField(*t.threshold, doc, "Threshold", false, x, error))
            return false;
        v.threshold = x;
    }
    v.digStyle = t.digStyle;
    v.busFormat = t.busFormat;
    if (TypedText(t.busFp)) {
        const int fp = WholeOr(*t.busFp, 0);
        if (fp < 0) {
            error = "Fixed point < 0";
            return false;
        }
        v.busFp = fp;
    }
    if (t.busContent)
        v.busContent = *t.busContent - 1;
    if (TypedText(t.shift)) {
        if (!EvaluateTraceField(*t.shift, doc, "Shift", false, x, error))
            return false;
        v.shift = x;
    }
    v.line = t.line;
    v.marker = t.marker;
    v.markerStyle = t.markerStyle;
    v.markerSize = t.markerSize;
    v.simpleLine = t.simpleLine;
    v.simpleDataPoints = t.simpleDataPoints;
    v.acOutput = t.acOutput;
    if (TypedText(t.phaseWidth)) {
        const int w = WholeOr(*t.phaseWidth, 1);
        // Typing 21 is refused, while text that is no number has already become 1 and passes.
        if (w < 1 || w > 20) {
            error = "Invalid phase width";
            return false;
        }
        v.phaseWidth = w;
    }
    if (TypedText(t.width)) {
        const int w = WholeOr(*t.width, 1);
        if (w < 1 || w > 20) {
            error = "Invalid width";
            return false;
        }
        v.width = w;
    }
    out = v;
    return true;
}

// Writes just the values that are present and differ. The flags in applied are set but not
// cleared, so one SApplied can serve the whole selection.
void Apply(const SFormatValues& v, CTrace& t, const SContext& c, SApplied& applied)
{
    bool changed = false;
    auto set = [&changed](auto& field, const auto& value) {
        if (value && field != *value) {
            field = *value;
            changed = true;
        }
    };
    set(t.m_width, v.width);
    if (v.mode && ModeKind(c.kind) && *v.mode != t.m_mode) {
        t.m_modeChanged = true;
        // The old mode has to be saved before the next line replaces it.
        t.m_prevMode = t.m_mode;
        t.m_mode = *v.mode;
        applied.recalc = true;
        applied.modeChanged = true;
        changed = true;
        // A trace that turns analog needs an existing pane: with 2 panes, one whose m_pane is 3
        // moves to the active pane.
        if (t.m_mode == tmAnalog && t.m_pane >= c.paneCount)
            t.m_pane = c.activePane;
    }
    // Taken after the mode change, so the new mode decides which values count. A trace switched
    // from digital to analog here takes scale and mid and ignores the threshold.
    const int mode = ModeKind(c.kind) ? t.m_mode : tmAnalog;
    if (mode == tmAnalog) {
        if (v.scale && *v.scale != t.m_scale) {
            // The history entry must be made while the old scale is still in place, which is why
            // this does not go through set.
            t.AddScaleHistory();
            t.m_scale = *v.scale;
            changed = true;
        }
        set(t.m_mid, v.mid);
    } else if (mode == tmDigital) {
        if (v.threshold && *v.threshold != t.m_digThreshold) {
            t.m_modeChanged = true;
            // Unlike the style fields, a new threshold calls for a recalculation.
            applied.recalc = true;
            t.m_digThreshold = *v.threshold;
            changed = true;
        }
        set(t.m_digStyle, v.digStyle);
    } else {
        set(t.m_busFormat, v.busFormat);
        set(t.m_busContent, v.busContent);
        set(t.m_busFp, v.busFp);
    }
    set(t.m_shift, v.shift);
    if (mode == tmAnalog) {
        set(t.m_simpleLine, v.simpleLine);
        set(t.m_simpleDataPoints, v.simpleDataPoints);
    }
    set(t.m_line, v.line);
    set(t.m_marker, v.marker);
    set(t.m_markerStyle, v.markerStyle);
    set(t.m_markerSize, v.markerSize);
    set(t.m_acOutput, v.acOutput);
    set(t.m_phaseWidth, v.phaseWidth);
    // Changes to a trace with a negative m_cmpId do not mark the document as modified.
    if (changed && t.m_cmpId >= 0)
        applied.modified = true;
}

ENameWarning NameWarning(const AnsiString& typed, const std::vector<AnsiString>& otherNames)
{
    const AnsiString name = typed.Trim();
    if (name.IsEmpty())
        return nwNone;
    // Checked before the validity test, so a name that is both used and reserved is reported as
    // used.
    for (const AnsiString& other : otherNames)
        if (IsSame(other, name))
            return nwUsed;
    switch (is_valid_name(name.c_str())) {
    case -1: return nwNotName;
    case 1: return nwReserved;
    default: return nwNone;
    }
}

const char* NameWarningText(ENameWarning w)
{
    switch (w) {
    case nwUsed: return "The name is already used";
    case nwNotName: return "The name cannot be used as a variable";
    case nwReserved: return "This is reserved constant name";
    default: return "";
    }
}

TColor NameWarningColor(ENameWarning w)
{
    return w == nwUsed ? 0x0000FF : 0x800080;
}

// On false, scale and mid keep what the caller had in them.
bool AutoScale(double minimum, double maximum, double oldScale, int vertMode, double windowScale,
               double windowMid, double& scale, double& mid)
{
    if (!IsGood(minimum) || !IsGood(maximum) || minimum > maximum)
        return false;
    // Near the limit of double the difference and the sum below would overflow to infinity.
    maximum = std::min(maximum, 1e300);
    minimum = std::max(minimum, -1e300);
    double centre = (maximum + minimum) / 2;
    // A flat trace, at zero too, gets two units: a zero scale draws nothing.
    if (maximum - minimum <= 1e-9 * std::fabs(minimum)) {
        // A constant 5 becomes the range 4 to 6, giving scale 1 and mid 5.
        minimum = centre - 1;
        maximum = centre + 1;
        centre = (maximum + minimum) / 2;
    }
    double s = (maximum - minimum) / 2;
    if (oldScale < 0)
        s = -s;
    double m = centre;
    if (vertMode == 2) {
        // The window multiplies the scale again, so that factor is divided out, with zero counting
        // as 1. The range -2 to 6 has s = 4 and centre 2; windowScale 2 and windowMid 0.5 give s =
        // 2 and m = 2 - 0.5 * 2 = 1. The mid needs the already divided s.
        s /= windowScale == 0 ? 1 : windowScale;
        m -= windowMid * s;
    }
    scale = s;
    mid = m;
    return true;
}

bool Reset(CTrace& t, int kind, double threshold)
{
    const int mode = ModeKind(kind) ? t.m_mode : tmAnalog;
    if (mode == tmAnalog) {
        // A trace already at the defaults gets no history entry and reports no change.
        if (t.m_mid == 0 && t.m_scale == 10)
            return false;
        t.AddScaleHistory();
        t.m_mid = 0;
        t.m_scale = 10;
        return true;
    }
    if (mode == tmDigital && t.m_digThreshold != threshold) {
        t.m_digThreshold = threshold;
        // Marks the trace just as Apply does for a new threshold.
        t.m_modeChanged = true;
        return true;
    }
    return false;
}

}  // namespace traceaccept
