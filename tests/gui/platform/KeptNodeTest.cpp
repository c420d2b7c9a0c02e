/*
 * Reads a node into a CKeptNode and writes it out through another node, expecting attributes and
 * children back in order, the repeated list attribute included.
 */
#include "KeptNode.h"

#include "xml.h"

#include <gtest/gtest.h>

namespace {

TEST(KeptNode, WritesBackWhatItRead)
{
    const AnsiString text = "<Components visible=\"true\" list=\"1\" list=\"2\"><Col w=\"80\"/><Col w=\"120\"/></Components>";
    CXMLNode read;
    ASSERT_GT(read.ExecuteNode(text, 1), 0);
    read.m_store = false;

    ui::CKeptNode kept;
    kept.Serialize(&read);
    // A null node after the read must not clear what was kept: the write below still gives
    // everything back.
    kept.Serialize(nullptr);

    CXMLNode written("Components");
    kept.Serialize(&written);
    AnsiString out, expected;
    written.WriteToString(out);
    // Written by the same writer as the result, so differences in spacing from the source text do
    // not matter.
    read.WriteToString(expected);
    EXPECT_EQ(out.str(), expected.str());
    EXPECT_NE(out.Pos("list=\"1\" list=\"2\""), 0) << out.str();
    EXPECT_NE(out.Pos("w=\"120\""), 0) << out.str();
}

TEST(KeptNode, NothingReadWritesNothing)
{
    ui::CKeptNode kept;
    CXMLNode written("Script");
    kept.Serialize(&written);
    AnsiString out;
    written.WriteToString(out);
    EXPECT_EQ(out.str(), "<Script />");
}

}  // namespace
