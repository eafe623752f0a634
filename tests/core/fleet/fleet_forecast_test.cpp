// The forecast's expected returns against the sum written out, its intervals'
// order, the tables with no return or no unit left under warranty, the
// history's identity (a fitted law expects about the returns seen so far)
// and the whole analysis's stop.
#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_simulator.h"
#include "tests/core/fleet/fleet_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tovimo {
namespace {

using fleet_test::kFirst;
using fleet_test::ReadGoldenTable;
using fleet_test::TableOf;

// F and S written out in long double, for the sums below.
long double F(double A, double B, double x) {
    return 1 - std::exp(-std::pow(static_cast<long double>(x) / B, A));
}

// E_h = sum_s n_s [F(min(a+h, W) U) - F(min(a+h-1, W) U)] / S(min(a, W) U)
// plus m [F(min(h-k+1, W) U) - F(min(h-k, W) U)] for a plan in month T + k.
long double DirectSum(const FleetTable& t, const std::vector<PlannedShipment>& plan, const FleetSettings& s,
                      double A, double B, int h) {
    const int W = s.warrantyMonths;
    const double U = s.usageHours;
    long double e = 0;
    for (const Shipment& sh : t.shipments) {
        const int a = t.dataEnd - sh.month + 1;
        long long returned = 0;
        for (long long r : sh.returns)
            returned += r;
        const long double n = static_cast<long double>(sh.shipped - returned);
        const long double x0 = std::min(a, W) * U;
        e += n * (F(A, B, std::min(a + h, W) * U) - F(A, B, std::min(a + h - 1, W) * U)) / (1 - F(A, B, x0));
    }
    for (const PlannedShipment& p : plan) {
        const int k = p.month - t.dataEnd;
        if (h >= k) e += p.units * (F(A, B, std::min(h - k + 1, W) * U) - F(A, B, std::min(h - k, W) * U));
    }
    return e;
}

FleetTable SmallTable() {
    return TableOf({{500, {2, 3, 4, 5}}, {400, {0, 1, 3, 2}}, {300, {0, 0, 2, 1}}}, 4);
}

TEST(FleetForecast, ExpectedReturnsAreTheSumWrittenOut) {
    FleetSettings s;
    s.warrantyMonths = 6; // ends within the horizon for every shipment
    s.horizon = 5;
    const FleetTable t = SmallTable();
    // one shipment planned within the horizon, one beyond it
    const std::vector<PlannedShipment> plan = {{t.dataEnd + 2, 250}, {t.dataEnd + 9, 1000}};
    for (const auto& [A, B] : {std::pair{1.5, 40000.0}, {0.7, 2e6}, {3.0, 9000.0}}) {
        SCOPED_TRACE(A);
        const std::vector<double> e = FleetExpectedReturns(t, plan, s, A, B);
        ASSERT_EQ(e.size(), 6u);
        long double total = 0;
        for (int h = 1; h <= 5; ++h) {
            const long double want = DirectSum(t, plan, s, A, B, h);
            EXPECT_NEAR(e[static_cast<size_t>(h - 1)], static_cast<double>(want),
                        1e-12 * static_cast<double>(want));
            total += want;
        }
        EXPECT_NEAR(e.back(), static_cast<double>(total), 1e-11 * static_cast<double>(total));
        // the plan beyond the horizon adds nothing
        const std::vector<double> without = FleetExpectedReturns(t, {plan[0]}, s, A, B);
        EXPECT_EQ(e, without);
    }
    // months past every warranty add nothing: the sixth month is the last one
    const std::vector<double> e = FleetExpectedReturns(
        t, {},
        [&] {
            FleetSettings x = s;
            x.horizon = 8;
            return x;
        }(),
        1.5, 40000);
    EXPECT_EQ(e[6], 0);
    EXPECT_EQ(e[7], 0);
    EXPECT_GT(e[2], 0);
}

void ExpectOrdered(const FleetCount& c) {
    EXPECT_TRUE(std::isfinite(c.expected));
    const LikInterval &ci = c.confidence, &pi = c.prediction;
    ASSERT_TRUE(ci.present && pi.present);
    EXPECT_EQ(ci.lowerOpen, std::isnan(ci.lower));
    EXPECT_EQ(ci.upperOpen, std::isnan(ci.upper));
    EXPECT_FALSE(pi.lowerOpen);
    EXPECT_EQ(pi.upperOpen, std::isnan(pi.upper));
    EXPECT_TRUE(ci.lowerOpen || ci.lower <= c.expected);
    EXPECT_TRUE(ci.upperOpen || ci.upper >= c.expected);
    EXPECT_GE(c.expected, 0);
    // the count's interval holds the interval of its mean
    EXPECT_TRUE(ci.lowerOpen || pi.lower <= ci.lower);
    EXPECT_TRUE(pi.upperOpen || (!ci.upperOpen && pi.upper >= ci.upper));
    EXPECT_GE(pi.lower, 0);
}

TEST(FleetForecast, FittedLawForecastsWithBothIntervals) {
    FleetSettings s;
    s.warrantyMonths = 24;
    const FleetTable t = ReadGoldenTable("mid");
    const std::vector<PlannedShipment> plan = {{t.dataEnd + 1, 1000}, {t.dataEnd + 3, 1000}};
    const FleetFit fit = FitFleet(t, s);
    ASSERT_TRUE(fit.fitted) << fit.refusal;
    const FleetForecast f = ForecastFleet(t, plan, fit, s);
    ASSERT_TRUE(f.done) << f.refusal;
    ASSERT_EQ(f.periods.size(), 12u);
    const std::vector<double> e = FleetExpectedReturns(t, plan, s, fit.shape, fit.scale);
    double sum = 0;
    for (size_t h = 0; h < 12; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(f.periods[h].month, t.dataEnd + static_cast<int>(h) + 1);
        EXPECT_DOUBLE_EQ(f.periods[h].expected, e[h]);
        ExpectOrdered(f.periods[h]);
        // a thousand shipments' worth of data closes every side here
        EXPECT_FALSE(f.periods[h].confidence.lowerOpen || f.periods[h].confidence.upperOpen);
        EXPECT_LT(f.periods[h].confidence.lower, f.periods[h].confidence.upper);
        sum += f.periods[h].expected;
    }
    EXPECT_NEAR(f.total.expected, sum, 1e-9 * sum);
    EXPECT_EQ(f.total.month, t.dataEnd + 12);
    ExpectOrdered(f.total);
}

// A young product (nine returns in three months): sides the data leave open
// are open, the rest still in order.
TEST(FleetForecast, YoungProductKeepsItsIntervalsInOrder) {
    FleetSettings s;
    const FleetTable t = ReadGoldenTable("young");
    const FleetFit fit = FitFleet(t, s);
    ASSERT_TRUE(fit.fitted) << fit.refusal;
    const FleetForecast f = ForecastFleet(t, {{t.dataEnd + 1, 1000}}, fit, s);
    ASSERT_TRUE(f.done);
    for (const FleetCount& c : f.periods)
        ExpectOrdered(c);
    ExpectOrdered(f.total);
    EXPECT_GT(f.total.prediction.upper, f.total.expected);
}

TEST(FleetForecast, NoReturnsForecastsUpToTheBound) {
    FleetSettings s;
    const FleetTable t = TableOf({{1000, {0, 0, 0}}, {800, {0, 0, 0}}}, 3);
    const FleetFit fit = FitFleet(t, s);
    ASSERT_TRUE(fit.noReturns);
    const FleetForecast f = ForecastFleet(t, {}, fit, s);
    ASSERT_TRUE(f.done);
    ASSERT_EQ(f.periods.size(), 12u);
    for (size_t h = 0; h < 12; ++h) {
        const FleetCount& c = f.periods[h];
        EXPECT_EQ(c.expected, 0);
        EXPECT_EQ(c.confidence.lower, 0);
        // the older shipment's warranty of 12 months ends after the ninth
        // month, the younger's after the tenth
        if (h < 10)
            EXPECT_GT(c.confidence.upper, 0) << h;
        else
            EXPECT_EQ(c.confidence.upper, 0) << h;
        ExpectOrdered(c);
    }
    // the bound's law at the last month of service holds the whole fleet's share
    const std::vector<double> e = FleetExpectedReturns(t, {}, s, fit.shape, fit.scaleCi.lower);
    EXPECT_NEAR(f.total.confidence.upper, e.back(), 1e-9 * e.back());
}

TEST(FleetForecast, NothingLeftUnderWarranty) {
    FleetSettings s;
    s.warrantyMonths = 2;
    // every shipment is past its two months: the forecast is none, exactly
    const FleetTable t = TableOf({{100, {1, 2, 0, 0, 0}}, {100, {0, 3, 1, 0, 0}}, {100, {0, 0, 2, 3, 0}}}, 5);
    const FleetFit fit = FitFleet(t, s);
    ASSERT_TRUE(fit.fitted) << fit.refusal;
    const FleetForecast f = ForecastFleet(t, {}, fit, s);
    ASSERT_TRUE(f.done);
    for (const FleetCount& c : f.periods) {
        EXPECT_EQ(c.expected, 0);
        EXPECT_EQ(c.prediction.upper, 0);
        EXPECT_EQ(c.confidence.upper, 0);
    }
}

TEST(FleetForecast, RefusalIsCarried) {
    FleetSettings s;
    FleetFit none;
    none.refusal = "причина";
    const FleetForecast f = ForecastFleet(SmallTable(), {}, none, s);
    EXPECT_FALSE(f.done);
    EXPECT_EQ(f.refusal, "причина");
    EXPECT_TRUE(f.periods.empty());
}

// The observed returns by calendar month are the table's; the fitted law
// expects about as many in all as were seen (the scale's score equation
// holds it there, exactly for exact ages and to the width of a month here).
TEST(FleetHistory, FittedLawExpectsTheReturnsSeen) {
    FleetSettings s;
    s.warrantyMonths = 24;
    const FleetTable t = ReadGoldenTable("mid");
    const FleetFit fit = FitFleet(t, s);
    ASSERT_TRUE(fit.fitted);
    const std::vector<FleetHistoryMonth> h = FleetHistory(t, fit, s);
    ASSERT_EQ(h.size(), 24u);
    long long observed = 0;
    double fitted = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        EXPECT_EQ(h[i].month, kFirst + static_cast<int>(i));
        long long column = 0;
        for (const Shipment& sh : t.shipments)
            if (h[i].month >= sh.month) column += sh.returns[static_cast<size_t>(h[i].month - sh.month)];
        EXPECT_EQ(h[i].observed, column);
        observed += h[i].observed;
        fitted += h[i].fitted;
    }
    EXPECT_EQ(observed, fit.returns);
    EXPECT_NEAR(fitted, static_cast<double>(observed), 0.01 * static_cast<double>(observed));
}

TEST(FleetAnalysis, StopsWhenAskedAndReportsProgress) {
    FleetSettings s;
    s.warrantyMonths = 24;
    const FleetTable t = ReadGoldenTable("mid");
    std::vector<int> seen;
    FleetProgress p;
    p.report = [&](int done, int total) {
        EXPECT_LE(done, total);
        seen.push_back(done);
    };
    const FleetAnalysis whole = AnalyseFleet(t, {}, s, p);
    EXPECT_TRUE(whole.done);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.shipments.size(), t.shipments.size());
    EXPECT_EQ(whole.history.size(), 24u);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    int calls = 0;
    p.stopRequested = [&] { return ++calls > 1; };
    const FleetAnalysis stopped = AnalyseFleet(t, {}, s, p);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.done);
    EXPECT_TRUE(stopped.fit.fitted);
    EXPECT_TRUE(stopped.shipments.empty());
}

} // namespace
} // namespace tovimo
