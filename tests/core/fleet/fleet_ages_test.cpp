// The age convention: a unit enters service at the start of its shipment
// month, a return in calendar month p of shipment s failed in
// ((p - s) U, (p - s + 1) U], the rest are censored at (T - s + 1) U or at
// W U once the warranty has ended; equal intervals are merged.
#include "core/fleet/fleet_analysis.h"
#include "tests/core/fleet/fleet_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tovimo {
namespace {

using fleet_test::TableOf;

constexpr double kInf = INFINITY;

struct AgesCase {
    const char* name;
    std::vector<fleet_test::Row> rows;
    int columns;
    int warranty;
    double usage;
    std::vector<AgeGroup> expected;
};

std::vector<AgeGroup> Sorted(std::vector<AgeGroup> g) {
    std::sort(g.begin(), g.end(), [](const AgeGroup& a, const AgeGroup& b) {
        return std::tie(a.left, a.right, a.count) < std::tie(b.left, b.right, b.count);
    });
    return g;
}

class FleetAges : public ::testing::TestWithParam<AgesCase> {};

TEST_P(FleetAges, FollowTheConvention) {
    const AgesCase& c = GetParam();
    FleetSettings s;
    s.warrantyMonths = c.warranty;
    s.usageHours = c.usage;
    const std::vector<AgeGroup> got = Sorted(FleetAgeGroups(TableOf(c.rows, c.columns), s));
    const std::vector<AgeGroup> want = Sorted(c.expected);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].left, want[i].left) << i;
        EXPECT_EQ(got[i].right, want[i].right) << i;
        EXPECT_EQ(got[i].count, want[i].count) << i;
    }
}

// Worked by hand. Two shipments (100 and 80 units) seen for three months:
// the first returns 1, 2, 3 in its first, second and third month of service
// and keeps 94 censored at 3 months; the second returns 2 and 1 and keeps 77
// censored at 2 months. Returns of the same month of service merge.
INSTANTIATE_TEST_SUITE_P(
    Tables, FleetAges,
    ::testing::Values(
        AgesCase{"hand",
                 {{100, {1, 2, 3}}, {80, {0, 2, 1}}},
                 3,
                 12,
                 730,
                 {{0, 730, 3}, {730, 1460, 3}, {1460, 2190, 3}, {1460, kInf, 77}, {2190, kInf, 94}}},
        // a warranty of 2 months has ended for the first shipment: its 97
        // survivors are censored at 2 months, with the second's 77
        AgesCase{"warranty ended",
                 {{100, {1, 2, 0}}, {80, {0, 2, 1}}},
                 3,
                 2,
                 730,
                 {{0, 730, 3}, {730, 1460, 3}, {1460, kInf, 174}}},
        // the usage scales every age
        AgesCase{"usage",
                 {{100, {1, 2, 3}}, {80, {0, 2, 1}}},
                 3,
                 12,
                 500,
                 {{0, 500, 3}, {500, 1000, 3}, {1000, 1500, 3}, {1000, kInf, 77}, {1500, kInf, 94}}},
        // every unit returned: no censored group; a shipment of none adds nothing
        AgesCase{"all returned", {{3, {1, 2}}, {0, {0, 0}}}, 2, 12, 730, {{0, 730, 1}, {730, 1460, 2}}},
        // the data end in the shipment's own month: one month of service
        AgesCase{"shipped last month",
                 {{50, {0, 0}}, {40, {0, 5}}},
                 2,
                 12,
                 730,
                 {{0, 730, 5}, {730, kInf, 35}, {1460, kInf, 50}}}),
    [](const ::testing::TestParamInfo<AgesCase>& i) {
        std::string n = i.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

} // namespace
} // namespace tovimo
