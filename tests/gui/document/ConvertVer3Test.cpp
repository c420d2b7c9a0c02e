/*
 * Feeds small version 2 trees to the converters and compares the tree they leave, written back as
 * text, together with the messages collected in the global ConvertToVer3_str. The rule tables go
 * through run_cases, which converts a list of one element at a time with the converter for that
 * kind of list. The later tests call ConvertToVer3 on a whole tree and also look at is_ver2, the
 * second global it sets. Both globals outlive a call, so some tests put a stale value in first to
 * see it replaced. The last two tests take their trees from files in the test data directory, and
 * one of them loads the converted result into a CDoc.
 */
#include "ConvertVer3.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A load-mode tree, as the file reader leaves it.
std::unique_ptr<CXMLNode> tree(const std::string& text)
{
    // A parse failure is reported with EXPECT, because the ASSERT macros return without a value
    // and cannot stand in a function that returns one. The caller then gets a tree that may be
    // incomplete, and the text printed here says which input was at fault.
    auto node = std::make_unique<CXMLNode>();
    EXPECT_GT(node->ExecuteNode(AnsiString(text), 1), 0) << text;
    return node;
}

// Comparing whole texts makes the order of attributes part of the expectation. A renamed attribute
// keeps its place and a new one goes to the end: l, k and ic of an L_CL become l1, k12 and ic1
// where they stood, while an added view or fpwm comes last.
std::string text_of(const CXMLNode& node)
{
    AnsiString s;
    node.WriteToString(s);
    return s.str();
}

// The notes field is the complete expected message text, with the newline that ends each note. An
// empty string therefore states that the conversion says nothing to the user, even where it
// changes the element.
struct SCase {
    const char* in;
    const char* out;  // nullptr: as in
    const char* notes;
};

// Each case is one child of a list node, converted by convert.
template <typename Convert>
void run_cases(const char* list, const SCase* cases, size_t count, Convert convert)
{
    // The converters take the list node, not the element, so every case is wrapped in its own
    // list. With one element per list, a note or a change can come from no other case.
    for (size_t i = 0; i < count; ++i) {
        const SCase& c = cases[i];
        auto node = tree(std::string("<") + list + ">" + c.in + "</" + list + ">");
        // The notes are a global shared by all cases, so they are emptied before the call.
        // Otherwise text left by an earlier case or test could end up in the comparison below.
        ConvertToVer3_str = AnsiString();
        EXPECT_TRUE(convert(node.get()));
        // GetNode(0) is dereferenced next, so a wrong count has to stop here. ASSERT leaves
        // run_cases alone: the remaining cases of this table are skipped, but the calling test
        // goes on with whatever follows.
        ASSERT_EQ(node->GetNodeCount(), 1) << c.in;
        EXPECT_EQ(text_of(*node->GetNode(0)), c.out ? c.out : c.in) << c.in;
        EXPECT_EQ(ConvertToVer3_str.str(), c.notes) << c.in;
    }
}

