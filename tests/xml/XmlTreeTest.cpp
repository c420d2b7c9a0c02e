// The XML tree: lookups, mode propagation, typed attributes, error texts.

#include "xml.h"

#include "../TestUtil.h"
#include "XmlTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace {

// A childless load-mode node holding one attribute "a" with the given text.
struct LoadNode {
    CXMLNode node{"N"};
    // The text goes in raw through CreateAttribute, not through a typed writer, so a test can
    // plant malformed values such as "12abc" or ",,9".
    explicit LoadNode(const AnsiString& text)
    {
        node.CreateAttribute("a", text);
        // With the mode off, the Attribute* calls read the stored text and use their argument only
        // as a default; left on, they would write that argument instead.
        node.m_store = false;
    }
};

// Joins the child names in order, so one string comparison checks count, order and names together.
// A node without children gives "".
AnsiString names_of_children(CXMLNode& n)
{
    AnsiString r;
    for (int i = 0; i < n.GetNodeCount(); ++i)
        r += "[" + n.GetNode(i)->m_name + "]";
    return r;
}

}  // namespace

TEST(XmlTree, NewNodeIsEmptyStoreMode)
{
    CXMLNode n;
    EXPECT_TRUE(n.m_store);
    EXPECT_EQ(n.m_name, "");
    // Both lists start as null pointers, so code that reaches into them directly has to expect
    // null; GetNodeCount answers 0 in that state.
    EXPECT_EQ(n.m_children, nullptr);
    EXPECT_EQ(n.m_attributes, nullptr);
    CXMLNode named("ZQ9");
    EXPECT_EQ(named.m_name, "ZQ9");
    EXPECT_EQ(named.GetNodeCount(), 0);
}

TEST(XmlTree, SearchByNameAndNext)
{
    CXMLNode root("R");
    // Each child's "i" holds its own index: the call chain creates the node before the count is
    // evaluated (a C++17 ordering rule), so the first child gets 1 - 1 = 0.
    for (const char* name : {"Sheet", "VC", "Sheet", "Pcts", "Sheet"})
        root.CreateNode(name)->CreateAttribute("i", AnsiString(root.GetNodeCount() - 1));

    // An empty name matches any child.
    CXMLNode* first = root.GetNode("", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_name, "Sheet");
    // GetNextNode repeats the name of the last GetNode search, starting one past its match; here
    // the name is empty, so index 1 matches.
    CXMLNode* second = root.GetNextNode();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_name, "VC");
    EXPECT_EQ(root.GetNode("", 3)->m_name, "Pcts");

    AnsiString found;
    for (CXMLNode* n = root.GetNode("Sheet", 0); n; n = root.GetNextNode())
        found += n->GetAttribute("i", "?");
    EXPECT_EQ(found, "024");
    // A search that has run out stays run out: further calls keep returning null and do not wrap
    // round to the first child.
    EXPECT_EQ(root.GetNextNode(), nullptr);
    EXPECT_EQ(root.GetNextNode(), nullptr);

    // The second argument is the index to start from, not the number of the match: from 3, which
    // is "Pcts", the next "Sheet" is at 4.
    EXPECT_EQ(root.GetNode("Sheet", 3)->GetAttribute("i", ""), "4");
    EXPECT_EQ(root.GetNode("sheet", 0), nullptr);  // case-sensitive
    EXPECT_EQ(root.GetNode("Sheet", 5), nullptr);
    EXPECT_EQ(root.GetNode("Sheet", INT_MAX), nullptr);
    // A negative start counts as 0, whereas the index-only overload below returns null for a
    // negative index.
    EXPECT_EQ(root.GetNode("Sheet", -3)->GetAttribute("i", ""), "0");
    CXMLNode empty;
    EXPECT_EQ(empty.GetNode("", 0), nullptr);
    EXPECT_EQ(empty.GetNextNode(), nullptr);

    EXPECT_EQ(root.GetNode(0)->m_name, "Sheet");
    EXPECT_EQ(root.GetNode(4)->m_name, "Sheet");
    EXPECT_EQ(root.GetNode(5), nullptr);
    EXPECT_EQ(root.GetNode(-1), nullptr);
}

