#pragma once
// The trace format pages without widgets: the values a selection of traces
// shares, the typed fields checked against the engine document, what an
// apply writes into each selected trace, the warning under the name, and
// the autoscale and reset of a trace.

#include "AnsiString.h"
#include "Types.h"

#include <optional>
#include <vector>

class CDocBase;
class CTrace;

namespace traceaccept {

// A field of the selection: empty when the selected traces differ.
struct SShared {
    std::optional<double> scale, mid, threshold, shift;
    std::optional<int> digStyle, busFormat, busContent, busFp, width, mode;
    std::optional<TColor> color;
    std::optional<int> acOutput, phaseWidth;
    // Over the analog traces of the selection only.
    std::optional<bool> simpleLine, simpleDataPoints;
    std::optional<int> line, marker, markerStyle, markerSize;
    bool anyAnalog = false;
};
// allAnalog: the window draws every trace as analog (XY, eye, DC sweep).
SShared Common(const std::vector<const CTrace*>& selected, bool allAnalog);

// What the page's controls hold; an unset field is a hidden or empty
// control and leaves the traces' own values.
struct SFormatTexts {
    std::optional<int> mode;
    std::optional<AnsiString> scale, mid, threshold, busFp, shift;
    std::optional<int> digStyle, busFormat, busContent;  // busContent: the item, "None" 0
    std::optional<int> line, marker, markerStyle, markerSize;
    std::optional<bool> simpleLine, simpleDataPoints;
    std::optional<int> acOutput;
    std::optional<AnsiString> phaseWidth, width;
};

struct SFormatValues {
    std::optional<int> mode;
    std::optional<double> scale, mid, threshold;
    std::optional<int> digStyle, busFormat, busFp, busContent;
    std::optional<double> shift;
    std::optional<int> line, marker, markerStyle, markerSize;
    std::optional<bool> simpleLine, simpleDataPoints;
    std::optional<int> acOutput, phaseWidth, width;
    bool Any() const;
};

// False with error, nothing to store, at the first refused field.
bool Read(const SFormatTexts& texts, CDocBase& doc, SFormatValues& out, AnsiString& error);

struct SContext {
    int kind = 1;         // the bound window's kind
    int paneCount = 1;    // the document's analog panes
    int activePane = 0;
};
struct SApplied {
    bool recalc = false;    // a definition or a threshold changed
    bool modified = false;  // a trace of the document changed
    bool modeChanged = false;
};
// The values into one selected trace (name and expression are the run
// view's).
void Apply(const SFormatValues& values, CTrace& trace, const SContext& context, SApplied& applied);

// The warning under a typed name: a name of an unselected trace (any
// letter case), a text that is no identifier, a reserved name.
enum ENameWarning : int { nwNone, nwUsed, nwNotName, nwReserved };
ENameWarning NameWarning(const AnsiString& typed, const std::vector<AnsiString>& otherNames);
const char* NameWarningText(ENameWarning w);
// 0x00BBGGRR: red for a used name, purple for the others.
TColor NameWarningColor(ENameWarning w);

// A trace's minimum and maximum over the visible range into a new scale
// and mid: two units around a constant trace, the old scale's sign kept,
// through the window's own multiplier in its "Screen" mode. False (nothing
// to change) without finite extremes.
bool AutoScale(double minimum, double maximum, double oldScale, int vertMode, double windowScale,
               double windowMid, double& scale, double& mid);

// Reset: analog traces (every trace where the window draws all as analog)
// to mid 0 and scale 10, digital ones to the threshold; bus traces stay.
// True when the trace changed.
bool Reset(CTrace& trace, int kind, double threshold);

}  // namespace traceaccept