// The numbers in the table group the cases by conversion rule, and several groups also hold an
// input that the rule must leave alone, such as a label with an empty ic or a Y_2 with view 6.
// Rules look at the type and model as they were read. So D1 with model Project becomes DLL with
// the rename note alone, and the note about 64-bit DLLs appears for a component that already had
// model DLL.
TEST(ConvertVer3, ComponentRules)
{
    // In the Y_1 and Y_ST cases the new view is 1 minus the old one: a missing view counts as 0
    // and gives 1, and 1 gives 0. For -2147483648 the result would not fit an int, so 2147483647
    // is expected. For Y_2, Y_3 and Y_CUSTOM the old view holds gate and variant together: 3 is OR
    // with view 1, 2 is OR with view 0, but XOR is turned round, 4 giving view 1 and 5 giving view
    // 0. That is why some XOR cases expect a note and others do not.
    static const SCase cases[] = {
        // 1: names that formulas cannot use.
        {R"(<Cmp type="R_R" name="R+1" model="R" />)", nullptr, "R 1 : this name cannot be used in formulas\n"},
        {R"(<Cmp type="R_R" name="pi" model="R" />)", nullptr, "pi : this name cannot be used in formulas\n"},
        {R"(<Cmp type="R_R" model="R" />)", nullptr, " : this name cannot be used in formulas\n"},
        // 2
        {R"(<Cmp type="F_S" name="F1" model="Integral" />)", R"(<Cmp type="F_INT" name="F1" model="Integral" />)",
         "F1 : model 'Integral' changed to a new component type\n"},
        // 3: the frequency travels with its typed text and formula.
        {R"(<Cmp type="V_VCVS" name="E1" model="PWM" dfdv="2e+3" dfdv_txt="2k" dfdv_str="%3df0" />)",
         R"(<Cmp type="V_VCVS" name="E1" model="PWM" dfdv="2e+3" dfdv_txt="2k" dfdv_str="%3df0" fpwm="2e+3" )"
         R"(fpwm_txt="2k" fpwm_str="%3df0" />)",
         ""},
        // 4, 5
        {R"(<Cmp type="X_DLL" name="D1" model="Project" />)", R"(<Cmp type="X_DLL" name="D1" model="DLL" />)",
         "D1 : model 'Project' changed to 'DLL'\n"},
        {R"(<Cmp type="X_DLL" name="D1" model="DLL" />)", nullptr, "D1 : use 64-bit DLL for DLL component\n"},
        // 6
        {R"(<Cmp type="X_X" name="X1" model="SubCir"><SubCir ic="a%3d1%3bb%3d2" cmd="go%3b" /><Attachment /></Cmp>)",
         R"(<Cmp type="X_X" name="X1" model="SubCir"><SubCir ic="a%3d1%2cb%3d2" cmd="go%2c" /><Attachment /></Cmp>)",
         "X1 : subcircuit attachment should be converted manually\n"},
        {R"(<Cmp type="X_X" name="X1" model="SubCir"><SubCir cmd="a%2cb" /></Cmp>)", nullptr, ""},
        // 7
        {R"(<Cmp type="label" name="N1" model="Label" ic="5" />)",
         R"(<Cmp type="label" name="N1" model="IC" ic="5" v="5" />)", "N1 : model 'Label' changed to 'IC'\n"},
        {R"(<Cmp type="label" name="N1" model="Label" ic="" />)", nullptr, ""},
        // 8
        {R"(<Cmp type="V_V" name="V1" model="PWL"><Signal pwl="0%2c1" /></Cmp>)",
         R"(<Cmp type="V_V" name="V1" model="List"><Signal list="0%2c1" /></Cmp>)",
         "V1 : model 'PWL' changed to 'List'\n"},
        {R"(<Cmp type="I_I" name="I1" model="Step"><Signal pwl="0%2c1" /></Cmp>)",
         R"(<Cmp type="I_I" name="I1" model="Step"><Signal list="0%2c1" /></Cmp>)", ""},
        // 9
        {R"(<Cmp type="R_R" name="R1" model="Function" fs="1%2fs" />)",
         R"(<Cmp type="Z_Z" name="R1" model="Function" f="1%2fs" />)",
         "R1 : changed to 'Impedance' component type\n"},
        {R"(<Cmp type="C_C" name="C1" model="Function" fs="s" />)",
         R"(<Cmp type="Z_Z" name="C1" model="Function" f="s" />)", "C1 : changed to 'Impedance' component type\n"},
        // 10, 11, 14: renamed formula parameters keep their formulas.
        {R"(<Cmp type="L_CL" name="L1" l="1e-3" l_str="%3dlv" k="0.9" ic="0" />)",
         R"(<Cmp type="L_CL" name="L1" l1="1e-3" l1_str="%3dlv" k12="0.9" ic1="0" />)", ""},
        {R"(<Cmp type="L_CUSTOM" name="L2" l="1e-3" l_txt="1m" ic="0" />)",
         R"(<Cmp type="L_CUSTOM" name="L2" L1="1e-3" L1_txt="1m" IC1="0" />)", ""},
        {R"(<Cmp type="T_NFET" name="Q1" vbe="2" />)", R"(<Cmp type="T_NFET" name="Q1" vth="2" />)", ""},
        // 12
        {R"(<Cmp type="O_O" name="U1" model="OpAmp" opamp_ic="" />)",
         R"(<Cmp type="O_O" name="U1" model="OpAmp" opamp_ic="0" />)", "U1 : added OpAmp IC=0\n"},
        {R"(<Cmp type="O_O" name="U1" model="OpAmp" />)", R"(<Cmp type="O_O" name="U1" model="OpAmp" opamp_ic="0" />)",
         "U1 : added OpAmp IC=0\n"},
        {R"(<Cmp type="O_O" name="U1" model="OpAmp" opamp_ic="1" />)", nullptr, ""},
        // 13
        {R"(<Cmp type="S_S" name="S1" model="Switch" a="1" />)", R"(<Cmp type="S_S" name="S1" model="On" a="1" />)",
         "S1 : model 'Switch' changed to model 'On'\n"},
        {R"(<Cmp type="S_S3" name="S2" model="Switch" />)", R"(<Cmp type="S_S3" name="S2" model="Off" />)",
         "S2 : model 'Switch' changed to model 'Off'\n"},
        // 15-18: labels follow the pins of the old alternative view.
        {R"(<Cmp type="X_B3" name="X1" view="1"><SubCir label1="a" label2="b" label3="c" /></Cmp>)",
         R"(<Cmp type="X_B3" name="X1" view="0"><SubCir label1="a" label2="c" label3="b" /></Cmp>)", ""},
        {R"(<Cmp type="X_B3" name="X1" view="2"><SubCir label1="a" label2="b" label3="c" /></Cmp>)",
         R"(<Cmp type="X_B3" name="X1" view="0"><SubCir label1="b" label2="c" label3="a" /></Cmp>)", ""},
        {R"(<Cmp type="X_B3" name="X1" />)", R"(<Cmp type="X_B3" name="X1" view="0" />)", ""},
        {R"(<Cmp type="X_B4" name="X1" view="1"><SubCir label3="c" label4="d" /></Cmp>)",
         R"(<Cmp type="X_B4" name="X1" view="0"><SubCir label3="d" label4="c" /></Cmp>)", ""},
        {R"(<Cmp type="X_B6" name="X1" view="1"><SubCir label4="d" label6="f" /></Cmp>)",
         R"(<Cmp type="X_B6" name="X1" view="0"><SubCir label4="f" label6="d" /></Cmp>)", ""},
        {R"(<Cmp type="X_B6" name="X1" view="2"><SubCir label4="d" label6="f" /></Cmp>)",
         R"(<Cmp type="X_B6" name="X1" view="0"><SubCir label4="d" label6="f" /></Cmp>)", ""},
        {R"(<Cmp type="X_B8" name="X1" view="1"><SubCir label5="e" label6="f" label7="g" label8="h" /></Cmp>)",
         R"(<Cmp type="X_B8" name="X1" view="0"><SubCir label5="h" label6="g" label7="f" label8="e" /></Cmp>)", ""},
        // 19
        {R"(<Cmp type="Y_1" name="Y1" />)", R"(<Cmp type="Y_1" name="Y1" view="1" />)", ""},
        {R"(<Cmp type="Y_ST" name="Y1" view="1" />)", R"(<Cmp type="Y_ST" name="Y1" view="0" />)", ""},
        {R"(<Cmp type="Y_1" name="Y1" view="-2147483648" />)", R"(<Cmp type="Y_1" name="Y1" view="2147483647" />)", ""},
        // 20
        {R"(<Cmp type="Y_2" name="Y1" view="1" />)", R"(<Cmp type="Y_2_AND" name="Y1" view="1" />)", ""},
        {R"(<Cmp type="Y_2" name="Y1" view="3" />)", R"(<Cmp type="Y_2_OR" name="Y1" view="1" />)", ""},
        {R"(<Cmp type="Y_2" name="Y1" view="4" />)", R"(<Cmp type="Y_2_XOR" name="Y1" view="1" />)", ""},
        {R"(<Cmp type="Y_2" name="Y1" view="5" />)", R"(<Cmp type="Y_2_XOR" name="Y1" view="0" />)", ""},
        {R"(<Cmp type="Y_2" name="Y1" view="6" />)", nullptr, ""},
        // 21
        {R"(<Cmp type="Y_3" name="Y3" view="2" />)", R"(<Cmp type="Y_3_OR" name="Y3" view="0" />)", ""},
        {R"(<Cmp type="Y_3" name="Y3" view="4" />)", R"(<Cmp type="Y_3_XOR" name="Y3" view="1" />)",
         "Functionality of Y3 (XOR) has changed\n"},
        // 22
        {R"(<Cmp type="Y_CUSTOM" name="Y4" />)", R"(<Cmp type="Y_CUSTOM" name="Y4" custom_type="and" />)", ""},
        {R"(<Cmp type="Y_CUSTOM" name="Y4" view="3" />)",
         R"(<Cmp type="Y_CUSTOM" name="Y4" view="1" custom_type="or" />)", ""},
        {R"(<Cmp type="Y_CUSTOM" name="Y4" view="4" node3="5" />)",
         R"(<Cmp type="Y_CUSTOM" name="Y4" view="1" node3="5" custom_type="xor" />)",
         "Functionality of Y4 (XOR) may change\n"},
        {R"(<Cmp type="Y_CUSTOM" name="Y4" view="5" />)",
         R"(<Cmp type="Y_CUSTOM" name="Y4" view="0" custom_type="xor" />)", ""},
        // 23, 24
        {R"(<Cmp type="Y_FUNCTION" name="Y5" model="F" />)", R"(<Cmp type="Y_FUNCTION" name="Y5" model="Logic" />)",
         "Y5 : model changed to 'Logic'\n"},
        {R"(<Cmp type="Y_BUS" name="Y6" />)", R"(<Cmp type="Y_BUS" name="Y6" model="Bus" />)",
         "Y6 : model changed to 'Bus'\n"},
        // 25
        {R"(<Cmp type="Y_LG" name="G1" model="V" a="0" />)", R"(<Cmp type="Y_LG" name="G1" model="Low" a="0" />)",
         "G1 : model 'V' changed to model 'Low'\n"},
        {R"(<Cmp type="Y_LG" name="G1" model="V" a="1" />)", R"(<Cmp type="Y_LG" name="G1" model="High" a="1" />)",
         "G1 : model 'V' changed to model 'High'\n"},
        // 26 and 27: the waveform moves into a signal.
        {R"(<Cmp type="Y_LG" name="G2" model="Pulse" a="0" p="1e-3" w="500e-6" d="0" list="" file="" c="1" />)",
         R"(<Cmp type="Y_LG" name="G2" model="Pulse" a="0" p="1e-3" w="500e-6" d="0" list="" file="" c="1" view="1">)"
         R"(<Signal p="1e-3" w="500e-6" d="0" list="" file="" c="1" /></Cmp>)",
         "G2 : parameter 'Active' replaced by view\n"},
        {R"(<Cmp type="Y_LG" name="G3" model="List" list="0%2c1" p_str="%3dT" />)",
         R"(<Cmp type="Y_LG" name="G3" model="List" list="0%2c1" p_str="%3dT">)"
         R"(<Signal p="0" p_str="%3dT" w="0" d="0" list="0%2c1" file="" c="0" /></Cmp>)",
         ""},
        // 28
        {R"(<Cmp type="S_VCS" name="S3" model="Pulse" />)", R"(<Cmp type="S_VCS" name="S3" model="One-shot" />)",
         "S3 : model 'Pulse' changed to model 'One-shot'\n"},
        {R"(<Cmp type="V_V" name="V2" model="Pulse" />)", nullptr, ""},
        // Rules add up, each testing the type and model as read.
        {R"(<Cmp type="I_CCCS" name="high" model="Pulse" />)", R"(<Cmp type="I_CCCS" name="high" model="One-shot" />)",
         "high : this name cannot be used in formulas\nhigh : model 'Pulse' changed to model 'One-shot'\n"},
        // An enciphered component hides its name and keeps its cipher.
        {R"(<Cmp Encr1="0123456789ABCDEF">abc</Cmp>)", nullptr, ""},
    };
    // The converter changes the children of the list in place, and run_cases reads the same node
    // afterwards. A new rule needs a case for the changed text and, if it has a condition, one
    // with a null out for input that misses the condition.
    run_cases("Cmps", cases, std::size(cases), ConvertCmpsToVer3);
}

