/*
 * Rewrites a version 2 document tree in place into the version 3 layout. ConvertToVer3 checks the
 * version, then moves components and sheets under a new Cir node, runs the component, picture and
 * trace passes over their lists, and stamps the new version last. The helpers edit single nodes
 * and append their remarks to ConvertToVer3_str, which holds the reason instead when a tree is
 * refused.
 */
#include "ConvertVer3.h"

#include "FormulaValue.h"
#include "globals.h"
#include "xml.h"

#include <climits>
#include <initializer_list>
#include <utility>
#include <vector>

// Only ConvertToVer3 clears this text; a direct call of ConvertCmpsToVer3 appends to what is
// already there.
AnsiString ConvertToVer3_str;
// Also stays true after a refusal, so it tells how the last tree was classed, not whether it was
// converted.
bool is_ver2 = false;

namespace {

void note(const AnsiString& name, const char* text)
{
    ConvertToVer3_str += name + text;
}

// Arithmetic on attribute values read from a file must not overflow.
int clamped(long long v)
{
    // Callers must widen before they calculate, as in 1LL - view; otherwise the overflow happens
    // before the clamp. A view of INT_MIN gives 2147483649, which becomes INT_MAX.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// A formula parameter keeps its typed text, formula and format in companion
// attributes; a renamed parameter takes them along, or its formula is lost.
void rename_formula(CXMLNode* node, const char* from, const char* to)
{
    // The empty part renames the value itself: "l" becomes "l1" and "l_txt" becomes "l1_txt".
    for (const char* part : {"", "_txt", "_str", "_format", "_bit"})
        node->RenameAttribute(AnsiString(from) + part, AnsiString(to) + part);
}

// Reads a formula parameter of from and writes it, with its companions, to
// to under another name; the nodes keep their direction.
void copy_formula(CXMLNode* from, const AnsiString& from_name, CXMLNode* to, const AnsiString& to_name)
{
    // m_store sets the direction, false to read and true to write. The first node's flag is
    // restored before the second's is saved, so both may be the same node, as in the PWM rule.
    CFormula f;
    const bool from_store = from->m_store;
    from->m_store = false;
    from->SerializeFormula(from_name, &f);
    from->m_store = from_store;
    const bool to_store = to->m_store;
    to->m_store = true;
    to->SerializeFormula(to_name, &f);
    to->m_store = to_store;
}

AnsiString label(int i)
{
    return "label" + AnsiString(i);
}

// The block symbols of version 2 placed some pins in another order for
// their alternative view; the labels of the subcircuit follow the pins.
// Each pair is (label, label whose old value it takes).
void take_labels(CXMLNode* cmp, std::initializer_list<std::pair<int, int>> moves)
{
    CXMLNode* sub = cmp->GetNode("SubCir", 0);
    if (!sub)
        return;
    // All old values are read before any is written, because the moves form cycles. With labels A,
    // B, C the pairs {2,3}, {3,2} give A, C, B; writing at once would leave C in both places. A
    // missing label is written as empty text.
    std::vector<std::pair<AnsiString, AnsiString>> values;
    for (const auto& [to, from] : moves)
        values.emplace_back(label(to), sub->GetAttribute(label(from), ""));
    for (const auto& [name, value] : values)
        sub->SetAttribute(name, value);
}

void replace_semicolons(CXMLNode* node, const char* name)
{
    // An absent attribute stays absent, and text without a semicolon is not written back.
    if (!node->AttributeExists(name))
        return;
    AnsiString text = node->GetAttributeSafe(name, "");
    if (text.Pos(";") == 0)
        return;
    for (char& c : text.str())
        if (c == ';')
            c = ',';
    node->SetAttributeSafe(name, text);
}

// Version 2 had one two- and one three-input gate whose view chose AND, OR
// or XOR; version 3 has a type for each.
void split_gate(CXMLNode* cmp, const AnsiString& type, int view)
{
    // AND keeps its view, OR maps 2 to 0 and 3 to 1, but XOR is reversed: 4 becomes 1 and 5
    // becomes 0. Any other view leaves the type unsplit.
    switch (view) {
    case 0:
    case 1:
        cmp->SetAttribute("type", type + "_AND");
        break;
    case 2:
    case 3:
        cmp->SetAttribute("type", type + "_OR");
        cmp->SetAttributeInt("view", view - 2);
        break;
    case 4:
    case 5:
        cmp->SetAttribute("type", type + "_XOR");
        cmp->SetAttributeInt("view", 5 - view);
        break;
    default:
        break;
    }
}

bool one_of(const AnsiString& s, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (s == w)
            return true;
    return false;
}

void convert_cmp(CXMLNode* cmp)
{
    // An enciphered component shows none of its attributes; it keeps its
    // cipher, and a note about its (hidden) name would be wrong.
    if (cmp->AttributeExists("Encr1"))
        return;
    // The rules below test these copies, so they see the old type and model even after an earlier
    // rule has rewritten the attributes. The PWL note depends on this: it comes after the
    // attribute already says "List".
    const AnsiString type = cmp->GetAttribute("type", "");
    const AnsiString model = cmp->GetAttributeSafe("model", "");
    const AnsiString name = cmp->GetAttributeSafe("name", "");

    // A nonzero answer means the name is unusable. The name is kept and only noted, as the
    // component stays valid otherwise.
    if (is_valid_name(name.c_str()) != 0)
        note(name, " : this name cannot be used in formulas\n");
    if (model == "Integral") {
        cmp->SetAttribute("type", "F_INT");
        note(name, " : model 'Integral' changed to a new component type\n");
    }
    if (model == "PWM")
        copy_formula(cmp, "dfdv", cmp, "fpwm");
    if (model == "Project") {
        cmp->SetAttribute("model", "DLL");
        note(name, " : model 'Project' changed to 'DLL'\n");
    }
    if (model == "DLL")
        note(name, " : use 64-bit DLL for DLL component\n");
    if (model == "SubCir") {
        if (CXMLNode* sub = cmp->GetNode("SubCir", 0)) {
            replace_semicolons(sub, "ic");
            replace_semicolons(sub, "cmd");
        }
        if (cmp->GetNode("Attachment", 0))
            note(name, " : subcircuit attachment should be converted manually\n");
    }
    // Only a label with an initial condition changes, its ic value becoming v; one with a missing
    // or empty ic remains a 'Label'.
    if (type == "label" && model == "Label" && !cmp->GetAttribute("ic", "").IsEmpty()) {
        cmp->SetAttribute("model", "IC");
        cmp->SetAttribute("v", cmp->GetAttribute("ic", ""));
        note(name, " : model 'Label' changed to 'IC'\n");
    }
    if (one_of(type, {"label", "I_I", "V_V"})) {
        if (model == "PWL")
            cmp->SetAttribute("model", "List");
        // Renamed whatever the model is, so a list kept in the signal while another model is
        // selected is not lost.
        if (CXMLNode* signal = cmp->GetNode("Signal", 0))
            signal->RenameAttribute("pwl", "list");
        if (model == "PWL")
            note(name, " : model 'PWL' changed to 'List'\n");
    }
    if (one_of(type, {"C_C", "L_L", "R_R"}) && model == "Function") {
        cmp->SetAttribute("type", "Z_Z");
        cmp->RenameAttribute("fs", "f");
        note(name, " : changed to 'Impedance' component type\n");
    }
    if (type == "L_CL") {
        rename_formula(cmp, "l", "l1");
        rename_formula(cmp, "k", "k12");
        rename_formula(cmp, "ic", "ic1");
    }
    if (type == "L_CUSTOM") {
        rename_formula(cmp, "l", "L1");
        rename_formula(cmp, "ic", "IC1");
    }
    // A missing and an empty initial condition are treated alike: both become an explicit 0.
    if (model == "OpAmp" && cmp->GetAttribute("opamp_ic", "").IsEmpty()) {
        cmp->SetAttribute("opamp_ic", "0");
        note(name, " : added OpAmp IC=0\n");
    }
    if (one_of(type, {"S_S", "S_S3"}) && model == "Switch") {
        // Only a = 1 gives 'On'; a missing attribute or any other number gives 'Off'.
        const bool on = cmp->GetAttributeInt("a", 0) == 1;
        cmp->SetAttribute("model", on ? "On" : "Off");
        note(name, on ? " : model 'Switch' changed to model 'On'\n" : " : model 'Switch' changed to model 'Off'\n");
    }
    if (one_of(type, {"T_NFET", "T_PFET"}))
        rename_formula(cmp, "vbe", "vth");

    // Read once, before the rules below write the attribute. The Y_3 rule needs the old number
    // after split_gate has already stored a new one.
    const int view = cmp->GetAttributeInt("view", 0);
    // The alternative views of the block types are folded into view 0: the labels move first, then
    // the view is reset. View 2 here rotates labels A, B, C to B, C, A.
    if (type == "X_B3") {
        if (view == 1)
            take_labels(cmp, {{2, 3}, {3, 2}});
        else if (view == 2)
            take_labels(cmp, {{1, 2}, {2, 3}, {3, 1}});
        cmp->SetAttributeInt("view", 0);
    }
    if (type == "X_B4") {
        if (view == 1)
            take_labels(cmp, {{3, 4}, {4, 3}});
        cmp->SetAttributeInt("view", 0);
    }
    if (type == "X_B6") {
        if (view == 1)
            take_labels(cmp, {{4, 6}, {6, 4}});
        cmp->SetAttributeInt("view", 0);
    }
    // View 1 reverses the upper four labels: 5 to 8 holding A, B, C, D end up as D, C, B, A.
    if (type == "X_B8") {
        if (view == 1)
            take_labels(cmp, {{5, 8}, {6, 7}, {7, 6}, {8, 5}});
        cmp->SetAttributeInt("view", 0);
    }
    // Views 0 and 1 change places. A missing view reads as 0 and is therefore written as 1.
    if (one_of(type, {"Y_1", "Y_ST"}))
        cmp->SetAttributeInt("view", clamped(1LL - view));
    if (type == "Y_2")
        split_gate(cmp, "Y_2", view);
    if (type == "Y_3") {
        split_gate(cmp, "Y_3", view);
        // The two-input gate gets no such note; only XOR with three inputs is reported as behaving
        // differently.
        if (view == 4 || view == 5)
            ConvertToVer3_str += "Functionality of " + name + " (XOR) has changed\n";
    }
    // The views map as in split_gate, but the type stays and the gate goes into custom_type. View
    // 3 becomes "or" with view 1, view 5 "xor" with view 0.
    if (type == "Y_CUSTOM") {
        if (view == 0 || view == 1) {
            cmp->SetAttribute("custom_type", "and");
        } else if (view == 2 || view == 3) {
            cmp->SetAttribute("custom_type", "or");
            cmp->SetAttributeInt("view", view - 2);
        } else if (view == 4 || view == 5) {
            cmp->SetAttribute("custom_type", "xor");
            cmp->SetAttributeInt("view", 5 - view);
            // The note is given only to a gate that has a node3 attribute.
            if (cmp->AttributeExists("node3"))
                ConvertToVer3_str += "Functionality of " + name + " (XOR) may change\n";
        }
    }
    if (type == "Y_FUNCTION") {
        cmp->SetAttribute("model", "Logic");
        note(name, " : model changed to 'Logic'\n");
    }
    if (type == "Y_BUS") {
        cmp->SetAttribute("model", "Bus");
        note(name, " : model changed to 'Bus'\n");
    }
    if (type == "Y_LG") {
        if (model == "V") {
            // A missing a reads as 0 and so gives 'Low'; any nonzero number gives 'High'.
            const bool low = cmp->GetAttributeInt("a", 0) == 0;
            cmp->SetAttribute("model", low ? "Low" : "High");
            note(name, low ? " : model 'V' changed to model 'Low'\n" : " : model 'V' changed to model 'High'\n");
        }
        if (model == "Pulse" || model == "Step") {
            // The view is the inverse of a: 1 gives view 0 and 0 gives view 1. Here a missing a
            // counts as 1, unlike in the 'V' rule.
            cmp->SetAttributeInt("view", clamped(1LL - cmp->GetAttributeInt("a", 1)));
            note(name, " : parameter 'Active' replaced by view\n");
        }
        // Not limited to Pulse and Step: a generator driven by a list or file needs the signal
        // node as well.
        if (model != "V") {
            // The generator's waveform moved into a signal of its own.
            CXMLNode* signal = cmp->CreateNode("Signal");
            // These three are formula parameters and need copy_formula to bring their companions
            // along. The list and file below are plain text, empty when missing.
            for (const char* p : {"p", "w", "d"})
                copy_formula(cmp, p, signal, p);
            for (const char* t : {"list", "file"})
                signal->CreateAttribute(t, cmp->GetAttribute(t, ""));
            signal->CreateAttributeInt("c", cmp->GetAttributeInt("c", 0));
        }
    }
    // Only these controlled sources and switches are renamed; an independent source such as V_V
    // keeps its 'Pulse' model.
    if (model == "Pulse" && one_of(type, {"V_VCVS", "V_CCVS", "I_VCCS", "I_CCCS", "S_VCS", "S_CCS", "S_VCS3",
                                          "S_CCS3", "S_LCS", "S_LCS3"})) {
        cmp->SetAttribute("model", "One-shot");
        note(name, " : model 'Pulse' changed to model 'One-shot'\n");
    }
}

// Code 3 splits in two by vars. An unknown code keeps the general word "pict".
const char* pict_type(int pict, bool vars)
{
    switch (pict) {
    case 0:
        return "pict_line";
    case 1:
        return "pict_rect";
    case 2:
        return "pict_oval";
    case 3:
        return vars ? "pict_vars" : "pict_text";
    default:
        return "pict";
    }
}

const char* trace_type(int code)
{
    // The position is the old type code, so the order must not change and the null entries must
    // stay. Codes 0 and 6 both give "V", 1 and 7 both "I"; 5, 9, 10 and anything outside the table
    // give "unknown".
    static const char* const words[] = {"V", "I",  "P", "Var",   "Function", nullptr, "V",     "I",
                                        "Z", nullptr, nullptr, "Gamma", "VSWR", "Scope", "Math", "Loop"};
    const int count = static_cast<int>(sizeof words / sizeof words[0]);
    return code >= 0 && code < count && words[code] ? words[code] : "unknown";
}

const char* word_at(int i, std::initializer_list<const char*> words, const char* other)
{
    // Both ends are checked because the index comes from the file; callers pass -1 for a missing
    // attribute to get the fallback word.
    if (i < 0 || i >= static_cast<int>(words.size()))
        return other;
    return words.begin()[i];
}

void convert_trace(CXMLNode* trace, bool transient)
{
    const int id = trace->GetAttributeInt("id", -1);
    // Must be read before the next line replaces the number with a word, since the Math test below
    // still needs the code.
    const int code = trace->GetAttributeInt("type", -1);
    trace->SetAttribute("type", trace_type(code));
    // Code 14 is "Math". Its function number becomes a word by position, so 3 gives "integral" and
    // a missing number gives "unknown".
    if (id == 0 && code == 14) {
        if (CXMLNode* f = trace->GetNode("Function", 0))
            f->SetAttribute("func", word_at(f->GetAttributeInt("func", -1),
                                            {"function", "min", "max", "integral", "mean", "rms", "sd", "lpf",
                                             "hpf", "movaver", "movrms", "movsd", "regr", "counter",
                                             "fvconverter", "tvconverter"},
                                            "unknown"));
    }
    // Three cases. A trace with an expr takes its name from tracename. Without one, id 0 and up
    // means the old name was the expression: "V(R1)" moves to expr and the name becomes empty. A
    // negative id keeps its name and gets an empty expr.
    if (trace->AttributeExists("expr")) {
        trace->RenameAttribute("tracename", "name");
    } else if (id >= 0) {
        trace->RenameAttribute("name", "expr");
        trace->SetAttribute("name", "");
    } else {
        trace->SetAttribute("expr", "");
    }
    // A name that merely repeats the expression is cleared, so that name holds only text differing
    // from it.
    if (trace->AttributeExists("name") && trace->GetAttribute("name", "") == trace->GetAttribute("expr", ""))
        trace->SetAttribute("name", "");
    if (transient) {
        const int mode = trace->GetAttributeInt("mode", -1);
        trace->SetAttribute("mode", word_at(mode, {"analog", "digital", "bus"}, "analog"));
        const int format = trace->GetAttributeInt("bus_format", -1);
        trace->SetAttribute("bus_format", word_at(format, {"bin", "oct", "hex", "dec", "txt"}, "dec"));
        // The numbering drops by one: 1 becomes 0, and a missing attribute becomes -1.
        trace->SetAttributeInt("bus_content", clamped(trace->GetAttributeInt("bus_content", 0) - 1LL));
    } else {
        const int out = trace->GetAttributeInt("out1", -1);
        // Codes 0 to 2 all become "mag_phase", 3 becomes "r" and 4 becomes "x"; anything else
        // falls back to "mag_phase".
        trace->SetAttribute("ac_out", word_at(out, {"mag_phase", "mag_phase", "mag_phase", "r", "x"}, "mag_phase"));
    }
    trace->RenameAttribute("tool", "tools");
}

}  // namespace

bool ConvertCmpsToVer3(CXMLNode* cmps)
{
    // A missing list counts as converted, so callers can pass the result of GetNode unchecked.
    if (!cmps)
        return true;
    for (int i = 0; i < cmps->GetNodeCount(); ++i)
        convert_cmp(cmps->GetNode(i));
    return true;
}

bool ConvertPctsToVer3(CXMLNode* pcts)
{
    if (!pcts)
        return true;
    for (int i = 0; i < pcts->GetNodeCount(); ++i) {
        CXMLNode* pct = pcts->GetNode(i);
        AnsiString type = pct->GetAttribute("type", "");
        if (type == "line")
            type = "wire";
        else if (type == "pict")
            type = pict_type(pct->GetAttributeInt("pict", 0), pct->GetAttributeBool("vars", false));
        pct->SetAttribute("type", type);
        // The old format attribute stays; -1 only adds param_format.
        if (pct->GetAttributeInt("format", 0) == -1)
            pct->SetAttributeInt("param_format", 5);
        // Positive numbers move up by one, so 2 becomes 3, while 0 or a missing formula is left
        // alone. This has to come before the rename to value_formula below, as it uses the old
        // name.
        const int formula = pct->GetAttributeInt("formula", 0);
        if (formula > 0)
            pct->SetAttributeInt("formula", clamped(formula + 1LL));
        pct->RenameAttribute("values", "params");
        pct->RenameAttribute("subcir", "subcir_labels");
        pct->RenameAttribute("formula", "value_formula");
    }
    return true;
}

bool ConvertTracesToVer3(CXMLNode* traces, bool transient)
{
    if (!traces)
        return true;
    for (int i = 0; i < traces->GetNodeCount(); ++i)
        convert_trace(traces->GetNode(i), transient);
    return true;
}

bool ConvertToVer3(CXMLNode* root)
{
    ConvertToVer3_str = AnsiString();
    is_ver2 = false;
    if (root) {
        if (CXMLNode* version = root->GetNode("Version", 0))
            if (version->GetAttributeInt("ver", -1) > 2)
                return true;
    }
    is_ver2 = true;

    // Everything required is looked for before anything changes, so that a
    // refused tree stays as it was read.
    CXMLNode* doc = root ? root->GetNode("Doc", 0) : nullptr;
    // A null root ends here too, since doc is then null.
    if (!doc) {
        ConvertToVer3_str = "Wrong file format";
        return false;
    }
    if (doc->AttributeExists("Encr1")) {
        ConvertToVer3_str = "Encrypted file cannot be automatically converted to a new format";
        return false;
    }
    CXMLNode* calc = doc->GetNode("Calc", 0);
    CXMLNode* cmps = doc->GetNode("Cmps", 0);
    if (!calc || !cmps) {
        ConvertToVer3_str = "Wrong file format";
        return false;
    }

    // The save setting moves from the document's node to Properties, with 0 when it was missing;
    // without a Properties node it is not carried over.
    if (CXMLNode* properties = doc->GetNode("Properties", 0))
        properties->SetAttributeInt("save", doc->GetAttributeInt("save", 0));
    calc->RenameNode("Advanced");

    CXMLNode* cir = doc->CreateNode("Cir");
    // After the move doc no longer lists the components, so the pass below goes on with the
    // pointer found earlier.
    CXMLNode::MoveNode(cmps, doc, cir);
    ConvertCmpsToVer3(cmps);

    CXMLNode* sheets = cir->CreateNode("Sheets");
    // Index 0 is right each time, because a moved sheet leaves doc and the next one becomes the
    // first. A failed move would offer the same sheet forever, hence the break.
    while (CXMLNode* sheet = doc->GetNode("Sheet", 0)) {
        if (!CXMLNode::MoveNode(sheet, doc, sheets))
            break;
        if (CXMLNode* vc = sheet->GetNode("VC", 0)) {
            if (!vc->GetAttribute("center", "").IsEmpty()) {
                // A part that is missing or no number reads as 0.
                TPoint center{0, 0};
                vc->GetAttributePoint("center", center);
                // The point is split into two attributes: a center of (120, 40) gives center_x 120
                // and center_y 40. Without a center neither is written.
                vc->SetAttributeInt("center_x", center.x);
                vc->SetAttributeInt("center_y", center.y);
            }
        }
        ConvertPctsToVer3(sheet->GetNode("Pcts", 0));
    }

    // The transient and frequency parts are optional; a document without them still converts.
    if (CXMLNode* tran = doc->GetNode("Tran", 0)) {
        ConvertTracesToVer3(tran->GetNode("Traces", 0), true);
        if (CXMLNode* settings = tran->GetNode("Settings", 0)) {
            settings->RenameAttribute("rununtil", "pause_trigger");
            settings->RenameAttribute("rununtilf", "pause_trigger_f");
        }
    }
    if (CXMLNode* freq = doc->GetNode("Freq", 0))
        ConvertTracesToVer3(freq->GetNode("Traces", 0), false);

    CXMLNode* version = root->GetNode("Version", 0);
    if (version) {
        // Clearing removes whatever the old node held. Its direction is saved around that, so the
        // attributes below are set on a node that stores or loads as before.
        const bool store = version->m_store;
        version->ClearNode();
        version->m_store = store;
    } else {
        version = root->CreateNode("Version");
    }
    // Stamped after all other changes. A second run over this tree then returns at the version
    // check, so steps that are not repeatable, such as swapping views or shifting formula numbers,
    // are not applied twice.
    version->SetAttributeInt("ver", 3);
    version->SetAttributeInt("rev", 0);
    version->SetAttributeInt("core", 1);
    version->SetAttributeInt("build", 0);
    version->SetAttribute("date", "12/16/2026");
    return true;
}
