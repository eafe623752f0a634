// The texts of a fleet's analysis as the window, the text output, the report
// and the CSV files show them: one place for the cells, the columns and their
// number formats. An open bound is written "≥ x" or "≤ x", a figure the data
// do not give a dash.
#pragma once

#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_table.h"
#include "core/results/likelihood_bounds_table.h"

#include <array>
#include <string>
#include <vector>

namespace tovimo {

// The table as read, the plan and the settings in a few lines: the shipment
// months and units, the returns and the data end, the planned months, the
// warranty, the usage, the horizon and the level.
std::vector<std::string> FleetInputLines(const FleetTable& t, const std::vector<PlannedShipment>& plan,
                                         const FleetSettings& s, char decimalSeparator);

// The fit in a line or two: units, returns and ln L; the refusal, or what a
// table without returns still tells.
std::vector<std::string> FleetFitLines(const FleetFit& fit, const FleetSettings& s, char decimalSeparator);

// The fit's figures under kBoundsHeader: the shape, the scale and B10 with
// their bounds; without returns, the upper bound of the share failing within
// the warranty and the lower bound of B10 at the assumed shape. Empty when
// there is neither.
std::vector<BoundsRow> FleetFitRows(const FleetFit& fit, const FleetSettings& s, char decimalSeparator);

inline constexpr int kFleetForecastColumns = 4;
inline constexpr const char* kFleetForecastHeader[kFleetForecastColumns] = {
    "Месяц", "Ожидаемое число возвратов", "Доверительный интервал", "Интервал предсказания"};
using FleetForecastRow = std::array<std::string, kFleetForecastColumns>;

// A row per month of the horizon, then the total over it; none when the
// forecast was refused.
std::vector<FleetForecastRow> FleetForecastRows(const FleetForecast& f, const FleetSettings& s,
                                                char decimalSeparator);
// "Всего за 12 мес."
std::string FleetTotalLabel(const FleetSettings& s);

inline constexpr int kFleetShipmentColumns = 6;
inline constexpr const char* kFleetShipmentHeader[kFleetShipmentColumns] = {
    "Отгрузка", "Отгружено", "Возвращено", "Ожидалось возвратов", "p", "Отметка"};
inline constexpr const char* kFleetFlagText = "возвратов больше ожидаемого";
using FleetShipmentRow = std::array<std::string, kFleetShipmentColumns>;

// A row per shipment; a flagged one carries kFleetFlagText.
std::vector<FleetShipmentRow> FleetShipmentRows(const std::vector<ShipmentCheck>& shipments,
                                                char decimalSeparator);
// Which shipments are flagged, and by what test, in a line.
std::string FleetFlagLine(const std::vector<ShipmentCheck>& shipments, const FleetSettings& s,
                          char decimalSeparator);

// fleet_forecast.csv: the month, the expected returns and both intervals'
// bounds as numbers (an open side an empty cell), then the total; the header
// alone when the forecast was refused.
std::string FleetForecastCsv(const FleetForecast& f, const FleetSettings& s, char decimalSeparator);
// fleet_shipments.csv: the month, shipped, returned, expected, p and the flag.
std::string FleetShipmentsCsv(const std::vector<ShipmentCheck>& shipments, char decimalSeparator);

} // namespace tovimo
