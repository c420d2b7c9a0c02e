/*
 * Turns the texts of the advanced settings into checked values and moves them to and from a
 * document. The order is Load, Read, Store: Load supplies values for fields the chosen mode does
 * not use, Read overwrites the rest, and Store may run only after Read returned true.
 */
#include "TranAdvancedCore.h"

#include "DocBase.h"
#include "FreqListCore.h"
#include "Formula.h"
#include "globals.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tranadvanced {

namespace {

// Evaluates text as a formula and names the field in the error. The global error string is cleared
// first, so that a failure does not report an older message.
bool Evaluate(const AnsiString& text, CDocBase& doc, const char* name, bool positive, double& value,
              AnsiString& error)
{
    m_global_errstr = AnsiString();
    if (!formula(text, value, &doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false, nullptr)) {
        error = AnsiString(name) + ":\n" + m_global_errstr;
        return false;
    }
    // Checked before the sign, since positive infinity would pass the test for values above zero.
    if (!IsGood(value)) {
        error = AnsiString(name) + ":\nInfinite value not allowed";
        return false;
    }
    if (positive && value <= 0) {
        error = AnsiString(name) + " <= 0";
        return false;
    }
    return true;
}


}  // namespace

SSettings Load(const CDocBase& doc)
{
    SSettings s;
    s.zero = doc.zero;
    s.dc = doc.dc;
    s.sbs = doc.sbs;
    s.timeout = doc.timeout;
    s.ise = doc.ise;
    s.mode = doc.step_mode;
    s.css = doc.css;
    // Only the custom entry is loaded and stored; the multipliers of the other modes are not
    // editable.
    s.detect = doc.s_detect[kCustomMode];
    s.step = doc.s_switch[kCustomMode];
    s.so = doc.so;
    s.z0re = doc.z0re;
    s.z0im = doc.z0im;
    s.zparam = doc.zparam;
    return s;
}

bool Read(const STexts& t, CDocBase& doc, SSettings& s, AnsiString& error)
{
    if (!Evaluate(t.zero, doc, "Zero", true, s.zero, error))
        return false;
    s.dc = t.dc;
    s.sbs = t.sbs;
    // The time-out must be a whole number, not a formula. Zero is accepted and means no limit.
    if (!freqlist::WholeInt(t.timeout, s.timeout)) {
        error = "Time-out:\nInvalid value";
        return false;
    }
    if (s.timeout < 0) {
        error = "Time-out < 0";
        return false;
    }
    s.ise = t.ise;
    s.mode = t.mode;
    if (s.mode == kConstantStepMode && !Evaluate(t.css, doc, "Switching step", true, s.css, error))
        return false;
    if (s.mode == kCustomMode) {
        if (!Evaluate(t.detect, doc, "Switching point detection", true, s.detect, error) ||
            !Evaluate(t.step, doc, "Switching", true, s.step, error))
            return false;
    }
    if (s.mode >= 1)
        s.so = t.so;
    if (!Evaluate(t.z0re, doc, "Re(Z0)", false, s.z0re, error) ||
        !Evaluate(t.z0im, doc, "Im(Z0)", false, s.z0im, error))
        return false;
    // The z expression is only trimmed, so a mistake in it is not reported here.
    s.zparam = t.zparam.Trim();
    return true;
}

void Store(const SSettings& s, CDocBase& doc)
{
    doc.zero = s.zero;
    doc.dc = s.dc;
    doc.sbs = s.sbs;
    doc.timeout = s.timeout;
    doc.ise = s.ise;
    doc.step_mode = s.mode;
    doc.css = s.css;
    doc.s_detect[kCustomMode] = s.detect;
    doc.s_switch[kCustomMode] = s.step;
    doc.so = s.so;
    doc.z0re = s.z0re;
    doc.z0im = s.z0im;
    doc.zparam = s.zparam;
}

}  // namespace tranadvanced