TEST(ConvertVer3, DrawingObjectRules)
{
    // The number in pict chooses the new type: none gives pict_line, 1 pict_rect, 2 pict_oval, and
    // 3 gives pict_vars or pict_text depending on vars. An unknown number such as 7 leaves the
    // type as it was. For a cmp object, formula is renamed to value_formula and its value moves
    // too: 2 becomes 3, while 0 stays 0. The largest int stays as it is, since one more would
    // overflow.
    static const SCase cases[] = {
        {R"(<Pct type="line" p="1,2" />)", R"(<Pct type="wire" p="1,2" />)", ""},
        {R"(<Pct type="pict" />)", R"(<Pct type="pict_line" />)", ""},
        {R"(<Pct type="pict" pict="1" />)", R"(<Pct type="pict_rect" pict="1" />)", ""},
        {R"(<Pct type="pict" pict="2" />)", R"(<Pct type="pict_oval" pict="2" />)", ""},
        {R"(<Pct type="pict" pict="3" vars="true" />)", R"(<Pct type="pict_vars" pict="3" vars="true" />)", ""},
        {R"(<Pct type="pict" pict="3" />)", R"(<Pct type="pict_text" pict="3" />)", ""},
        {R"(<Pct type="pict" pict="7" />)", nullptr, ""},
        {R"(<Pct type="cmp" id="1" format="-1" formula="2" values="1" subcir="0" />)",
         R"(<Pct type="cmp" id="1" format="-1" value_formula="3" params="1" subcir_labels="0" )"
         R"(param_format="5" />)",
         ""},
        {R"(<Pct type="cmp" formula="0" />)", R"(<Pct type="cmp" value_formula="0" />)", ""},
        {R"(<Pct type="cmp" formula="2147483647" />)", R"(<Pct type="cmp" value_formula="2147483647" />)", ""},
    };
    run_cases("Pcts", cases, std::size(cases), ConvertPctsToVer3);
}

