// Hand-written schematics of resistors and sources, read as files hold
// them and solved statically against hand calculation.

#include "ElemTestUtil.h"

#include <cmath>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_fixture_test {

using namespace elemtest;

struct SFixture {
    const char* file;
    std::vector<SProbe> probes;
};

void PrintTo(const SFixture& f, std::ostream* os)
{
    *os << f.file;
}

class ElemFixture : public ::testing::TestWithParam<SFixture> {};

TEST_P(ElemFixture, ReadsAndSolves)
{
    const SFixture& f = GetParam();
    CXMLNode root("ZQ9");
    const std::string path = std::string(ZQ9_TEST_DATA) + "/" + f.file;
    ASSERT_TRUE(root.ReadFromFile(path.c_str())) << root.GetNodeError().str();
    CXMLNode* doc_node = root.GetNode("Doc", 0);
    ASSERT_NE(doc_node, nullptr);
    CBench bench;
    ASSERT_TRUE(bench.doc->SerializeDoc(doc_node, false, false));
    EXPECT_EQ(root.GetNodeError(), AnsiString());
    ASSERT_TRUE(bench.Static()) << bench.Error();
    expect_probes(bench, f.probes);
}

// Divider: 10 V over 1k + 3k, 7.5 V. The potentiometer (1k at 0.25 from
// 10 V to ground) is 7.5 V behind 187.5 ohms at its wiper, loaded with 1M
// through a zero resistor. Sources: 2 mA into 4.7k, 9.4 V; a pulse before
// its 2 ms delay, its V0 of 3 V; a one-shot never triggered, its V0.
const double kWiper = 7.5 * 1e6 / (1e6 + 187.5);

INSTANTIATE_TEST_SUITE_P(
    Files, ElemFixture,
    ::testing::Values(SFixture{"ElemR_divider.zq9",
                               {{"R1", 0, 10}, {"R1", 1, 7.5}, {"P1", 2, kWiper}, {"R3", 1, kWiper}}},
                      SFixture{"ElemV_sources.zq9", {{"I1", 1, 9.4}, {"V1", 1, 3}, {"V2", 1, -1.5}}}));

}  // namespace elem_fixture_test
