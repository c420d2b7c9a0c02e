// Enciphered ("Encr1") nodes.

#include "xml.h"

#include "globalsCipher.h"

#include "../TestUtil.h"
#include "XmlTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The third byte is zero, so a key has to be handled as 16 raw bytes and not as text that ends at
// the first NUL.
const unsigned char kKey[16] = {0x9e, 0x10, 0x00, 0xff, 0x42, 0x42, 0x01, 0x80,
                                0x7f, 0x33, 0xc4, 0x0d, 0x0a, 0x22, 0x3c, 0x3e};
// Differs from kKey in the lowest bit of the last byte alone, so a cipher that skipped the end of
// the key would accept it and fail the tests below.
const unsigned char kOtherKey[16] = {0x9e, 0x10, 0x00, 0xff, 0x42, 0x42, 0x01, 0x80,
                                     0x7f, 0x33, 0xc4, 0x0d, 0x0a, 0x22, 0x3c, 0x3f};

// A component node with attributes, a safe free text and nested children.
void fill_component(CXMLNode& n)
{
    n.CreateAttribute("type", "R_R");
    n.CreateAttribute("id", "7");
    // Angle brackets, quotes, a line break and a percent sign would break the start tag if written
    // raw. The Safe call escapes them, so this attribute has to be read back with the Safe getter.
    n.CreateAttributeSafe("descr", "Secret <part> \"A\"\n100%");
    n.CreateAttribute("r", "4.7e+3");
    CXMLNode* signal = n.CreateNode("Signal");
    signal->CreateAttribute("u0", "0");
    signal->CreateNode("List")->CreateDataSafe("1 2 3");
    n.CreateNode("Attachment")->CreateData("0x4D5A9000");
}

// The node as written, without its "Encr1" attribute and its data.
AnsiString content_after_n(const CXMLNode& n)
{
    // Builds the start tag by writing a childless copy and reshaping its end: "<Cmp a="1" />"
    // loses its last three characters and becomes "<Cmp a="1">". The real children and the end tag
    // follow. Data of the node itself is not included, so the helper suits nodes whose content is
    // children.
    CXMLNode copy(n.m_name);
    // Names and values alternate in the list. Indexes 0 and 1 hold "Encr1" and its text, so the
    // content's own attributes begin at 2.
    for (int i = 2; i + 1 < n.m_attributes->Count(); i += 2)
        copy.CreateAttribute(n.m_attributes->Strings[i], n.m_attributes->Strings[i + 1]);
    AnsiString s;
    copy.WriteToString(s);
    s.SetLength(s.Length() - 3);  // " />"
    s += ">";
    for (int i = 0; i < n.GetNodeCount(); ++i)
        static_cast<const CXMLNode*>(n.m_children->Items[i])->WriteToString(s);
    s += "</" + n.m_name + ">";
    return s;
}

}  // namespace

TEST(XmlCipher, EncipherAndDecipherRestoreTheContent)
{
    // Starts std::rand at the same point on each run, so that a failure can be repeated.
    std::srand(3);
    // A null key selects the current default key; both ways of naming a key must give the same
    // round trip.
    for (const unsigned char* key : {static_cast<const unsigned char*>(nullptr), kKey}) {
        CXMLNode n("Cmp");
        fill_component(n);
        // Has to be taken before M, which replaces the attributes and children in place.
        const AnsiString original = to_string(n);
        ASSERT_TRUE(n.M(key));
        EXPECT_EQ(n.GetNodeCount(), 0);
        // One pair: M has removed the four original attributes and left the check text as the sole
        // one.
        ASSERT_EQ(n.m_attributes->Count(), 2);
        EXPECT_EQ(n.m_attributes->Strings[0], "Encr1");
        EXPECT_EQ(n.m_attributes->Strings[1].Length(), 32);
        // The cipher text goes between the tags as it stands, so M must produce data that needs no
        // further escaping.
        EXPECT_EQ(to_string(n), "<Cmp Encr1=\"" + n.m_attributes->Strings[1] + "\">" + n.m_data + "</Cmp>");
        // Nothing of the content shows in the clear.
        EXPECT_EQ(n.m_data.Pos("R_R"), 0);
        EXPECT_EQ(n.m_data.Pos("Signal"), 0);

        ASSERT_TRUE(n.N(key));
        // N leaves the node and its new children in load mode, so serialize code run on them
        // afterwards reads instead of adding.
        EXPECT_FALSE(n.m_store);
        // "Encr1" stays first, the deciphered attributes and children follow.
        EXPECT_EQ(n.m_attributes->Strings[0], "Encr1");
        EXPECT_EQ(content_after_n(n), original);
        EXPECT_EQ(n.GetAttributeSafe("descr", ""), "Secret <part> \"A\"\n100%");
        EXPECT_FALSE(n.GetNode("Signal", 0)->m_store);
    }
}

