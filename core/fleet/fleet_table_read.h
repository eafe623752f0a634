// Reading a fleet's shipments-and-returns table, in the wide form (a row per
// shipment month, a column per return month) or the long form (a line per
// shipment month, return month and count, with the shipped units on lines of
// their own or in a second file), and the plan of future shipments. UTF-8 or
// Windows-1251, with or without a byte-order mark, ';', ',' or tab.
//
// Every check names the file's line and column in Russian; nothing is read
// from a table that fails one.
#pragma once

#include "core/fleet/fleet_table.h"

#include <string>
#include <vector>

namespace tovimo {

struct FleetReadResult {
    bool ok = false;
    std::string error; // Russian, naming the line and column, when !ok
    FleetTable table;
};

struct PlanReadResult {
    bool ok = false;
    std::string error;
    std::vector<PlannedShipment> plan;
};

// The table from a file's bytes, its form found from its header.
// `warrantyMonths` bounds the age of a return; `shipmentsBytes`, when not
// empty, is the long form's second file of shipped units.
FleetReadResult ReadFleetTable(const std::string& bytes, int warrantyMonths,
                               const std::string& shipmentsBytes = {});

// The same with the last month observed given: a table that reaches past it,
// or (in the wide form) ends before it, is refused. The long form otherwise
// ends at its latest month, which a last month without shipments or
// returns would leave out.
FleetReadResult ReadFleetTableObservedTo(const std::string& bytes, int warrantyMonths, int dataEnd,
                                         const std::string& shipmentsBytes = {});

// The plan of future shipments ("YYYY-MM;units"), every month after `dataEnd`.
PlanReadResult ReadFleetPlan(const std::string& bytes, int dataEnd);

} // namespace tovimo
