// The common part of a component's "Cmp" node: the written form, round
// trips, reading errors, attachments, group copies and the preview flag.

#include "Cmp.h"

#include "../TestUtil.h"
#include "../xml/XmlTestUtil.h"
#include "CmpTestTypes.h"
#include "CustomElemType.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace cmptest;

namespace {

// Writes the whole component into a new "Cmp" node and returns it as text without added line
// breaks. The first flag would limit the output to the parameters, as ParamsOnlyLeavesTheIdentity
// does.
std::string stored(CCmp& c)
{
    CXMLNode node("Cmp");
    EXPECT_TRUE(c.SerializeCmp(&node, false, true));
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}


// Reads text into a new component of type; the node's errors go to errors.
std::unique_ptr<CTestCmp> loaded(const SElemType* type, const std::string& text, std::string* errors = nullptr)
{
    // The type comes from the caller, not from the text, which is why many of the texts below have
    // no "type" attribute.
    auto c = std::make_unique<CTestCmp>(type);
    auto node = parsed(text);
    EXPECT_TRUE(c->SerializeCmp(node.get(), false, true));
    if (errors)
        *errors = node->GetNodeError().str();
    return c;
}

// Scoped preview reading on this thread.
struct Preview {
    // The destructor sets the flag to false instead of restoring an earlier value, so two of these
    // must not be nested.
    Preview() { global_preview = true; }
    ~Preview() { global_preview = false; }
};

// One element without blanks or line ends between its tags. A tree read back from an indented file
// can be compared with it directly.
const char kSubTree[] = "<ZQ9><Version ver=\"3\" /><Doc><Cir><Cmps /></Cir></Doc></ZQ9>";

}  // namespace

// Each case compares the complete text, which fixes the order of the attributes and also shows
// which ones are left out when their condition does not hold.
TEST(CmpSerialize, WrittenAttributeOrder)
{
    struct Case {
        const char* what;
        std::function<void(CTestCmp&)> set;
        const char* text;
        // Cases that name no type get the two-pin resistor; only the last one gives its own.
        const SElemType* type = &type_R_R;
    };
    const Case cases[] = {
        {"plain",
         [](CTestCmp& c) {
             c.m_id = 3;
             c.m_name = "R1";
             c.m_descr = "load resistor";
             c.m_nodes[0] = 1;
             // The text is kept beside the value it stands for, so "4.7k" is written as r="4.7e+3"
             // with r_txt="4.7k". The cases that leave the value at 1 write no "r_txt".
             c.m_r.SetFormulaTxt("4.7k");
         },
         "<Cmp type=\"R_R\" id=\"3\" name=\"R1\" descr=\"load+resistor\" view=\"0\" node0=\"1\" node1=\"0\" "
         "model=\"R\" r=\"4.7e+3\" r_txt=\"4.7k\" />"},
        {"group",
         [](CTestCmp& c) {
             c.m_name = "R2";
             c.m_group = "G 1";
             // The flag is written only together with a group name; the case "group_ic alone is
             // not written" sets it without one.
             c.m_group_ic = true;
         },
         "<Cmp type=\"R_R\" id=\"0\" name=\"R2\" descr=\"\" view=\"0\" group=\"G+1\" group_ic=\"true\" node0=\"0\" "
         "node1=\"0\" model=\"R\" r=\"1\" />"},
        {"group without shared initial conditions",
         [](CTestCmp& c) { c.m_group = "G"; },
         "<Cmp type=\"R_R\" id=\"0\" name=\"\" descr=\"\" view=\"0\" group=\"G\" node0=\"0\" node1=\"0\" "
         "model=\"R\" r=\"1\" />"},
        {"group_ic alone is not written",
         [](CTestCmp& c) { c.m_group_ic = true; },
         "<Cmp type=\"R_R\" id=\"0\" name=\"\" descr=\"\" view=\"0\" node0=\"0\" node1=\"0\" model=\"R\" r=\"1\" />"},
        {"enciphered",
         [](CTestCmp& c) {
             // The file name depends on this flag: without it the name stays out of the node, as
             // EncipheredFileNameReadsBackBeforeTheFlagsAreSet checks.
             c.m_encrypt = true;
             c.m_file_name = "lib/r.zqc";
         },
         "<Cmp type=\"R_R\" id=\"0\" name=\"\" descr=\"\" view=\"0\" file_name=\"lib%2fr.zqc\" node0=\"0\" "
         "node1=\"0\" model=\"R\" r=\"1\" />"},
        {"piecewise linear",
         [](CTestCmp& c) {
             c.m_model = mn_PWL;
             // The commas stay as they are in "pwl", unlike in texts written in the safe form. The
             // three pwl attributes stand between the model and the component's own parameters.
             c.m_pwl.m_pwl_text = "1,2,3";
             c.m_pwl.m_approx_text = "x*x";
             c.m_pwl.m_approx_mode = 2;
             c.m_view = 0;
         },
         "<Cmp type=\"R_R\" id=\"0\" name=\"\" descr=\"\" view=\"0\" node0=\"0\" node1=\"0\" model=\"PWL\" "
         "pwl=\"1,2,3\" pwlf=\"x*x\" pwlm=\"2\" r=\"1\" />"},
        {"three pins, second model",
         [](CTestCmp& c) {
             c.m_model = mn_PWL_I;
             // Six entries are set but the type has three pins, so only node0 to node2 are
             // written. A negative node number is written like any other.
             c.m_nodes = {4, -1, 0, 0, 0, 0};
         },
         "<Cmp type=\"R_Pot\" id=\"0\" name=\"\" descr=\"\" view=\"0\" node0=\"4\" node1=\"-1\" node2=\"0\" "
         "model=\"PWL-I\" r=\"1\" />",
         &type_R_Pot},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CTestCmp c(k.type);
        k.set(c);
        EXPECT_EQ(stored(c), k.text);
    }
}

