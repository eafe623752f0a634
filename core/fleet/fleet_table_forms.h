// The two forms of a fleet's table, told apart by their first row: the wide
// form (a column per return month) and the long form (a line per shipment
// month, return month and count). Both throw FleetFileError on the first
// check that fails.
#pragma once

#include "core/fleet/fleet_table.h"
#include "core/fleet/fleet_table_cells.h"

#include <optional>
#include <vector>

namespace tovimo::fleet {

// What the reader is told besides the table itself.
struct TableReadSettings {
    int warrantyMonths = 12;
    int dataEnd = 0; // the last month observed; 0: the table's own
    // The long form's shipped units from a file of their own.
    std::optional<std::vector<MonthUnits>> shipments;
};

// A header row of the wide form: a label, then the shipped units' column,
// then months.
bool IsWideHeader(const CellRow& first);
FleetTable ReadWideTable(const std::vector<CellRow>& rows, const TableReadSettings& settings);

// The long form's columns, found by their names in the header or, in a
// table without one, by position.
struct LongColumns {
    size_t shipment = 0, returned = 1, count = 2;
    bool header = true;
};
std::optional<LongColumns> FindLongColumns(const CellRow& first);
FleetTable ReadLongTable(const std::vector<CellRow>& rows, const LongColumns& columns,
                         const TableReadSettings& settings);

// Checks both forms share: a return before its shipment month or beyond
// the warranty, named at the cell that holds it.
void CheckReturnMonth(size_t line, size_t column, int shipment, int returned, long long count,
                      int warrantyMonths);

} // namespace tovimo::fleet
