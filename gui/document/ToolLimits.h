#pragma once
// The ranges the tool settings read from a schematic file are held to: a
// file is outside input, and an FFT exponent of 40 would ask for 2^40
// samples.

// value held to the range of a node's integer attribute ("FFT" "pow", "zp",
// "win", "phase"; "Smith" "grid"; "AH" "bins"; "Power" "nh"); an attribute
// without a range comes back as it is.
int LimitToolAttribute(const char* node, const char* attribute, int value);

// The DC sweep's point count from the file's number, truncated toward
// zero and held to what the DC page stores; not a number keeps current.
int LimitDcPoints(double value, int current);

// A trace position read from the Power node: keep the selection (a
// negative position), select none (at or past the list's end) or select
// the trace at the position.
enum class ETraceRef { keep, none, select };
ETraceRef PowerTraceRef(int position, int traceCount);
