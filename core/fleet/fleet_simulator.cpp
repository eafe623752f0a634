/*
 * Draws a fleet table from a Weibull law: each shipment's units still alive are thinned month by
 * month by binomial draws from one seeded generator, and FleetTableAt cuts such a table back to an
 * earlier data end.
 */
#include "core/fleet/fleet_simulator.h"

#include "core/fleet/fleet_likelihood.h"

#include <boost/random/binomial_distribution.hpp>
#include <boost/random/mersenne_twister.hpp>

#include <algorithm>
#include <cmath>

namespace tovimo {

FleetTable SimulateFleetTable(const FleetSimulation& sim) {
    boost::random::mt19937_64 rng(sim.seed);
    FleetTable t;
    t.dataEnd = sim.dataEnd;
    const int W = std::max(1, sim.warrantyMonths);
    for (size_t i = 0; i < sim.shipped.size(); ++i) {
        Shipment sh;
        sh.month = sim.firstMonth + static_cast<int>(i);
        // Shipments are consecutive months, so once one falls after the data end, every later one
        // does too.
        if (sh.month > sim.dataEnd) break;
        sh.shipped = sim.shipped[i];
        // Both the shipment month and the data end count, e.g. shipped in month 10 with data end
        // 12 gives three columns.
        const int observed = sim.dataEnd - sh.month + 1;
        sh.returns.assign(static_cast<size_t>(observed), 0);
        // S(x)^factor: the hazard multiplied by the factor is the scale
        // divided by factor^(1/A)
        const double factor = static_cast<int>(i) == sim.badShipment ? sim.hazardFactor : 1;
        // With shape 1.5 and factor 3, B is the scale divided by 3^(2/3), about 2.08.
        const double B = sim.scale / std::pow(factor, 1 / sim.shape);
        long long alive = sh.shipped;
        // Only warranty months draw returns; the later columns, and all columns once no unit is
        // alive, stay zero.
        for (int j = 0; j < std::min(observed, W) && alive > 0; ++j) {
            // of those alive at the start of the month, the share failing in it
            const double q = FleetConditionalShare(sim.shape, B, j * sim.usageHours, j * sim.usageHours,
                                                   (j + 1) * sim.usageHours);
            // The clamp keeps the probability within [0, 1], as the binomial law requires.
            boost::random::binomial_distribution<long long, double> draw(alive, std::clamp(q, 0.0, 1.0));
            const long long failed = draw(rng);
            sh.returns[static_cast<size_t>(j)] = failed;
            alive -= failed;
        }
        t.shipments.push_back(std::move(sh));
    }
    return t;
}

FleetTable FleetTableAt(const FleetTable& t, int dataEnd) {
    FleetTable r;
    r.dataEnd = dataEnd;
    for (const Shipment& sh : t.shipments) {
        if (sh.month > dataEnd) break;
        Shipment s = sh;
        // Resizing drops the columns after the new data end, or pads with zeros if that data end
        // is later.
        s.returns.resize(static_cast<size_t>(dataEnd - sh.month + 1), 0);
        r.shipments.push_back(std::move(s));
    }
    return r;
}

} // namespace tovimo