TEST(ConvertVer3, TraceRules)
{
    // Numeric codes become words, with analog and dec as the defaults for a missing mode and
    // bus_format. The old name usually held the expression, so it moves to expr, and name is
    // filled from tracename. A tracename equal to the expression is dropped: expr a with tracename
    // a gives an empty name. bus_content goes down by one, so 3 becomes 2 and a missing value
    // becomes -1, but the smallest int stays put because it cannot go lower. Codes without a word,
    // type 5 and func 16 here, turn into unknown.
    static const SCase tran[] = {
        {R"~(<Trace id="2" type="2" name="P(R1)" mode="1" bus_content="3" />)~",
         R"~(<Trace id="2" type="P" expr="P(R1)" mode="digital" bus_content="2" name="" bus_format="dec" />)~", ""},
        {R"(<Trace id="0" type="14" expr="x" tracename="avg" bus_format="4" tool="1"><Function func="3" /></Trace>)",
         R"(<Trace id="0" type="Math" expr="x" name="avg" bus_format="txt" tools="1" mode="analog" bus_content="-1">)"
         R"(<Function func="integral" /></Trace>)",
         ""},
        {R"(<Trace id="0" type="14"><Function func="16" /></Trace>)",
         R"(<Trace id="0" type="Math" name="" mode="analog" bus_format="dec" bus_content="-1">)"
         R"(<Function func="unknown" /></Trace>)",
         ""},
        {R"(<Trace id="-1" type="5" name="data" bus_content="-2147483648" />)",
         R"(<Trace id="-1" type="unknown" name="data" bus_content="-2147483648" expr="" mode="analog" )"
         R"(bus_format="dec" />)",
         ""},
        {R"(<Trace type="3" expr="a" tracename="a" />)",
         R"(<Trace type="Var" expr="a" name="" mode="analog" bus_format="dec" bus_content="-1" />)", ""},
    };
    // The second argument tells the converter which kind of trace list it has, which the node
    // itself does not show. With true, traces receive mode, bus_format and bus_content. The lambda
    // binds that argument, since run_cases calls its converter with the node alone.
    run_cases("Traces", tran, std::size(tran), [](CXMLNode* n) { return ConvertTracesToVer3(n, true); });
    // Frequency traces receive ac_out in place of the mode and bus attributes. Its word comes from
    // out1, which stays in the element: 2 gives mag_phase, 3 gives r and 4 gives x.
    static const SCase ac[] = {
        {R"~(<Trace id="3" type="8" name="Z(C1)" out1="3" />)~",
         R"~(<Trace id="3" type="Z" expr="Z(C1)" out1="3" name="" ac_out="r" />)~", ""},
        {R"(<Trace id="3" type="11" name="G" out1="4" />)",
         R"(<Trace id="3" type="Gamma" expr="G" out1="4" name="" ac_out="x" />)", ""},
        {R"(<Trace id="3" type="15" name="L" out1="2" />)",
         R"(<Trace id="3" type="Loop" expr="L" out1="2" name="" ac_out="mag_phase" />)", ""},
    };
    // The same list name is used as for the transient cases, so the flag false is what makes the
    // difference here.
    run_cases("Traces", ac, std::size(ac), [](CXMLNode* n) { return ConvertTracesToVer3(n, false); });
}

