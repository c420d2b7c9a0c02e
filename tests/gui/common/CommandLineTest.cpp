/*
 * Checks with one table how a single command-line argument is sorted into a kind, switches by how
 * they begin and files by how they end.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, ClassifiesEachArgument)
{
    // Switches match as prefixes in any case, so -HTTPX counts while -htt is too short. A leading
    // slash starts a path, not a switch. The ending .zqp is expected in lower case only, unlike
    // .zq9.
    const struct {
        const char* arg;
        TArgKind kind;
    } cases[] = {
        {"-http", TArgKind::Http},
        {"-HTTPX", TArgKind::Http},
        {"-htt", TArgKind::Ignore},
        {"-Scope", TArgKind::Scope},
        {"-scopes", TArgKind::Scope},
        {"-other", TArgKind::Ignore},
        {"-", TArgKind::Ignore},
        {"/home/u/a.zq9", TArgKind::Schematic},
        {"/http/x.zq9", TArgKind::Schematic},
        {"/scope", TArgKind::Ignore},
        {"a.ZQ9", TArgKind::Schematic},
        {"b.zq9~", TArgKind::Schematic},
        {"x.zqt", TArgKind::TranData},
        {"x.ZQF", TArgKind::FreqData},
        {"p.zqp", TArgKind::Preferences},
        {"p.ZQP", TArgKind::Ignore},
        {"run.txt", TArgKind::Script},
        {"RUN.TXT", TArgKind::Script},
        {"dir.zq9/readme", TArgKind::Ignore},
        {"notes", TArgKind::Ignore},
        {"", TArgKind::Ignore},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyArgument(c.arg), c.kind) << c.arg;
}

}  // namespace
