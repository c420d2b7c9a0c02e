#include "Placement.h"

#include "xml.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace placement_test {

// A node as the reader gives it: in load mode.
void Parse(CXMLNode& node, const std::string& text)
{
    ASSERT_GT(node.ExecuteNode(text, 1), 0) << text;
    ASSERT_FALSE(node.m_store);
}

std::string Text(const CXMLNode& node)
{
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}

ui::FontSpec Font(const char* name, int size, TColor color, bool bold, bool italic)
{
    ui::FontSpec f;
    f.name = name;
    f.size = size;
    f.color = color;
    f.bold = bold;
    f.italic = italic;
    return f;
}

TEST(Placement, AFontIsStoredInLowerCaseKeysAndReadBack)
{
    const ui::FontSpec font = Font("Courier New", 11, 0x123456, true, false);
    ui::FontSpec kept = font;
    CXMLNode stored("Font");
    SerializeFont(&stored, kept);
    EXPECT_EQ(kept, font);
    const std::string text = Text(stored);
    EXPECT_EQ(text, R"(<Font name="Courier+New" size="11" color="86,52,18" bold="true" italic="false" />)");

    CXMLNode read("Font");
    Parse(read, text);
    ui::FontSpec loaded;
    loaded.underline = true;
    loaded.strikeout = true;
    SerializeFont(&read, loaded);
    EXPECT_EQ(loaded, font);

    SerializeFont(nullptr, loaded);
    EXPECT_EQ(loaded, font);
}

TEST(Placement, AFontIsReadFromOlderCapitalisedKeysOrKeepsWhatIsMissing)
{
    // Starts bold, italic, underlined, struck out and sized by pixels.
    ui::FontSpec start = Font("Kept+Name", 9, 0x00FF00, true, true);
    start.underline = true;
    start.strikeout = true;
    start.height = 20;
    const struct {
        const char* node;
        ui::FontSpec expected;
    } cases[] = {
        {R"(<F Name="Arial+Black" Size="12" Color="0,0,255" Bold="true" Italic="true" name="x" size="3" />)",
         Font("Arial Black", 12, 0xFF0000, true, true)},
        // Without "Name" the capitalised keys are not read.
        {R"(<F name="Arial" size="12" Bold="true" Italic="true" />)", Font("Arial", 12, 0x00FF00, false, false)},
        {R"(<F bold="true" />)", Font("Kept+Name", 9, 0x00FF00, true, false)},
        {R"(<F />)", Font("Kept+Name", 9, 0x00FF00, false, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        CXMLNode node("F");
        Parse(node, c.node);
        ui::FontSpec font = start;
        SerializeFont(&node, font);
        EXPECT_EQ(font, c.expected);
    }
}

TEST(Placement, AnIndexNamingNoPresentMonitorIsTheFirst)
{
    EXPECT_EQ(PlacementMonitor(3, 2), 0);
    EXPECT_EQ(PlacementMonitor(2, 2), 0);
    EXPECT_EQ(PlacementMonitor(-1, 2), 0);
    EXPECT_EQ(PlacementMonitor(1, 2), 1);
    EXPECT_EQ(PlacementMonitor(0, 0), 0);
}

TEST(Placement, AWindowIsKeptReachableOnItsMonitor)
{
    // A monitor left of and below the primary, so that every offset shows.
    const TRect b{-1280, 100, 0, 1124};
    const struct {
        bool main;
        int left, top, width, height;
        TRect expected;
    } cases[] = {
        {false, 30, 40, 600, 500, {-1250, 140, -650, 640}},
        {true, 30, 40, 600, 500, {-1250, 140, -650, 640}},
        // Far below: the top stays 100 pixels above the bottom.
        {false, 30, 5000, 600, 500, {-1250, 1024, -650, 1524}},
        // Above the top: a window comes 10 pixels below it, the main
        // window flush with it.
        {false, 30, -50, 600, 500, {-1250, 110, -650, 610}},
        {true, 30, -50, 600, 500, {-1250, 100, -650, 600}},
        // Far to the left or right: 100 pixels stay inside.
        {false, -3000, 40, 600, 500, {-1780, 140, -1180, 640}},
        {true, -5000, 40, 600, 500, {-1780, 140, -1180, 640}},
        {false, 3000, 40, 600, 500, {-100, 140, 500, 640}},
        // Numbers from a damaged file give edges inside the int range.
        {false, INT_MAX, INT_MAX, INT_MAX, INT_MAX, {-100, 1024, -100 + (1 << 24), 1024 + (1 << 24)}},
        {true, INT_MIN, INT_MIN, -10, -10, {-1180, 100, -1180, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.main ? "main " : "") << c.left << "," << c.top << " " << c.width << "x"
                                        << c.height);
        const TRect r = c.main ? PlaceMainWindow(b, c.left, c.top, c.width, c.height)
                               : PlaceWindow(b, c.left, c.top, c.width, c.height);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

}  // namespace placement_test
