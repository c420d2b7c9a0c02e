#pragma once
// CPWL: the piecewise-linear characteristic that every component carries
// and that elements of the PWL model use. The text is a comma list of
// segment values separated by breakpoints (k0, x1, k1, ...); "1.0" is one
// segment of slope 1. The component's node stores the text and the editor
// data ("pwl", "pwlf", "pwlm").
//
// The parsed tables live from InitPWL at a run start to ClearPWL; the
// owner's m_state is the present segment number.

#include "AnsiString.h"

#include <vector>

class CCmp;

class CPWL {
public:
    CCmp* m_owner = nullptr;
    AnsiString m_pwl_text = "1.0";
    AnsiString m_approx_text;  // editor data, not used by the engine
    int m_approx_mode = 0;     // editor data, not used by the engine

    // Parsed tables: the text they were built from, n segments with their
    // left breakpoints, slopes and offsets, and the segment numbers of the
    // first and last entry.
    AnsiString m_parsed;
    int m_size = 0;
    std::vector<double> m_x;
    std::vector<double> m_k;
    std::vector<double> m_u;
    int m_first = 0;
    int m_last = 0;

    CPWL() = default;
    CPWL(const CPWL&) = delete;
    CPWL& operator=(const CPWL&) = delete;
    virtual ~CPWL() { ClearPWL(); }

    // Frees the parsed tables; the next InitPWL parses the text again.
    void ClearPWL();
};
