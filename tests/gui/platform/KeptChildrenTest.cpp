#include "KeptChildren.h"

#include "xml.h"

#include <gtest/gtest.h>

namespace {

// A node shared with other owners: only the named children come back, once,
// whatever the others write beside them.
TEST(KeptChildren, WritesBackOnlyItsOwnChildren)
{
    const AnsiString text = "<Tran labels=\"true\"><Settings step=\"1m\"/><Cursors left=\"0.3\"><p x=\"1\"/></Cursors>"
                            "<Log>a &lt; b</Log><Window visible=\"true\"/></Tran>";
    CXMLNode read;
    ASSERT_GT(read.ExecuteNode(text, 1), 0);
    read.m_store = false;
    ui::CKeptChildren kept({"Cursors", "Log"});
    kept.Serialize(&read);
    kept.Serialize(nullptr);

    CXMLNode written("Tran");
    written.m_store = true;
    written.CreateAttribute("labels", "true");
    written.CreateNode("Settings")->CreateAttribute("step", "1m");
    kept.Serialize(&written);
    AnsiString out;
    written.WriteToString(out);
    EXPECT_EQ(out.str(),
              "<Tran labels=\"true\"><Settings step=\"1m\" /><Cursors left=\"0.3\"><p x=\"1\" /></Cursors>"
              "<Log>a &lt; b</Log></Tran>");
}

}  // namespace
