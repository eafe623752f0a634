// The texts, CSV files and chart of a fleet's analysis: open bounds as the
// program writes them elsewhere, both decimal separators, the flagged
// shipments marked, the chart's columns and series.
#include "core/fleet/fleet_chart.h"
#include "core/fleet/fleet_tables.h"

#include "core/results/csv_export.h"
#include "core/text/delimited_text.h"
#include "core/text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tovimo;

namespace {

// Builds an interval that is always present; a side flagged open is never printed as its number,
// so the bound values on open sides only fill the struct.
LikInterval Interval(double lo, double hi, bool loOpen = false, bool hiOpen = false) {
    LikInterval in;
    in.present = true;
    in.lower = lo;
    in.upper = hi;
    in.lowerOpen = loOpen;
    in.upperOpen = hiOpen;
    return in;
}

// One fit with three kinds of interval: the shape's closed, the scale's open above, and B10's open
// on both sides, so one call exercises every way a bound is written.
FleetFit FittedFit() {
    FleetFit f;
    f.fitted = true;
    f.shape = 1.4567;
    f.scale = 91234.4;
    f.loglik = -2345.6789;
    f.b10 = 18000.2;
    f.shapeCi = Interval(1.2, 1.7);
    f.scaleCi = Interval(70000, INFINITY, false, true); // the data do not close it above
    f.b10Ci = Interval(0, 0, true, true);
    f.units = 18150;
    f.returns = 405;
    return f;
}

// Packs one forecast month: its expected count, its confidence interval and its prediction
// interval.
FleetCount Count(int month, double e, LikInterval ci, LikInterval pi) {
    FleetCount c;
    c.month = month;
    c.expected = e;
    c.confidence = ci;
    c.prediction = pi;
    return c;
}

} // namespace

TEST(FleetTables, FitRowsWriteOpenBoundsAsTheBoundsPanelDoes) {
    const FleetSettings s;
    // Every text must come out the same apart from the decimal separator, so each assertion is
    // built from d.
    for (const char sep : {'.', ','}) {
        SCOPED_TRACE(sep);
        const std::string d(1, sep);
        const auto rows = FleetFitRows(FittedFit(), s, sep);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0],
                  (BoundsRow{"Параметр формы A", "1" + d + "457", "1" + d + "200", "1" + d + "700", ""}));
        // The scale is rounded to a whole number (91234.4 gives 91234); its closed lower bound
        // gets "≥", its open upper bound "—", and the note says which side is open.
        EXPECT_EQ(rows[1], (BoundsRow{"Параметр масштаба B, ч", "91234", "≥ 70000", "—",
                                      std::string("сверху ") + kBoundsOpenNote}));
        // Open on both sides: neither bound is shown, and the note carries no side.
        EXPECT_EQ(rows[2], (BoundsRow{"B10, ч", "18000", "—", "—", kBoundsOpenNote}));
        const auto lines = FleetFitLines(FittedFit(), s, sep);
        ASSERT_FALSE(lines.empty());
        // The log-likelihood -2345.6789 is rounded to three decimals, giving -2345.679.
        EXPECT_NE(lines[0].find("ln L = -2345" + d + "679"), std::string::npos) << lines[0];
    }
}

TEST(FleetTables, NoReturnsGiveOnlyTheUpperBoundOfTheShare) {
    FleetFit f;
    f.noReturns = true;
    // Written as a percent: 0.000178123 times 100 is 0.0178123, which shows as "≤ 0,0178" in the
    // upper column.
    f.shareUpper = 0.000178123;
    f.b10Ci = Interval(25000.4, NAN, false, true);
    f.units = 5000;
    FleetSettings s;
    s.assumedShape = 1.5;
    const auto rows = FleetFitRows(f, s, ',');
    // With no returns only two rows remain, and both labels name the assumed shape.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "Доля отказов за гарантию, % (при A = 1,5)");
    EXPECT_EQ(rows[1][0], "B10, ч (при A = 1,5)");
    EXPECT_EQ(rows[1][2], "≥ 25000");
    EXPECT_EQ(rows[0][1], "—");
    EXPECT_EQ(rows[0][3], "≤ 0,0178");
    EXPECT_NE(FleetFitLines(f, s, ',')[0].find("не больше 0,0178% на уровне 95%"), std::string::npos);
    FleetFit refused;
    refused.refusal = "Закон не подобран: мало данных";
    // A refused fit gives no rows, and its refusal text becomes the first line.
    EXPECT_TRUE(FleetFitRows(refused, s, '.').empty());
    EXPECT_EQ(FleetFitLines(refused, s, '.')[0], refused.refusal);
}