TEST(CmpSerialize, SubcircuitAttachmentIsAnEmbeddedTree)
{
    CTestCmp c(&type_R_R);
    c.m_name = "X1";
    c.m_model = mn_SubCir;
    c.m_subcir.m_file = "sub.zq9";
    c.m_subcir.m_labels = {"in", "out"};
    // With the subcircuit model the attachment is parsed into child nodes, so the file shows it as
    // an indented tree and not as one escaped text.
    c.m_attachment = kSubTree;
    CXMLNode node("Cmp");
    ASSERT_TRUE(c.SerializeCmp(&node, false, true));
    EXPECT_EQ(xml_lines(node),
              "<Cmp type=\"R_R\" id=\"0\" name=\"X1\" descr=\"\" view=\"0\" node0=\"0\" node1=\"0\" model=\"SubCir\" "
              "r=\"1\">\n"
              "  <SubCir file=\"sub.zq9\" label1=\"in\" label2=\"out\" cmd=\"\" ic=\"\" />\n"
              "  <Attachment>\n"
              "    <ZQ9>\n"
              "      <Version ver=\"3\" />\n"
              "      <Doc>\n"
              "        <Cir>\n"
              "          <Cmps />\n"
              "        </Cir>\n"
              "      </Doc>\n"
              "    </ZQ9>\n"
              "  </Attachment>\n"
              "</Cmp>\n");

    // Read back from the file form, the attachment holds the same tree.
    TStringList lines;
    // The list form adds indentation and line ends. They must not become part of the attachment,
    // or it would differ from kSubTree after reading.
    node.WriteToList(&lines, 0);
    CXMLNode back;
    // Reading starts at position 1, the first character, because AnsiString counts from one.
    ASSERT_GT(back.ExecuteNode(lines.Text(), 1), 0);
    CTestCmp r(&type_R_R);
    ASSERT_TRUE(r.SerializeCmp(&back, false, true));
    EXPECT_EQ(r.m_model, mn_SubCir);
    EXPECT_EQ(r.m_attachment, kSubTree);
    EXPECT_EQ(r.m_subcir.m_file, "sub.zq9");
    EXPECT_EQ(r.m_subcir.m_labels, (std::vector<AnsiString>{"in", "out"}));
    EXPECT_EQ(back.GetNodeError(), "");
}

// The model decides the form: hex text for a DLL goes out unchanged, the other texts here in the
// safe form, where a CR LF becomes %0d%0a. The last case shows that an attachment is also written
// for a model other than File.
TEST(CmpSerialize, AttachmentFormsByModel)
{
    struct Case {
        const SElemType* type;
        int model;
        const char* attachment;
        const char* node;  // the written "Attachment" child
    };
    const Case cases[] = {
        {&type_X_DLL, mn_DLL, "4D5A00ff", "<Attachment>4D5A00ff</Attachment>"},
        {&type_V_V, mn_File, "1,2\r\n3,4\r\n", "<Attachment>1%2c2%0d%0a3%2c4%0d%0a</Attachment>"},
        {&type_X_C, mn_CodeFile, "y = x;", "<Attachment>y+%3d+x%3b</Attachment>"},
        {&type_V_V, mn_V, "kept <as> text", "<Attachment>kept+%3cas%3e+text</Attachment>"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.attachment);
        CTestCmp c(k.type);
        c.m_model = k.model;
        c.m_attachment = k.attachment;
        const std::string text = stored(c);
        const size_t at = text.find("<Attachment>");
        ASSERT_NE(at, std::string::npos);
        // Cuts out everything from the opening tag up to the closing "</Cmp>", which works because
        // the attachment is the last child of the node.
        EXPECT_EQ(text.substr(at, text.size() - at - std::string("</Cmp>").size()), k.node);
        auto r = loaded(k.type, text);
        EXPECT_EQ(r->m_attachment, k.attachment);
    }
}

