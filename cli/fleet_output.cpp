/*
 * Builds the JSON view of a fleet analysis and prints its text form. FleetJson gathers the
 * settings, the table totals, the plan, the fit, the forecast, the shipment checks and the
 * history. It passes doubles through Num and bounds through BoundsPair, so non-finite values and
 * sides left open come out as null. PrintFleet writes the same parts as aligned text from the
 * shared row builders. Rows converts each fixed-size row into a vector row, with the header first.
 */
#include "cli/fleet_output.h"

#include "cli/json_output.h"
#include "cli/table_text.h"
#include "core/fleet/fleet_tables.h"
#include "core/results/likelihood_bounds_table.h"

#include <iterator>

namespace tovimo::cli {

namespace {

using nlohmann::json;

// The expected count, with the confidence and prediction intervals as [lower, upper] pairs.
json CountJson(const FleetCount& c) {
    return {
        {"expected", Num(c.expected)}, {"ci", BoundsPair(c.confidence)}, {"pi", BoundsPair(c.prediction)}};
}

// The fit counts as fitted only if it was fitted and saw returns. Otherwise every estimate is null
// and every pair is [null, null], but the keys are still written.
json FitJson(const FleetFit& f, const FleetSettings& s) {
    const bool fitted = f.fitted && !f.noReturns;
    auto value = [&](double v) { return fitted ? Num(v) : json(nullptr); };
    auto bounds = [&](const LikInterval& in) {
        return fitted ? BoundsPair(in) : json::array({nullptr, nullptr});
    };
    json j = {{"fitted", fitted},
              {"shape", value(f.shape)},
              {"scale_hours", value(f.scale)},
              {"loglik", value(f.loglik)},
              {"shape_ci", bounds(f.shapeCi)},
              {"scale_ci", bounds(f.scaleCi)},
              {"b10_hours", value(f.b10)},
              {"b10_ci", bounds(f.b10Ci)},
              {"units", f.units},
              {"returns", f.returns},
              {"no_returns", f.noReturns},
              // the share failing within the warranty, bounded at the assumed shape
              {"share_upper", f.noReturns ? Num(f.shareUpper) : json(nullptr)},
              {"assumed_shape", f.noReturns ? Num(s.assumedShape) : json(nullptr)}};
    // The refusal key appears only when there is a refusal text.
    if (!f.refusal.empty()) j["refusal"] = f.refusal;
    return j;
}

// The header becomes the first row, and each array row is copied into a vector, so AlignedText can
// take tables with any number of columns.
template <size_t N>
std::vector<std::vector<std::string>> Rows(const char* const (&header)[N],
                                           const std::vector<std::array<std::string, N>>& rows) {
    std::vector<std::vector<std::string>> out{{std::begin(header), std::end(header)}};
    for (const auto& row : rows)
        out.emplace_back(row.begin(), row.end());
    return out;
}

} // namespace

// A side is null when LowerClosed or UpperClosed says the data do not close it. Unlike
// IntervalJson, no open flags are written.
json BoundsPair(const LikInterval& in) {
    return json::array(
        {LowerClosed(in) ? Num(in.lower) : json(nullptr), UpperClosed(in) ? Num(in.upper) : json(nullptr)});
}

json FleetJson(const FleetTable& t, const std::vector<PlannedShipment>& plan, const FleetAnalysis& a) {
    json j;
    if (!a.refusal.empty()) j["refusal"] = a.refusal;
    const FleetSettings& s = a.settings;
    j["data_end"] = MonthText(t.dataEnd);
    j["settings"] = {{"warranty_months", s.warrantyMonths},
                     {"usage_hours", Num(s.usageHours)},
                     {"horizon", s.horizon},
                     {"level", Num(s.level)},
                     {"assumed_shape", Num(s.assumedShape)}};
    // The shipped units are summed in a long long across all shipments.
    long long shipped = 0;
    for (const Shipment& x : t.shipments)
        shipped += x.shipped;
    j["table"] = {{"shipments", t.shipments.size()}, {"shipped", shipped}, {"returned", TotalReturns(t)}};
    json planned = json::array();
    for (const PlannedShipment& p : plan)
        planned.push_back({{"period", MonthText(p.month)}, {"units", p.units}});
    j["plan"] = planned;
    j["fit"] = FitJson(a.fit, s);
    json periods = json::array();
    // Each period's month is merged with CountJson's keys through update.
    for (const FleetCount& c : a.forecast.periods) {
        json p = {{"period", MonthText(c.month)}};
        p.update(CountJson(c));
        periods.push_back(p);
    }
    // The total is null when the forecast was not done, and the refusal is then added inside the
    // forecast object.
    j["forecast"] = {{"periods", periods},
                     {"total", a.forecast.done ? CountJson(a.forecast.total) : json(nullptr)}};
    if (!a.forecast.done) j["forecast"]["refusal"] = a.forecast.refusal;
    json shipments = json::array();
    for (const ShipmentCheck& c : a.shipments)
        shipments.push_back({{"period", MonthText(c.month)},
                             {"shipped", c.shipped},
                             {"returned", c.returned},
                             {"expected", Num(c.expected)},
                             {"flagged", c.flagged},
                             {"p_value", Num(c.pValue)}});
    j["shipments"] = shipments;
    json history = json::array();
    // The fitted value is null whenever a.fit.fitted is false, and the observed count is always
    // written.
    for (const FleetHistoryMonth& h : a.history)
        history.push_back({{"period", MonthText(h.month)},
                           {"observed", h.observed},
                           {"fitted", a.fit.fitted ? Num(h.fitted) : json(nullptr)}});
    j["history"] = history;
    return j;
}

// Writes the input lines, the fit lines, the bounds, the forecast or its refusal, the shipments
// and the flag line, in that order.
void PrintFleet(std::ostream& out, const FleetTable& t, const std::vector<PlannedShipment>& plan,
                const FleetAnalysis& a, char sep) {
    const FleetSettings& s = a.settings;
    out << "Парк в эксплуатации\n";
    for (const std::string& line : FleetInputLines(t, plan, s, sep))
        out << line << "\n";
    out << "\n";
    for (const std::string& line : FleetFitLines(a.fit, s, sep))
        out << line << "\n";
    const std::vector<BoundsRow> fit = FleetFitRows(a.fit, s, sep);
    // The bounds table is printed only when FleetFitRows returns rows.
    if (!fit.empty()) out << AlignedText(Rows(kBoundsHeader, fit));
    out << "\nПрогноз возвратов после " << MonthText(a.dataEnd) << ":\n";
    if (a.forecast.done)
        out << AlignedText(Rows(kFleetForecastHeader, FleetForecastRows(a.forecast, s, sep)));
    else
        out << a.forecast.refusal << "\n";
    // The shipments table is printed whether or not the forecast was done.
    out << "\nОтгрузки:\n" << AlignedText(Rows(kFleetShipmentHeader, FleetShipmentRows(a.shipments, sep)));
    out << FleetFlagLine(a.shipments, s, sep) << "\n";
}

} // namespace tovimo::cli
