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
using fleet_test::MidFleet;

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

} // namespace
} // namespace tovimo