// A subcircuit attachment that is not one XML element would be lost when
// parsed into the file; it is kept in the safe form and read back as it was.
TEST(CmpSerialize, SubcircuitAttachmentThatIsNotXmlSurvives)
{
    // The texts fail in different ways: unclosed tags, no tag at all, a declaration before the
    // element, two elements, text after the element, a single blank and a lone closing tag.
    for (const char* text : {"<ZQ9><Doc>", "not xml at all", "<?xml version=\"1.0\"?>\n<ZQ9 />",
                             "<ZQ9 /><ZQ9 />", "<ZQ9 /> trailing", " ", "</ZQ9>"}) {
        SCOPED_TRACE(text);
        CTestCmp c(&type_R_R);
        c.m_model = mn_SubCir;
        c.m_attachment = text;
        const std::string written = stored(c);
        auto back = parsed(written);
        CXMLNode* a = back->Node("Attachment");
        ASSERT_NE(a, nullptr);
        // No child nodes means that the attachment was stored as text and not as a tree.
        EXPECT_EQ(a->GetNodeCount(), 0);
        CTestCmp r(&type_R_R);
        ASSERT_TRUE(r.SerializeCmp(back.get(), false, true));
        EXPECT_EQ(r.m_attachment, text);
    }
    // Blanks and line ends around one element are no content of their own.
    CTestCmp c(&type_R_R);
    c.m_model = mn_SubCir;
    // The text still counts as one element, so it is stored as a tree, and the outer blanks and
    // line ends are gone when it is read back.
    c.m_attachment = std::string("\n  ") + kSubTree + "\r\n";
    auto r = loaded(&type_R_R, stored(c));
    EXPECT_EQ(r->m_attachment, kSubTree);
}

// A DLL attachment is hex text written as it is; any other text there would
// break the file, so it goes in the safe form.
TEST(CmpSerialize, DllAttachmentThatIsNotHexKeepsTheFileIntact)
{
    CTestCmp c(&type_X_DLL);
    c.m_model = mn_DLL;
    // Written as it is, this text would close the attachment early and open a second "Cmp" with an
    // unfinished attribute. The hex digits at its start look the same in both forms; only the rest
    // is escaped.
    c.m_attachment = "4D5A</Attachment><Cmp x=\"";
    const std::string text = stored(c);
    EXPECT_NE(text.find("<Attachment>4D5A%3c%2fAttachment%3e%3cCmp+x%3d%22</Attachment>"), std::string::npos);
    std::string errors;
    auto r = loaded(&type_X_DLL, text, &errors);
    EXPECT_EQ(r->m_attachment, c.m_attachment);
    // The attachment alone would not show damage around it, so a neighbouring parameter and the
    // error text are checked too.
    EXPECT_EQ(r->m_r.m_value, 1);
    EXPECT_EQ(errors, "");
}

// The plain "pwl" attribute ends at a double quote: such a text would spill
// into the attributes after it. It is written in the safe form instead.
TEST(CmpSerialize, PwlTextWithQuoteKeepsTheFileIntact)
{
    CTestCmp c(&type_R_R);
    c.m_model = mn_PWL;
    // Written plainly, the value would end after "1," and the rest would leave a second attribute
    // r="5" in the node. The resistance is set to 7 below so that such a mix-up would show.
    c.m_pwl.m_pwl_text = "1,\"2 r=\"5";
    c.m_r.SetFormulaVal(7);
    const std::string text = stored(c);
    EXPECT_NE(text.find(" pwl=\"1%2c%222+r%3d%225\" "), std::string::npos) << text;
    std::string errors;
    auto r = loaded(&type_R_R, text, &errors);
    EXPECT_EQ(r->m_r.m_value, 7);
    // Reading takes "pwl" as plain text and does not decode it, so this text comes back in its
    // escaped form. What the test holds is that the attributes after it keep their values.
    EXPECT_EQ(r->m_pwl.m_pwl_text, "1%2c%222+r%3d%225");
    EXPECT_EQ(errors, "");

    // Texts the plain form carries stay plain, also with blanks inside.
    CTestCmp p(&type_R_R);
    p.m_model = mn_PWL;
    p.m_pwl.m_pwl_text = "1, 2, 3";
    EXPECT_NE(stored(p).find(" pwl=\"1, 2, 3\" "), std::string::npos);
    EXPECT_EQ(loaded(&type_R_R, stored(p))->m_pwl.m_pwl_text, "1, 2, 3");

    // Tabs and line breaks travel in the plain value and read back as saved.
    for (const char* t : {"0,0\t1,1", "0,0\n1,1"}) {
        p.m_pwl.m_pwl_text = t;
        EXPECT_EQ(loaded(&type_R_R, stored(p))->m_pwl.m_pwl_text, t);
    }
}

