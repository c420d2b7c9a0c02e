#pragma once
// The advanced settings dialog's checks without widgets: the fields' texts
// into settings, or the first field's error, and the settings into the
// document.

#include "AnsiString.h"

class CDocBase;

namespace tranadvanced {

// The step-control modes whose fields differ: custom multipliers, and a
// constant switching step.
constexpr int kCustomMode = 4;
constexpr int kConstantStepMode = 5;

// What the dialog shows, as typed.
struct STexts {
    AnsiString zero;
    AnsiString timeout;
    AnsiString css;     // read in mode 5
    AnsiString detect;  // read in mode 4
    AnsiString step;    // read in mode 4
    AnsiString z0re;
    AnsiString z0im;
    AnsiString zparam;
    bool dc = false;
    bool sbs = false;
    bool ise = false;
    bool so = false;  // read in modes 1 to 5
    int mode = 0;
};

// The document's advanced settings.
struct SSettings {
    double zero = 0;
    bool dc = false;
    bool sbs = false;
    int timeout = 0;
    bool ise = false;
    int mode = 0;
    double css = 0;
    double detect = 0;  // of mode 4
    double step = 0;    // of mode 4
    bool so = false;
    double z0re = 0;
    double z0im = 0;
    AnsiString zparam;
};

SSettings Load(const CDocBase& doc);
// The fields over settings (the document's as loaded), in the dialog's
// order; formulas see the document. False with the first error and
// settings left partly filled.
bool Read(const STexts& texts, CDocBase& doc, SSettings& settings, AnsiString& error);
void Store(const SSettings& settings, CDocBase& doc);

}  // namespace tranadvanced
