// Schematics with a drawing: the junction check over their sheets must give
// the connectivity their engine part has, or mend it when it is wrong.

#include "GuiTest.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Pcts.h"
#include "Preferences.h"
#include "Sheet.h"
#include "Sheets.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_drawn_test {

// Every pin's node, renumbered in the order nets first appear (ground
// stays 0), so that two numberings of one connectivity compare equal.
std::vector<int> Nets(CGuiDoc& doc)
{
    std::map<int, int> renamed{{0, 0}};
    std::vector<int> nets;
    for (int c = 0; c < doc.m_doc->m_cmps->GetCount(); ++c) {
        const CCmp* cmp = doc.m_doc->m_cmps->GetAt(c);
        for (int p = 0; p < cmp->m_node_count; ++p) {
            const int n = cmp->m_nodes[static_cast<size_t>(p)];
            nets.push_back(renamed.emplace(n, static_cast<int>(renamed.size())).first->second);
        }
    }
    return nets;
}

int Objects(CGuiDoc& doc)
{
    int n = 0;
    for (int s = 0; s < doc.GetSheetCount(); ++s)
        n += doc.GetSheet(s)->m_pcts->GetSize();
    return n;
}

std::string SheetsText(CGuiDoc& doc)
{
    CXMLNode node("Sheets");
    EXPECT_TRUE(doc.m_sheets->SerializeSheets(&node));
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}

// The "Sheets" node of a saved file as the program writes it.
std::string SavedSheetsText(const std::string& file)
{
    CXMLNode root("ZQ9");
    EXPECT_TRUE(root.ReadFromFile(file.c_str()));
    CXMLNode* doc = root.GetNode("Doc", 0);
    CXMLNode* cir = doc ? doc->GetNode("Cir", 0) : nullptr;
    CXMLNode* sheets = cir ? cir->GetNode("Sheets", 0) : nullptr;
    EXPECT_NE(sheets, nullptr) << file;
    if (!sheets)
        return {};
    AnsiString text;
    sheets->WriteToString(text);
    return text.str();
}

class GuiDocDrawn : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDefaultPreferences(0, 0);
        SetDefaultPreferences(1, 0);
        DocBackup = false;
    }
};

TEST_F(GuiDocDrawn, TheExamplesOpenDrawnAndConnectedAsTheirComponents)
{
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZQ9_EXAMPLES)) {
        if (entry.path().extension() != ".zq9")
            continue;
        ++examples;
        SCOPED_TRACE(entry.path().filename().string());
        CGuiDoc doc;
        ASSERT_TRUE(doc.OpenGuiDoc(entry.path().string().c_str(), true)) << doc.m_error.str();
        EXPECT_GT(Objects(doc), 10);
        const std::vector<int> nets = Nets(doc);
        doc.CheckJunctions();
        EXPECT_EQ(doc.GetMessagesCount(), 0);
        EXPECT_EQ(Nets(doc), nets);
    }
    EXPECT_GE(examples, 13);
}

TEST_F(GuiDocDrawn, AWronglyNumberedRcIsMendedByItsDrawing)
{
    CGuiDoc doc;
    ASSERT_TRUE(doc.OpenGuiDoc(guitest::Fixture("gui/rc_drawn.zq9").c_str(), true)) << doc.m_error.str();
    EXPECT_EQ(Objects(doc), 10);
    guitest::TempFile file("rc.zq9");
    ASSERT_TRUE(doc.SaveGuiDoc(file.path.c_str())) << doc.m_error.str();
    EXPECT_EQ(doc.GetMessagesCount(), 0);

    // The library reads the engine part alone.
    guitest::ExpectRcCharge(file.path);

    CGuiDoc back;
    ASSERT_TRUE(back.OpenGuiDoc(file.path.c_str(), true)) << back.m_error.str();
    EXPECT_EQ(SheetsText(back), SavedSheetsText(file.path));
    EXPECT_EQ(Nets(back), Nets(doc));
}

// A file without a drawing, as the library writes them, opens with one
// empty sheet and keeps its components' numbers through a save.
TEST_F(GuiDocDrawn, AnUndrawnFileRunsAsBeforeOnceSaved)
{
    const std::string original = guitest::Fixture("Lib_rc.zq9");
    CGuiDoc doc;
    ASSERT_TRUE(doc.OpenGuiDoc(original.c_str(), true)) << doc.m_error.str();
    ASSERT_EQ(doc.GetSheetCount(), 1);
    guitest::TempFile file("rc.zq9");
    ASSERT_TRUE(doc.SaveGuiDoc(file.path.c_str())) << doc.m_error.str();
    const std::vector<double> times = {0.0, 0.5e-3, 1e-3, 3e-3};
    const std::vector<double> before = guitest::LibraryVoltages(original, "C1", 10e-6, times);
    const std::vector<double> after = guitest::LibraryVoltages(file.path, "C1", 10e-6, times);
    ASSERT_EQ(before.size(), times.size());
    EXPECT_EQ(after, before);
    EXPECT_NEAR(before[2], 1 - std::exp(-1.0), 2e-3);
}

}  // namespace gui_doc_drawn_test
