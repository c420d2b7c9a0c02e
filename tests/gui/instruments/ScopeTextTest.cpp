/*
 * Checks the functions that build the scope's texts: numbers, commands for the different makers,
 * and the bit lists of a bus. They are called directly with a maker number and an index, without a
 * window or an instrument, and the returned text is compared exactly. Channel indexes count from
 * 0, while analog and bus names in the commands count from 1.
 */
#include "ScopeText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace scopetext_test {

void ExpectShortestTexts()
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"}, {2, "2"}, {0.001, "0.001"}, {-0.3, "-0.3"}, {1e-7, "1e-7"}, {1e15, "1e15"},
        {1.0 / 3, "0.333333333333333"}, {123456.789, "123456.789"}, {0, "0"}, {-2.5e-12, "-2.5e-12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value).str(), c.text) << c.text;
}

}  // namespace scopetext_test

TEST(ScopeText, FloatToStrGivesTheShortestTextThatReadsBackInAnyLocale)
{
    scopetext_test::ExpectShortestTexts();
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // LOCPATH says that locales were supplied, so a missing one is then a failure; without it
        // the test is skipped.
        if (!std::getenv("LOCPATH"))
            GTEST_SKIP() << "no de_DE.UTF-8 locale";
        FAIL() << "de_DE.UTF-8 locale missing under LOCPATH";
    }
    // German writes a decimal comma, so a conversion that follows the locale would give "0,5"
    // here.
    scopetext_test::ExpectShortestTexts();
    // The locale holds for the whole process and would otherwise affect later tests.
    std::setlocale(LC_ALL, "C");
}

TEST(ScopeText, EachMakerHasItsDisplayAndAllCommands)
{
    EXPECT_EQ(ScopeDisplayCommand(2, ScopeChannel::Digital, 0, false).str(), ":DIG0:DISP 0");
    EXPECT_EQ(ScopeDisplayCommand(3, ScopeChannel::Analog, 1, true).str(), ":SELECT:CH2 1");
    EXPECT_EQ(ScopeDisplayCommand(5, ScopeChannel::Analog, 3, false).str(), "C4:TRA OFF");
    // A maker without such a command gives an empty text.
    EXPECT_EQ(ScopeDisplayCommand(5, ScopeChannel::Digital, 3, false).str(), "");
    EXPECT_EQ(ScopeDisplayCommand(0, ScopeChannel::Analog, 0, true).str(), "");
    EXPECT_EQ(ScopeDisplayCommand(2, ScopeChannel::Bus, 0, true).str(), ":BUS1:DISP 1");
    const auto texts = [](const std::vector<AnsiString>& v) {
        std::vector<std::string> out;
        for (const AnsiString& a : v)
            out.push_back(a.str());
        return out;
    };
    EXPECT_EQ(texts(ScopeAllCommands(4, ScopeChannel::Analog, 2, true)),
              (std::vector<std::string>{"SELECT:CH1 1", "SELECT:CH2 1"}));
    // The 16 digital channels are switched in two pods, not one by one.
    EXPECT_EQ(texts(ScopeAllCommands(2, ScopeChannel::Digital, 16, false)),
              (std::vector<std::string>{":POD1:DISP 0", ":POD2:DISP 0"}));
    EXPECT_EQ(texts(ScopeAllCommands(3, ScopeChannel::Digital, 16, true)), std::vector<std::string>{":SELECT:DALL 1"});
    EXPECT_EQ(ScopeLabelHeader(4, ScopeChannel::Analog, 0).str(), ":CH1:LABEL:NAME");
    EXPECT_EQ(ScopeLabelHeader(5, ScopeChannel::Analog, 0).str(), "");
    EXPECT_EQ(ScopeValueHeader(3, ScopeValue::Offset, 1).str(), ":CH2:POSITION");
    EXPECT_EQ(ScopeValueHeader(2, ScopeValue::DigitalPosition, 7).str(), ":DIG7:POS");
}

TEST(ScopeText, BusBitsKeepTheirOrderAndDefineTheBus)
{
    std::vector<AnsiString> items = ScopeBitItems("D7,D3");
    ScopeInsertBit(items, "D5");
    EXPECT_EQ(ScopeBitText(items).str(), "D7,D5,D3");
    ScopeInsertBit(items, "D0");
    ScopeInsertBit(items, "D15");
    EXPECT_EQ(ScopeBitText(items).str(), "D15,D7,D5,D3,D0");
    EXPECT_TRUE(ScopeBitItems("").empty());
    // Entries that are not D0 to D15 are dropped: D40, D-1 and the one with a blank.
    EXPECT_EQ(ScopeBitText(ScopeBitItems("D3,D40,D-1,D 2,D15")).str(), "D3,D15");
    const auto texts = [](const std::vector<AnsiString>& v) {
        std::vector<std::string> out;
        for (const AnsiString& a : v)
            out.push_back(a.str());
        return out;
    };
    // The mask adds the bit values: 128 + 32 + 8 = 168.
    EXPECT_EQ(texts(ScopeBusBitsCommands(2, 0, "D7,D5,D3")), std::vector<std::string>{":BUS1:MASK 168"});
    // The first item is the highest bit, whatever its number: D2 goes to bit 2, D0 to bit 1 and D1
    // to bit 0.
    EXPECT_EQ(texts(ScopeBusBitsCommands(3, 1, "D2,D0,D1")),
              (std::vector<std::string>{":BUS:B2:PARALLEL:WIDTH 3", ":BUS:B2:PARALLEL:BIT2:SOURCE D2",
                                        ":BUS:B2:PARALLEL:BIT1:SOURCE D0", ":BUS:B2:PARALLEL:BIT0:SOURCE D1"}));
    EXPECT_EQ(texts(ScopeBusBitsCommands(4, 0, "")), std::vector<std::string>{":BUS:B1:PARALLEL:SOURCES "});
    EXPECT_TRUE(ScopeBusBitsCommands(5, 0, "D1").empty());
}
