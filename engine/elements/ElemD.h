#pragma once
// CElemD: diodes, zeners, the bidirectional zener, the bridge rectifier, the
// diode ring and the three controlled thyristors.
//
// Every diode is an ideal switch with a forward voltage: off (open) or on
// (a source of the forward voltage with its own current variable), and a
// zener may also conduct in reverse breakdown. The state word m_state is
// 0 off, 1 forward, -1 reverse; the bridge and the ring keep one bit per
// diode. The solver's state search moves the state through CheckState.
// Pin 1 is the cathode and pin 2 the anode; x0 is the forward current.
//
// A thyristor conducts only while its gate state (m_substate) is not 0:
// 1 while the gate is active, 2 latched after the gate fell away with the
// current above Ihold. The Storage and Soft models of the plain diode keep
// a stored charge in x1 for reverse recovery; PWL replaces the switch by
// the base's CPWL I(V) characteristic.

#include "Cmp.h"
#include "FormulaValue.h"
#include "SText.h"

class CParam;

class CElemD : public CCmp {
public:
    CFormula m_vd;  // "Vd", forward voltage
    CFormula m_v;   // "V", breakdown voltage (D_ZS: both directions)
    CFormula m_t;   // "t", charge lifetime
    CFormula m_ts;  // "ts", recovery time constant (Soft)
    int m_ic = 0;           // 0 off, 1 on
    int m_zener_ic = 1;     // index into m_zic_names; the state is index - 1
    SText m_zic_text;       // the "IC" choice of the zeners, bound to m_zener_ic
    CFormula m_icq;         // "ICQ", initial stored charge
    CFormula m_threshold;   // "Threshold", gate trigger level
    CFormula m_ihold;       // "Ihold", holding current
    double m_charge = 0;    // stored charge, kept between runs and phases
    double m_recovery = 0;  // offset current of a Soft recovery
    // Thyristors: gate state 0, 1 or 2. Storage: 1 while charge is stored.
    // Soft: 0 storage phase, 1 recovery phase.
    int m_substate = 0;

    static const char* const m_zic_names[];
    static const SElemType m_elemtype[11];  // D_D .. D_RING, then the three 45-degree rows
    static const SElemModel m_models_d[];
    static const SElemModel m_models_z[];
    static const SElemModel m_models_zs[];
    static const SElemModel m_models_br[];
    static const SElemModel m_models_vct[];
    static const SElemModel m_models_cct[];
    static const SElemModel m_models_lct[];
    static CParam m_param_d[];
    static CParam m_param_br[];
    static CParam m_param_dstor[];
    static CParam m_param_dsoft[];
    static CParam m_param_z[];
    static CParam m_param_zs[];
    static CParam m_param_pwl[];
    static CParam m_param_vct[];
    static CParam m_param_cct[];
    static CParam m_param_lct[];

    explicit CElemD(const SElemType* type);
    ~CElemD() override;

    static CCmp* createcmp(const SElemType* type);

    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    bool StampKey(CCalc* calc, std::vector<uint64_t>& key) override;
    unsigned RunCalls() const override;
    AnsiString SaveIC(bool store) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor) override;
    void GetTraceData(CCalc* calc, int kind, double* value, double* value2) override;
    void CirTools(SCirTools* tools) override;
    bool GetMinMaxState(int& min, int& max) override;
    bool CheckState(CCalc* calc, bool apply) override;

private:
    enum EKind { kDiode, kZener, kZenerS, kVCT, kCCT, kLCT, kBridge, kRing };
    EKind Kind() const
    {
        switch (m_type_no) {
        case tn_D_Z:
        case tn_D_Z45: return kZener;
        case tn_D_ZS:
        case tn_D_ZS45: return kZenerS;
        case tn_D_VCT: return kVCT;
        case tn_D_CCT: return kCCT;
        case tn_D_LCT: return kLCT;
        case tn_D_BR: return kBridge;
        case tn_D_RING: return kRing;
        default: return kDiode;
        }
    }
    bool IsThyristor() const;
    bool IsFourDiodes() const;  // bridge or ring
    // Pin indices (from 0) of diode k of the bridge or the ring.
    int Cathode(int k) const;
    int Anode(int k) const;
    // The solution entry i, 0 when the index lies outside it.
    static double At(const CCalc* calc, int i);
    double Volt21(const CCalc* calc) const;
    // The state a two-pin or thyristor SetD stamps: 0 while a thyristor's
    // gate blocks it.
    int StampState() const;
    bool FillMatr(CCalc* calc);
    bool FillStorage(CCalc* calc);
    bool FillSoft(CCalc* calc);
    // Mode 13: large resistors across off diodes whose nodes have no row.
    bool RepairRows(CCalc* calc);
    void Init();
};
