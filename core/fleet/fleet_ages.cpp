/*
 * Converts the shipment table into age groups for the fleet likelihood. Each month-of-service
 * return becomes a group failed within that month's age span, and the units not returned become a
 * group censored at their last observed age. Counts are summed across shipments by whole-month key
 * and then scaled to hours by the monthly usage.
 */
#include "core/fleet/fleet_analysis.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace tovimo {

std::vector<AgeGroup> FleetAgeGroups(const FleetTable& t, const FleetSettings& s) {
    // keyed by whole months of age: (j, j + 1) for a return in the j-th month
    // of service, (a, -1) for the survivors censored at a months
    std::map<std::pair<int, int>, double> counts;
    const int W = std::max(1, s.warrantyMonths);
    for (const Shipment& sh : t.shipments) {
        const int observed = t.dataEnd - sh.month + 1;
        if (observed < 1 || sh.shipped <= 0) continue;
        long long returned = 0;
        // The return months are capped by the months observed, the warranty and the length of the
        // returns array. For example, a shipment in month 3 with data ending in month 5 has 3
        // observed months.
        const int last = std::min<int>({observed, W, static_cast<int>(sh.returns.size())});
        for (int j = 0; j < last; ++j) {
            if (sh.returns[static_cast<size_t>(j)] <= 0) continue;
            counts[{j, j + 1}] += static_cast<double>(sh.returns[static_cast<size_t>(j)]);
            returned += sh.returns[static_cast<size_t>(j)];
        }
        const long long survivors = sh.shipped - returned;
        // Survivors are censored at the months observed, but no later than the warranty.
        if (survivors > 0) counts[{std::min(observed, W), -1}] += static_cast<double>(survivors);
    }
    std::vector<AgeGroup> groups;
    const double U = s.usageHours;
    for (const auto& [key, count] : counts) {
        if (key.second < 0)
            groups.push_back({key.first * U, std::numeric_limits<double>::infinity(), count});
        else
            groups.push_back({key.first * U, key.second * U, count});
    }
    return groups;
}

} // namespace tovimo