TEST(ConvertVer3, NullNodesPass)
{
    // A list that a document does not have is no error for the three list converters. This differs
    // from ConvertToVer3, which refuses a null root.
    EXPECT_TRUE(ConvertCmpsToVer3(nullptr));
    EXPECT_TRUE(ConvertPctsToVer3(nullptr));
    EXPECT_TRUE(ConvertTracesToVer3(nullptr, true));
}

TEST(ConvertVer3, WholeTree)
{
    // The input puts the parts in their old places so that each move can be seen: Cmps and the
    // sheets stand directly in Doc, save is on Doc alone, and the version node has a child and a
    // comment before it. One component, drawing object and trace of each kind show that the list
    // converters are called from here as well.
    auto root = tree(R"(<ZQ9><c>note</c><Version ver="2" rev="1"><x /></Version>)"
                     R"(<Doc save="4"><Properties title="t" /><Calc to="5" />)"
                     R"(<Cmps><Cmp type="R_R" name="R1" model="Function" fs="s" /></Cmps>)"
                     R"(<Sheet><VC center="10,-20" /><Pcts><Pct type="line" /></Pcts></Sheet>)"
                     R"(<Sheet><Pcts /></Sheet>)"
                     R"(<Tran><Settings rununtil="true" rununtilf="t%3e1" />)"
                     R"(<Traces><Trace id="1" type="0" name="V" /></Traces></Tran>)"
                     R"(<Freq><Traces><Trace id="1" type="1" name="I" /></Traces></Freq>)"
                     R"(</Doc></ZQ9>)");
    // The stale text must be gone afterwards, which shows that ConvertToVer3 empties the notes
    // itself and that a caller need not do it.
    ConvertToVer3_str = "old";
    EXPECT_TRUE(ConvertToVer3(root.get()));
    // is_ver2 is how a caller learns that the file was in the old form, as the return value is
    // also true for a tree that needed no conversion.
    EXPECT_TRUE(is_ver2);
    EXPECT_EQ(ConvertToVer3_str.str(), "R1 : changed to 'Impedance' component type\n");
    // The version node is rewritten where it stood, losing its child, and Calc becomes Advanced in
    // place. Cmps and the sheets go into a new Cir at the end of Doc, behind Tran and Freq
    // although they were read before them, with the sheets gathered under Sheets in their old
    // order. The save attribute is copied to Properties and stays on Doc too.
    EXPECT_EQ(text_of(*root),
              R"(<ZQ9><c>note</c><Version ver="3" rev="0" core="1" build="0" date="12/16/2026" />)"
              R"(<Doc save="4"><Properties title="t" save="4" /><Advanced to="5" />)"
              R"(<Tran><Settings pause_trigger="true" pause_trigger_f="t%3e1" />)"
              R"(<Traces><Trace id="1" type="V" expr="V" name="" mode="analog" bus_format="dec" bus_content="-1" />)"
              R"(</Traces></Tran>)"
              R"(<Freq><Traces><Trace id="1" type="I" expr="I" name="" ac_out="mag_phase" /></Traces></Freq>)"
              R"(<Cir><Cmps><Cmp type="Z_Z" name="R1" model="Function" f="s" /></Cmps>)"
              R"(<Sheets><Sheet><VC center="10,-20" center_x="10" center_y="-20" />)"
              R"(<Pcts><Pct type="wire" /></Pcts></Sheet>)"
              R"(<Sheet><Pcts /></Sheet></Sheets></Cir></Doc></ZQ9>)");
}

