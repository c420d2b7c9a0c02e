/*
 * Checks the texts of the screen pages and turns them into numbers, without touching a widget or a
 * scale. Formulas are evaluated against the engine document, then tested for finite values, order
 * and logarithmic limits; the outputs are written only when everything passed. The stored axes
 * matter as much as the typed ones, because they tell in which unit the texts were shown.
 */
#include "ScreenAccept.h"

#include "DocBase.h"
#include "Scale.h"
#include "TranAccept.h"
#include "globals.h"

#include <cmath>

namespace screenaccept {

bool ReadTranTime(const AnsiString& start, const AnsiString& screen, CDocBase& doc, double& startOut,
                  double& screenOut, AnsiString& error)
{
    double s = 0, w = 0;
    if (!tranaccept::Evaluate(start, doc, s, error) || !tranaccept::Evaluate(screen, doc, w, error))
        return false;
    if (!IsGood(s) || !IsGood(w)) {
        error = "Infinite value not allowed";
        return false;
    }
    if (w <= 0) {
        error = "Screen <= 0";
        return false;
    }
    startOut = s;
    screenOut = w;
    return true;
}

SFreqAxes StoredFreqAxes(const CScale& s)
{
    SFreqAxes a;
    a.hlog = s.m_hlog;
    a.left = s.m_left;
    a.right = s.m_right;
    a.vlog = s.m_vlog;
    a.db = s.m_db;
    a.top = s.m_top;
    a.bottom = s.m_bot;
    a.phaseTop = s.m_pht;
    a.phaseBottom = s.m_phb;
    return a;
}

bool ReadFreqAxes(const SFreqTexts& t, const SFreqAxes& stored, CDocBase& doc, SFreqAxes& out, AnsiString& error)
{
    SFreqAxes a;
    a.hlog = t.hlog;
    a.vlog = t.vlog;
    // A linear axis has its dB box disabled: the stored flag stays.
    a.db = stored.vlog ? t.db : stored.db;
    const AnsiString* texts[] = {&t.left, &t.right, &t.top, &t.bottom, &t.phaseTop, &t.phaseBottom};
    double* values[] = {&a.left, &a.right, &a.top, &a.bottom, &a.phaseTop, &a.phaseBottom};
    for (int i = 0; i < 6; ++i)
        if (!tranaccept::Evaluate(*texts[i], doc, *values[i], error))
            return false;
    // The stored flags decide, since the texts were shown for the stored axis: 20 dB becomes a
    // magnitude of 10, even if this apply turns dB off.
    if (stored.vlog && stored.db) {
        a.top = std::pow(10.0, a.top / 20);
        a.bottom = std::pow(10.0, a.bottom / 20);
    }
    // Tested after the dB conversion, which can overflow: 8000 dB would be 10 to the power 400.
    for (double* v : values)
        if (!IsGood(*v)) {
            error = "Infinite value not allowed";
            return false;
        }
    if (a.left >= a.right) {
        error = "Left >= Right";
        return false;
    }
    // Only a switch from linear to logarithmic is repaired: 0 to 1e6 becomes 1e3 to 1e6. On an
    // axis already logarithmic the same input is refused.
    if (a.hlog && a.left <= 0) {
        if (!(a.right > 0 && !stored.hlog)) {
            error = "Left <= 0";
            return false;
        }
        a.left = a.right * 0.001;
    }
    if (a.bottom >= a.top) {
        error = "Top <= Bottom";
        return false;
    }
    if (a.vlog && a.bottom <= 0) {
        if (!(a.top > 0 && !stored.vlog)) {
            error = "Bottom <= 0";
            return false;
        }
        a.bottom = a.top * 0.001;
    }
    // Only equal phases are refused, so the phase axis may run upside down.
    if (a.phaseTop == a.phaseBottom) {
        error = "Phase Top = Phase Bottom";
        return false;
    }
    out = a;
    return true;
}

bool HorDiffers(const SFreqAxes& a, const SFreqAxes& b)
{
    return a.hlog != b.hlog || a.left != b.left || a.right != b.right;
}

bool AxesDiffer(const SFreqAxes& a, const SFreqAxes& b)
{
    return HorDiffers(a, b) || a.vlog != b.vlog || a.db != b.db || a.top != b.top || a.bottom != b.bottom ||
           a.phaseTop != b.phaseTop || a.phaseBottom != b.phaseBottom;
}

double ShownMagnitude(const SFreqAxes& axes, double magnitude)
{
    return axes.vlog && axes.db ? 20 * std::log10(magnitude) : magnitude;
}

bool PlaceFreqCursors(const SFreqAxes& axes, double& first, double& second)
{
    if (!axes.hlog || (first > 0 && second > 0) || !(axes.left > 0) || !(axes.right > axes.left))
        return false;
    // The cube root of the ratio is a third of the range in decades: for 1 to 1000 the cursors
    // land on 10 and 100.
    const double r = std::cbrt(axes.right / axes.left);
    first = axes.left * r;
    second = axes.left * r * r;
    return true;
}

}  // namespace screenaccept
