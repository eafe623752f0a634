/*
 * Runs the fleet analysis in four stages: fit, forecast, shipment check and history. It reports
 * progress and asks about a stop before each stage. It also builds the month-by-month history of
 * observed returns against those the fitted law expects.
 */
#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_likelihood.h"

#include <algorithm>
#include <cmath>

namespace tovimo {

std::vector<FleetHistoryMonth> FleetHistory(const FleetTable& t, const FleetFit& fit,
                                            const FleetSettings& s) {
    std::vector<FleetHistoryMonth> months;
    if (t.shipments.empty()) return months;
    const int first = t.shipments.front().month;
    const int W = std::max(1, s.warrantyMonths);
    // There is one slot for each calendar month from the first listed shipment's month to the data
    // end. Returns falling before that month are skipped.
    for (int p = first; p <= t.dataEnd; ++p)
        months.push_back({p, 0, 0});
    for (const Shipment& sh : t.shipments) {
        for (int j = 0; j < W && sh.month + j <= t.dataEnd; ++j) {
            const int p = sh.month + j;
            if (p < first) continue;
            FleetHistoryMonth& m = months[static_cast<size_t>(p - first)];
            if (static_cast<size_t>(j) < sh.returns.size()) m.observed += sh.returns[static_cast<size_t>(j)];
            // The expected returns add each shipment's units times the law's share failing at ages
            // jU to (j + 1)U.
            if (fit.fitted)
                m.fitted +=
                    static_cast<double>(sh.shipped) *
                    FleetConditionalShare(fit.shape, fit.scale, 0, j * s.usageHours, (j + 1) * s.usageHours);
        }
    }
    return months;
}

FleetAnalysis AnalyseFleet(const FleetTable& t, const std::vector<PlannedShipment>& plan,
                           const FleetSettings& s, const FleetProgress& progress) {
    FleetAnalysis r;
    r.settings = s;
    r.dataEnd = t.dataEnd;
    constexpr int kSteps = 4;
    auto step = [&](int done) {
        if (progress.report) progress.report(done, kSteps);
        if (progress.stopRequested && progress.stopRequested()) {
            r.stopped = true;
            return false;
        }
        return true;
    };
    if (!step(0)) return r;
    r.fit = FitFleet(t, s, {nullptr, progress.stopRequested});
    // A table without returns is not a refusal: the forecast and later stages still run on the
    // assumed shape.
    if (!r.fit.fitted && !r.fit.noReturns) {
        r.refusal = r.fit.refusal;
        return r;
    }
    if (!step(1)) return r;
    r.forecast = ForecastFleet(t, plan, r.fit, s);
    if (!step(2)) return r;
    r.shipments = CheckShipments(t, r.fit, s);
    if (!step(3)) return r;
    r.history = FleetHistory(t, r.fit, s);
    step(kSteps);
    // The final step can still report a stop, so done is set only when no stop was seen.
    r.done = !r.stopped;
    return r;
}

} // namespace tovimo
