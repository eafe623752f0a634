// A simulated fleet in service written as the wide table `tovimo-cli fleet`
// reads: a header row (label, units shipped, a column per calendar month) and
// a row per shipment month, ';' between fields, CR LF line ends, the cells
// before a shipment's month empty. The sample in data/ and the tables of the
// performance notes are made with it.
//
//   fleet_table [--first 2023-01] [--shipments 24] [--months 24] [--units 1000]
//               [--units-to N (units drawn from --units to N in tens)] [--shape 1.5]
//               [--scale 89800] [--warranty 12] [--usage 730] [--bad -1 (shipment index)]
//               [--factor 3] [--seed 1]
#include "core/fleet/fleet_table.h"
#include "core/fleet/fleet_simulator.h"
#include "core/fleet/fleet_table_write.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace tovimo;

int main(int argc, char** argv) {
    FleetSimulation sim;
    int first = MonthIndex(2023, 1), shipments = 24, months = 24;
    long long units = 1000, unitsTo = 0;
    sim.scale = 89800; // about 3 % within 12 months at shape 1.5
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--first" && !ParseMonth(value, first)) return std::fprintf(stderr, "bad month\n"), 2;
        if (key == "--shipments") shipments = std::atoi(value.c_str());
        if (key == "--months") months = std::atoi(value.c_str());
        if (key == "--units") units = std::atoll(value.c_str());
        if (key == "--units-to") unitsTo = std::atoll(value.c_str());
        if (key == "--shape") sim.shape = std::atof(value.c_str());
        if (key == "--scale") sim.scale = std::atof(value.c_str());
        if (key == "--warranty") sim.warrantyMonths = std::atoi(value.c_str());
        if (key == "--usage") sim.usageHours = std::atof(value.c_str());
        if (key == "--bad") sim.badShipment = std::atoi(value.c_str());
        if (key == "--factor") sim.hazardFactor = std::atof(value.c_str());
        if (key == "--seed") sim.seed = std::strtoull(value.c_str(), nullptr, 10);
    }
    if (shipments < 1 || months < shipments || units < 1) return std::fprintf(stderr, "bad sizes\n"), 2;
    std::mt19937_64 draw(sim.seed);
    for (int s = 0; s < shipments; ++s)
        sim.shipped.push_back(unitsTo > units
                                  ? units + 10 * static_cast<long long>(draw() % ((unitsTo - units) / 10 + 1))
                                  : units);
    sim.firstMonth = first;
    sim.dataEnd = first + months - 1;
    const std::string out = FleetTableText(SimulateFleetTable(sim));
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
