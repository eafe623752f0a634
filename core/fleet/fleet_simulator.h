// A simulated fleet in service: shipments whose units fail by a known Weibull
// law, their returns counted by calendar month within the warranty; one
// shipment may fail with its hazard multiplied by a factor. The same seed
// gives the same table on every platform (Boost's generators and laws).
#pragma once

#include "core/fleet/fleet_table.h"

#include <cstdint>
#include <vector>

namespace tovimo {

struct FleetSimulation {
    int firstMonth = 0;              // the first shipment's month index
    std::vector<long long> shipped;  // units of each consecutive monthly shipment
    int dataEnd = 0;                 // the last month counted
    double shape = 1.5, scale = 1e5; // the law, scale in hours
    double usageHours = 730;
    int warrantyMonths = 12;
    int badShipment = -1;    // index into `shipped`, -1 for none
    double hazardFactor = 3; // of the bad shipment
    std::uint64_t seed = 1;
};

FleetTable SimulateFleetTable(const FleetSimulation& sim);

// The table as it was seen at an earlier data end: the later columns dropped
// and the shipments after it left out.
FleetTable FleetTableAt(const FleetTable& t, int dataEnd);

} // namespace tovimo
