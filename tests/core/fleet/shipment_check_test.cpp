// The shipments' test: the figures per shipment, a shipment failing with
// three times the hazard flagged and clean fleets left alone (simulated with
// fixed seeds), and the one-shipment table tested against its own law.
#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_simulator.h"
#include "tests/core/fleet/fleet_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tovimo {
namespace {

using fleet_test::kFirst;

FleetSimulation MidFleet(std::uint64_t seed, int bad) {
    FleetSimulation sim;
    sim.firstMonth = kFirst;
    sim.shipped.assign(24, 1000);
    sim.dataEnd = kFirst + 23;
    sim.shape = 1.5;
    sim.scale = 179640;
    sim.warrantyMonths = 24;
    sim.badShipment = bad;
    sim.hazardFactor = 3;
    sim.seed = seed;
    return sim;
}

TEST(ShipmentCheck, FiguresPerShipment) {
    FleetSettings s;
    s.warrantyMonths = 24;
    const FleetTable t = SimulateFleetTable(MidFleet(5, -1));
    const FleetFit fit = FitFleet(t, s);
    ASSERT_TRUE(fit.fitted);
    const std::vector<ShipmentCheck> checks = CheckShipments(t, fit, s);
    ASSERT_EQ(checks.size(), 24u);
    for (size_t i = 0; i < checks.size(); ++i) {
        const ShipmentCheck& c = checks[i];
        const Shipment& sh = t.shipments[i];
        EXPECT_EQ(c.month, sh.month);
        EXPECT_EQ(c.shipped, 1000);
        long long returned = 0;
        for (long long r : sh.returns)
            returned += r;
        EXPECT_EQ(c.returned, returned);
        const double x = (t.dataEnd - sh.month + 1) * 730.0;
        EXPECT_NEAR(c.expected, 1000 * (1 - std::exp(-std::pow(x / fit.scale, fit.shape))), 1e-9);
        EXPECT_GE(c.pValue, 0);
        EXPECT_LE(c.pValue, 1);
        if (c.returned == 0) {
            EXPECT_EQ(c.pValue, 1);
        }
    }
}

// Seeds 1..6 of the mid fleet; in each, shipment 12 (twelve months in
// service) fails with three times the hazard.
TEST(ShipmentCheck, FlagsTheBadShipmentOnly) {
    FleetSettings s;
    s.warrantyMonths = 24;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const FleetTable bad = SimulateFleetTable(MidFleet(seed, 12));
        const FleetFit fit = FitFleet(bad, s);
        ASSERT_TRUE(fit.fitted);
        const std::vector<ShipmentCheck> checks = CheckShipments(bad, fit, s);
        for (size_t i = 0; i < checks.size(); ++i)
            EXPECT_EQ(checks[i].flagged, i == 12) << i;
        // the same fleet without the bad shipment's excess: nothing flagged
        const FleetTable clean = SimulateFleetTable(MidFleet(seed, -1));
        const FleetFit cleanFit = FitFleet(clean, s);
        for (const ShipmentCheck& c : CheckShipments(clean, cleanFit, s))
            EXPECT_FALSE(c.flagged) << c.month;
    }
}

TEST(ShipmentCheck, OneShipmentAndNoFit) {
    FleetSettings s;
    const FleetTable one = fleet_test::TableOf({{2000, {3, 6, 8, 9}}}, 4);
    const FleetFit fit = FitFleet(one, s);
    ASSERT_TRUE(fit.fitted);
    const std::vector<ShipmentCheck> checks = CheckShipments(one, fit, s);
    ASSERT_EQ(checks.size(), 1u);
    // judged by its own law, a shipment is never improbable
    EXPECT_FALSE(checks[0].flagged);
    EXPECT_GT(checks[0].pValue, 0.1);
    // no law: the counts without a test
    const FleetTable none = fleet_test::TableOf({{500, {0, 0}}, {400, {0, 0}}}, 2);
    const std::vector<ShipmentCheck> plain = CheckShipments(none, FitFleet(none, s), s);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].shipped, 400);
    EXPECT_EQ(plain[1].expected, 0);
    EXPECT_FALSE(plain[1].flagged);
}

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
