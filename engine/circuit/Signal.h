#pragma once
// CSignal: the time-domain waveform that sources, waveform-driven switches,
// net labels and logic generators embed. The kind is the owner's model
// (Step, Single, Pulse, Clock, Sin, Sweep, Function, List, File); the
// parameters of all kinds are kept side by side and stored in the owner's
// child node "Signal".

#include "AnsiString.h"
#include "FormulaValue.h"

class CCmp;
class CXMLNode;

class CSignal {
public:
    CCmp* m_owner = nullptr;

    CFormula m_u0;        // "u0": rest level; offset of Sin and Sweep
    CFormula m_u1;        // "u1": active level; amplitude of Sin and Sweep
    CFormula m_period;    // "p", s
    CFormula m_width;     // "w", s: pulse width from the start of the rise, or sweep length
    CFormula m_step;      // "cw", s: the solver step forced at each Clock tick
    int m_slope = 0;      // "s": index into m_signal_slope_text
    CFormula m_rise;      // "r", s
    CFormula m_fall;      // "f", s
    CFormula m_delay;     // "d", s; infinite: never starts
    CFormula m_phase;     // "ph", degrees
    CFormula m_decay;     // "dec", 1/s
    AnsiString m_function = "10";   // "function", in the variable t
    AnsiString m_file;              // "file"
    AnsiString m_list_text = "0,0"; // "list": time, value, time, value ...
    int m_cycle = 0;      // "c": after the last sample repeat (1) or hold (0)
    int m_sweep_type = 0; // "type": index into m_signal_sweep_type_text
    CFormula m_f0;        // "f0", Hz
    CFormula m_f1;        // "f1", Hz

    static const char* const m_signal_slope_text[];       // "Linear", "Cos", "Exp"
    static const char* const m_signal_sweep_type_text[];  // "Linear", "Exp"

    CSignal();
    CSignal(const CSignal&) = delete;
    CSignal& operator=(const CSignal&) = delete;
    virtual ~CSignal() = default;

    // Reads or writes the child "Signal" by the node's direction; reading
    // leaves members whose attributes are missing as they are. False for a
    // null node or a missing child.
    bool SerializeSignal(CXMLNode* node);
};
