/*
 * Fits the fleet's Weibull law and its intervals. FitFleet checks the settings and builds the
 * likelihood from the table's age groups. It refuses with a message on bad settings, when no units
 * were shipped, or when no maximum is found. With no returns it gives only a one-sided bound under
 * the assumed shape. Otherwise it gives the estimate and then profile intervals from one
 * FleetRegion, reporting progress in two steps.
 */
#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_bounds.h"
#include "core/fleet/fleet_likelihood.h"
#include "core/stats/model3_figures.h"

#include <cmath>
#include <limits>

namespace tovimo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// No return at all: with the shape assumed, the least scale at which the
// table's survivors all survive with probability 1 - level, and the share
// failing within the warranty under it (the exact bound for no events).
void NoReturnsBound(const std::vector<AgeGroup>& groups, const FleetSettings& s, FleetFit& f) {
    const double A = s.assumedShape;
    // Each term is scaled by the largest, top = max A ln left, so the sum cannot overflow; the
    // true sum is exposure · e^top.
    double exposure = 0; // sum of count (x/1 h)^A, in logs of the largest for range
    double top = -std::numeric_limits<double>::infinity();
    for (const AgeGroup& g : groups)
        top = std::max(top, A * std::log(g.left));
    for (const AgeGroup& g : groups)
        exposure += g.count * std::exp(A * std::log(g.left) - top);
    // P(no return) = exp(-lambda sum x^A) = 1 - level, lambda = B^-A
    const double lnLambda = std::log(-std::log1p(-s.level)) - std::log(exposure) - top;
    const double B = std::exp(-lnLambda / A);
    f.noReturns = true;
    f.shape = A;
    f.shareUpper = WeibullFailed(A, B, s.warrantyMonths * s.usageHours);
    // The scale is closed below at B and open above, since no returns bound it from one side only.
    f.scaleCi = {true, B, kNaN, false, true};
    f.b10Ci = {true, FleetB10(A, B), kNaN, false, true};
}

bool SettingsValid(const FleetSettings& s) {
    // NaN fails every comparison here, and level stays inside (0, 1) for log1p and the quantile.
    return s.usageHours > 0 && std::isfinite(s.usageHours) && s.warrantyMonths >= 1 && s.horizon >= 0 &&
           s.level > 0 && s.level < 1 && s.assumedShape > 0 && std::isfinite(s.assumedShape);
}

} // namespace

FleetFit FitFleet(const FleetTable& t, const FleetSettings& s, const FleetProgress& progress) {
    FleetFit f;
    if (!SettingsValid(s)) {
        f.refusal = "Закон не подобран: наработка в месяц, срок гарантии, горизонт, уровень доверия и "
                    "предполагаемая форма должны быть положительными числами (уровень меньше 1).";
        return f;
    }
    const std::vector<AgeGroup> groups = FleetAgeGroups(t, s);
    const FleetLikelihood lik(groups);
    f.units = static_cast<long long>(std::llround(lik.units()));
    f.returns = static_cast<long long>(std::llround(lik.returns()));
    if (f.units == 0) {
        f.refusal = "Закон не подобран: в таблице нет отгруженных изделий.";
        return f;
    }
    if (f.returns == 0) {
        NoReturnsBound(groups, s, f);
        return f;
    }
    if (progress.report) progress.report(0, 2);
    const FleetEstimate e = MaximiseFleetLikelihood(lik);
    if (!e.found) {
        f.refusal = "Закон Вейбулла не подобран: возвраты таблицы не определяют форму закона (например, "
                    "все возвраты приходятся на один месяц службы).";
        return f;
    }
    f.fitted = true;
    f.shape = std::exp(e.u);
    f.scale = std::exp(e.v);
    f.loglik = e.loglik;
    f.b10 = FleetB10(f.shape, f.scale);
    // A stop here returns the estimate with its intervals unset.
    if (progress.stopRequested && progress.stopRequested()) return f;
    if (progress.report) progress.report(1, 2);
    FleetRegion region(lik, e);
    const double drop = FleetDrop(s.level);
    // Scale and B10 sides beyond window/1000 or window·1000 count as open; the shape only needs to
    // be positive.
    const double lo = lik.window() / kFleetAgeReach, hi = lik.window() * kFleetAgeReach;
    const double inf = std::numeric_limits<double>::infinity();
    // All three ranges use one drop, so the edge is traced once and reused.
    f.shapeCi = region.Range([](double A, double) { return A; }, drop, 0, inf);
    f.scaleCi = region.Range([](double, double B) { return B; }, drop, lo, hi);
    f.b10Ci = region.Range([](double A, double B) { return FleetB10(A, B); }, drop, lo, hi);
    if (progress.report) progress.report(2, 2);
    return f;
}

} // namespace tovimo
