// CSignal: waveform parameters and their XML.

#include "Signal.h"

#include "CmpXml.h"

const char* const CSignal::m_signal_slope_text[] = {"Linear", "Cos", "Exp", nullptr};
const char* const CSignal::m_signal_sweep_type_text[] = {"Linear", "Exp", nullptr};

namespace {

void serialize_formula(CXMLNode* node, const char* name, CFormula& f)
{
    // Writing stores the formula unconditionally. Reading touches it only when the attribute is
    // present, so a missing one leaves the constructor's value or an earlier one in place.
    if (node->m_store || node->AttributeExists(name))
        node->SerializeFormula(name, &f);
}

// A choice index; a stored index outside the table is refused with an
// error text and the member keeps its value.
void serialize_choice(CXMLNode* node, const char* name, int& member, int count, const char* what)
{
    if (node->m_store) {
        node->CreateAttributeInt(name, member);
        return;
    }
    if (!node->AttributeExists(name))
        return;
    const int v = node->GetAttributeInt(name, member);
    // Valid indices run from 0 to count - 1: with the slope's count of 3, a stored 2 is taken and
    // a stored 3 is reported. The error goes to the node, and reading continues with the next
    // attribute.
    if (v < 0 || v >= count) {
        AddNodeError(node, AnsiString("Signal : ") + what + " out of range = " + node->GetAttribute(name, ""));
        return;
    }
    member = v;
}

}  // namespace

CSignal::CSignal()
{
    // These values stand whenever a stored signal omits the attribute, so changing one changes how
    // such a signal is read.
    m_u1.SetFormulaVal(10);
    m_period.SetFormulaVal(1);
    m_width.SetFormulaVal(0.5);
    m_f0.SetFormulaVal(100);
    m_f1.SetFormulaVal(10000);
}

bool CSignal::SerializeSignal(CXMLNode* node)
{
    if (!node)
        return false;
    CXMLNode* s = node->Node("Signal");
    if (!s)
        return false;
    serialize_formula(s, "u0", m_u0);
    serialize_formula(s, "u1", m_u1);
    serialize_formula(s, "p", m_period);
    serialize_formula(s, "w", m_width);
    serialize_formula(s, "cw", m_step);
    // The count must equal the entries of m_signal_slope_text without its closing nullptr; a new
    // slope needs both changed. The sweep type's 2 below depends on its own table in the same way.
    serialize_choice(s, "s", m_slope, 3, "slope");
    serialize_formula(s, "r", m_rise);
    serialize_formula(s, "f", m_fall);
    serialize_formula(s, "d", m_delay);
    serialize_formula(s, "dec", m_decay);
    serialize_formula(s, "ph", m_phase);
    SerializeSafe(s, "list", m_list_text);
    SerializeSafe(s, "function", m_function);
    SerializeSafe(s, "file", m_file);
    m_cycle = s->AttributeInt("c", m_cycle);
    serialize_choice(s, "type", m_sweep_type, 2, "sweep type");
    serialize_formula(s, "f0", m_f0);
    serialize_formula(s, "f1", m_f1);
    return true;
}