// The mode reaches a child when it is looked up or created through its parent, not when the
// parent's m_store is assigned. A pointer kept from earlier can therefore hold an outdated mode
// until the next lookup.
TEST(XmlTree, ChildrenTakeTheParentsMode)
{
    CXMLNode root("R");
    CXMLNode* a = root.CreateNode("A");
    EXPECT_TRUE(a->m_store);
    root.m_store = false;
    EXPECT_FALSE(root.GetNode("A", 0)->m_store);
    // Set against the parent on purpose, so the next lookup has something to overwrite.
    a->m_store = true;
    EXPECT_FALSE(root.GetNode(0)->m_store);
    a->m_store = true;
    EXPECT_FALSE(root.Node("A")->m_store);
    EXPECT_FALSE(root.CreateNode("B")->m_store);
    root.m_store = true;
    // Index 1 is B, created in load mode; this lookup turns it back to store mode. B is also the
    // last child, so the search then ends.
    EXPECT_TRUE(root.GetNode("", 1)->m_store);
    EXPECT_TRUE(root.GetNextNode() == nullptr);
}

// In store mode these calls create the child and hand back the value passed in; in load mode they
// return what is stored, or the default when the child is missing.
TEST(XmlTree, NodeAndNodeDataInBothModes)
{
    CXMLNode root("R");
    EXPECT_EQ(root.NodeData("Title", "a <b>"), "a <b>");
    EXPECT_EQ(root.NodeDataSafe("Note", "x y\n"), "x y\n");
    EXPECT_EQ(root.NodeSafe("Name", "R 1"), "R 1");
    // The encoded form is what the node holds: a space becomes "+", a newline "%0a". NodeData
    // leaves its text as it is, so a value must be read with the same variant that wrote it.
    EXPECT_EQ(root.GetNode("Note", 0)->m_data, "x+y%0a");
    // NodeSafe keeps its value in the child's attribute "v", not in its data.
    EXPECT_EQ(root.GetNode("Name", 0)->GetAttribute("v", ""), "R+1");
    ASSERT_EQ(root.GetNodeCount(), 3);

    root.m_store = false;
    // Load mode creates nothing, so callers of Node must be ready for null.
    EXPECT_EQ(root.Node("Missing"), nullptr);
    EXPECT_EQ(root.GetNodeCount(), 3);
    EXPECT_EQ(root.NodeData("Missing", "dflt"), "dflt");
    // The default comes back as given, its "+" intact; AttributeSafe, in contrast, decodes its
    // default.
    EXPECT_EQ(root.NodeDataSafe("Missing", "d+f"), "d+f");
    EXPECT_EQ(root.NodeSafe("Missing", "d f"), "d f");
    EXPECT_EQ(root.NodeData("Title", "other"), "a <b>");
    EXPECT_EQ(root.NodeDataSafe("Note", "other"), "x y\n");
    EXPECT_EQ(root.NodeSafe("Name", "other"), "R 1");
    EXPECT_EQ(root.GetNode("Note", 0)->GetDataSafe(), "x y\n");
}

TEST(XmlTree, DataForms)
{
    CXMLNode n("N");
    EXPECT_TRUE(n.CreateDataSafe("1 < 2"));
    EXPECT_EQ(n.GetData(), "1+%3c+2");
    EXPECT_EQ(n.GetDataSafe(), "1 < 2");
    EXPECT_EQ(n.Data("raw"), "raw");
    EXPECT_EQ(n.GetData(), "raw");
    n.m_store = false;
    EXPECT_EQ(n.Data("ignored"), "raw");
    // "raw" contains neither "+" nor "%", so decoding leaves it unchanged.
    EXPECT_EQ(n.DataSafe("ignored"), "raw");
}

