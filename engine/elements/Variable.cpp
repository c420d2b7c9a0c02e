/*
 * Holds one named number or formula, stores and loads it with the element, reports it when the
 * formula is invalid, and hands its present value to the value trace.
 */
#include "Variable.h"

#include "Calc.h"
#include "xml.h"

CParam CVariable::m_param[2] = {CParam(pkFormula, "Val", ""), CParam()};

namespace {
const SElemModel var_models[] = {
    {"Var", mn_Var, CVariable::m_param, 0, 0, mtVar, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
}  // namespace

SElemType CVariable::m_elemtype = {
    "var", tn_var, nullptr, 0, nullptr, nullptr, nullptr, var_models, 1, "Variable", {}, 0,
};

CVariable::CVariable() : CCmp(&m_elemtype) {}

CVariable::~CVariable() = default;

bool CVariable::IsVariable()
{
    return true;
}

bool CVariable::SerializeCmp(CXMLNode* node, bool params_only, bool)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    node->SerializeFormula("val", &val);
    return true;
}

CParam* CVariable::GetParams()
{
    // m_param is static, so the row points at whichever variable called last; a call on another
    // variable redirects a row still held.
    m_param[0].m_ptr = &val;
    return GetModel()->params;
}

bool CVariable::CheckParams(CCalc* calc)
{
    if (!val.m_invalid)
        return true;
    if (calc)
        calc->SetCmpError(this, "formula error");
    return false;
}

bool CVariable::GetTraceNodes(CCalc*, int, int&, int&, int&, double& factor)
{
    factor = val.m_value;
    return true;
}
