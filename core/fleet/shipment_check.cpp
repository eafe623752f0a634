// Each shipment's returns so far against the law of the others: the law is
// fitted again without the shipment (so that a bad shipment does not pull the
// law it is judged by towards itself), and its uncertainty enters by mixing
// the binomial tail over the cumulative hazard at the shipment's age, taken
// as log-normal with the variance of the information (five Gauss-Hermite
// nodes). The flag asks the mixed tail to fall below (1 - level) / k.
#include "core/fit/warranty_forecast.h"
#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_likelihood.h"
#include "core/stats/model3_figures.h"

#include <boost/math/special_functions/beta.hpp>

#include <algorithm>
#include <cmath>

namespace tovimo {

namespace {

// P(X >= r) for X binomial(n, p).
double UpperTail(long long r, long long n, double p) {
    if (r <= 0) return 1;
    if (r > n || !(p > 0)) return 0;
    if (!(p < 1)) return 1;
    return boost::math::ibeta(static_cast<double>(r), static_cast<double>(n - r + 1), p);
}

// The tail mixed over the law's uncertainty at age x (ln of the cumulative
// hazard: A (ln x - ln B), its gradient (ln z, -A) in ln A and ln B).
double MixedTail(long long r, long long n, const FleetEstimate& e, double x) {
    const double A = std::exp(e.u);
    const double lnZ = A * (std::log(x) - e.v);
    const double det = e.iuu * e.ivv - e.iuv * e.iuv;
    double var = 0;
    if (det > 0) {
        const double gu = lnZ, gv = -A;
        var = (gu * gu * e.ivv - 2 * gu * gv * e.iuv + gv * gv * e.iuu) / det;
    }
    const double sd = std::sqrt(std::max(var, 0.0));
    double p = 0;
    for (int j = 0; j < 5; ++j)
        p += kNormalWeights5[j] * UpperTail(r, n, -std::expm1(-std::exp(lnZ + kNormalNodes5[j] * sd)));
    return std::min(1.0, p);
}

} // namespace

std::vector<ShipmentCheck> CheckShipments(const FleetTable& t, const FleetFit& fit, const FleetSettings& s) {
    std::vector<ShipmentCheck> checks;
    const int W = std::max(1, s.warrantyMonths);
    for (const Shipment& sh : t.shipments) {
        const int a = t.dataEnd - sh.month + 1;
        if (a < 1) continue;
        ShipmentCheck c;
        c.month = sh.month;
        c.shipped = sh.shipped;
        for (size_t j = 0; j < sh.returns.size() && static_cast<int>(j) < std::min(a, W); ++j)
            c.returned += sh.returns[j];
        checks.push_back(c);
    }
    if (!fit.fitted) return checks;
    const FleetLikelihood whole(FleetAgeGroups(t, s));
    const FleetEstimate all = FleetEstimateAt(whole, fit.shape, fit.scale);
    const double k = static_cast<double>(checks.size());
    size_t i = 0;
    for (const Shipment& sh : t.shipments) {
        const int a = t.dataEnd - sh.month + 1;
        if (a < 1) continue;
        ShipmentCheck& c = checks[i++];
        const double x = std::min(a, W) * s.usageHours;
        c.expected = static_cast<double>(c.shipped) * WeibullFailed(fit.shape, fit.scale, x);
        if (c.returned == 0 || c.shipped <= 0) continue;
        FleetTable others;
        others.dataEnd = t.dataEnd;
        for (const Shipment& o : t.shipments)
            if (&o != &sh) others.shipments.push_back(o);
        const FleetLikelihood rest(FleetAgeGroups(others, s));
        const FleetEstimate e = MaximiseFleetLikelihood(rest, &all);
        // without a law of the others (one shipment, or none other returned),
        // the law of all, which holds this shipment's returns and so is milder
        c.pValue = MixedTail(c.returned, c.shipped, e.found ? e : all, x);
        c.flagged = c.pValue < (1 - s.level) / k;
    }
    return checks;
}

} // namespace tovimo
