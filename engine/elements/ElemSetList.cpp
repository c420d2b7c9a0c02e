// The element registry's contents: one explicit ordered list of the type
// records of every element class, and the two types outside the palette.

#include "ElemSet.h"

#include "Cmp.h"
#include "ElemA.h"
#include "ElemAC.h"
#include "ElemC.h"
#include "ElemCS.h"
#include "ElemCode.h"
#include "ElemDll.h"
#include "ElemD.h"
#include "ElemDC.h"
#include "ElemDelay.h"
#include "ElemF.h"
#include "ElemFET.h"
#include "ElemIntegral.h"
#include "ElemL.h"
#include "ElemLG.h"
#include "ElemLabel.h"
#include "ElemLine.h"
#include "ElemO.h"
#include "ElemR.h"
#include "ElemS.h"
#include "ElemSH.h"
#include "ElemT.h"
#include "ElemV.h"
#include "ElemVCVS.h"
#include "ElemW.h"
#include "ElemX.h"
#include "ElemY.h"
#include "ElemZ.h"
#include "Variable.h"

#include <new>

namespace {

// The registry in palette order (118 types once every element class is in).
// The order is part of the program's behaviour (palette, component lists,
// FindNextType), so each class's records go exactly where the comment
// places them, one line per record: &CElemR::m_elemtype[0], ...
// Records point at static tables only, so the list is constant data and
// needs no initialisation order across units.
const SElemType* const kRegistry[] = {
    // R_R, R_Pot, R_VCR, R_CCR, _R_R45, C_C, C_VCC, C_CCC, _C_C45, L_L, L_VCL,
    // L_CCL, L_CL, L_CUSTOM, _L_L45, D_D, D_Z, D_ZS, D_BR, D_RING, D_LCT,
    // D_VCT, D_CCT, _D_D45, _D_Z45, _D_ZS45, V_V, V_CV, V_VCVS, V_CCVS, V_VM,
    // I_I, I_CI, I_VCCS, I_CCCS, S_S, S_S3, _S_S45, S_LCS, S_VCS, S_CCS,
    // S_LCS3, S_VCS3, S_CCS3, A_A, O_O, O_O_COMP, O_OD, O_OD_COMP, O_REF,
    // O_FD, O_VC, O_VCD, O_CV, O_CC, O_OS, O_VCG, O_CCG, T_TNPN, T_TPNP,
    // T_NFET, T_PFET, X_Delay, F_1, F_1C, F_2, F_2C, F_CUSTOM, F_INT, F_INTR,
    // F_S, F_Z, W_W, W_T2, W_T3, W_CUSTOM, W_WM, W_WMG, Y_1, Y_1_NOT, Y_2_AND,
    // Y_2_NAND, Y_2_OR, Y_2_NOR, Y_2_XOR, Y_2_XNOR, Y_3_AND, Y_3_NAND, Y_3_OR,
    // Y_3_NOR, Y_3_XOR, Y_3_XNOR, Y_CUSTOM, Y_FUNCTION, Y_FF, Y_RS, Y_JK,
    // Y_ST, Y_LG, Y_CLG, Y_VCLG, Y_CCLG, Y_BUS, X_Line, X_SH, X_DC, X_B2,
    // X_B3, X_B4, X_B6, X_B8, X_CUSTOM, X_ZQ9, X_C, X_DLL, Z_Z, Z_ZMG, Z_ZM
    &CElemR::m_elemtype[0],  // R_R
    &CElemR::m_elemtype[1],  // R_Pot
    &CElemR::m_elemtype[2],  // R_VCR
    &CElemR::m_elemtype[3],  // R_CCR
    &CElemR::m_elemtype[4],  // _R_R45
    &CElemC::m_elemtype[0],  // C_C
    &CElemC::m_elemtype[1],  // C_VCC
    &CElemC::m_elemtype[2],  // C_CCC
    &CElemC::m_elemtype[3],  // _C_C45
    &CElemL::m_elemtype[0],  // L_L
    &CElemL::m_elemtype[1],  // L_VCL
    &CElemL::m_elemtype[2],  // L_CCL
    &CElemL::m_elemtype[3],  // L_CL
    &CElemL::m_elemtype[4],  // L_CUSTOM
    &CElemL::m_elemtype[5],  // _L_L45
    &CElemD::m_elemtype[0],  // D_D
    &CElemD::m_elemtype[1],  // D_Z
    &CElemD::m_elemtype[2],  // D_ZS
    &CElemD::m_elemtype[6],  // D_BR
    &CElemD::m_elemtype[7],  // D_RING
    &CElemD::m_elemtype[5],  // D_LCT
    &CElemD::m_elemtype[3],  // D_VCT
    &CElemD::m_elemtype[4],  // D_CCT
    &CElemD::m_elemtype[8],  // _D_D45
    &CElemD::m_elemtype[9],  // _D_Z45
    &CElemD::m_elemtype[10], // _D_ZS45
    &CElemV::m_elemtype[0],  // V_V
    &CElemV::m_elemtype[1],  // V_CV
    &CElemVCVS::m_elemtype[0], // V_VCVS
    &CElemVCVS::m_elemtype[1], // V_CCVS
    &CElemA::m_elemtype[1],  // V_VM
    &CElemV::m_elemtype[2],  // I_I
    &CElemV::m_elemtype[3],  // I_CI
    &CElemVCVS::m_elemtype[2], // I_VCCS
    &CElemVCVS::m_elemtype[3], // I_CCCS
    &CElemS::m_elemtype[0],  // S_S
    &CElemS::m_elemtype[1],  // S_S3
    &CElemS::m_elemtype[2],  // _S_S45
    &CElemCS::m_elemtype[0], // S_LCS
    &CElemCS::m_elemtype[1], // S_VCS
    &CElemCS::m_elemtype[2], // S_CCS
    &CElemCS::m_elemtype[3], // S_LCS3
    &CElemCS::m_elemtype[4], // S_VCS3
    &CElemCS::m_elemtype[5], // S_CCS3
    &CElemA::m_elemtype[0],  // A_A
    &CElemO::m_elemtype[0],  // O_O
    &CElemO::m_elemtype[1],  // O_O_COMP
    &CElemO::m_elemtype[2],  // O_OD
    &CElemO::m_elemtype[3],  // O_OD_COMP
    &CElemO::m_elemtype[4],  // O_REF
    &CElemO::m_elemtype[5],  // O_FD
    &CElemO::m_elemtype[6],  // O_VC
    &CElemO::m_elemtype[12], // O_VCD
    &CElemO::m_elemtype[7],  // O_CV
    &CElemO::m_elemtype[8],  // O_CC
    &CElemO::m_elemtype[9],  // O_OS
    &CElemO::m_elemtype[10], // O_VCG
    &CElemO::m_elemtype[11], // O_CCG
    &CElemT::m_elemtype[0],  // T_TNPN
    &CElemT::m_elemtype[1],  // T_TPNP
    &CElemFET::m_elemtype[0],  // T_NFET
    &CElemFET::m_elemtype[1],  // T_PFET
    &CElemDelay::m_elemtype[0],  // X_Delay
    &CElemF::m_elemtype[0],   // F_1
    &CElemF::m_elemtype[1],   // F_1C
    &CElemF::m_elemtype[2],   // F_2
    &CElemF::m_elemtype[3],   // F_2C
    &CElemF::m_elemtype[4],   // F_CUSTOM
    &CElemIntegral::m_elemtype[0], // F_INT
    &CElemIntegral::m_elemtype[1], // F_INTR
    &CElemAC::m_elemtype[0],  // F_S
    &CElemAC::m_elemtype[1],  // F_Z
    &CElemW::m_elemtype[0],  // W_W
    &CElemW::m_elemtype[1],  // W_T2
    &CElemW::m_elemtype[2],  // W_T3
    &CElemW::m_elemtype[3],  // W_CUSTOM
    &CElemA::m_elemtype[2],  // W_WM
    &CElemA::m_elemtype[3],  // W_WMG
    &CElemY::m_elemtype[0],  // Y_1
    &CElemY::m_elemtype[1],  // Y_1_NOT
    &CElemY::m_elemtype[2],  // Y_2_AND
    &CElemY::m_elemtype[3],  // Y_2_NAND
    &CElemY::m_elemtype[4],  // Y_2_OR
    &CElemY::m_elemtype[5],  // Y_2_NOR
    &CElemY::m_elemtype[6],  // Y_2_XOR
    &CElemY::m_elemtype[7],  // Y_2_XNOR
    &CElemY::m_elemtype[8],  // Y_3_AND
    &CElemY::m_elemtype[9],  // Y_3_NAND
    &CElemY::m_elemtype[10], // Y_3_OR
    &CElemY::m_elemtype[11], // Y_3_NOR
    &CElemY::m_elemtype[12], // Y_3_XOR
    &CElemY::m_elemtype[13], // Y_3_XNOR
    &CElemY::m_elemtype[14], // Y_CUSTOM
    &CElemY::m_elemtype[15], // Y_FUNCTION
    &CElemY::m_elemtype[16], // Y_FF
    &CElemY::m_elemtype[17], // Y_RS
    &CElemY::m_elemtype[18], // Y_JK
    &CElemY::m_elemtype[19], // Y_ST
    &CElemLG::m_elemtype[0],  // Y_LG
    &CElemLG::m_elemtype[1],  // Y_CLG
    &CElemLG::m_elemtype[2],  // Y_VCLG
    &CElemLG::m_elemtype[3],  // Y_CCLG
    &CElemF::m_elemtype[5],   // Y_BUS
    &CElemLine::m_elemtype[0],  // X_Line
    &CElemSH::m_elemtype[0], // X_SH
    &CElemDC::m_elemtype[0], // X_DC
    &CElemX::m_elemtype[0],  // X_B2
    &CElemX::m_elemtype[1],  // X_B3
    &CElemX::m_elemtype[2],  // X_B4
    &CElemX::m_elemtype[3],  // X_B6
    &CElemX::m_elemtype[4],  // X_B8
    &CElemX::m_elemtype[5],  // X_CUSTOM
    &CElemX::m_elemtype[6],  // X_ZQ9
    &CElemCode::m_elemtype[0], // X_C
    &CElemDll::m_elemtype[0],  // X_DLL
    &CElemZ::m_elemtype[0],  // Z_Z
    &CElemA::m_elemtype[5],  // Z_ZMG
    &CElemA::m_elemtype[4],  // Z_ZM
    nullptr,
};

}  // namespace

CElemSet ElemSet;

CElemSet::CElemSet() : CElemSet(kRegistry) {}

CCmp* CElemSet::NewLabel()
{
    return new (std::nothrow) CElemLabel(&CElemLabel::m_elemtype);
}

CCmp* CElemSet::NewVariable()
{
    return new (std::nothrow) CVariable();
}
