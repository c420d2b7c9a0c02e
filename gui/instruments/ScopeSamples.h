#pragma once
// The arithmetic of the waveforms an instrument delivers: the bits of a
// bus and its values, the points a bus keeps, the time between two fast
// frames, and the sample coding of each maker's analog samples. No Qt.

#include "AnsiString.h"

#include <cstdint>
#include <vector>

struct SWaveDesc;

// The channels of a bit list ("D3,D2,D1,D0") in listed order; an item that
// is no "D" and a number 0 to 15 is left out.
std::vector<int> ScopeBusChannels(const AnsiString& bits);
// The same as a set: bit n for each channel Dn.
int ScopeBusMask(const AnsiString& bits);

// A bus value of width bits, two's complement unless isUnsigned (a
// single bit is never signed).
int64_t ScopeBusValue(uint32_t raw, int width, bool isUnsigned);

// The samples of a bus that become points: a value held for one sample
// only (a glitch while the bits change) is dropped, every run of two or
// more equal samples kept from its first sample on.
std::vector<size_t> ScopeBusKept(const std::vector<int64_t>& values);

// The time between a fast frame and the first one from the reply to
// ":HOR:FAST:TIMES:BETW:CH<n>? <k>,1": seven fields
// "h:m:s.ms us ns ps" (a leading quote skipped); false when they do not read.
bool ScopeTimeBetween(const AnsiString& reply, double& seconds);

// How raw samples become values: sample kind (1 signed 8-bit, 2 unsigned
// 8-bit, 3 signed 16-bit, 4 unsigned 16-bit), its bytes, the time step and
// value = (raw - yOffset) * yScale + yZero.
struct SScopeCoding {
    int kind = 0;
    int size = 0;
    double dt = 1;
    double yScale = 1;
    double yZero = 0;
    double yOffset = 0;
    double Value(double raw) const { return (raw - yOffset) * yScale + yZero; }
};

// Agilent and Keysight: format "BYTE" or "WORD" (any case); false for any
// other format.
bool AgilentScopeCoding(const AnsiString& format, bool isUnsigned, double xInc, float yInc, float yOrigin,
                        int yRef, SScopeCoding& coding);
SScopeCoding TektronixScopeCoding(double xInc, float yMult, float yZero, float yOff);
// LeCroy: false for a data type other than bytes or words.
bool LeCroyScopeCoding(const SWaveDesc& desc, SScopeCoding& coding);
