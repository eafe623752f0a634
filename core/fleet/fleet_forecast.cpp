#include "core/fit/warranty_forecast.h"
#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_bounds.h"
#include "core/fleet/fleet_likelihood.h"
#include "core/stats/model3_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tovimo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The units that can still return, by the months of service they had at the
// data end, and the planned shipments by the month after the data end.
struct AtRisk {
    double units = 0;
    int age = 0; // months in service at the data end (a_s)
    bool planned = false;
    int offset = 0; // planned: k, shipped in month T + k
};

class ForecastTerms {
  public:
    ForecastTerms(const FleetTable& t, const std::vector<PlannedShipment>& plan, const FleetSettings& s)
        : W_(std::max(1, s.warrantyMonths)), U_(s.usageHours), H_(std::max(0, s.horizon)) {
        for (const Shipment& sh : t.shipments) {
            const int a = t.dataEnd - sh.month + 1;
            if (a < 1 || a >= W_) continue; // the warranty has ended: no return can come
            long long returned = 0;
            for (size_t j = 0; j < sh.returns.size() && static_cast<int>(j) < std::min(a, W_); ++j)
                returned += sh.returns[j];
            const long long left = sh.shipped - returned;
            if (left > 0) items_.push_back({static_cast<double>(left), a, false, 0});
        }
        for (const PlannedShipment& p : plan) {
            const int k = p.month - t.dataEnd;
            if (k >= 1 && k <= H_ && p.units > 0)
                items_.push_back({static_cast<double>(p.units), 0, true, k});
        }
    }

    // E_h at (A, B); h = 0 for the total over the horizon.
    double Expected(double A, double B, int h) const {
        double sum = 0;
        for (const AtRisk& r : items_) {
            if (r.planned) {
                if (h == 0) {
                    sum += r.units * WeibullFailed(A, B, Age(H_ - r.offset + 1));
                } else if (h >= r.offset) {
                    sum += r.units * FleetConditionalShare(A, B, 0, Age(h - r.offset), Age(h - r.offset + 1));
                }
                continue;
            }
            const double x0 = Age(r.age);
            if (h == 0)
                sum += r.units * FleetConditionalShare(A, B, x0, x0, Age(r.age + H_));
            else
                sum += r.units * FleetConditionalShare(A, B, x0, Age(r.age + h - 1), Age(r.age + h));
        }
        return sum;
    }

    // The units that can return in month h (0: over the horizon): the trials
    // of the count's binomial law.
    double Units(int h) const {
        double n = 0;
        for (const AtRisk& r : items_) {
            if (r.planned)
                n += h == 0 || h >= r.offset ? r.units : 0;
            else
                n += h == 0 || r.age + h - 1 < W_ ? r.units : 0;
        }
        return n;
    }

  private:
    double Age(int months) const { return std::min(months, W_) * U_; }
    int W_;
    double U_;
    int H_;
    std::vector<AtRisk> items_;
};

// The count with both intervals for the figure g of the fitted law.
FleetCount CountOf(FleetRegion& region, const FleetFigure& g, const FleetEstimate& e, double units,
                   double level) {
    FleetCount c;
    c.expected = g(std::exp(e.u), std::exp(e.v));
    if (!(c.expected > 0) || !(units > 0)) {
        c.expected = 0;
        c.confidence = c.prediction = {true, 0, 0, false, false};
        return c;
    }
    const double inf = std::numeric_limits<double>::infinity();
    c.confidence = region.Range(g, FleetDrop(level), 0, inf);
    std::vector<double> nodes, weights;
    bool upperOpen = c.confidence.upperOpen;
    for (int j = 0; j < 5; ++j) {
        double mu = c.expected;
        if (kNormalNodes5[j] != 0) {
            const auto [value, open] =
                region.Extreme(g, kNormalNodes5[j] * kNormalNodes5[j] / 2, kNormalNodes5[j] < 0 ? -1 : 1);
            if (open && kNormalNodes5[j] > 0) upperOpen = true;
            // an open lower side allows counts down to none
            mu = open ? (kNormalNodes5[j] < 0 ? 0 : c.expected) : value;
        }
        nodes.push_back(std::clamp(mu, 0.0, units));
        weights.push_back(kNormalWeights5[j]);
    }
    auto [pl, pu] = MixedCountInterval(nodes, weights, level, units);
    // the count's interval holds the interval of its mean
    if (!c.confidence.lowerOpen) pl = std::min(pl, std::floor(c.confidence.lower));
    if (!c.confidence.upperOpen) pu = std::max(pu, std::ceil(c.confidence.upper));
    c.prediction = {true, pl, upperOpen ? kNaN : pu, false, upperOpen};
    return c;
}

// No return yet: the forecast under the assumed shape, from the scale the
// data allow at their least (the fit's lower scale bound) up to none failing.
FleetCount CountWithoutReturns(const FleetFit& fit, const FleetFigure& g, double units, double level) {
    FleetCount c;
    const double upper = units > 0 ? std::min(units, g(fit.shape, fit.scaleCi.lower)) : 0;
    c.expected = 0;
    c.confidence = {true, 0, upper, false, false};
    const auto [pl, pu] = MixedCountInterval({upper}, {1.0}, level, units);
    (void)pl;
    c.prediction = {true, 0, std::max(pu, std::ceil(upper)), false, false};
    return c;
}

} // namespace

std::vector<double> FleetExpectedReturns(const FleetTable& t, const std::vector<PlannedShipment>& plan,
                                         const FleetSettings& s, double A, double B) {
    const ForecastTerms terms(t, plan, s);
    std::vector<double> e;
    for (int h = 1; h <= std::max(0, s.horizon); ++h)
        e.push_back(terms.Expected(A, B, h));
    e.push_back(terms.Expected(A, B, 0));
    return e;
}

FleetForecast ForecastFleet(const FleetTable& t, const std::vector<PlannedShipment>& plan,
                            const FleetFit& fit, const FleetSettings& s, const FleetProgress& progress) {
    FleetForecast r;
    if (!fit.fitted && !fit.noReturns) {
        r.refusal = fit.refusal.empty() ? "Прогноз не рассчитан: закон не подобран." : fit.refusal;
        return r;
    }
    const ForecastTerms terms(t, plan, s);
    const FleetLikelihood lik(FleetAgeGroups(t, s));
    FleetEstimate e;
    if (fit.fitted) {
        e = FleetEstimateAt(lik, fit.shape, fit.scale);
        if (!e.found) {
            r.refusal = "Прогноз не рассчитан: закон не подобран по этой таблице.";
            return r;
        }
    }
    std::optional<FleetRegion> region;
    if (fit.fitted) region.emplace(lik, e);
    const int H = std::max(0, s.horizon);
    for (int h = 0; h <= H; ++h) {
        if (progress.stopRequested && progress.stopRequested()) return r;
        if (progress.report) progress.report(h, H + 1);
        const FleetFigure g = [&terms, h](double A, double B) { return terms.Expected(A, B, h); };
        const FleetCount c = fit.fitted ? CountOf(*region, g, e, terms.Units(h), s.level)
                                        : CountWithoutReturns(fit, g, terms.Units(h), s.level);
        if (h == 0) {
            r.total = c;
            r.total.month = t.dataEnd + H;
        } else {
            r.periods.push_back(c);
            r.periods.back().month = t.dataEnd + h;
        }
    }
    r.done = true;
    return r;
}

} // namespace tovimo