TEST(XmlTree, DeleteNodeReleasesTheListWithTheLastChild)
{
    CXMLNode root("R");
    root.CreateNode("A");
    root.CreateNode("B");
    // Indexes outside the list are ignored on both sides.
    root.DeleteNode(5);
    root.DeleteNode(-1);
    EXPECT_EQ(root.GetNodeCount(), 2);
    root.DeleteNode(0);
    EXPECT_EQ(names_of_children(root), "[B]");
    // B moved down to index 0 after the first deletion. Removing it frees the list, and the call
    // after that must cope with the null pointer.
    root.DeleteNode(0);
    EXPECT_EQ(root.m_children, nullptr);
    root.DeleteNode(0);
}

TEST(XmlTree, MoveNode)
{
    CXMLNode root("R");
    CXMLNode* from = root.CreateNode("From");
    CXMLNode* to = root.CreateNode("To");
    CXMLNode* child = from->CreateNode("C");
    child->CreateNode("Inner");

    EXPECT_TRUE(CXMLNode::MoveNode(child, from, to));
    ASSERT_NE(from->m_children, nullptr);  // the emptied list stays
    EXPECT_EQ(from->GetNodeCount(), 0);
    EXPECT_EQ(names_of_children(*to), "[C]");

    // Not a child of from, or into its own subtree: refused, tree unchanged.
    EXPECT_FALSE(CXMLNode::MoveNode(child, from, root.GetNode(0)));
    // Moving a node into itself or a descendant would cut the subtree off from the root and make
    // it contain itself.
    EXPECT_FALSE(CXMLNode::MoveNode(child, to, child));
    EXPECT_FALSE(CXMLNode::MoveNode(child, to, child->GetNode(0)));
    EXPECT_FALSE(CXMLNode::MoveNode(to, &root, child));
    EXPECT_FALSE(CXMLNode::MoveNode(nullptr, to, from));
    EXPECT_EQ(names_of_children(root), "[From][To]");
    EXPECT_EQ(names_of_children(*to), "[C]");
    EXPECT_EQ(names_of_children(*child), "[Inner]");

    // The two are siblings here, so this move is allowed, and "To" takes its own child C along.
    EXPECT_TRUE(CXMLNode::MoveNode(to, &root, from));
    EXPECT_EQ(names_of_children(root), "[From]");
    EXPECT_EQ(names_of_children(*from), "[To]");
}

TEST(XmlTree, ClearNodeKeepsNameErrorAndSearch)
{
    CXMLNode n("N");
    n.CreateAttribute("a", "1");
    n.CreateNode("C");
    n.CreateData("d");
    n.m_error = "e";
    // Called for its side effect: the search records "C" in m_last_name, which the clear must
    // leave alone.
    n.GetNode("C", 0);
    n.m_store = false;
    n.ClearNode();
    EXPECT_TRUE(n.m_store);
    EXPECT_EQ(n.m_children, nullptr);
    EXPECT_EQ(n.m_attributes, nullptr);
    EXPECT_EQ(n.m_data, "");
    EXPECT_EQ(n.m_name, "N");
    EXPECT_EQ(n.m_error, "e");
    EXPECT_EQ(n.m_last_name, "C");
}

// CreateAttribute appends without looking for the name, so duplicates can exist. Get, Set and
// Rename act on the first match only, and Set appends when there is none.
TEST(XmlAttributes, DuplicatesAndFirstMatch)
{
    CXMLNode n("N");
    n.CreateAttribute("x", "1");
    n.CreateAttribute("y", "2");
    n.CreateAttribute("x", "3");
    EXPECT_EQ(n.GetAttribute("x", "d"), "1");
    EXPECT_TRUE(n.SetAttribute("x", "9"));
    EXPECT_TRUE(n.SetAttribute("z", "4"));
    EXPECT_EQ(bracketed(*n.m_attributes), "[x][9][y][2][x][3][z][4]");
    n.RenameAttribute("x", "w");
    n.RenameAttribute("none", "v");
    EXPECT_EQ(bracketed(*n.m_attributes), "[w][9][y][2][x][3][z][4]");
    // The first "x" is now "w", so the former second one, with value 3, has become the first
    // match.
    EXPECT_EQ(n.GetAttribute("x", "d"), "3");
    EXPECT_EQ(n.GetAttribute("X", "d"), "d");
    EXPECT_TRUE(n.AttributeExists("w"));
    EXPECT_FALSE(n.AttributeExists("W"));
    n.CreateAttribute("empty", "");
    // An attribute that is present but empty returns its empty text here; the typed readers below
    // treat it as missing and return the default.
    EXPECT_EQ(n.GetAttribute("empty", "d"), "");
}

