// The simulator of fleets in service: the same seed gives the same table,
// the table seen at an earlier data end, and a shipment with three times the
// hazard failing about three times as often.
#include "core/fleet/fleet_simulator.h"
#include "tests/core/fleet/fleet_fixture.h"

#include <gtest/gtest.h>

namespace tovimo {
namespace {

using fleet_test::kFirst;
using fleet_test::MidFleet;

TEST(FleetSimulator, SameSeedSameTable) {
    const FleetTable a = SimulateFleetTable(MidFleet(9, -1)), b = SimulateFleetTable(MidFleet(9, -1));
    const FleetTable c = SimulateFleetTable(MidFleet(10, -1));
    ASSERT_EQ(a.shipments.size(), 24u);
    bool differs = false;
    for (size_t i = 0; i < a.shipments.size(); ++i) {
        EXPECT_EQ(a.shipments[i].returns, b.shipments[i].returns);
        EXPECT_EQ(a.shipments[i].returns.size(), static_cast<size_t>(24 - i));
        differs = differs || a.shipments[i].returns != c.shipments[i].returns;
    }
    EXPECT_TRUE(differs);
    // the table seen earlier: later columns and shipments dropped
    const FleetTable early = FleetTableAt(a, kFirst + 9);
    ASSERT_EQ(early.shipments.size(), 10u);
    EXPECT_EQ(early.dataEnd, kFirst + 9);
    EXPECT_EQ(early.shipments[0].returns,
              std::vector<long long>(a.shipments[0].returns.begin(), a.shipments[0].returns.begin() + 10));
}

TEST(FleetSimulator, BadShipmentFailsMore) {
    long long clean = 0, bad = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const FleetTable a = SimulateFleetTable(MidFleet(seed, -1)),
                         b = SimulateFleetTable(MidFleet(seed, 0));
        for (long long r : a.shipments[0].returns)
            clean += r;
        for (long long r : b.shipments[0].returns)
            bad += r;
    }
    // about 30 returns a fleet against about 90 (3 % within the warranty)
    EXPECT_GT(clean, 20 * 20);
    EXPECT_LT(clean, 20 * 40);
    EXPECT_GT(bad, 20 * 75);
}

} // namespace
} // namespace tovimo
