// The fleet fit against R's survreg (tests/data/fleet_golden/fleet_golden.R
// wrote golden.csv from the tables beside it, making the age groups on its
// own), the log-likelihood and its derivatives, the bounds and the tables
// that give no fit or no return.
#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_likelihood.h"
#include "tests/core/fleet/fleet_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace tovimo {
namespace {

using fleet_test::ReadGoldenTable;
using fleet_test::TableOf;

struct Golden {
    int warranty = 12;
    double usage = 730;
    double shape = 0, scale = 0, loglik = 0;
};

std::map<std::string, Golden> ReadGolden() {
    std::map<std::string, Golden> g;
    std::ifstream sets(fleet_test::GoldenDir() + "sets.csv"), fits(fleet_test::GoldenDir() + "golden.csv");
    std::string line;
    std::getline(sets, line);
    while (std::getline(sets, line)) {
        const auto c = fleet_test::SplitCsv(line);
        g[c.at(0)].warranty = std::stoi(c.at(1));
        g[c.at(0)].usage = std::stod(c.at(2));
    }
    std::getline(fits, line);
    while (std::getline(fits, line)) {
        const auto c = fleet_test::SplitCsv(line);
        Golden& x = g[c.at(0)];
        x.shape = std::stod(c.at(1));
        x.scale = std::stod(c.at(2));
        x.loglik = std::stod(c.at(3));
    }
    return g;
}

// R's survreg stops when ln L changes by less than 1e-11 relative; its shape
// and scale are then settled to about 1e-7 (the tiny-share table's scale
// moves by 2e-7 between tolerances 1e-10 and 1e-11), well inside 1e-4. ln L
// is flat at the maximum, so both sides agree on it far below 1e-6.
TEST(FleetFit, AgreesWithSurvreg) {
    const auto golden = ReadGolden();
    ASSERT_GE(golden.size(), 7u);
    for (const auto& [name, g] : golden) {
        SCOPED_TRACE(name);
        ASSERT_GT(g.shape, 0) << "no golden fit";
        FleetSettings s;
        s.warrantyMonths = g.warranty;
        s.usageHours = g.usage;
        const FleetTable t = ReadGoldenTable(name);
        const FleetFit f = FitFleet(t, s);
        ASSERT_TRUE(f.fitted) << f.refusal;
        EXPECT_NEAR(f.shape, g.shape, 1e-4 * g.shape);
        EXPECT_NEAR(f.scale, g.scale, 1e-4 * g.scale);
        EXPECT_NEAR(f.loglik, g.loglik, 1e-6);
        // the likelihood itself at R's estimate, apart from either search
        const FleetLikelihood lik(FleetAgeGroups(t, s));
        EXPECT_NEAR(lik.LogLik(std::log(g.shape), std::log(g.scale)), g.loglik, 1e-9 * std::fabs(g.loglik));
        EXPECT_NEAR(f.b10, g.scale * std::pow(-std::log(0.9), 1 / g.shape), 1e-4 * f.b10);
        // the estimate lies inside its bounds
        for (const auto& [in, x] : {std::pair{f.shapeCi, f.shape}, {f.scaleCi, f.scale}, {f.b10Ci, f.b10}}) {
            EXPECT_TRUE(in.present);
            EXPECT_TRUE(in.lowerOpen || in.lower < x);
            EXPECT_TRUE(in.upperOpen || in.upper > x);
        }
    }
}

TEST(FleetFit, DerivativesMatchDifferences) {
    FleetSettings s;
    s.warrantyMonths = 24;
    const FleetLikelihood lik(FleetAgeGroups(ReadGoldenTable("mid"), s));
    const double h = 1e-5;
    for (const auto& [u, v] : {std::pair{0.4, 12.1}, {-0.5, 13.0}, {1.2, 11.0}}) {
        SCOPED_TRACE(u);
        const FleetLogLikValue d = lik.WithDerivatives(u, v);
        EXPECT_NEAR(d.value, lik.LogLik(u, v), 1e-10 * std::fabs(d.value));
        auto gu = [&](double x, double y) { return lik.WithDerivatives(x, y).gu; };
        auto gv = [&](double x, double y) { return lik.WithDerivatives(x, y).gv; };
        const double scale = 1 + std::fabs(d.value);
        EXPECT_NEAR(d.gu, (lik.LogLik(u + h, v) - lik.LogLik(u - h, v)) / (2 * h), 1e-5 * scale);
        EXPECT_NEAR(d.gv, (lik.LogLik(u, v + h) - lik.LogLik(u, v - h)) / (2 * h), 1e-5 * scale);
        EXPECT_NEAR(d.huu, (gu(u + h, v) - gu(u - h, v)) / (2 * h), 1e-5 * scale);
        EXPECT_NEAR(d.huv, (gu(u, v + h) - gu(u, v - h)) / (2 * h), 1e-5 * scale);
        EXPECT_NEAR(d.hvv, (gv(u, v + h) - gv(u, v - h)) / (2 * h), 1e-5 * scale);
    }
}

// Far from any maximum the likelihood is minus infinity or a number, never
// something that is not one, and so are its derivatives.
TEST(FleetFit, LikelihoodIsNeverNotANumber) {
    FleetSettings s;
    s.warrantyMonths = 24;
    const FleetLikelihood lik(FleetAgeGroups(ReadGoldenTable("mid"), s));
    for (double u : {std::log(0.005), std::log(0.02), 0.0, std::log(50.0), std::log(500.0)})
        for (double v : {-30.0, 0.0, 7.0, 12.0, 30.0, 300.0}) {
            const FleetLogLikValue d = lik.WithDerivatives(u, v);
            EXPECT_FALSE(std::isnan(lik.LogLik(u, v))) << u << " " << v;
            EXPECT_FALSE(std::isnan(d.value + d.gu + d.gv + d.huu + d.huv + d.hvv)) << u << " " << v;
            EXPECT_LT(lik.LogLik(u, v), 0);
        }
}

// No return at all: the exact bound for no events. With the shape held, the
// scale at which every unit survives with probability 1 - level; one
// shipment of n units past its warranty gives the classic 1 - (1 - L)^(1/n)
// at A = 1, and in general 1 - (1 - L)^((W U)^A / sum count x^A).
TEST(FleetFit, NoReturnsBoundsTheShare) {
    struct Case {
        std::vector<fleet_test::Row> rows;
        int columns;
        double shape, level, expected;
    };
    const double x1 = 3 * 730.0, x2 = 2 * 730.0, w = 12 * 730.0;
    const Case cases[] = {
        {{{1000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}, 14, 1, 0.95, 1 - std::pow(0.05, 1 / 1000.0)},
        {{{400, {0, 0, 0}}, {300, {0, 0, 0}}},
         3,
         2,
         0.9,
         1 - std::pow(0.1, std::pow(w, 2) / (400 * x1 * x1 + 300 * x2 * x2))},
    };
    for (const Case& c : cases) {
        FleetSettings s;
        s.assumedShape = c.shape;
        s.level = c.level;
        const FleetFit f = FitFleet(TableOf(c.rows, c.columns), s);
        EXPECT_FALSE(f.fitted);
        EXPECT_TRUE(f.refusal.empty()) << f.refusal;
        EXPECT_TRUE(f.noReturns);
        EXPECT_NEAR(f.shareUpper, c.expected, 1e-12 + 1e-10 * c.expected);
        EXPECT_EQ(f.returns, 0);
        // the least scale the data allow; no upper side
        EXPECT_TRUE(f.scaleCi.present && !f.scaleCi.lowerOpen && f.scaleCi.upperOpen);
        EXPECT_NEAR(1 - std::exp(-std::pow(w / f.scaleCi.lower, c.shape)), c.expected, 1e-10);
    }
}

TEST(FleetFit, RefusesWhatCannotBeFitted) {
    FleetSettings s;
    // every return in the first month of service: the shape is not determined
    FleetFit f = FitFleet(TableOf({{100, {5, 0, 0}}, {100, {0, 4, 0}}, {100, {0, 0, 6}}}, 3), s);
    EXPECT_FALSE(f.fitted);
    EXPECT_FALSE(f.noReturns);
    EXPECT_NE(f.refusal.find("форму"), std::string::npos) << f.refusal;
    // no unit shipped
    f = FitFleet(TableOf({{0, {0, 0}}}, 2), s);
    EXPECT_FALSE(f.fitted);
    EXPECT_FALSE(f.refusal.empty());
    // settings out of range
    for (const auto& change :
         {+[](FleetSettings& x) { x.usageHours = 0; }, +[](FleetSettings& x) { x.level = 1; },
          +[](FleetSettings& x) { x.warrantyMonths = 0; }, +[](FleetSettings& x) { x.usageHours = NAN; }}) {
        FleetSettings bad;
        change(bad);
        f = FitFleet(ReadGoldenTable("hand"), bad);
        EXPECT_FALSE(f.fitted);
        EXPECT_FALSE(f.refusal.empty());
    }
}

TEST(FleetFit, OneShipmentIsFitted) {
    FleetSettings s;
    const FleetFit f = FitFleet(TableOf({{2000, {3, 6, 8, 9}}}, 4), s);
    ASSERT_TRUE(f.fitted) << f.refusal;
    EXPECT_GT(f.shape, 1); // returns rising with age
    EXPECT_TRUE(f.shapeCi.present && !f.shapeCi.lowerOpen && !f.shapeCi.upperOpen);
    EXPECT_EQ(f.units, 2000);
    EXPECT_EQ(f.returns, 26);
}

// A young product: a handful of returns in its first months cannot close
// every side; an open side is open, with no number, and a closed one is a
// figure within reach of the ages seen.
TEST(FleetFit, YoungProductLeavesSidesOpen) {
    FleetSettings s;
    const FleetFit f = FitFleet(TableOf({{1000, {1, 1, 2}}, {1000, {0, 1, 1}}, {1000, {0, 0, 1}}}, 3), s);
    ASSERT_TRUE(f.fitted) << f.refusal;
    const double window = 3 * 730.0;
    int open = 0;
    for (const LikInterval& in : {f.shapeCi, f.scaleCi, f.b10Ci}) {
        EXPECT_EQ(in.lowerOpen, std::isnan(in.lower));
        EXPECT_EQ(in.upperOpen, std::isnan(in.upper));
        open += in.lowerOpen + in.upperOpen;
    }
    EXPECT_GT(open, 0);
    EXPECT_TRUE(f.scaleCi.upperOpen || f.scaleCi.upper <= 1000 * window);
    EXPECT_TRUE(f.b10Ci.upperOpen || f.b10Ci.upper <= 1000 * window);
}

} // namespace
} // namespace tovimo
