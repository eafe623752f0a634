/*
 * Turns the results of model 3 by cause and of the warranty forecast into JSON objects and into
 * text tables. The JSON builders pass every double through Num and every interval through
 * IntervalJson, so non-finite values and absent intervals come out as null. A cause that was not
 * fitted keeps all its keys, each set to null, so every cause has the same shape. The text
 * printers write a heading line and then a " | " table from the shared row builders, and print the
 * refusal instead when the run was not done.
 */
#include "cli/causes_output.h"

#include "cli/json_output.h"
#include "core/fit/causes_table.h"
#include "core/results/likelihood_bounds_table.h"

namespace tovimo::cli {

namespace {

using nlohmann::json;

// One forecast figure: its time, its expected count, and both intervals, each of which is null
// when absent.
json FigureJson(const ForecastFigure& f) {
    return {{"time", Num(f.time)},
            {"expected", Num(f.expected)},
            {"confidence", IntervalJson(f.confidence)},
            {"prediction", IntervalJson(f.prediction)}};
}

// Columns separated by " | ", as the other text tables of the program.
template <size_t N>
void PrintTable(std::ostream& out, const char* const (&header)[N],
                const std::vector<std::array<std::string, N>>& rows) {
    // The lambda takes a cell getter so the header and every row share one loop; the first column
    // gets no leading separator, so with N = 3 a line reads "a | b | c".
    auto line = [&](auto&& cell) {
        for (size_t i = 0; i < N; ++i)
            out << (i ? " | " : "") << cell(i);
        out << "\n";
    };
    // The header cells are turned into std::string so both getters return the same type.
    line([&](size_t i) { return std::string(header[i]); });
    for (const auto& row : rows)
        line([&](size_t i) { return row[i]; });
}

} // namespace

json CausesJson(const CausesResult& r) {
    json j;
    if (!r.refusal.empty()) j["refusal"] = r.refusal;
    j["level"] = Num(r.level);
    j["fleet"] = Num(r.fleet);
    j["window_end"] = Num(r.windowEnd);
    json causes = json::array();
    // Only these six figures are written. Each figure's enum value, cast to size_t, indexes both
    // the fit's arrays and kLikFigureKeys.
    const LikFigure figs[] = {LikFigure::A,     LikFigure::B,     LikFigure::K,
                              LikFigure::F1000, LikFigure::F2000, LikFigure::F4000};
    for (const CauseFit& c : r.causes) {
        json x = {{"name", c.name}, {"n", c.n}, {"fitted", c.fitted}};
        json estimates = json::object(), intervals = json::object();
        for (LikFigure f : figs) {
            const auto i = static_cast<size_t>(f);
            // An unfitted cause still gets every key, each set to null, rather than missing keys.
            estimates[kLikFigureKeys[i]] = c.fitted ? Num(c.fit.estimates[i]) : json(nullptr);
            intervals[kLikFigureKeys[i]] = c.fitted ? IntervalJson(c.fit.intervals[i]) : json(nullptr);
        }
        x["estimates"] = estimates;
        x["intervals"] = intervals;
        x["loglik"] = c.fitted ? Num(c.fit.loglik) : json(nullptr);
        // Null in two cases: the cause was not fitted, or no parameter was flat.
        x["flat_parameter"] = c.fitted && c.fit.flatParameter != RunOffParameter::None
                                  ? json(RunOffName(c.fit.flatParameter))
                                  : json(nullptr);
        x["at_mean"] = c.fitted ? Num(c.atMean) : json(nullptr);
        x["share_4000"] = c.fitted ? Num(c.share4000) : json(nullptr);
        x["note"] = c.note;
        if (!c.refusal.empty()) x["refusal"] = c.refusal;
        x["assumed_shape"] = AssumedShapeJson(c.assumedShape);
        causes.push_back(x);
    }
    j["causes"] = causes;
    const ShapeTest& t = r.shapeTest;
    // When the test was not done, "done" says so and every figure is null; df is the number of
    // causes less one, so 4 causes give 3.
    j["shape_test"] = {{"done", t.done},
                       {"stat", t.done ? Num(t.stat) : json(nullptr)},
                       {"df", t.done ? json(t.causes - 1) : json(nullptr)},
                       {"p", t.done ? Num(t.p) : json(nullptr)},
                       {"common_A", t.done ? Num(t.commonA) : json(nullptr)}};
    return j;
}

json ForecastJson(const ForecastResult& r) {
    json j;
    // A forecast that was not done carries only its refusal and, if any, the assumed-shape bounds.
    if (!r.done) {
        j["refusal"] = r.refusal;
        if (!r.assumedShape.empty()) j["assumed_shape"] = AssumedShapeJson(r.assumedShape);
        return j;
    }
    j["fleet"] = Num(r.fleet);
    j["law"] = r.law == WarrantyLawKind::Empirical ? "empirical" : "normal";
    j["mean"] = Num(r.mean);
    j["sd"] = Num(r.sd);
    j["horizon"] = Num(r.horizon);
    j["law_end"] = Num(r.lawEnd);
    j["level"] = Num(r.level);
    j["k_mode"] = r.kMode == LikelihoodKMode::Once ? "once" : "free";
    json rows = json::array();
    for (const ForecastFigure& f : r.rows)
        rows.push_back(FigureJson(f));
    j["rows"] = rows;
    j["total"] = FigureJson(r.total);
    // The extended figures are written only when the forecast was extended.
    if (r.extended) {
        j["extend"] = Num(r.extend);
        j["extended_total"] = FigureJson(r.extendedTotal);
        j["extra"] = FigureJson(r.extra);
    }
    return j;
}

void PrintCauses(std::ostream& out, const CausesResult& r, char sep) {
    // A run that was not done prints its refusal line and no table.
    if (!r.done) {
        out << "Причины отказов: " << r.refusal << "\n";
        return;
    }
    out << "Причины отказов (модель 3 по каждой причине, K подбирается):\n";
    PrintTable(out, kCausesHeader, CausesRows(r, sep));
    out << ShapeTestLine(r, sep) << "\n";
}

void PrintForecast(std::ostream& out, const ForecastResult& r, char sep) {
    out << "Прогноз: " << ForecastSummaryLine(r, sep) << "\n";
    // For a refusal that comes with assumed-shape bounds, a LikelihoodResult is filled with just
    // those bounds and the level, so model 3's bounds row builder can format them.
    if (!r.done) {
        // the bounds the refusal says are given, as analyze prints them for model 3
        if (r.assumedShape.empty()) return;
        LikelihoodResult refused;
        refused.assumedShape = r.assumedShape;
        refused.settings.level = r.level;
        PrintTable(out, kBoundsHeader, AssumedShapeRows(refused, sep));
        return;
    }
    PrintTable(out, kForecastHeader, ForecastRows(r, sep));
}

} // namespace tovimo::cli
