#pragma once
// CElemS: the time-driven switches. A switch is ideal, a short while closed
// and an open while open. Its position follows a fixed setting (models On
// and Off) or a waveform (m_signal: Step, Single, Pulse, Clock, List,
// File); "Active" On closes it while the waveform is high, Off while it is
// low.
//
// Types: S_S (pins 1 and 2), its 45-degree drawing _S_S45, which behaves
// exactly as S_S, and the SPDT S_S3. Pin 2 is the common terminal; pin 1
// the contact that closes in state 1, pin 3 (SPDT only) the contact that
// closes in state 0. The first extra variable carries the current of
// contact 1 (from pin 2 to pin 1), the SPDT's second that of contact 3.
//
// The position is the base's m_state (1 closed, 0 open). It is recomputed
// from the waveform at every first-pass matrix fill; CalcNewStep makes the
// steps end on the waveform's edges, so a switching takes effect exactly at
// an edge. Voltage-, current- and logic-controlled switches are CElemCS.

#include "Cmp.h"
#include "Signal.h"

class CParam;

class CElemS : public CCmp {
public:
    int m_active = 1;   // "Active": 1 closed while the waveform is high, 0 while it is low
    CSignal m_signal;   // the waveform models; Period, Width, Step, Delay, List, File, Cycle

    static const SElemType m_elemtype[3];  // S_S, S_S3, _S_S45
    static const SElemModel m_models_s[];
    static const SElemModel m_models_s3[];
    static CParam m_param_step[], m_param_single[], m_param_pulse[], m_param_clock[], m_param_list[],
        m_param_file[];

    explicit CElemS(const SElemType* type);
    ~CElemS() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    bool StampKey(CCalc* calc, std::vector<uint64_t>& key) override;
    unsigned RunCalls() const override;
    AnsiString SaveIC(bool set) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    void CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    void CirTools(SCirTools* tools) override;
    bool GetCmpPicts() override;

    bool IsWaveformModel() const;  // Single, Pulse, Step, File, List, Clock
    bool IsSpdt() const;           // S_S3

private:
    // Sets the state of a waveform model from its waveform; false for a
    // model that stamps no switch.
    bool FollowWaveform();
    bool FillMatr(CCalc* calc);
};
