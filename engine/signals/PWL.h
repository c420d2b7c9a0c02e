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
class CCmpSolver;

class CPWL {
public:
    CCmp* m_owner = nullptr;
    AnsiString m_pwl_text = "1.0";
    // Axis captions for the editors; a non-empty integral caption makes the
    // characteristic integrating (y = k x + u through the origin).
    AnsiString m_x_caption;
    AnsiString m_value_caption;
    AnsiString m_func_caption;
    AnsiString m_int_caption;
    bool m_inverse = false;    // values entered are reciprocals of the slopes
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

    void SetPWL(const AnsiString& x_caption, const AnsiString& value_caption, const AnsiString& func_caption,
                const AnsiString& int_caption);
    // Frees the parsed tables; the next InitPWL parses the text again.
    void ClearPWL();
    // Builds the tables from the text (kept while the text is unchanged);
    // reports through calc with the owner and leaves no tables on failure.
    bool InitPWL(CCmpSolver* calc);
    // Whether x lies in another segment than the owner's present one; with
    // apply the owner's state moves there, through segment 0 when the move
    // crosses the origin.
    bool CheckPWL(double x, bool apply);
    // Slope and offset of the owner's present segment; nothing is written
    // without tables.
    void GetKU(double* k, double* u) const;

private:
    bool Fail(CCmpSolver* calc, const AnsiString& text);
};