TEST(ConvertVer3, MinimalTreeGetsVersionAndCentres)
{
    // A center that is not two integers gives 0 for each missing part.
    const struct {
        // The two parts of center are read independently: "a,7" gives 0 and 7, and "12" gives 12
        // and 0. An empty center is a case of its own, in which no center_x or center_y is added.
        const char* center;
        const char* vc;
    } cases[] = {
        {"12", R"(<VC center="12" center_x="12" center_y="0" />)"},
        {"a,7", R"(<VC center="a,7" center_x="0" center_y="7" />)"},
        {",", R"(<VC center="," center_x="0" center_y="0" />)"},
        {"", R"(<VC center="" />)"},
    };
    for (const auto& c : cases) {
        // Calc and Cmps in Doc are enough for a conversion; Properties, Tran, Freq and even the
        // version node may be absent. A tree without a version node is taken as version 2.
        auto root = tree(std::string(R"(<ZQ9><Doc><Calc /><Cmps /><Sheet><VC center=")") + c.center +
                         R"(" /></Sheet></Doc></ZQ9>)");
        EXPECT_TRUE(ConvertToVer3(root.get()));
        EXPECT_TRUE(is_ver2);
        EXPECT_EQ(ConvertToVer3_str.str(), "");
        // With no version node to rewrite, a new one is appended to the root, so here it follows
        // Doc instead of preceding it.
        EXPECT_EQ(text_of(*root), std::string(R"(<ZQ9><Doc><Advanced /><Cir><Cmps /><Sheets><Sheet>)") + c.vc +
                                      R"(</Sheet></Sheets></Cir></Doc>)"
                                      R"(<Version ver="3" rev="0" core="1" build="0" date="12/16/2026" /></ZQ9>)");
    }
}

