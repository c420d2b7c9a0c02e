/*
 * Checks how the texts of the advanced transient options turn into document settings. Load copies
 * the current settings out of a CDoc, Read parses an STexts over them according to its mode, and
 * Store writes the result back. Load has to come first, because Read leaves alone what the mode
 * does not use and Store must then put those values back unchanged. One test covers the error
 * messages, the other what reaches the document.
 */
#include "TranAdvancedCore.h"

#include "Doc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// All the number texts pass in the modes used here, so when a test spoils one field, any error can
// only come from that field.
tranadvanced::STexts Valid(int mode)
{
    tranadvanced::STexts t;
    t.zero = "1e-12";
    t.timeout = "5";
    t.css = "1u";
    t.detect = "0.5";
    t.step = "0.25";
    t.z0re = "50";
    t.z0im = "0";
    t.zparam = "exp(s*T)";
    t.mode = mode;
    return t;
}

}  // namespace

TEST(TranAdvancedCore, FirstFieldErrorInOrder)
{
    struct Case {
        int mode;
        AnsiString tranadvanced::STexts::*field;
        const char* text;
        const char* error;  // empty: accepted; ends in LF: the evaluator's reason follows
    } cases[] = {
        {2, &tranadvanced::STexts::zero, "1e-12", ""},
        {2, &tranadvanced::STexts::zero, "0", "Zero <= 0"},
        {2, &tranadvanced::STexts::zero, "-1", "Zero <= 0"},
        {2, &tranadvanced::STexts::zero, "1e308*10", "Zero:\nInfinite value not allowed"},
        {2, &tranadvanced::STexts::zero, "1+", "Zero:\n"},
        {2, &tranadvanced::STexts::timeout, "-5", "Time-out < 0"},
        {2, &tranadvanced::STexts::timeout, "abc", "Time-out:\nInvalid value"},
        {2, &tranadvanced::STexts::timeout, "0", ""},
        {5, &tranadvanced::STexts::css, "0", "Switching step <= 0"},
        {5, &tranadvanced::STexts::css, "1e308*10", "Switching step:\nInfinite value not allowed"},
        {4, &tranadvanced::STexts::detect, "-1", "Switching point detection <= 0"},
        {4, &tranadvanced::STexts::step, "0", "Switching <= 0"},
        {4, &tranadvanced::STexts::step, "x?", "Switching:\n"},
        // Fields outside the mode are not read.
        {1, &tranadvanced::STexts::detect, "bad", ""},
        {2, &tranadvanced::STexts::css, "bad", ""},
        {2, &tranadvanced::STexts::z0re, "-50", ""},
        {2, &tranadvanced::STexts::z0re, "1e308*10", "Re(Z0):\nInfinite value not allowed"},
        {2, &tranadvanced::STexts::z0im, "(", "Im(Z0):\n"},
    };
    for (const Case& c : cases) {
        // A new document for each row, so no setting carries over from the one before.
        CDoc doc;
        tranadvanced::STexts t = Valid(c.mode);
        t.*c.field = c.text;
        tranadvanced::SSettings s = tranadvanced::Load(doc);
        AnsiString error;
        const bool ok = tranadvanced::Read(t, doc, s, error);
        const std::string want = c.error;
        EXPECT_EQ(ok, want.empty()) << c.text << ": " << error.str();
        // The empty test comes first because back() needs at least one character. For a prefix
        // such as "Zero:\n", six characters long, the message must start with it and be longer, so
        // a missing reason fails too.
        if (!want.empty() && want.back() == '\n')
            EXPECT_TRUE(error.str().size() > want.size() && error.str().rfind(want, 0) == 0) << error.str();
        else
            EXPECT_EQ(error.str(), want) << c.text;
    }
}

// Runs the same document through mode 0 and then mode 4, so the second pass shows that what was
// skipped before is now stored.
TEST(TranAdvancedCore, StoresWhatTheModeReads)
{
    CDoc doc;
    // Both values differ from the texts set below, so an unwanted write would show.
    doc.so = true;
    doc.s_detect[4] = 0.125;
    tranadvanced::STexts t = Valid(0);
    t.zero = "2e-12";
    t.timeout = " 7 ";
    t.so = false;          // hidden in mode 0: the document's flag stays
    t.detect = "0.75";     // read in mode 4 only
    // The outer blanks are dropped before storing, as are those around the time-out; the
    // expression itself is kept as typed.
    t.zparam = "  (2+s*T)/(2-s*T) ";
    t.z0re = "-50";
    t.dc = false;
    t.ise = true;
    tranadvanced::SSettings s = tranadvanced::Load(doc);
    AnsiString error;
    ASSERT_TRUE(tranadvanced::Read(t, doc, s, error)) << error.str();
    tranadvanced::Store(s, doc);
    EXPECT_EQ(doc.zero, 2e-12);
    EXPECT_EQ(doc.timeout, 7);
    EXPECT_TRUE(doc.so);
    EXPECT_EQ(doc.s_detect[4], 0.125);
    EXPECT_EQ(doc.zparam.str(), "(2+s*T)/(2-s*T)");
    EXPECT_EQ(doc.z0re, -50);
    EXPECT_FALSE(doc.dc);
    EXPECT_TRUE(doc.ise);
    EXPECT_EQ(doc.step_mode, 0);

    t.mode = 4;
    // Loaded again so that Read starts from what the first Store wrote. The texts are the same
    // apart from the mode, which now brings in detect, step and the so flag.
    s = tranadvanced::Load(doc);
    ASSERT_TRUE(tranadvanced::Read(t, doc, s, error)) << error.str();
    tranadvanced::Store(s, doc);
    EXPECT_EQ(doc.s_detect[4], 0.75);
    EXPECT_EQ(doc.s_switch[4], 0.25);
    EXPECT_FALSE(doc.so);
    EXPECT_EQ(doc.step_mode, 4);
}