// In a node without children M puts the cipher text where the plain data was. N therefore has to
// put the original data back in that same field, not just rebuild attributes and children.
TEST(XmlCipher, ChildlessNodeKeepsItsData)
{
    CXMLNode n("Note");
    n.CreateAttribute("k", "v");
    n.CreateDataSafe("text with blanks");
    ASSERT_TRUE(n.M(kKey));
    ASSERT_TRUE(n.N(kKey));
    EXPECT_EQ(n.GetDataSafe(), "text with blanks");
    EXPECT_EQ(n.GetAttribute("k", ""), "v");
}

TEST(XmlCipher, EncipheredNodeSurvivesTheFile)
{
    TempDir dir;
    CXMLNode root("ZQ9");
    CXMLNode* doc = root.CreateNode("Doc");
    fill_component(*doc);
    const AnsiString original = to_string(*doc);
    // Seals the child alone; the root stays plain, so the file can be read and "Doc" found before
    // a key is known.
    ASSERT_TRUE(doc->M(kKey));
    ASSERT_TRUE(root.WriteToFile(dir.file("p.zq9").c_str()));

    CXMLNode read("ZQ9");
    ASSERT_TRUE(read.ReadFromFile(dir.file("p.zq9").c_str()));
    CXMLNode* d = read.Node("Doc");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->AttributeExists("Encr1"));
    // The wrong key comes first on purpose: a failed N must leave the node intact enough for the
    // right key to work on the next line.
    EXPECT_FALSE(d->N(kOtherKey));
    ASSERT_TRUE(d->N(kKey));
    EXPECT_EQ(content_after_n(*d), original);
}

// A wrong key or changed data: false, and the node stays as it was stored.
TEST(XmlCipher, WrongKeyAndDamageLeaveTheNodeAlone)
{
    CXMLNode sealed("Cmp");
    fill_component(sealed);
    ASSERT_TRUE(sealed.M(kKey));
    const AnsiString check = sealed.GetAttribute("Encr1", "");
    const AnsiString cipher = sealed.m_data;

    // AnsiString counts from 1. Replacing a character by "A", or by "B" where it already is "A",
    // guarantees a real change. For the check text the first of 32 characters changes and
    // SubString(2, 31) keeps the rest; for the cipher text it is character 41, with the 40 before
    // it and those from 42 on kept.
    struct { const char* what; const unsigned char* key; AnsiString check; AnsiString data; } cases[] = {
        {"other key", kOtherKey, check, cipher},
        {"default key", nullptr, check, cipher},
        // The right key, but the stored check text was changed: the content
        // deciphers and parses, yet must not be taken.
        {"changed check", kKey, (check[1] == 'A' ? "B" : "A") + check.SubString(2, 31), cipher},
        {"changed cipher text", kKey, check, cipher.SubString(1, 40) + (cipher[41] == 'A' ? "B" : "A") +
                                                 cipher.SubString(42, cipher.Length())},
        {"cut cipher text", kKey, check, cipher.SubString(1, cipher.Length() - 5)},
        {"no data", kKey, check, ""},
    };
    for (const auto& c : cases) {
        CXMLNode n;
        // The name has to match the sealed node's, since N also fails on a renamed node and the
        // cases would then pass for the wrong reason.
        n.m_name = "Cmp";
        n.CreateAttribute("Encr1", c.check);
        n.CreateData(c.data);
        const AnsiString before = to_string(n);
        EXPECT_FALSE(n.N(c.key)) << c.what;
        EXPECT_EQ(to_string(n), before) << c.what;
        EXPECT_EQ(n.GetNodeCount(), 0) << c.what;
    }
    // A node without "Encr1" is refused too and keeps its attributes, so callers may try N on a
    // plain node.
    CXMLNode plain("Cmp");
    plain.CreateAttribute("type", "R_R");
    EXPECT_FALSE(plain.N(kKey));
    EXPECT_EQ(to_string(plain), "<Cmp type=\"R_R\" />");
}

