// The engine document: its settings and their defaults, the document node
// on disk, file name resolution, reflection and groups.

#include "Doc.h"

#include "../TestUtil.h"
#include "../circuit/CmpTestTypes.h"
#include "Cmps.h"
#include "Variable.h"
#include "../xml/XmlTestUtil.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using namespace cmptest;

namespace {

// The "Doc" node of a schematic file, in load mode.
std::unique_ptr<CXMLNode> doc_node_of(const std::string& file)
{
    // Reads the whole file, takes its first "Doc" node, writes that to a string and parses the
    // string into a new node. The returned tree therefore does not depend on the root, which is
    // destroyed on return.
    auto root = std::make_unique<CXMLNode>("ZQ9");
    EXPECT_TRUE(root->ReadFromFile(file.c_str())) << root->m_error.str();
    auto text = std::make_unique<CXMLNode>();
    AnsiString s;
    if (CXMLNode* doc = root->GetNode("Doc", 0))
        doc->WriteToString(s);
    // The 1 selects load mode, in which SerializeDoc takes values from the node. A node built from
    // just a name, as in written(), is filled instead.
    text->ExecuteNode(s, 1);
    return text;
}

std::string written(CDoc& doc)
{
    CXMLNode node("Doc");
    EXPECT_TRUE(doc.SerializeDoc(&node, false, false));
    return xml_lines(node);
}

TEST(Doc, NamesCountUpAndHandlesDiffer)
{
    CDoc a, b;
    // Skips the two letters of the prefix. The number itself depends on how many documents this
    // process made before, so only the step from a to b is checked.
    const int na = std::stoi(a.m_doc_name.str().substr(2));
    EXPECT_EQ(a.m_doc_name.str().substr(0, 2), "zq");
    EXPECT_EQ(b.m_doc_name, AnsiString("zq" + std::to_string(na + 1)));
    EXPECT_NE(a.m_handle, b.m_handle);
    EXPECT_NE(a.m_cmps, nullptr);
    EXPECT_NE(a.m_calc, nullptr);
    EXPECT_NE(a.m_tran, nullptr);
    EXPECT_NE(a.m_freq, nullptr);
}

TEST(Doc, FileOpensAndSavesBackTheSameEnginePart)
{
    const std::string file = data_path("doc_engine_part.zq9");
    CDoc doc;
    // Must be set before loading, since the components in the file are created through this
    // element set.
    doc.m_cmps->m_elemset = &test_types();
    auto node = doc_node_of(file);
    ASSERT_TRUE(doc.SerializeDoc(node.get(), false, false));
    EXPECT_EQ(node->GetNodeError(), AnsiString());

    // Stops the test on a wrong count, because the lines below index the list and cast its last
    // entry without a check.
    ASSERT_EQ(doc.m_cmps->GetCount(), 4);
    EXPECT_EQ(doc.m_cmps->GetAt(0)->m_name, AnsiString("R1"));
    EXPECT_TRUE(doc.m_cmps->GetAt(1)->IsLabel());
    EXPECT_EQ(static_cast<CVariable*>(doc.m_cmps->GetAt(3))->val.m_formula, AnsiString("=k*3"));
    // The file's values differ from those kept for missing attributes, such as 50 points against
    // 500 and a timeout of 9 against 5, so a setting that was not read shows up.
    EXPECT_EQ(doc.start, 1e-3);
    EXPECT_EQ(doc.screen, 0.02);
    EXPECT_TRUE(doc.pause_trigger);
    EXPECT_EQ(doc.pause_trigger_f, AnsiString("V(in)>2"));
    EXPECT_EQ(doc.list, AnsiString("10,100"));
    EXPECT_EQ(doc.points, 50);
    EXPECT_EQ(doc.fchmin, 4);
    EXPECT_FALSE(doc.dc);
    EXPECT_EQ(doc.timeout, 9);
    EXPECT_EQ(doc.step_mode, 4);
    // Index 4 belongs to step mode 4, the mode whose multipliers are read from the file.
    EXPECT_EQ(doc.s_detect[4], 0.25);
    EXPECT_EQ(doc.s_switch[4], 0.5);
    EXPECT_EQ(doc.css, 2e-6);
    EXPECT_EQ(doc.high, 3.3);
    // The library folders are kept as one string with a line for each.
    EXPECT_EQ(doc.m_libraries, AnsiString("lib\n/opt/zq9/parts"));

    // Written back, the document node is the file's, trace descriptions
    // included.
    EXPECT_EQ(written(doc), xml_lines(*doc_node_of(file)));
}

TEST(Doc, MissingAttributesAndNodesKeepTheDefaults)
{
    CDoc doc;
    // Covers both kinds of gap: Settings and Advanced are there but lack attributes, while the
    // nodes for the frequency settings and the libraries are absent altogether.
    auto node = parsed("<Doc><Cir><Cmps /></Cir><Tran><Settings screen=\"2\" /></Tran><Advanced /></Doc>");
    ASSERT_TRUE(doc.SerializeDoc(node.get(), false, false));
    EXPECT_EQ(doc.screen, 2);
    EXPECT_EQ(doc.start, 0);
    EXPECT_EQ(doc.step, 0.001);
    EXPECT_EQ(doc.from, 0.001);
    EXPECT_EQ(doc.to, 1000);
    EXPECT_EQ(doc.points, 500);
    EXPECT_EQ(doc.faf, AnsiString("0.1"));
    EXPECT_TRUE(doc.fhl);
    EXPECT_EQ(doc.fchmin, 2);
    EXPECT_TRUE(doc.dc);
    EXPECT_TRUE(doc.sbs);
    EXPECT_EQ(doc.timeout, 5);
    EXPECT_EQ(doc.zero, 1e-12);
    EXPECT_EQ(doc.z0re, 50);
    EXPECT_EQ(doc.step_mode, 2);
    EXPECT_EQ(doc.css, 1e-6);
    EXPECT_EQ(doc.thr, 2.5);
    EXPECT_EQ(doc.m_libraries, AnsiString());
}

// The mode is spread over two attributes: cs tells whether it is 0, and s_m holds a mode from 1 to
// 5. A new document writes s_m as 1, whereas reading a node without s_m gives 2.
TEST(Doc, StepModeInXml)
{
    {
        CDoc doc;
        CXMLNode node("Advanced");
        doc.SerializeAdvancedSettings(&node);
        EXPECT_EQ(node.GetAttribute("cs", ""), AnsiString("false"));
        EXPECT_EQ(node.GetAttribute("s_m", ""), AnsiString("1"));
        doc.step_mode = 0;
        // A fresh node, so that the attributes written for the first mode cannot be mistaken for
        // these.
        CXMLNode zero("Advanced");
        doc.SerializeAdvancedSettings(&zero);
        EXPECT_EQ(zero.GetAttribute("cs", ""), AnsiString("true"));
        // Mode 0 has no s_m value of its own; the lowest allowed one is written and cs carries the
        // meaning.
        EXPECT_EQ(zero.GetAttribute("s_m", ""), AnsiString("1"));
    }
    // A true cs wins over s_m, so 3 is ignored in the first case. Otherwise s_m is limited to 1 to
    // 5: 0 and -4 become 1, and 9 becomes 5.
    struct Case {
        const char* attributes;
        int mode;
    } cases[] = {
        {"cs=\"true\" s_m=\"3\"", 0},
        {"cs=\"false\" s_m=\"0\"", 1},
        {"s_m=\"9\"", 5},
        {"s_m=\"-4\"", 1},
        {"", 2},
    };
    for (const Case& c : cases) {
        CDoc doc;
        auto node = parsed(std::string("<Advanced ") + c.attributes + " />");
        doc.SerializeAdvancedSettings(node.get());
        EXPECT_EQ(doc.step_mode, c.mode) << c.attributes;
    }
    // Only the mode 4 multipliers and the constant step are read.
    CDoc doc;
    auto node = parsed("<Advanced s_fs=\"0.9\" s_ff=\"0.9\" s_cs=\"0.3\" />");
    doc.SerializeAdvancedSettings(node.get());
    // Still the default, not the 0.9 given in the node.
    EXPECT_EQ(doc.s_detect[1], 0.5);
    EXPECT_EQ(doc.s_switch[1], 1);
    EXPECT_EQ(doc.s_detect[4], 0.3);
}

TEST(Doc, EmptyLibraryLinesWriteNoChild)
{
    CDoc doc;
    // Four lines, of which the blank one and the empty one are dropped. The last loses its
    // trailing space, which leaves "a" and "b".
    doc.m_libraries = "a\n   \n\nb ";
    CXMLNode node("Doc");
    doc.SerializeDoc(&node, false, false);
    CXMLNode* libs = node.GetNode("Libraries", 0);
    ASSERT_NE(libs, nullptr);
    ASSERT_EQ(libs->GetNodeCount(), 2);
    EXPECT_EQ(libs->GetNode(1)->GetAttributeSafe("name", ""), AnsiString("b"));
}

TEST(Doc, GammaAndVswr)
{
    const double inf = std::numeric_limits<double>::infinity();
    CDoc doc;
    // Starts from values that are not the answer, so the zeros below prove that both outputs were
    // written.
    double gr = 9, gi = 9;
    EXPECT_TRUE(doc.Gamma(50, 0, gr, gi));
    EXPECT_EQ(gr, 0);
    EXPECT_EQ(gi, 0);
    // 100 ohm against 50: (100 - 50) / (100 + 50) = 1/3, VSWR 2.
    EXPECT_TRUE(doc.Gamma(100, 0, gr, gi));
    EXPECT_NEAR(gr, 1.0 / 3, 1e-15);
    // VSWR is (1 + |gamma|) / (1 - |gamma|), here (4/3) / (2/3) = 2.
    EXPECT_NEAR(doc.VSWR(100, 0), 2, 1e-14);
    // Against a complex Z0 the numerator takes its conjugate: Z = conj(Z0)
    // matches.
    doc.z0im = 20;
    EXPECT_TRUE(doc.Gamma(50, -20, gr, gi));
    EXPECT_NEAR(std::hypot(gr, gi), 0, 1e-15);
    doc.z0im = 0;
    // With Z = -50 the denominator Z + Z0 is 0. Gamma then returns false and must leave its
    // outputs alone, which the 7 shows.
    gr = gi = 7;
    EXPECT_FALSE(doc.Gamma(-50, 0, gr, gi));
    EXPECT_EQ(gr, 7);
    EXPECT_EQ(doc.VSWR(50, 0), 1);
    // Without a reflection coefficient the ratio is reported as infinite.
    EXPECT_EQ(doc.VSWR(-50, 0), inf);
    // A short gives gamma = -1, so 1 - |gamma| is 0 and the ratio is infinite too.
    EXPECT_EQ(doc.VSWR(0, 0), inf);
}

TEST(Doc, FullFileNameSearchesDocumentAndLibraryFolders)
{
    TempDir dir;
    const std::string root = dir.path();
    ASSERT_EQ(mkdir((root + "/lib").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/abs").c_str(), 0700), 0);
    write_bytes(root + "/near.zq9", "x");
    write_bytes(root + "/lib/part.zq9", "x");
    write_bytes(root + "/abs/far.txt", "x");

    CDoc doc;
    // Only the path matters, as it gives the folder to search; main.zq9 itself is not created.
    doc.m_doc_file = (root + "/main.zq9").c_str();
    // Mixes a relative folder, an empty line and an absolute folder with spaces around it, so the
    // entries have to be trimmed and empty ones skipped.
    doc.m_libraries = ("lib\n\n " + root + "/abs \n").c_str();
    // The extension is added only where the name has none: "near" becomes near.zq9, but "far.txt"
    // stays as it is. A leading slash does not rule out the document's folder, and a file found
    // nowhere gives an empty string.
    struct Case {
        std::string name, ext, expected;
    } cases[] = {
        {"", ".zq9", ""},
        {"near", ".zq9", root + "/near.zq9"},
        {"/near.zq9", "", root + "/near.zq9"},
        {"part", ".zq9", root + "/lib/part.zq9"},
        {"far.txt", ".zq9", root + "/abs/far.txt"},
        {root + "/abs/far.txt", "", root + "/abs/far.txt"},
        {"missing", ".zq9", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.GetFullFileName(c.name.c_str(), c.ext.c_str()).str(), c.expected) << c.name;
    // A relative library folder is searched beside the document only.
    doc.m_doc_file = AnsiString();
    // The file still exists at this point, so the empty result comes from the missing document
    // path alone; it is removed only afterwards.
    EXPECT_EQ(doc.GetFullFileName("part", ".zq9"), AnsiString());
    unlink((root + "/lib/part.zq9").c_str());
    unlink((root + "/abs/far.txt").c_str());
}

TEST(Doc, UpdateGroupCopiesToTheOtherMembers)
{
    CDoc doc;
    // Needed before AddCmp, which looks up "R_R" in this set. The test types create CTestCmp
    // objects, which the casts below rely on.
    doc.m_cmps->m_elemset = &test_types();
    CCmp* a = doc.m_cmps->AddCmp("R_R");
    CCmp* b = doc.m_cmps->AddCmp("R_R");
    CCmp* c = doc.m_cmps->AddCmp("R_R");
    ASSERT_TRUE(a && b && c);
    static_cast<CTestCmp*>(a)->m_r.SetFormulaVal(47);
    doc.UpdateGroup(a);
    // No component has a group yet. An empty group name must not join all ungrouped components, so
    // b keeps its value of 1.
    EXPECT_EQ(static_cast<CTestCmp*>(b)->m_r.m_value, 1);
    a->m_group = "G";
    b->m_group = "G";
    // Group names compare with case, so "g" is another group and c is not updated.
    c->m_group = "g";
    doc.UpdateGroup(a);
    EXPECT_EQ(static_cast<CTestCmp*>(b)->m_r.m_value, 47);
    EXPECT_EQ(static_cast<CTestCmp*>(c)->m_r.m_value, 1);
    // A null component is accepted and changes nothing.
    doc.UpdateGroup(nullptr);
}

}  // namespace
