#include "ElemLabel.h"

#include "xml.h"

#include <new>

namespace {
constexpr int kDrive = mtV | mtI | mtP | mtACSource;

const SElemModel m_models_label[] = {
    {"Label", mn_Label, nullptr, -2, 0, mtV, nullptr},
    {"V", mn_V, nullptr, 0, 1, kDrive, nullptr},
    {"Step", mn_Step, nullptr, -1, 1, kDrive, nullptr},
    {"Single", mn_Single, nullptr, -1, 1, kDrive, nullptr},
    {"Pulse", mn_Pulse, nullptr, -1, 1, kDrive, nullptr},
    {"Clock", mn_Clock, nullptr, -1, 1, mtV | mtI | mtACSource, nullptr},
    {"Sin", mn_Sin, nullptr, -1, 1, kDrive, nullptr},
    {"Sweep", mn_Sweep, nullptr, -1, 1, kDrive, nullptr},
    {"Function", mn_Function, nullptr, -1, 1, kDrive, nullptr},
    {"List", mn_List, nullptr, -1, 1, kDrive, nullptr},
    {"File", mn_File, nullptr, -1, 1, kDrive, nullptr},
    {"IC", mn_IC, nullptr, 0, 1, mtV, nullptr},
    {"SubCir", mn_SubCir, nullptr, -2, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
}  // namespace

SElemType CElemLabel::m_elemtype = {
    "label", tn_label, CElemLabel::createcmp, 1, nullptr, nullptr, nullptr, m_models_label, 0, "Label", {}, 10100,
};

CElemLabel::CElemLabel(const SElemType* type) : CCmp(type)
{
    m_v.SetFormulaVal(10);
    m_r.SetFormulaVal(0.001);
    m_signal.m_owner = this;
}

CElemLabel::~CElemLabel() = default;

CCmp* CElemLabel::createcmp(const SElemType* type)
{
    return new (std::nothrow) CElemLabel(type);
}

bool CElemLabel::IsLabel()
{
    return true;
}

bool CElemLabel::IsWaveformModel() const
{
    switch (m_model) {
    case mn_Step: case mn_Single: case mn_Pulse: case mn_Clock: case mn_Sin:
    case mn_Sweep: case mn_Function: case mn_List: case mn_File:
        return true;
    default:
        return false;
    }
}

bool CElemLabel::SerializeCmp(CXMLNode* node, bool params_only, bool)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    if (m_model == mn_V) {
        node->SerializeFormula("v", &m_v);
    } else if (m_model == mn_IC) {
        node->SerializeFormula("r", &m_r);
        node->SerializeFormula("v", &m_v);
    } else if (IsWaveformModel()) {
        m_signal.SerializeSignal(node);
    }
    return true;
}
