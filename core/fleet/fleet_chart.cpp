/*
 * Lays out the fleet returns chart: first a design of five line series, then a copy filled from
 * the analysis with one category per month and one value slot per series and month. Months without
 * a value keep NaN. put writes a value and raises the running maximum that sets the left axis.
 */
#include "core/fleet/fleet_chart.h"

#include "core/fleet/fleet_table.h"
#include "core/results/likelihood_bounds_table.h"

#include <algorithm>
#include <cmath>

namespace tovimo {

namespace {

constexpr std::uint32_t kObservedColor = 0x1F4E9C, kFittedColor = 0xFF8C00, kForecastColor = 0xC00000;

SeriesPlan makeSeries(const char* name, std::uint32_t color, int width, bool dashed, const char* legend) {
    SeriesPlan s;
    s.name = name;
    s.kind = SeriesKind::Line;
    s.axis = SeriesAxis::Left;
    s.color = s.pointColor = color;
    s.width = width;
    s.dashed = dashed;
    s.legend = legend;
    // An empty legend keeps the series out of the legend, so the two band lines show as one entry.
    s.inLegend = legend[0] != '\0';
    return s;
}

} // namespace

ChartPlan FleetReturnsChartDesign() {
    ChartPlan c;
    c.name = "FleetChart";
    c.title = "Возвраты по календарным месяцам";
    c.leftTitle = "Возвратов за месяц";
    c.topVisible = false;
    c.legendVisible = true;
    SeriesPlan observed = makeSeries("Observed", kObservedColor, 2, false, "Наблюдаемые возвраты");
    observed.markerSize = 6;
    c.series = {observed, makeSeries("Fitted", kFittedColor, 2, false, "По подобранному закону"),
                makeSeries("Forecast", kForecastColor, 3, false, "Прогноз"),
                makeSeries("PredictionLower", kForecastColor, 1, true, "Интервал предсказания"),
                makeSeries("PredictionUpper", kForecastColor, 1, true, "")};
    return c;
}

ChartPlan FleetReturnsChart(const FleetAnalysis& a) {
    ChartPlan c = FleetReturnsChartDesign();
    // With nothing to draw, the design comes back without categories.
    if (a.history.empty() && a.forecast.periods.empty()) return c;
    const int first = a.history.empty() ? a.forecast.periods.front().month : a.history.front().month;
    const int last = a.forecast.periods.empty() ? a.history.back().month : a.forecast.periods.back().month;
    // The columns cover months first..last inclusive, e.g. 10..15 gives 6 columns, each indexed by
    // month - first.
    const size_t n = static_cast<size_t>(last - first + 1);
    for (int m = first; m <= last; ++m)
        c.categories.push_back(MonthText(m));
    for (SeriesPlan& s : c.series)
        s.values.assign(n, NAN);
    double top = 0;
    auto put = [&](const char* name, int month, double v) {
        // Non-finite and out-of-range values are dropped and do not raise top.
        if (!std::isfinite(v) || month < first || month > last) return;
        FindSeries(c, name)->values[static_cast<size_t>(month - first)] = v;
        top = std::max(top, v);
    };
    for (const FleetHistoryMonth& h : a.history) {
        put("Observed", h.month, static_cast<double>(h.observed));
        // Fitted points are drawn only when the law was fitted.
        if (a.fit.fitted) put("Fitted", h.month, h.fitted);
    }
    // the forecast starts from the last month observed, so that the lines join
    if (a.fit.fitted && !a.history.empty()) put("Forecast", a.history.back().month, a.history.back().fitted);
    for (const FleetCount& f : a.forecast.periods) {
        put("Forecast", f.month, f.expected);
        if (LowerClosed(f.prediction)) put("PredictionLower", f.month, f.prediction.lower);
        if (UpperClosed(f.prediction)) put("PredictionUpper", f.month, f.prediction.upper);
    }
    // The axis reaches 10% above the highest value, e.g. 40 gives 44; it runs 0..1 when nothing
    // positive was put.
    c.left = {0, top > 0 ? top * 1.1 : 1};
    return c;
}

} // namespace tovimo
