// Text commands on components: one split statement (target, operator code,
// element index, value) queried or assigned on a component of the list.

#include "Cmp.h"
#include "Cmps.h"
#include "DocBase.h"
#include "Formula.h"
#include "FormulaValue.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <limits>

namespace {
// Selects the model named by value; the reply is its name.
void set_model(CCmp* cmp, const AnsiString& value, AnsiString& reply, bool& ok)
{
    // An empty value is a query: the reply is the current model's name, or empty text when the
    // model record has none. Nothing is changed on this path.
    if (value.IsEmpty()) {
        reply = cmp->GetModel()->name ? cmp->GetModel()->name : "";
        return;
    }
    // The model table ends at the record with a null name. Names are compared without regard to
    // case, but the reply repeats the table's spelling. When nothing matches, m_model keeps its
    // old number.
    for (const SElemModel* m = cmp->m_type->models; m && m->name; ++m) {
        if (value.AnsiCompareIC(m->name) == 0) {
            cmp->m_model = m->number;
            reply = m->name;
            return;
        }
    }
    ok = false;
    reply = value + " not found";
}

double number_to_double(const SNumber& n)
{
    // Converts a copy, because ConvertNumber works in place and the caller passes an element of a
    // live variable table, whose kind must not change.
    SNumber copy = n;
    ConvertNumber(&copy, nkDouble);
    return copy.value.d;
}

// Replaces the first plain assignment to target in the command text, or
// appends one.
AnsiString set_command_item(const AnsiString& commands, const AnsiString& target, AnsiString value)
{
    // A comma inside the value would otherwise split it into two entries the next time the list is
    // read.
    if (value.Pos(",") > 0)
        value = "\"" + value + "\"";
    const AnsiString item = target + "=" + value;
    AnsiString result;
    bool replaced = false;
    const int count = commands.Trim().IsEmpty() ? 0 : get_csv_count(commands);
    for (int i = 0; i < count; ++i) {
        AnsiString entry = get_csv(commands, i);
        AnsiString name, val, index;
        // Only the first plain assignment counts as a match, so compound ones to the same target
        // stay. With commands "R1=1k,C1=2u", target "r1" and value 5 the result is "r1=5,C1=2u";
        // with target "L1" it is "R1=1k,C1=2u,L1=5".
        if (!replaced && find_equal_sign(entry, name, val, index) == acAssign && name.Trim().AnsiCompareIC(target) == 0) {
            entry = item;
            replaced = true;
        }
        if (i > 0)
            result += ",";
        result += entry;
    }
    if (!replaced) {
        if (count > 0)
            result += ",";
        result += item;
    }
    return result;
}

// Writes the subcircuit's loaded components back into its attachment.
void rewrite_attachment(CCmp* cmp)
{
    // The attachment is parsed whole, only the children of Doc/Cir/Cmps are replaced, and the tree
    // is written out again, so the other nodes are carried over. If parsing fails or the path is
    // absent, the attachment stays as it was.
    CXMLNode root("ZQ9");
    const int p = CXMLNode::FindNode(cmp->m_attachment, "ZQ9");
    if (p < 1 || root.ExecuteNode(cmp->m_attachment, p) < 0)
        return;
    CXMLNode* doc = root.GetNode("Doc", 0);
    CXMLNode* cir = doc ? doc->GetNode("Cir", 0) : nullptr;
    CXMLNode* cmps = cir ? cir->GetNode("Cmps", 0) : nullptr;
    if (!cmps)
        return;
    cmps->ClearNode();
    // The node came from parsing and is in reading direction; without this SerializeCmps would
    // load components from it instead of writing them.
    cmps->m_store = true;
    // A run renumbers the inner nodes; the attachment keeps its own.
    cmp->m_subcir.SwapLoadedNodes();
    cmp->m_subcir.m_cmps->SerializeCmps(cmps);
    // The second swap gives the inner components back the node numbers they had on entry, so the
    // two calls must stay paired around SerializeCmps.
    cmp->m_subcir.SwapLoadedNodes();
    AnsiString text;
    root.WriteToString(text);
    cmp->m_attachment = text;
}
}  // namespace

