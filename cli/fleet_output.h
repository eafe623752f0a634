// A fleet's analysis on the command line: the JSON view and the text tables
// (the same cells as the window and the report show).
#pragma once

#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_table.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <vector>

namespace tovimo::cli {

// [lower, upper], a side the data do not close (or no interval) null.
nlohmann::json BoundsPair(const LikInterval& in);

// {data_end, settings, table, plan, fit: {shape, scale_hours, loglik, shape_ci,
// scale_ci, b10_hours, b10_ci, ...}, forecast: {periods: [{period, expected,
// ci, pi}], total: {expected, ci, pi}}, shipments: [{period, shipped, returned,
// expected, flagged, p_value}], history: [{period, observed, fitted}]}
nlohmann::json FleetJson(const FleetTable& t, const std::vector<PlannedShipment>& plan,
                         const FleetAnalysis& a);

// The input, the fit with its bounds, the forecast by month with the total and
// the shipments with the flagged ones marked.
void PrintFleet(std::ostream& out, const FleetTable& t, const std::vector<PlannedShipment>& plan,
                const FleetAnalysis& a, char decimalSeparator);

} // namespace tovimo::cli
