#pragma once
// The AC point of one AC trace from the measured transient traces of a
// swept-sine or chirp analysis: amplitudes and phases already divided by
// the source's own voltage or current.

#include "AnsiString.h"

class CCalc;
class CDoc;
class CTrace;
class CTraces;

struct SACReference {
    double voltageMag = 0, voltagePhase = 0;  // the source's voltage, raw
    double currentMag = 0, currentPhase = 0;  // its current, raw
    int node0 = -1, node1 = -1;               // "node_0" and "node_1" in the transient list
};

class CTran;

// Every AC trace of the store, in calculation order, takes its point at f;
// takes the store's lock.
void StoreACPoints(CTran* freq, CTraces* tranTraces, double f, const SACReference& ref, CDoc* doc, CCalc* calc);

// The solver's error E becomes "AC error:" and, once a frequency was
// reached (f >= 0), "f = " F before E; answers the run log's line.
AnsiString PrefixACError(CCalc* calc, double f);

// Adds (f, magnitude, phase in degrees) to acTrace's current data set in
// frequency order; the caller holds the AC store's lock.
void AddACPoint(CTrace* acTrace, CTraces* tranTraces, double f, const SACReference& ref, CDoc* doc,
                CCalc* calc);
