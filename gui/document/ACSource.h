#pragma once
// What the swept-sine and chirp analyses share about their settings and
// their source, which they drive through its signal record.

class CCmp;
class CDoc;
class CSignal;

// The settings' first fault, null without one. listLow is the lowest
// frequency of a list (not above 0 when none reads as one).
const char* SweepSettingsFault(const CDoc* doc, double listLow);
// The signal record the analysis drives: only voltage and current sources
// and net labels carry one it can use; null for every other component.
CSignal* SweepSourceSignal(CCmp* source);
// The offset of the excitation: a Pulse, Step or Sin source keeps its own,
// a DC source's value becomes it, any other model gives 0.
void SetSweepOffset(CCmp* source, CSignal* signal, int ownModel);
