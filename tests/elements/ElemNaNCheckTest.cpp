// A NaN parameter fails its bound checks like any value out of range, with
// the message of the first bound it meets: a formula can give NaN, and
// every comparison with NaN is false.

#include "ElemTestUtil.h"

#include <functional>
#include <limits>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_nan_check_test {

using namespace elemtest;

// Gives the named formula parameter of the present model a quiet NaN.
std::function<void(CCmp&)> nan_in(const char* name)
{
    return [name](CCmp& cmp) {
        CParam* p = cmp.GetParameter(name);
        ASSERT_NE(p, nullptr) << name;
        ASSERT_EQ(p->m_kind, pkFormula) << name;
        static_cast<CFormula*>(p->m_ptr)->SetFormulaVal(std::numeric_limits<double>::quiet_NaN());
    };
}

TEST(ElemNaNCheck, NaNFailsTheFirstBound)
{
    struct SRow {
        const char* id;
        int model;
        const char* param;
        const char* errors;
    };
    const SRow rows[] = {
        {"R_Pot", mn_Potentiometer, "Position", "X1 : Position < 0\n"},
        {"X_Line", mn_Line, "t0", "X1 : t < 0\n"},
        {"X_Line", mn_Lossy, "z0", "X1 : z0 < 0\n"},
        {"X_Line", mn_Lossy, "fr", "X1 : fr <= 0\n"},
        {"X_DC", mn_Coupler, "z0", "X1 : z0 < 0\n"},
        {"X_Delay", mn_Delay, "t0", "X1 : t < 0\n"},
        // A NaN Vbe also fails the Vsat bound that compares with it.
        {"T_TNPN", mn_Transistor, "Vbe", "X1 : Vbe < 0\nX1 : Vsat > Vbe\n"},
        {"T_TNPN", mn_Transistor, "Vsat", "X1 : Vsat < 0\n"},
        {"T_TNPN", mn_Switch, "Vbe", "X1 : Vbe < 0\n"},
        {"L_CL", mn_L, "K12", "X1 : K < -1\n"},
        {"F_1", mn_Lim, "Max", "X1 : Max < Min\n"},
        {"O_OD", mn_OpAmp, "Vlo", "X1 : Vhi < Vlo\n"},
        {"O_OD", mn_Comparator, "Hysteresis", "X1 : Hysteresis < 0\n"},
        {"Y_CLG", mn_OneShot, "Width", "X1 : Width < 0\n"},
        {"V_VCVS", mn_PWM, "F", "X1 : F <= 0\n"},
        {"V_VCVS", mn_OneShot, "Width", "X1 : Width < 0\n"},
        {"D_D", mn_Diode, "Vd", "X1 : Vd < 0\n"},
        {"V_V", mn_Pulse, "Rise", "X1 : Rise < 0\n"},
    };
    std::vector<SCheckCase<CCmp>> cases;
    for (const SRow& r : rows)
        cases.push_back({r.id, r.model, nan_in(r.param), r.errors});
    expect_checks<CCmp>(cases);
}

}  // namespace elem_nan_check_test
