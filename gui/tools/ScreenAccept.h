#pragma once
// The screen pages' apply without widgets: the transient window's time
// range and the AC window's axes, checked against the engine document.

#include "AnsiString.h"

class CDocBase;
class CScale;

namespace screenaccept {

// The start and width fields; false with error for the first refusal.
bool ReadTranTime(const AnsiString& start, const AnsiString& screen, CDocBase& doc, double& startOut,
                  double& screenOut, AnsiString& error);

// The axes of the AC window; top and bottom are magnitudes.
struct SFreqAxes {
    bool hlog = false;
    double left = 0;
    double right = 0;
    bool vlog = false;
    bool db = false;
    double top = 0;
    double bottom = 0;
    double phaseTop = 0;
    double phaseBottom = 0;
};

// The axes a scale stores.
SFreqAxes StoredFreqAxes(const CScale& s);

struct SFreqTexts {
    AnsiString left;
    AnsiString right;
    AnsiString top;  // in dB while the stored axis shows dB
    AnsiString bottom;
    AnsiString phaseTop;
    AnsiString phaseBottom;
    bool hlog = false;
    bool vlog = false;
    bool db = false;
};

// The fields over the stored axes: a switch to a logarithmic axis whose
// lower end is not above 0 takes a thousandth of the upper end. False
// with error for the first refusal.
bool ReadFreqAxes(const SFreqTexts& texts, const SFreqAxes& stored, CDocBase& doc, SFreqAxes& out,
                  AnsiString& error);
bool AxesDiffer(const SFreqAxes& a, const SFreqAxes& b);
bool HorDiffers(const SFreqAxes& a, const SFreqAxes& b);

// The top and bottom as the page shows them: dB while the axis shows dB.
double ShownMagnitude(const SFreqAxes& axes, double magnitude);

// On a logarithmic axis a cursor at or below 0 Hz has no place: both go to
// one and two thirds of the decades. False when they stay.
bool PlaceFreqCursors(const SFreqAxes& axes, double& first, double& second);

}  // namespace screenaccept