TEST(XmlAttributes, TextAndSafeInBothModes)
{
    CXMLNode n("N");
    EXPECT_EQ(n.Attribute("plain", "a b"), "a b");
    EXPECT_EQ(n.AttributeSafe("safe", "a \"b\""), "a \"b\"");
    EXPECT_EQ(n.GetAttribute("safe", ""), "a+%22b%22");
    EXPECT_TRUE(n.SetAttributeSafe("safe", "c+d"));
    // A literal plus has to be written as "%2b", since a bare "+" decodes to a space.
    EXPECT_EQ(n.GetAttribute("safe", ""), "c%2bd");
    n.m_store = false;
    EXPECT_EQ(n.Attribute("plain", "x"), "a b");
    EXPECT_EQ(n.Attribute("missing", "x"), "x");
    EXPECT_EQ(n.AttributeSafe("safe", "x"), "c+d");
    // A default that takes the place of a missing attribute is decoded too.
    EXPECT_EQ(n.AttributeSafe("missing", "1+2%"), "1 2");
    EXPECT_EQ(n.GetAttributeSafe("missing", "a%41"), "aA");
    EXPECT_EQ(n.GetNodeCount(), 0);
    // Names and values are separate entries in the list: two attributes make 4. The reads of
    // "missing" added nothing.
    EXPECT_EQ(n.m_attributes->Count(), 4);
}

// Leading spaces and a sign are accepted and reading stops at the first non-digit, so "0x1F" gives
// 0 and "1e3" gives 1. Text without a number is 0, not the default; 4294967297 (2^32 + 1) would
// come out as 1 if it wrapped.
TEST(XmlAttributes, IntReadsAtolRulesAndSaturates)
{
    struct { const char* text; int value; } cases[] = {
        {"12", 12}, {" -7x", -7}, {"+3", 3}, {"abc", 0}, {"-", 0}, {"0x1F", 0}, {"1e3", 1},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        // Beyond the int range the value saturates instead of wrapping.
        {"2147483648", INT_MAX}, {"-2147483649", INT_MIN}, {"99999999999999999999", INT_MAX},
        {"4294967297", INT_MAX},
    };
    for (const auto& c : cases) {
        LoadNode l(c.text);
        EXPECT_EQ(l.node.GetAttributeInt("a", 55), c.value) << c.text;
        EXPECT_EQ(l.node.AttributeInt("a", 55), c.value) << c.text;
    }
    LoadNode empty("");
    EXPECT_EQ(empty.node.AttributeInt("a", 55), 55);
    EXPECT_EQ(empty.node.AttributeInt("missing", -5), -5);

    CXMLNode n("N");
    EXPECT_EQ(n.AttributeInt("a", -42), -42);
    n.CreateAttributeInt("b", INT_MIN);
    // Overwrites the -42 that AttributeInt stored, in place, so "a" stays ahead of "b".
    n.SetAttributeInt("a", 7);
    EXPECT_EQ(bracketed(*n.m_attributes), "[a][7][b][-2147483648]");
}

TEST(XmlAttributes, Bool)
{
    struct { const char* text; bool value; } cases[] = {
        {"true", true}, {"True", false}, {"TRUE", false}, {"1", false}, {"false", false}, {" true", false},
    };
    for (const auto& c : cases) {
        LoadNode l(c.text);
        // The default is the opposite of the expected value, so falling back to it would fail the
        // case.
        EXPECT_EQ(l.node.AttributeBool("a", !c.value), c.value) << c.text;
    }
    LoadNode empty("");
    EXPECT_TRUE(empty.node.AttributeBool("a", true));
    EXPECT_FALSE(empty.node.AttributeBool("a", false));
    EXPECT_TRUE(empty.node.GetAttributeBool("missing", true));

    CXMLNode n("N");
    EXPECT_TRUE(n.AttributeBool("t", true));
    n.CreateAttributeBool("f", false);
    n.SetAttributeBool("t", false);
    EXPECT_EQ(bracketed(*n.m_attributes), "[t][false][f][false]");
}

