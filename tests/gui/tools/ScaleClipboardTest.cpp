/*
 * Round-trips scale and mid texts through the clipboard form and checks that malformed or foreign
 * text is refused without touching the caller's scale.
 */
#include "ScaleClipboard.h"

#include <gtest/gtest.h>

#include <string>

TEST(ScaleClipboard, CopyWritesOnlyFieldsThatHoldAValue)
{
    struct Case {
        const char* scale;
        const char* mid;
    } cases[] = {{"", "0"}, {"5m", ""}, {"2*k", "-1.5"}, {"", ""}};
    // The last row, with both values empty, still has to give text that Parse accepts.
    for (const Case& c : cases) {
        const AnsiString text = scaleclip::CopyText(c.scale, c.mid);
        EXPECT_TRUE(scaleclip::IsScaleText(text)) << text.str();
        EXPECT_EQ(text.str().find("scale=") != std::string::npos, c.scale[0] != 0) << text.str();
        EXPECT_EQ(text.str().find("mid=") != std::string::npos, c.mid[0] != 0) << text.str();
        // Both start as "x" so that a field missing from the text shows as cleared: for {"5m", ""}
        // mid goes from "x" to empty.
        AnsiString scale = "x", mid = "x";
        ASSERT_TRUE(scaleclip::Parse(text, scale, mid)) << text.str();
        EXPECT_EQ(scale.str(), c.scale);
        EXPECT_EQ(mid.str(), c.mid);
    }
}

TEST(ScaleClipboard, OtherTextsPasteNothing)
{
    const char* texts[] = {
        "",
        "ZQ9_scale scale=\"1\"",
        "<ZQ9_scales scale=\"1\"/>",
        "<Other scale=\"1\"/>",
        "<ZQ9_scale scale=\"1\"",
        "<ZQ9_scale scale=\"1/>",
        "<ZQ9_scale scale=\"1\"/><ZQ9_scale scale=\"2\"/>",
    };
    for (const char* t : texts) {
        AnsiString scale = "kept", mid = "kept";
        EXPECT_FALSE(scaleclip::Parse(t, scale, mid)) << t;
        EXPECT_EQ(scale.str(), "kept");
    }
}