TEST(ConvertVer3, RefusedTreesStayAsRead)
{
    // The refused trees lack Doc, lack Calc, lack Cmps, have Cmps inside Cir instead of directly
    // in Doc, or have an enciphered Doc. The second and third carry save and Properties, so a
    // conversion that began before its checks were finished would show in the text as a copied
    // save attribute.
    const struct {
        const char* xml;
        const char* error;
    } cases[] = {
        {R"(<ZQ9><Version ver="2" /></ZQ9>)", "Wrong file format"},
        {R"(<ZQ9><Doc save="1"><Properties /><Cmps /></Doc></ZQ9>)", "Wrong file format"},
        {R"(<ZQ9><Doc save="1"><Properties /><Calc /></Doc></ZQ9>)", "Wrong file format"},
        {R"(<ZQ9><Version ver="x" /><Doc><Calc /><Cir><Cmps /></Cir></Doc></ZQ9>)", "Wrong file format"},
        {R"(<ZQ9><Doc Encr1="00FF">abc</Doc></ZQ9>)",
         "Encrypted file cannot be automatically converted to a new format"},
    };
    for (const auto& c : cases) {
        auto root = tree(c.xml);
        EXPECT_FALSE(ConvertToVer3(root.get())) << c.xml;
        // is_ver2 is true for a refused tree as well. It tells what was read, not that the
        // conversion succeeded, so a caller has to look at the return value too.
        EXPECT_TRUE(is_ver2) << c.xml;
        EXPECT_EQ(ConvertToVer3_str.str(), c.error) << c.xml;
        EXPECT_EQ(text_of(*root), c.xml);
    }
    // A null root fails with the message of a malformed file, so callers can show
    // ConvertToVer3_str after any refusal.
    EXPECT_FALSE(ConvertToVer3(nullptr));
    EXPECT_EQ(ConvertToVer3_str.str(), "Wrong file format");
}

