/*
 * Checks the help keywords from the table to the pages on disk: each word must lead back to its
 * own topic, the word at a caret must be found, and each topic must have a page. The last test
 * reads the help folder relative to ZQ9_TEST_DATA, so it needs that folder in place.
 */
#include "HelpKeywords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(HelpKeywords, TableHoldsEachKeywordOnce)
{
    const auto table = HelpKeywords();
    EXPECT_EQ(table.size(), 101u);
    std::set<std::string> words;
    std::set<int> topics;
    for (const SHelpKeyword& k : table) {
        // insert returns false in second for a word already in the set, so a duplicate fails here.
        EXPECT_TRUE(words.insert(k.word).second) << k.word;
        EXPECT_EQ(GetHelpContext(k.word), k.topic) << k.word;
        // Words may share a topic, as SIN and tg share 211, and the set keeps it once.
        topics.insert(k.topic);
    }
    // The script commands take 621 to 662 one each, all but 638.
    for (int topic = 621; topic <= 662; ++topic)
        EXPECT_EQ(topics.count(topic), topic == 638 ? 0u : 1u) << topic;
}

TEST(HelpKeywords, KnowsTheTopicOfAWordInAnyCase)
{
    // The whole word must match: "sin " with its space and "scope" without a command give -1, the
    // answer for an unknown word.
    const struct {
        const char* word;
        int topic;
    } cases[] = {
        {"SIN", 211}, {"tg", 211}, {"Scope.Get", 648}, {"SCOPE.GETN", 647}, {"log10", 216}, {"lb", 216},
        {"average", 221}, {"int64", 234}, {"Double", 232}, {"default", 255}, {"return", 258},
        {"open", 621}, {"storetext", 637}, {"sleep", 639}, {"traces", 643}, {"scope.on", 644},
        {"scope.cmd", 657}, {"cmd", 658}, {"scope.image", 659}, {"show", 662},
        {"", -1}, {"scope", -1}, {"sin ", -1}, {"V", -1}, {"dB", 220},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHelpContext(c.word), c.topic) << c.word;
}

TEST(HelpKeywords, FindsTheWordThatTouchesTheCaret)
{
    // The caret is a byte offset between characters: in y=sin(x), 5 is just after the n and 6 just
    // before the x. Dots and digits belong to a word. In the last row the accented letters take
    // two bytes each and end the word, leaving t.
    const struct {
        const char* text;
        int caret;
        const char* word;
    } cases[] = {
        {"y=sin(x)", 5, "sin"},
        {"y=sin(x)", 6, "x"},
        {"y=sin(x)", 3, "sin"},
        {"y=sin(x)", 2, "sin"},
        {"y=sin(x)", 1, "y"},
        {"y=sin(x)", 0, "y"},
        {"a  b", 2, ""},
        {"x = scope.get(1)", 6, "scope.get"},
        {"log10(2)", 3, "log10"},
        {"", 0, ""},
        {"", 3, ""},
        // A caret past the end or before the start never reads outside the text.
        {"sin", 9, "sin"},
        {"sin", -1, ""},
        {"\xc3\xa9t\xc3\xa9", 3, "t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindHelpWord(c.text, c.caret).str(), c.word) << c.text << " at " << c.caret;
}

TEST(HelpKeywords, EveryTopicHasAPageAndEveryLinkResolves)
{
    const std::filesystem::path help = std::filesystem::path(ZQ9_TEST_DATA) / "../../resources/help";
    std::set<int> topics = {1, 2, 250, 300, 400, 500, 600, 620, 700, 2582, 10000};  // the windows' own
    for (const SHelpKeyword& k : HelpKeywords())
        topics.insert(k.topic);
    for (int topic : topics)
        EXPECT_TRUE(std::filesystem::is_regular_file(help / (std::to_string(topic) + ".html"))) << topic;
    // The captured name stops at a #, so 211.html#a is checked as 211.html, and a link that begins
    // with # is not matched at all.
    const std::regex href("href=\"([^\"#:]+)[^\"]*\"");
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(help)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string page = text.str();
        ++pages;
        for (std::sregex_iterator it(page.begin(), page.end(), href), end; it != end; ++it)
            EXPECT_TRUE(std::filesystem::is_regular_file(help / (*it)[1].str()))
                << entry.path().filename() << " links to " << (*it)[1];
    }
    // An empty folder would give the link check nothing to fail on; this count catches it.
    EXPECT_GT(pages, 80);
}

}  // namespace