// Exponents are multiples of 3, with up to 12 significant digits: 1/3 becomes 333.333333333e-3,
// not 3.33e-1. Zero and 2 need no exponent, and NaN is written as empty text.
TEST(XmlAttributes, DoubleWriteForms)
{
    struct { double value; const char* text; } cases[] = {
        {1500, "1.5e+3"}, {2.2e-9, "2.2e-9"}, {0, "0"}, {4700, "4.7e+3"}, {-0.001, "-1e-3"},
        {1.0 / 3.0, "333.333333333e-3"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}, {NAN, ""},
    };
    for (const auto& c : cases) {
        CXMLNode n("N");
        n.AttributeDouble("a", c.value);
        EXPECT_EQ(n.GetAttribute("a", "?"), c.text) << c.value;
        n.SetAttributeDouble("a", 2);
        EXPECT_EQ(n.GetAttribute("a", "?"), "2");
        n.CreateAttributeDouble("b", c.value);
        EXPECT_EQ(n.GetAttribute("b", "?"), c.text);
    }
}

// The leading number counts and what follows it, such as a unit, is ignored. Text with no number
// reads as 0, not as the default 99.
TEST(XmlAttributes, DoubleReadForms)
{
    struct { const char* text; double value; } cases[] = {
        {"3.3(V)", 3.3}, {"3.3", 3.3}, {"1.5e+3", 1500}, {"-2.5e-3", -2.5e-3}, {"inf", INFINITY},
        {"-inf", -INFINITY}, {"abc", 0}, {"12abc", 12}, {" 7", 7},
    };
    for (const auto& c : cases) {
        LoadNode l(c.text);
        EXPECT_EQ(l.node.AttributeDouble("a", 99), c.value) << c.text;
    }
    // An empty attribute (how NaN is written) reads as the default.
    LoadNode empty("");
    EXPECT_EQ(empty.node.AttributeDouble("a", 99), 99);
    EXPECT_EQ(empty.node.GetAttributeDouble("missing", -1), -1);
    // Round trip of values that need all 12 digits.
    for (double v : {123456.789012, 1e-15, 9.87654321e20, -4.7e3}) {
        CXMLNode n("N");
        n.AttributeDouble("a", v);
        n.m_store = false;
        // Allows a few units in the last place, since the value passes through decimal text.
        EXPECT_DOUBLE_EQ(n.AttributeDouble("a", 0), v);
    }
}

// A German locale uses a decimal comma, so locale-dependent conversions would write "2,5e-3" and
// read "1.25" as 1.
TEST(XmlAttributes, DoubleIgnoresACommaLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // LOCPATH being set means locales were supplied for the run, so a missing one is a failure
        // and not a reason to skip.
        if (!std::getenv("LOCPATH"))
            GTEST_SKIP() << "no de_DE.UTF-8 locale";
        FAIL() << "de_DE.UTF-8 locale missing under LOCPATH";
    }
    CXMLNode n("N");
    n.AttributeDouble("a", 2.5e-3);
    n.CreateAttribute("b", "1.25");
    n.m_store = false;
    const AnsiString written = n.GetAttribute("a", "");
    const double read = n.AttributeDouble("b", 0);
    // The locale is process-wide, so it is put back before the checks; the results were saved in
    // variables for that reason.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(written, "2.5e-3");
    EXPECT_EQ(read, 1.25);
}