TEST(FleetTables, ForecastRowsAndCsvGiveEveryMonthAndTheTotal) {
    const int jan = MonthIndex(2025, 1);
    FleetForecast f;
    f.done = true;
    f.periods = {Count(jan, 12.34, Interval(10.01, 14.99), Interval(6, 20)),
                 Count(jan + 1, 0.5, Interval(0.2, 0.8), Interval(0, 3, false, false)),
                 Count(jan + 2, 2.26, Interval(1, 0, false, true), Interval(0, 0, true, true))};
    f.total = Count(jan + 2, 15.09, Interval(12, 18), Interval(8, 23));
    FleetSettings s;
    s.horizon = 3;
    const auto rows = FleetForecastRows(f, s, ',');
    ASSERT_EQ(rows.size(), 4u);
    // Counts get one decimal (12.34 gives 12,3; 14.99 gives 15,0), while the prediction bounds are
    // whole numbers.
    EXPECT_EQ(rows[0], (FleetForecastRow{"2025-01", "12,3", "10,0–15,0", "6–20"}));
    // A fully open prediction interval shows the open-bound note in its column instead of a range.
    EXPECT_EQ(rows[2], (FleetForecastRow{"2025-03", "2,3", "≥ 1,0", kBoundsOpenNote}));
    // The total row's label takes the month count from the horizon, here 3.
    EXPECT_EQ(rows[3][0], "Всего за 3 мес.");

    for (const char sep : {'.', ','}) {
        SCOPED_TRACE(sep);
        const std::string csv = FleetForecastCsv(f, s, sep);
        ASSERT_EQ(csv.rfind(kCsvBom, 0), 0u);
        // substr(3) skips the byte-order mark that was just checked at the start.
        const auto records = SplitDelimited(csv.substr(3), CsvSeparator(sep));
        // Header, three months and the total make five records.
        ASSERT_EQ(records.size(), 5u);
        const auto& march = records[3].fields;
        ASSERT_EQ(march.size(), 6u);
        EXPECT_EQ(march[0], "2025-03");
        // Unlike the table, the CSV keeps full precision: 2.26, not 2,3.
        EXPECT_EQ(*ParseFloat(march[1], sep), 2.26);
        EXPECT_EQ(*ParseFloat(march[2], sep), 1);
        EXPECT_EQ(march[3], ""); // open: no number
        EXPECT_EQ(march[4], "");
        EXPECT_EQ(march[5], "");
        EXPECT_EQ(records[4].fields[0], "Всего за 3 мес.");
        EXPECT_EQ(*ParseFloat(records[4].fields[5], sep), 23);
    }
}

TEST(FleetTables, FlaggedShipmentsAreMarkedInTheTableTheLineAndTheCsv) {
    const int m = MonthIndex(2024, 2);
    std::vector<ShipmentCheck> checks(3);
    for (int i = 0; i < 3; ++i) {
        checks[static_cast<size_t>(i)].month = m + i;
        checks[static_cast<size_t>(i)].shipped = 800;
        checks[static_cast<size_t>(i)].returned = 10;
        checks[static_cast<size_t>(i)].expected = 11.26;
        checks[static_cast<size_t>(i)].pValue = 0.5;
    }
    // Only the middle shipment stands out: 41 returns against 11.26 expected.
    checks[1].returned = 41;
    checks[1].pValue = 2e-9;
    checks[1].flagged = true;
    const auto rows = FleetShipmentRows(checks, ',');
    ASSERT_EQ(rows.size(), 3u);
    // A p-value below 0.001 is written as "< 0,001", and only a flagged row carries the flag text.
    EXPECT_EQ(rows[1], (FleetShipmentRow{"2024-03", "800", "41", "11,3", "< 0,001", kFleetFlagText}));
    EXPECT_EQ(rows[0][5], "");
    // Other p-values get three decimals.
    EXPECT_EQ(rows[0][4], "0,500");
    FleetSettings s;
    EXPECT_EQ(FleetFlagLine(checks, s, ','),
              "Возвратов больше ожидаемого у отгрузки 2024-03 (уровень 95% для всех 3 отгрузок вместе)");
    checks[1].flagged = false;
    // With nothing flagged, the line opens with a different sentence.
    EXPECT_EQ(FleetFlagLine(checks, s, ',').rfind("Ни одна отгрузка не выделяется", 0), 0u);
    checks[1].flagged = true;

    // With ',' as the decimal separator, the fields are split on ';'.
    const auto records = SplitDelimited(FleetShipmentsCsv(checks, ',').substr(3), ';');
    ASSERT_EQ(records.size(), 4u);
    // The CSV keeps the exact expected value and p-value, and writes the flag as a word.
    EXPECT_EQ(records[2].fields, (std::vector<std::string>{"2024-03", "800", "41", "11,26", "2E-9", "да"}));
    EXPECT_EQ(records[1].fields[5], "нет");
}

TEST(FleetChart, ColumnsRunFromTheFirstMonthToTheHorizonWithTheBandWhereClosed) {
    const int t = MonthIndex(2024, 12);
    FleetAnalysis a;
    a.dataEnd = t;
    a.fit = FittedFit();
    // Each history entry holds the month, the observed count and the fitted count; October to
    // February gives the five columns.
    a.history = {{t - 2, 3, 2.5}, {t - 1, 7, 4.0}, {t, 5, 5.5}};
    a.forecast.done = true;
    a.forecast.periods = {Count(t + 1, 6, Interval(5, 7), Interval(2, 11)),
                          Count(t + 2, 6.5, Interval(5, 8), Interval(0, 0, true, true))};
    const ChartPlan c = FleetReturnsChart(a);
    ASSERT_EQ(c.categories.size(), 5u);
    EXPECT_EQ(c.categories.front(), "2024-10");
    EXPECT_EQ(c.categories.back(), "2025-02");
    const auto values = [&](const char* name) { return FindSeries(c, name)->values; };
    EXPECT_EQ(values("Observed")[1], 7);
    EXPECT_TRUE(std::isnan(values("Observed")[3]));
    EXPECT_EQ(values("Fitted")[2], 5.5);
    // The forecast line starts at the last data month with the fitted value, so the two lines
    // join; earlier months stay NaN.
    EXPECT_EQ(values("Forecast")[2], 5.5); // joins the fitted line at the data end
    EXPECT_TRUE(std::isnan(values("Forecast")[1]));
    EXPECT_EQ(values("Forecast")[4], 6.5);
    EXPECT_EQ(values("PredictionUpper")[3], 11);
    // An open bound is left as NaN, so the band is not drawn for that month.
    EXPECT_TRUE(std::isnan(values("PredictionUpper")[4])); // open: not drawn
    EXPECT_GE(c.left.max, 11);
    EXPECT_EQ(c.left.min, 0);
}
