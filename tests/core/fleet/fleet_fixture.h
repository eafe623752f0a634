// Small fleet tables for the fleet tests: built from rows, or read from the
// golden folder's CSV (shipment month offset, units shipped, returns by
// calendar month from the first shipment's; the last column is the data end).
#pragma once

#include "core/fleet/fleet_simulator.h"
#include "core/fleet/fleet_table.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tovimo::fleet_test {

// A month index of no importance: ages are differences.
inline constexpr int kFirst = 2025 * 12;

struct Row {
    long long shipped;
    std::vector<long long> byMonth; // returns in calendar months kFirst, kFirst + 1, ...
};

// Shipment i is shipped in month kFirst + i; the data end is the last column.
inline FleetTable TableOf(const std::vector<Row>& rows, int columns) {
    FleetTable t;
    t.dataEnd = kFirst + columns - 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        Shipment s;
        s.month = kFirst + static_cast<int>(i);
        s.shipped = rows[i].shipped;
        for (int p = static_cast<int>(i); p < columns; ++p)
            s.returns.push_back(static_cast<size_t>(p) < rows[i].byMonth.size()
                                    ? rows[i].byMonth[static_cast<size_t>(p)]
                                    : 0);
        t.shipments.push_back(s);
    }
    return t;
}

inline std::string GoldenDir() {
    return std::string(TOVIMO_TEST_DATA) + "/fleet_golden/";
}

inline std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ','))
        cells.push_back(cell);
    return cells;
}

inline FleetTable ReadGoldenTable(const std::string& name) {
    std::ifstream in(GoldenDir() + name + ".csv");
    std::string line;
    std::getline(in, line);
    const int columns = static_cast<int>(SplitCsv(line).size()) - 2;
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> c = SplitCsv(line);
        Row r{std::stoll(c.at(1)), {}};
        for (size_t j = 2; j < c.size(); ++j)
            r.byMonth.push_back(std::stoll(c[j]));
        rows.push_back(r);
    }
    return TableOf(rows, columns);
}

// The mid fleet: 24 monthly shipments of 1,000 seen to the last one's month,
// A = 1.5, 3 % failing within the warranty of 24 months; `bad` fails with
// three times the hazard (-1 for none).
inline FleetSimulation MidFleet(std::uint64_t seed, int bad) {
    FleetSimulation sim;
    sim.firstMonth = kFirst;
    sim.shipped.assign(24, 1000);
    sim.dataEnd = kFirst + 23;
    sim.shape = 1.5;
    sim.scale = 179640;
    sim.warrantyMonths = 24;
    sim.badShipment = bad;
    sim.hazardFactor = 3;
    sim.seed = seed;
    return sim;
}

} // namespace tovimo::fleet_test
