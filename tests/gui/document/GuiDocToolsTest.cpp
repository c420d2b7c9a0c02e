/*
 * Checks that the Smith, DC and FFT tool settings of a CGuiDoc survive a trip through an XML tree
 * into a second document, and that ToolExecute answers and opens windows by kind number. The first
 * test uses one node tree in both directions, with m_store choosing between writing and reading.
 * The second asks with doIt false before it opens windows with doIt true.
 */
#include "GuiTest.h"

#include "GuiDoc.h"
#include "ToolWin.h"
#include "WinSettings.h"
#include "xml.h"

#include <gtest/gtest.h>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_tools_test {

using guitest::WithProgram;

TEST(GuiDocTools, SettingsGoThroughTheFileWithTheWindowsVisibility)
{
    WithProgram([] {
        CGuiDoc written;
        written.m_smithVswr = "1.5,2";
        written.m_smithZ0 = 75;
        written.m_dcName = "V1 <gain>";
        written.m_fftPhaseRatio = 0.25;
        // The Smith window is open while the settings are written, the DC window is not, so their
        // m_visible flags must differ below.
        written.OpenSmith(true);
        ASSERT_NE(written.m_smithWin, nullptr);
        CXMLNode root("Doc");
        root.m_store = true;
        written.SerializeSmith(root.CreateNode("Smith"));
        written.SerializeDC(root.CreateNode("DC"));
        written.SerializeFFT(root.CreateNode("FFT"));
        EXPECT_TRUE(written.m_smithSettings->m_visible);
        EXPECT_FALSE(written.m_dcSettings->m_visible);
        written.OpenSmith(false);
        EXPECT_EQ(written.m_smithWin, nullptr);

        // The same tree is now read. The flag sits on each node, so the children are switched as
        // well as the root.
        root.m_store = false;
        for (int i = 0; i < root.GetNodeCount(); ++i)
            root.GetNode(i)->m_store = false;
        CGuiDoc read;
        read.SerializeSmith(root.GetNode("Smith", 0));
        read.SerializeDC(root.GetNode("DC", 0));
        read.SerializeFFT(root.GetNode("FFT", 0));
        read.SerializeCS(root.GetNode("CS", 0));  // absent: defaults stay
        EXPECT_EQ(read.m_smithVswr.str(), "1.5,2");
        EXPECT_DOUBLE_EQ(read.m_smithZ0, 75);
        EXPECT_EQ(read.m_smithStatus, 63);
        EXPECT_EQ(read.m_dcName.str(), "V1 <gain>");
        EXPECT_DOUBLE_EQ(read.m_fftPhaseRatio, 0.25);
        EXPECT_EQ(read.m_csType, 1);
    });
}

// Without doIt every tool can open except the tables of a graph window
// that is not open; with doIt the window of the kind opens.
TEST(GuiDocTools, ToolExecuteOpensTheWindowOfAKind)
{
    guitest::WithProgram([] {
        CGuiDoc doc;
        // Kinds 2 and 10 need a graph window. Kind 2 turns true at the end, once OpenTran has
        // opened one.
        EXPECT_FALSE(doc.ToolExecute(false, 2));
        EXPECT_FALSE(doc.ToolExecute(false, 10));
        for (const int kind : {3, 4, 5, 6, 7, 8, 11, 12, 13, 14})
            EXPECT_TRUE(doc.ToolExecute(false, kind)) << kind;
        EXPECT_TRUE(doc.ToolExecute(true, 3));
        EXPECT_NE(doc.m_xyWin, nullptr);
        EXPECT_TRUE(doc.ToolExecute(true, 14));
        EXPECT_NE(doc.m_dcWin, nullptr);
        EXPECT_TRUE(doc.ToolExecute(true, 8));
        EXPECT_NE(doc.m_powerWin, nullptr);
        EXPECT_FALSE(doc.ToolExecute(true, 99));
        doc.OpenTran(true, false);
        EXPECT_TRUE(doc.ToolExecute(false, 2));
    });
}

}  // namespace gui_doc_tools_test