TEST(XmlAttributes, Color)
{
    CXMLNode n("N");
    EXPECT_EQ(n.AttributeColor("c", RGB(1, 2, 3)), RGB(1, 2, 3));
    n.AttributeColor("top", 0xFF030201u);  // the top byte is not written
    EXPECT_EQ(n.GetAttribute("c", ""), "1,2,3");
    EXPECT_EQ(n.GetAttribute("top", ""), "1,2,3");
    n.m_store = false;
    // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536.
    EXPECT_EQ(n.AttributeColor("c", 0), 1u + 512u + 196608u);
    EXPECT_EQ(n.AttributeColor("missing", 0x123456u), 0x123456u);

    struct { const char* text; uint32_t value; } cases[] = {
        {"255,0,0", 255u}, {"0,255,255", 0xFFFF00u}, {"300,2,3", RGB(44, 2, 3)}, {"-1,0,0", 255u},
        // Missing parts read as 0.
        {"1,2", RGB(1, 2, 0)}, {"7", 7u}, {",,9", RGB(0, 0, 9)}, {"x,y,z", 0u},
    };
    // Each part keeps only its low 8 bits: 300 becomes 300 - 256 = 44, and -1 becomes 255.
    for (const auto& c : cases) {
        LoadNode l(c.text);
        EXPECT_EQ(l.node.AttributeColor("a", 0xABCDEFu), c.value) << c.text;
    }
    LoadNode empty("");
    EXPECT_EQ(empty.node.AttributeColor("a", 0xABCDEFu), 0xABCDEFu);
}

// The point is passed by reference and serves both ways: written out in store mode, overwritten in
// load mode, and left as it was when the attribute is missing or empty.
TEST(XmlAttributes, Point)
{
    CXMLNode n("N");
    TPoint p{-3, 17};
    n.AttributePoint("p", p);
    // INT_MIN is spelled as a subtraction because the literal 2147483648 does not fit an int.
    n.CreateAttributePoint("q", TPoint{0, -2147483647 - 1});
    EXPECT_EQ(bracketed(*n.m_attributes), "[p][-3,17][q][0,-2147483648]");
    n.m_store = false;
    TPoint r{1, 1};
    n.AttributePoint("p", r);
    EXPECT_EQ(r.x, -3);
    EXPECT_EQ(r.y, 17);
    TPoint kept{5, 6};
    n.AttributePoint("missing", kept);
    EXPECT_EQ(kept.x, 5);
    EXPECT_EQ(kept.y, 6);

    struct { const char* text; int x, y; } cases[] = {
        {"4,5", 4, 5}, {" 4, 5", 4, 5}, {"5", 5, 0}, {",9", 0, 9}, {"a,b", 0, 0}, {"99999999999,1", INT_MAX, 1},
    };
    for (const auto& c : cases) {
        LoadNode l(c.text);
        // Start values that no case expects show that both coordinates are set, even when the text
        // holds one number: "5" gives 5,0.
        TPoint q{77, 88};
        l.node.GetAttributePoint("a", q);
        EXPECT_EQ(q.x, c.x) << c.text;
        EXPECT_EQ(q.y, c.y) << c.text;
    }
    LoadNode empty("");
    TPoint q{77, 88};
    empty.node.GetAttributePoint("a", q);
    EXPECT_EQ(q.x, 77);
    EXPECT_EQ(q.y, 88);
}

// Children's messages come before their parent's, joined by newlines. Nodes without an error, such
// as A2, B and C, add no blank line.
TEST(XmlErrors, GatheredDepthFirstOwnLast)
{
    CXMLNode root("R");
    root.m_error = "root";
    CXMLNode* a = root.CreateNode("A");
    a->m_error = "a";
    CXMLNode* a1 = a->CreateNode("A1");
    a1->m_error = "a1";
    a->CreateNode("A2");
    CXMLNode* b = root.CreateNode("B");
    b->CreateNode("B1")->m_error = "b1";
    root.CreateNode("C");
    EXPECT_EQ(root.GetNodeError(), "a1\na\nb1\nroot");
    EXPECT_EQ(a->GetNodeError(), "a1\na");
    root.m_error = "";
    EXPECT_EQ(root.GetNodeError(), "a1\na\nb1");
    // Clears the whole subtree, not just the root's own message, as a1 two levels down shows.
    root.ClearNodeError();
    EXPECT_EQ(root.GetNodeError(), "");
    EXPECT_EQ(a1->m_error, "");
}