// Each case is written, read into a new component, compared member by member and then written once
// more. The second text also catches attributes that have no check of their own.
TEST(CmpSerialize, RoundTripGivesAnEqualComponent)
{
    struct Case {
        const char* what;
        const SElemType* type;
        std::function<void(CTestCmp&)> set;
    };
    const Case cases[] = {
        {"resistor", &type_R_R,
         [](CTestCmp& c) {
             c.m_id = 12;
             c.m_name = "R12";
             // The plus, percent sign, comma, quote and line end are characters that the safe form
             // has to escape, so a slip in either direction would show here.
             c.m_descr = "a+b %, \"quoted\"\nline";
             // There are more entries than pins; only the first m_node_count of them reach the
             // file and are compared below.
             c.m_nodes = {3, -1, 0, 0};
             c.m_r.SetFormulaTxt("10k");
         }},
        {"potentiometer in a group", &type_R_Pot,
         [](CTestCmp& c) {
             c.m_name = "P1";
             c.m_group = "g";
             c.m_group_ic = true;
             c.m_nodes = {1, 2, 3, 0, 0, 0};
         }},
        {"three views", &type_R_VCR, [](CTestCmp& c) { c.m_view = 2; }},
        {"enciphered", &type_R_R,
         [](CTestCmp& c) {
             c.m_encrypted = true;
             c.m_encrypt = true;
             c.m_file_name = "my lib.zqc";
         }},
        {"pwl", &type_R_R,
         [](CTestCmp& c) {
             c.m_model = mn_PWL;
             c.m_pwl.m_pwl_text = "0.5,1,2,-1,3";
             c.m_pwl.m_approx_text = "tanh(x)";
             c.m_pwl.m_approx_mode = 1;
         }},
        {"subcircuit", &type_R_R,
         [](CTestCmp& c) {
             c.m_model = mn_SubCir;
             c.m_subcir.m_file = "filter.zq9";
             c.m_subcir.m_labels = {"a", "b"};
             c.m_subcir.m_cmd = "k=2";
             c.m_subcir.m_ic = "C1.ic=1";
             c.m_attachment = kSubTree;
         }},
        {"file source", &type_V_V,
         [](CTestCmp& c) {
             c.m_model = mn_File;
             c.m_attachment = "0,0\r\n1e-3,5\r\n";
         }},
        {"code component", &type_X_C,
         [](CTestCmp& c) {
             // The order matters: CreateCustom makes m_custom, the fields are then filled in, and
             // UpdateCustom rebuilds the pins from them. Node entries are set only after that,
             // once the pins exist.
             c.CreateCustom();
             c.m_custom->m_inputs = "a,b";
             c.m_custom->m_outputs = "y";
             c.UpdateCustom();
             c.m_nodes[0] = 1;
             c.m_nodes[5] = 9;
             c.m_model = mn_CodeFile;
             c.m_attachment = "y=a+b;";
         }},
        {"dll component", &type_X_DLL,
         [](CTestCmp& c) {
             c.CreateCustom();
             // A bit set here adds a pin at the top, so UpdateCustom must run before the last
             // node, index 6, is given a number.
             c.m_custom->m_top = 1;
             c.UpdateCustom();
             c.m_nodes[6] = 2;
             c.m_attachment = "00FF10";
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CTestCmp c(k.type);
        k.set(c);
        const std::string text = stored(c);
        std::string errors;
        auto r = loaded(k.type, text, &errors);
        EXPECT_EQ(errors, "");
        EXPECT_EQ(r->m_id, c.m_id);
        EXPECT_EQ(r->m_name, c.m_name);
        EXPECT_EQ(r->m_descr, c.m_descr);
        EXPECT_EQ(r->m_view, c.m_view);
        EXPECT_EQ(r->m_group, c.m_group);
        EXPECT_EQ(r->m_group_ic, c.m_group_ic);
        EXPECT_EQ(r->m_model, c.m_model);
        EXPECT_EQ(r->m_node_count, c.m_node_count);
        EXPECT_EQ(std::vector<int>(r->m_nodes.begin(), r->m_nodes.begin() + r->m_node_count),
                  std::vector<int>(c.m_nodes.begin(), c.m_nodes.begin() + c.m_node_count));
        EXPECT_EQ(r->m_pwl.m_pwl_text, c.m_pwl.m_pwl_text);
        EXPECT_EQ(r->m_pwl.m_approx_text, c.m_pwl.m_approx_text);
        EXPECT_EQ(r->m_pwl.m_approx_mode, c.m_pwl.m_approx_mode);
        EXPECT_EQ(r->m_subcir.m_file, c.m_subcir.m_file);
        EXPECT_EQ(r->m_subcir.m_labels, c.m_subcir.m_labels);
        EXPECT_EQ(r->m_subcir.m_cmd, c.m_subcir.m_cmd);
        EXPECT_EQ(r->m_subcir.m_ic, c.m_subcir.m_ic);
        EXPECT_EQ(r->m_attachment, c.m_attachment);
        EXPECT_EQ(r->m_r.m_value, c.m_r.m_value);
        EXPECT_EQ(r->m_r.m_text, c.m_r.m_text);
        // Both must have a custom shape or neither; the assertion stops the test before the block
        // below could follow a null pointer.
        ASSERT_EQ(r->m_custom == nullptr, c.m_custom == nullptr);
        if (c.m_custom) {
            // The type must be the one inside the new component's own shape. A pointer into
            // another component's shape would dangle once that component is gone.
            EXPECT_EQ(r->m_type, &r->m_custom->m_elemtype);
            EXPECT_EQ(r->m_custom->m_inputs, c.m_custom->m_inputs);
            EXPECT_EQ(r->m_custom->m_outputs, c.m_custom->m_outputs);
            EXPECT_EQ(r->m_custom->m_top, c.m_custom->m_top);
        }
        EXPECT_EQ(r->m_file_name, c.m_file_name);
        // The list sets the enciphering flags after reading.
        r->m_encrypted = c.m_encrypted;
        // The node does not carry the flags. Without setting them here the second writing would
        // leave out "file_name", and the texts would differ for the enciphered case.
        r->m_encrypt = c.m_encrypt;
        EXPECT_EQ(stored(*r), text);
    }
}

// A new shape has l="7" and r="7". Three bits are set in each, which makes three pins on either
// side and the six nodes written here.
TEST(CmpSerialize, WrittenCustomComponent)
{
    CTestCmp c(&type_X_C);
    c.CreateCustom();
    c.UpdateCustom();
    c.m_id = 5;
    c.m_name = "X5";
    EXPECT_EQ(stored(c),
              "<Cmp type=\"X_C\" id=\"5\" name=\"X5\" descr=\"\" view=\"0\" node0=\"0\" node1=\"0\" node2=\"0\" "
              "node3=\"0\" node4=\"0\" node5=\"0\" model=\"C\" r=\"1\"><Custom w=\"2\" h=\"3\" l=\"7\" r=\"7\" "
              "b=\"0\" t=\"0\" d=\"true\"><Ins /><Outs /><Vars /></Custom></Cmp>");
}

TEST(CmpSerialize, CustomChildBuildsThePinsBeforeTheNodesAreRead)
{
    // The left value 15 has four bits set and the right value 3 has two, so the shape has 6 pins.
    // Although the node attributes stand before the "Custom" child, the shape must be built first,
    // because it decides how many of them are read: node6 lies past the last pin and is ignored.
    const std::string text =
        "<Cmp type=\"X_C\" id=\"2\" name=\"X2\" descr=\"\" view=\"0\" node0=\"1\" node1=\"2\" node2=\"3\" "
        "node3=\"4\" node4=\"5\" node5=\"6\" node6=\"7\" model=\"C\"><Custom w=\"3\" h=\"4\" l=\"15\" r=\"3\" "
        "b=\"0\" t=\"0\" d=\"false\"><Ins><In name=\"u\" /></Ins><Outs /><Vars /></Custom></Cmp>";
    std::string errors;
    auto c = loaded(&type_X_C, text, &errors);
    EXPECT_EQ(errors, "");
    ASSERT_NE(c->m_custom, nullptr);
    EXPECT_EQ(c->m_type, &c->m_custom->m_elemtype);
    EXPECT_EQ(c->m_node_count, 6);
    EXPECT_EQ(std::vector<int>(c->m_nodes.begin(), c->m_nodes.begin() + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(c->m_custom->m_w, 3);
    EXPECT_FALSE(c->m_custom->m_default_names);
    EXPECT_EQ(c->m_custom->m_inputs, "u");
    EXPECT_STREQ(c->GetModel()->name, "C");
}

// A "Custom" child on a type without a custom shape has nothing to be read
// into; it is passed over instead of dereferencing a custom type that the
// element never made.
TEST(CmpSerialize, CustomChildOnPlainTypeIsIgnored)
{
    const std::string text =
        "<Cmp type=\"R_R\" id=\"1\" name=\"R1\" descr=\"\" view=\"0\" node0=\"8\" node1=\"9\" model=\"R\">"
        "<Custom w=\"2\" h=\"3\" l=\"7\" r=\"7\" b=\"0\" t=\"0\" d=\"true\" /></Cmp>";
    // The type pointer, the pin count and the nodes all stay those of the plain type; the pins
    // described in the child must not replace them.
    auto c = loaded(&type_R_R, text);
    EXPECT_EQ(c->m_custom, nullptr);
    EXPECT_EQ(c->m_type, &type_R_R);
    EXPECT_EQ(c->m_node_count, 2);
    EXPECT_EQ(c->m_nodes[1], 9);
}

TEST(CmpSerialize, UnknownModelSelectsTheFirst)
{
    const std::string text =
        "<Cmp type=\"R_R\" id=\"1\" name=\"R7\" descr=\"\" view=\"0\" node0=\"0\" node1=\"0\" model=\"pwl\" />";
    std::string errors;
    // The component falls back to the first model of its type instead of failing. The message
    // starts with the component's name, so a user can find it.
    auto c = loaded(&type_R_R, text, &errors);
    EXPECT_EQ(c->m_model, mn_R);
    EXPECT_EQ(errors, "R7 : unknown model = pwl");  // model names compare with case

    {
        // In a preview the same fallback happens without a message. errors still holds the earlier
        // text, and loaded overwrites it.
        Preview preview;
        auto p = loaded(&type_R_R, text, &errors);
        EXPECT_EQ(p->m_model, mn_R);
        EXPECT_EQ(errors, "");
    }

    // A missing attribute counts as an empty model name, so the message ends right after the
    // equals sign.
    auto none = loaded(&type_R_R, "<Cmp type=\"R_R\" name=\"R8\" />", &errors);
    EXPECT_EQ(none->m_model, mn_R);
    EXPECT_EQ(errors, "R8 : unknown model = ");
}

TEST(CmpSerialize, OldTraceModelName)
{
    struct Case {
        const SElemType* type;
        int model;
    };
    // The old name "Trace" stands for a different model on each of these types: Table on F_S and
    // List on V_V.
    for (const Case& k : {Case{&type_F_S, mn_Table}, Case{&type_V_V, mn_List}}) {
        std::string errors;
        auto c = loaded(k.type, "<Cmp name=\"A\" model=\"Trace\" />", &errors);
        EXPECT_EQ(c->m_model, k.model) << k.type->id;
        EXPECT_EQ(errors, "");
    }
    // On a type without a List model the new name is unknown.
    std::string errors;
    auto r = loaded(&type_R_R, "<Cmp name=\"R\" model=\"Trace\" />", &errors);
    EXPECT_EQ(r->m_model, mn_R);
    // The message names List and not the "Trace" of the file, because the old name is replaced
    // before the model is looked up.
    EXPECT_EQ(errors, "R : unknown model = List");
}

// The view indexes the type's view table: an index from a file that lies
// outside it is refused (first view, error text), never used.
TEST(CmpSerialize, UnknownViewFromFileBecomesFirstView)
{
    // The type has three views, so 0 to 2 are valid. The last number does not fit in 32 bits, yet
    // the message quotes it in full, so the range must be checked before the value is cut to an
    // int.
    struct Case {
        const char* view;
        int result;
        const char* error;
    };
    const Case cases[] = {
        {"2", 2, ""}, {"0", 0, ""}, {"3", 0, "V1 : unknown view = 3"}, {"-1", 0, "V1 : unknown view = -1"},
        {"99999999999", 0, "V1 : unknown view = 99999999999"},
    };
    for (const Case& k : cases) {
        std::string errors;
        auto c = loaded(&type_R_VCR,
                        std::string("<Cmp name=\"V1\" view=\"") + k.view + "\" model=\"R\" />", &errors);
        EXPECT_EQ(c->m_view, k.result) << k.view;
        EXPECT_EQ(errors, k.error);
    }
    // Types without a view table take the number as it is.
    auto x = loaded(&type_X_C, "<Cmp name=\"X\" view=\"1\" model=\"C\" />");
    EXPECT_EQ(x->m_view, 1);
    // A custom type without pins has views without pins: view 0 still stands.
    std::string errors;
    // With no bit set on the left or right there are no pins at all, and an empty view must not be
    // mistaken for an unknown one.
    auto empty = loaded(&type_X_C,
                        "<Cmp name=\"X\" view=\"0\" model=\"C\"><Custom w=\"1\" h=\"1\" l=\"0\" r=\"0\" /></Cmp>",
                        &errors);
    ASSERT_NE(empty->m_custom, nullptr);
    EXPECT_EQ(empty->m_node_count, 0);
    EXPECT_EQ(empty->m_view, 0);
    EXPECT_EQ(errors, "");
}

// Node numbers from a file within the limit are taken; others are refused
// (error text, the node as it was): subcircuits add to them.
TEST(CmpSerialize, NodeNumberOutOfRangeIsRefused)
{
    // The limit is 16777216, which is 2 to the power of 24, and is itself allowed with either
    // sign. The lowest 64-bit number has 32 zero bits at its end: cut to an int before the check
    // it would pass as node 0 without a message.
    struct Case {
        const char* node;
        int result;
        const char* error;
    };
    const Case cases[] = {
        {"16777216", 16777216, ""},
        {"-16777216", -16777216, ""},
        {"16777217", 0, "R1 : node1 out of range = 16777217"},
        {"2147483647", 0, "R1 : node1 out of range = 2147483647"},
        {"-9223372036854775808", 0, "R1 : node1 out of range = -9223372036854775808"},
    };
    for (const Case& k : cases) {
        std::string errors;
        auto c = loaded(&type_R_R, std::string("<Cmp name=\"R1\" node0=\"3\" node1=\"") + k.node + "\" model=\"R\" />",
                        &errors);
        // A refused node does not stop the reading; the one beside it is still taken.
        EXPECT_EQ(c->m_nodes[0], 3);
        EXPECT_EQ(c->m_nodes[1], k.result) << k.node;
        EXPECT_EQ(errors, k.error);
    }
}

TEST(CmpSerialize, MissingAttributesKeepTheComponent)
{
    CTestCmp c(&type_R_R);
    c.m_id = 4;
    // Decoding would turn this into "a b" and the description into "xA", so both show whether a
    // member that is missing from the node was passed through it.
    c.m_name = "a+b";
    c.m_descr = "x%41";
    c.m_nodes = {6, 7, 0, 0};
    c.m_group = "old";
    auto node = parsed("<Cmp model=\"R\" />");
    ASSERT_TRUE(c.SerializeCmpCore(node.get(), false));
    EXPECT_EQ(c.m_id, 4);
    EXPECT_EQ(c.m_name, "a+b");   // not passed through the safe decoding
    EXPECT_EQ(c.m_descr, "x%41");
    EXPECT_EQ(c.m_nodes[0], 6);
    // The group is the exception. A component without a group is written without the attribute, so
    // its absence has to mean "no group" and must clear the old name.
    EXPECT_EQ(c.m_group, "");     // the group reads as none
}

// The component list sets the enciphering flags only after SerializeCmp has
// read the node; a file name read only while they are set would be lost on
// every reading.
TEST(CmpSerialize, EncipheredFileNameReadsBackBeforeTheFlagsAreSet)
{
    CTestCmp c(&type_R_R);
    // Only the flag for writing is set; it is enough to bring the file name into the node.
    c.m_encrypt = true;
    c.m_file_name = "lib/amp.zqc";
    auto r = loaded(&type_R_R, stored(c));
    // Reading leaves the flag off, so the name must have been taken without looking at it.
    EXPECT_FALSE(r->m_encrypt);
    EXPECT_EQ(r->m_file_name, "lib/amp.zqc");
    // Written only for enciphered components.
    CTestCmp plain(&type_R_R);
    plain.m_file_name = "x.zqc";
    EXPECT_EQ(stored(plain).find("file_name"), std::string::npos);
}

// Both entry points report a missing node by returning false instead of following the pointer.
TEST(CmpSerialize, NullNodeFails)
{
    CTestCmp c(&type_R_R);
    EXPECT_FALSE(c.SerializeCmpCore(nullptr, false));
    EXPECT_FALSE(c.SerializeCmp(nullptr, false, true));
}

TEST(CmpSerialize, PreviewSkipsAttachments)
{
    CTestCmp c(&type_V_V);
    c.m_model = mn_File;
    c.m_attachment = "1,2";
    // The text is made before the preview begins, so only the reading is affected. The attachment
    // is passed over, while the model and the other attributes are still read.
    const std::string text = stored(c);
    Preview preview;
    auto r = loaded(&type_V_V, text);
    EXPECT_EQ(r->m_attachment, "");
    EXPECT_EQ(r->m_model, mn_File);
}

// The preview flag of one thread leaves what another thread reads alone.
TEST(CmpSerialize, PreviewFlagIsPerThread)
{
    CTestCmp c(&type_V_V);
    c.m_model = mn_File;
    c.m_attachment = "1,2";
    const std::string text = stored(c);
    // The other thread never resets the flag, which does no harm as its copy ends with the thread.
    // The join makes sure that the flag was set before this thread checks its own copy.
    std::thread other([] { global_preview = true; });
    other.join();
    EXPECT_FALSE(global_preview);
    std::string errors;
    auto r = loaded(&type_V_V, text, &errors);
    EXPECT_EQ(r->m_attachment, "1,2");
}

// With the first flag true, the type, id, name, description, view and nodes stay out of the node.
// What remains is the model with its parameters, the part that does not tell one component from
// another.
TEST(CmpSerialize, ParamsOnlyLeavesTheIdentity)
{
    CTestCmp c(&type_R_R);
    c.m_id = 9;
    c.m_model = mn_PWL;
    c.m_pwl.m_pwl_text = "2";
    CXMLNode node("Cmp");
    ASSERT_TRUE(c.SerializeCmp(&node, true, false));
    AnsiString text;
    node.WriteToString(text);
    EXPECT_EQ(text, "<Cmp model=\"PWL\" pwl=\"2\" pwlf=\"\" pwlm=\"0\" r=\"1\" />");
}

TEST(CmpGroup, CopyTakesParametersAndKeepsTheIdentity)
{
    CTestCmp source(&type_R_R);
    source.m_id = 1;
    source.m_name = "R1";
    source.m_descr = "source";
    source.m_view = 0;
    source.m_group = "G";
    source.m_nodes = {1, 2, 0, 0};
    source.m_model = mn_SubCir;
    source.m_subcir.m_file = "a.zq9";
    source.m_subcir.m_ic = "C1.ic=1";
    // The attachment belongs to the subcircuit model, so a copy has to carry it along with the
    // file name and the initial conditions.
    source.m_attachment = kSubTree;
    source.m_r.SetFormulaTxt("2k");

    // Every member that makes up the identity differs from the source, so a value copied by
    // mistake would show in the checks below.
    CTestCmp target(&type_R_R);
    target.m_id = 2;
    target.m_name = "R2";
    target.m_descr = "target";
    target.m_group = "G";
    target.m_nodes = {5, 6, 0, 0};
    target.CopyGroupParams(&source, false);

    EXPECT_EQ(target.m_model, mn_SubCir);
    EXPECT_EQ(target.m_subcir.m_file, "a.zq9");
    EXPECT_EQ(target.m_subcir.m_ic, "C1.ic=1");
    EXPECT_EQ(target.m_attachment, kSubTree);
    // The value and the text it was entered as are both copied, so the target still shows "2k" and
    // not only 2000.
    EXPECT_EQ(target.m_r.m_value, 2000);
    EXPECT_EQ(target.m_r.m_text, "2k");
    EXPECT_EQ(target.m_id, 2);
    EXPECT_EQ(target.m_name, "R2");
    EXPECT_EQ(target.m_descr, "target");
    EXPECT_EQ(target.m_nodes, (std::vector<int>{5, 6, 0, 0}));
    EXPECT_EQ(target.m_type, &type_R_R);

    // Copying again from a source with another model must switch the target from the subcircuit to
    // PWL and bring that model's text with it.
    CTestCmp pwl(&type_R_R);
    pwl.m_model = mn_PWL;
    pwl.m_pwl.m_pwl_text = "1,1,2";
    target.CopyGroupParams(&pwl, true);
    EXPECT_EQ(target.m_model, mn_PWL);
    EXPECT_EQ(target.m_pwl.m_pwl_text, "1,1,2");
    // A null source is ignored and leaves the target as the last copy made it.
    target.CopyGroupParams(nullptr, true);
    EXPECT_EQ(target.m_model, mn_PWL);
}
