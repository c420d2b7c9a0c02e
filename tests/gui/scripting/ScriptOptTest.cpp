/*
 * Checks the logic behind the optimization rows without a window: stepping a value up or down,
 * closing gaps between rows, limiting the row count and choosing the information text.
 * StepOptValue reports through its result whether the value changed, and hands back either a new
 * value text or a message.
 */
#include "ScriptOpt.h"

#include "globals.h"

#include <gtest/gtest.h>

TEST(ScriptOpt, PlusAndMinusMoveTheValue)
{
    // A percent step multiplies for plus and divides for minus, so one click each way returns to
    // the start: 10 * 1.1 = 11, and 11 / 1.1 = 10. A plain step is added or subtracted.
    struct {
        const char* value;
        const char* step;
        bool plus;
        double expected;
    } const cases[] = {
        {"10", "10%", true, 11},
        {"10", "10%", false, 10 / 1.1},
        {"10", " 10 % ", true, 11},
        {"10", "2", true, 12},
        {"10", "2", false, 8},
        {"1k", "1k", true, 2000},
    };
    for (const auto& c : cases) {
        AnsiString value, message;
        ASSERT_EQ(StepOptValue(0, c.plus, c.value, c.step, value, message), EOptStep::Changed) << c.step;
        EXPECT_EQ(value.str(), sprintf3(c.expected, 12).str()) << c.value << " " << c.step;
    }
    AnsiString value, message;
    EXPECT_EQ(StepOptValue(0, true, "10", "10%", value, message), EOptStep::Changed);
    EXPECT_EQ(value.str(), "11");
    EXPECT_EQ(StepOptValue(0, false, "10", "10%", value, message), EOptStep::Changed);
    // The text holds a rounded number, so it is compared with a tolerance, and the length check
    // below pins the number of digits.
    EXPECT_NEAR(StrToDouble(value), 10 / 1.1, 1e-10);
    EXPECT_EQ(value.Length(), sprintf3(10 / 1.1, 12).Length());
}

TEST(ScriptOpt, EmptyOrBadTextsChangeNothing)
{
    // The seeded text shows that neither an unchanged nor a failed step writes to value.
    AnsiString value = "kept", message;
    EXPECT_EQ(StepOptValue(0, true, "10", "", value, message), EOptStep::Unchanged);
    EXPECT_EQ(StepOptValue(0, true, "  ", "2", value, message), EOptStep::Unchanged);
    EXPECT_EQ(value.str(), "kept");
    EXPECT_EQ(StepOptValue(0, true, "x", "2", value, message), EOptStep::Failed);
    // rfind with position 0 is a "starts with" test. Row index 0 is shown to the user as 1.
    EXPECT_EQ(message.str().rfind("Value 1 = x\n", 0), 0u) << message.str();
    // The first line "Value 1 = x" with its line break has 12 characters, so a longer message
    // proves that a reason follows.
    EXPECT_GT(message.Length(), 12);
    EXPECT_EQ(StepOptValue(2, false, "1", "y%", value, message), EOptStep::Failed);
    EXPECT_EQ(message.str().rfind("Step 3 = y%\n", 0), 0u) << message.str();
    EXPECT_EQ(value.str(), "kept");
}

TEST(ScriptOpt, CleanUpMovesNamedRowsUp)
{
    // The name alone decides: rows 1 and 15 have texts but no name and are dropped, and rows 0, 2
    // and 4 move to 0, 1 and 2 in their old order.
    SOptRowTexts rows[kScriptOptRows];
    rows[0] = {"A", "1", "s1"};
    rows[1] = {"", "x", "y"};
    rows[2] = {"B", "2", "s2"};
    rows[3] = {"", "", ""};
    rows[4] = {"C", "3", "s3"};
    rows[15] = {"", "z", "z"};
    RemoveEmptyOptRows(rows);
    EXPECT_EQ(rows[0].name.str() + rows[0].step.str(), "As1");
    EXPECT_EQ(rows[1].name.str() + rows[1].step.str(), "Bs2");
    EXPECT_EQ(rows[2].name.str() + rows[2].value.str(), "C3");
    // The rows behind the last named one must be blank, otherwise a moved row would appear twice.
    for (int i = 3; i < kScriptOptRows; ++i)
        EXPECT_TRUE(rows[i].name.IsEmpty() && rows[i].value.IsEmpty() && rows[i].step.IsEmpty()) << i;
}

TEST(ScriptOpt, RowCountAndInformation)
{
    // The count is clamped to 1..16, so zero and negative counts still leave one row.
    EXPECT_EQ(LimitOptRows(0), 1);
    EXPECT_EQ(LimitOptRows(40), 16);
    EXPECT_EQ(LimitOptRows(-3), 1);
    EXPECT_EQ(LimitOptRows(7), 7);
    // The run flag picks the first half of the sentence and the other two pick its end. With
    // neither analysis chosen, the run flag makes no difference.
    struct {
        bool run, tran, ac;
        const char* text;
    } const cases[] = {
        {true, true, true, "Change Value and press Enter, or click +/- button to run transient and AC"},
        {false, true, true, "Change Value or click +/- button, then click Run script button to run transient and AC"},
        {true, true, false, "Change Value and press Enter, or click +/- button to run transient"},
        {false, true, false, "Change Value or click +/- button, then click Run script button to run transient"},
        {true, false, true, "Change Value and press Enter, or click +/- button to run AC"},
        {false, false, true, "Change Value or click +/- button, then click Run script button to run AC"},
        {true, false, false, "Select Transient or/and AC option"},
        {false, false, false, "Select Transient or/and AC option"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OptInfoText(c.run, c.tran, c.ac).str(), c.text);
}
