// The chart of a fleet's returns per calendar month as plain data: the returns
// observed, those the fitted law expects in the same months, and the forecast
// after the data end with its prediction band. The window and the report draw
// exactly this.
#pragma once

#include "core/fleet/fleet_analysis.h"
#include "core/results/chart_plan.h"

namespace tovimo {

// The series with their looks and no points.
ChartPlan FleetReturnsChartDesign();

// The design filled from the analysis: a column per calendar month from the
// first shipment to the horizon's end.
ChartPlan FleetReturnsChart(const FleetAnalysis& a);

} // namespace tovimo