// The first name picks the component; the rest is then tried as "model", as a parameter, as an
// entry of the component's variable table, and last as a name inside a subcircuit, where the
// method calls itself. The order decides which one wins when names coincide. On failure ok is
// false and reply holds the reason, yet the component is still returned once it has been found.
CCmp* CCmps::ExecuteCommandCmps(int op, const AnsiString& name, int index, const AnsiString& value_text,
                                AnsiString& reply, bool& ok, CVarList* vars, double* out)
{
    ok = true;
    AnsiString value = value_text.Trim();
    // Enclosing quotes are blanked and trimmed away, so "1,2" in quotes arrives as 1,2. Indexes
    // are 1-based. The length test guards the closing quote of an empty or one-character value.
    if (value.Length() > 0 && value[1] == '"') {
        value[1] = ' ';
        if (value.Length() > 1 && value[value.Length()] == '"')
            value[value.Length()] = ' ';
        value = value.Trim();
    }

    AnsiString first, rest;
    parse_name(name, first, rest);
    if (first.IsEmpty()) {
        ok = false;
        reply = name + " not found";
        return nullptr;
    }
    CCmp* cmp = GetCmp(first);
    if (!cmp) {
        ok = false;
        reply = first + " not found";
        return nullptr;
    }
    // Tested before anything is looked up, so queries are refused as well as assignments.
    if (cmp->m_encrypted || cmp->m_encrypt) {
        ok = false;
        reply = first + " operation not allowed";
        return cmp;
    }
    if (rest.AnsiCompareIC("model") == 0) {
        set_model(cmp, value, reply, ok);
        return cmp;
    }
    // A component without a parameter list has just its model to set, so the value is taken as a
    // model name whatever follows the component's name.
    CParam* list = cmp->GetParamsList();
    if (!list) {
        set_model(cmp, value, reply, ok);
        return cmp;
    }
    CParam* p = cmp->GetParameter(rest);
    if (p) {
        if (op == acNone) {
            reply = p->GetParamText(true);
            if (out)
                *out = p->GetParamDouble();
            return cmp;
        }
        // Parameters of other kinds take the value as text; it is not evaluated as an expression.
        if (p->m_kind != pkFormula) {
            reply = p->SetParamText(value, m_doc, ok, vars);
            return cmp;
        }
        // Clears the formula parameter. The output is NaN unless the parameter accepts the empty
        // text, in which case its new value replaces it.
        if (value.IsEmpty()) {
            reply = p->SetParamText(AnsiString(), m_doc, ok, vars);
            if (out)
                *out = std::numeric_limits<double>::quiet_NaN();
            if (ok) {
                reply = p->GetParamText(true);
                if (out)
                    *out = p->GetParamDouble();
            }
            return cmp;
        }
        AnsiString text;
        double plain = 0;
        // A plain number is stored as typed. Anything else is evaluated now and its result stored,
        // so the parameter does not keep the expression.
        if (op == acAssign && indig(value, plain)) {
            text = value;
        } else {
            SNumber r{};
            double d = 0;
            if (!formula(value, d, m_doc, vars, this, false, nullptr, &r, false, 0, false, nullptr)) {
                ok = false;
                reply = m_global_errstr;
                return cmp;
            }
            if (op == acAssign) {
                text = OutNumber(&r);
            } else {
                // The parameter's present value is the left operand and receives the result: with
                // 10 in the parameter and 5 as the value, an adding operator stores 15.
                SNumber c{};
                SetDoubleNumber(&c, p->GetParamDouble());
                if (!calc_assignment_operator(op, &c, &r)) {
                    ok = false;
                    reply = m_global_errstr;
                    return cmp;
                }
                text = OutNumber(&c);
            }
        }
        reply = p->SetParamText(text, m_doc, ok, vars);
        if (out)
            *out = p->GetParamDouble();
        // After success the reply is read back from the parameter, so it shows what was really
        // stored.
        if (ok) {
            reply = p->GetParamText(true);
            if (out)
                *out = p->GetParamDouble();
        }
        return cmp;
    }

    if (CVarList* table = CmpVars(cmp)) {
        SVar* var = table->FindVar(rest);
        if (!var) {
            ok = false;
            reply = name + " not found";
            return cmp;
        }
        // The index comes from a script or a remote command.
        if (index < 0) {
            ok = false;
            reply = name + ": negative array index";
            return cmp;
        }
        // The cast is sound only because negative indexes have already been turned away.
        if (static_cast<size_t>(index) >= var->elements.size()) {
            ok = false;
            reply = name + ": array index too high";
            return cmp;
        }
        // A reference into the table, so the operator below changes the variable itself. If the
        // formula fails, the operator is not run and the element keeps its value.
        SNumber& element = var->elements[static_cast<size_t>(index)];
        if (!value.IsEmpty()) {
            SNumber r{};
            double d = 0;
            if (!formula(value, d, m_doc, vars, this, false, nullptr, &r, false, 0, false, nullptr) ||
                !calc_assignment_operator(op, &element, &r)) {
                ok = false;
                reply = m_global_errstr;
                return cmp;
            }
        }
        reply = OutNumber(&element);
        if (out)
            *out = number_to_double(element);
        return cmp;
    }
    if (cmp->m_model != mn_SubCir) {
        ok = false;
        reply = name + " not found";
        return cmp;
    }

    CSubCir& sub = cmp->m_subcir;
    bool built_here = false;
    // Loads the inner list for this one command; built_here remembers to drop it again at the end.
    if (!sub.m_cmps && !cmp->m_attachment.IsEmpty())
        built_here = sub.LoadAttachment(m_doc);
    if (sub.m_cmps) {
        // The inner call fills reply, ok and out directly. Its return value is ignored, so the
        // caller gets the outermost component.
        sub.m_cmps->ExecuteCommandCmps(op, rest, index, value, reply, ok, vars, out);
    } else if (value.IsEmpty()) {
        ok = false;
        reply = name + " not found";
    } else {
        // With no inner list to act on, the assignment is kept as text in the subcircuit's command
        // list.
        sub.m_cmd = set_command_item(sub.m_cmd, rest, value);
    }
    if (!cmp->m_attachment.IsEmpty() && sub.m_cmps)
        rewrite_attachment(cmp);
    // Must follow the rewrite above, which serializes from the inner list that this call drops.
    if (built_here)
        sub.ClearSubCir();
    return cmp;
}