TEST(ConvertVer3, Version3PassesUnchanged)
{
    // The Y_2 with view 5 would become a Y_2_XOR if the component rules ran, so its unchanged text
    // shows that they did not. The second tree has an enciphered Doc, which is refused in version
    // 2 but passes here, because nothing has to be converted.
    for (const char* xml : {
             R"(<ZQ9><Version ver="3" /><Doc><Cir><Cmps><Cmp type="Y_2" view="5" /></Cmps></Cir></Doc></ZQ9>)",
             R"(<ZQ9><Version ver="4" build="9" /><Doc Encr1="00">x</Doc></ZQ9>)"}) {
        auto root = tree(xml);
        // Both globals start with the values this call must not leave, so the checks below fail if
        // ConvertToVer3 returns early without setting them.
        ConvertToVer3_str = "old";
        is_ver2 = true;
        EXPECT_TRUE(ConvertToVer3(root.get()));
        EXPECT_FALSE(is_ver2);
        EXPECT_EQ(ConvertToVer3_str.str(), "");
        EXPECT_EQ(text_of(*root), xml);
    }
}

std::string data_file(const char* name)
{
    // ZQ9_TEST_DATA is a macro that must be a string naming the data directory, without a slash at
    // its end.
    return std::string(ZQ9_TEST_DATA) + "/" + name;
}

TEST(ConvertVer3, HandWrittenVersion2FileReadsAsVersion3)
{
    CXMLNode root("ZQ9");
    // Reading and converting are asserted, since the checks after them would say little about a
    // tree that was not read or was left half way.
    ASSERT_TRUE(root.ReadFromFile(data_file("ver2_rc.zq9").c_str())) << root.m_error.str();
    ASSERT_TRUE(ConvertToVer3(&root)) << ConvertToVer3_str.str();
    EXPECT_TRUE(is_ver2);
    EXPECT_EQ(ConvertToVer3_str.str(), "V1 : model 'PWL' changed to 'List'\n");

    CDoc doc;
    // SerializeDoc gets the converted Doc node, so the order matters: the conversion has to be
    // done before the document reads the tree. Empty read errors then show that the converter
    // writes what the version 3 reader accepts, which comparing texts cannot show.
    ASSERT_TRUE(doc.SerializeDoc(root.GetNode("Doc", 0), true, true));
    EXPECT_EQ(doc.m_read_errors.str(), "");
    ASSERT_EQ(doc.m_cmps->GetCount(), 3);
    const CCmp* v1 = doc.m_cmps->GetCmp("V1");
    ASSERT_NE(v1, nullptr);
    // The rename of PWL to List has to reach the component as a model number, not just as text in
    // the tree.
    EXPECT_EQ(v1->m_model, mn_List);
    EXPECT_NE(doc.m_cmps->GetCmp("R1"), nullptr);
    EXPECT_NE(doc.m_cmps->GetCmp("C1"), nullptr);
    EXPECT_EQ(doc.m_tran->m_traces->GetSize(), 1);
    EXPECT_EQ(doc.m_tran->m_traces->GetAt(0)->m_expr.str(), "V(C1)");
    EXPECT_EQ(doc.m_freq->m_traces->GetSize(), 1);
}

TEST(ConvertVer3, LibraryVersion2FileWithoutCalcIsRefused)
{
    CXMLNode root("ZQ9");
    // The file must parse, so that the refusal below comes from the converter's own checks and not
    // from a reading error.
    ASSERT_TRUE(root.ReadFromFile(data_file("Lib_ver2.zq9").c_str())) << root.m_error.str();
    EXPECT_FALSE(ConvertToVer3(&root));
    EXPECT_TRUE(is_ver2);
    EXPECT_EQ(ConvertToVer3_str.str(), "Wrong file format");
}

}  // namespace