// The name is bound into the sealed content: a node has to be renamed before M or after N, never
// in between.
TEST(XmlCipher, RenamedNodeDoesNotDecipher)
{
    CXMLNode n("Cmp");
    fill_component(n);
    ASSERT_TRUE(n.M(nullptr));
    n.RenameNode("Other");
    EXPECT_FALSE(n.N(nullptr));
    EXPECT_EQ(n.GetNodeCount(), 0);
}

// The enciphered component of the hand-written schematic, made with the
// built-in default key, pins the cipher's file format.
TEST(XmlCipher, StoredComponentDeciphersWithTheBuiltInKey)
{
    // The default key is state shared by the whole process, and the environment can supply one
    // too. Both are settled first, because the stored component opens with no key but the one it
    // was made with.
    SetDefaultCipherKey("");
    unsetenv("ZQ9_DEFAULT_KEY");
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile(data_path("xml_schematic.zq9").c_str()));
    CXMLNode* cmps = root.Node("Doc")->Node("Cir")->Node("Cmps");
    CXMLNode* sealed = nullptr;
    // GetNextNode continues the search that GetNode began on cmps, so the loop body must not start
    // another search on the same parent.
    for (CXMLNode* c = cmps->GetNode("Cmp", 0); c; c = cmps->GetNextNode())
        if (c->AttributeExists("Encr1"))
            sealed = c;
    ASSERT_NE(sealed, nullptr);
    ASSERT_TRUE(sealed->N(nullptr));
    EXPECT_EQ(sealed->Attribute("name", ""), "R2");
    EXPECT_EQ(sealed->AttributeSafe("descr", ""), "Secret part");
    EXPECT_EQ(sealed->AttributeSafe("file_name", ""), "secret.zqc");
    EXPECT_EQ(sealed->AttributeDouble("r", 0), 1000);
    EXPECT_EQ(sealed->Node("Attachment")->GetData(), "0x4D5A");
}

// The key meant by nullptr is looked up at each call, not stored with the node: changing the
// setting between M and N makes N(nullptr) fail.
TEST(XmlCipher, DefaultKeySettingApplies)
{
    CXMLNode n("Cmp");
    fill_component(n);
    SetDefaultCipherKey("a-key-of-the-user");
    ASSERT_TRUE(n.M(nullptr));
    SetDefaultCipherKey("");
    EXPECT_FALSE(n.N(nullptr));
    // The setting has 17 characters, but a key has 16 bytes, so the final "r" plays no part. This
    // array holds the first 16 characters and the terminating NUL.
    const unsigned char user_key[17] = "a-key-of-the-use";
    EXPECT_TRUE(n.N(user_key));
}

TEST(XmlCipher, ContentWithAPlainTagOfTheSameNameDeciphersWhole)
{
    // A nested <Cmp> without attributes inside the content must not be taken
    // for the node's own start tag.
    CXMLNode n("Cmp");
    // A result above 0 means the text was parsed to the end of the element; refused text gives -1.
    ASSERT_GT(n.ExecuteNode("<Cmp type=\"X_ZQ9\" name=\"X1\"><Attachment><Doc><Cmp><A /></Cmp></Doc></Attachment></Cmp>", 1), 0);
    AnsiString before;
    n.WriteToString(before);
    ASSERT_TRUE(n.M(nullptr));
    ASSERT_TRUE(n.N(nullptr));
    AnsiString after;
    n.WriteToString(after);
    // Pos returns 0 for text that is not found, so a value other than 0 proves that the attribute
    // of the outer tag came back.
    EXPECT_NE(after.Pos("name=\"X1\""), 0) << after.c_str();
    EXPECT_NE(after.Pos("<Attachment><Doc><Cmp><A /></Cmp></Doc></Attachment>"), 0) << after.c_str();
}
