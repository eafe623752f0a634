/*
 * Finds the range of a figure of (A, B) over the likelihood region by tracing its edge with rays
 * from the estimate. The constructor builds the Cholesky factor of the inverse information and a
 * box in u = ln A, v = ln B. Cast walks one ray out to the cutoff or to the box. Edge caches one
 * trace per drop in edges_, and every figure asked at that drop shares it. Extreme and Range read
 * the sides of a figure off that trace.
 */
#include "core/fleet/fleet_bounds.h"

#include "core/fit/likelihood_search.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/tools/minima.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tovimo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;
// Rays of the edge: enough that the best of them lies within a small
// refinement of every figure's extreme.
constexpr int kRays = 64;

} // namespace

// Half the chi-squared(1) quantile: level 0.95 gives 3.841 / 2 ≈ 1.92.
double FleetDrop(double level) {
    return boost::math::quantile(boost::math::chi_squared(1), level) / 2;
}

FleetRegion::FleetRegion(const FleetLikelihood& lik, const FleetEstimate& e) : lik_(lik), e_(e) {
    // the inverse information and its Cholesky factor; a flat direction gets a
    // unit variance so that the rays still cover it
    const double det = e.iuu * e.ivv - e.iuv * e.iuv;
    double suu = 1, suv = 0, svv = 1;
    if (e.iuu > 0 && det > 0) {
        suu = e.ivv / det;
        suv = -e.iuv / det;
        svv = e.iuu / det;
    }
    l11_ = std::sqrt(suu);
    l21_ = suv / l11_;
    // The floor keeps l22 above zero when rounding leaves svv - l21² at or below zero.
    l22_ = std::sqrt(std::max(svv - l21_ * l21_, 1e-12 * svv));
    const double lnWindow = std::log(lik.window());
    const double reach = std::log(kFleetAgeReach);
    uLo_ = std::log(kFleetShapeMin);
    uHi_ = std::log(kFleetShapeMax);
    // The v box reaches at least one unit past the estimate each way, so the estimate lies inside
    // it.
    vLo_ = std::min(lnWindow - reach, e.v - 1);
    vHi_ = std::max(lnWindow + reach, e.v + 1);
}

FleetRegion::Point FleetRegion::Cast(double phi, double drop) const {
    // (du, dv) = L (cos phi, sin phi), so one unit of r is one standard deviation, and the
    // quadratic approximation of ln L falls by r²/2 there.
    const double du = l11_ * std::cos(phi), dv = l21_ * std::cos(phi) + l22_ * std::sin(phi);
    double rMax = std::numeric_limits<double>::infinity();
    if (du > 0) rMax = std::min(rMax, (uHi_ - e_.u) / du);
    if (du < 0) rMax = std::min(rMax, (uLo_ - e_.u) / du);
    if (dv > 0) rMax = std::min(rMax, (vHi_ - e_.v) / dv);
    if (dv < 0) rMax = std::min(rMax, (vLo_ - e_.v) / dv);
    rMax = std::max(rMax, 0.0);
    const double cutoff = e_.loglik - drop;
    auto f = [&](double r) { return lik_.LogLik(e_.u + r * du, e_.v + r * dv) - cutoff; };
    auto at = [&](double r, bool open) {
        return Point{std::exp(e_.u + r * du), std::exp(e_.v + r * dv), open};
    };
    // The walk starts where the quadratic approximation meets the cutoff, e.g. r = 1.96 for drop
    // 1.92. It doubles up to rMax while ln L stays above the cutoff, and the root is then
    // bracketed by the last inside radius and r. A NaN f also ends the walk, since it fails f > 0.
    double inside = 0, r = std::min(std::sqrt(2 * drop), rMax);
    for (int k = 0; k < 80; ++k) {
        if (!(f(r) > 0)) return at(FindRoot(f, inside, r), false);
        if (r >= rMax) return at(rMax, true);
        inside = r;
        r = std::min(2 * r, rMax);
    }
    return at(r, true);
}

const std::vector<FleetRegion::Point>& FleetRegion::Edge(double drop) {
    for (const auto& [d, points] : edges_)
        if (d == drop) return points;
    std::vector<Point> points;
    for (int i = 0; i < kRays; ++i)
        points.push_back(Cast(2 * kPi * i / kRays, drop));
    edges_.emplace_back(drop, std::move(points));
    return edges_.back().second;
}

std::pair<double, bool> FleetRegion::Extreme(const FleetFigure& g, double drop, int dir) {
    const std::vector<Point>& edge = Edge(drop);
    int best = -1;
    double bestValue = kNaN;
    for (int i = 0; i < kRays; ++i) {
        const double x = dir * g(edge[i].A, edge[i].B);
        // dir turns a minimum into a maximum, and the NaN start lets the first finite value in.
        if (std::isfinite(x) && !(x <= bestValue)) {
            best = i;
            bestValue = x;
        }
    }
    if (best < 0) return {kNaN, true};
    bool open = edge[best].open;
    if (!open) {
        // between the neighbouring rays: where g peaks along the edge
        bool refinedOpen = false;
        auto minus = [&](double phi) {
            const Point p = Cast(phi, drop);
            const double x = dir * g(p.A, p.B);
            return std::isfinite(x) ? -x : std::numeric_limits<double>::max();
        };
        std::uintmax_t iterations = 40;
        const double step = 2 * kPi / kRays;
        // Brent's search runs over the two ray gaps beside the best ray; angles outside 0..2π wrap
        // through cos and sin.
        const auto r = boost::math::tools::brent_find_minima(minus, (best - 1) * step, (best + 1) * step, 20,
                                                             iterations);
        if (-r.second > bestValue) {
            bestValue = -r.second;
            refinedOpen = Cast(r.first, drop).open;
        }
        open = refinedOpen;
    }
    // A figure larger at the estimate than anywhere on the edge has its extreme inside, so that
    // side is closed.
    const double centre = dir * g(std::exp(e_.u), std::exp(e_.v));
    if (std::isfinite(centre) && centre > bestValue) return {dir * centre, false};
    return {dir * bestValue, open};
}

LikInterval FleetRegion::Range(const FleetFigure& g, double drop, double lowLimit, double highLimit) {
    LikInterval in;
    in.present = true;
    const auto [lo, loOpen] = Extreme(g, drop, -1);
    const auto [hi, hiOpen] = Extreme(g, drop, +1);
    // A NaN side also opens, since it fails both comparisons.
    in.lowerOpen = loOpen || !(lo >= lowLimit);
    in.upperOpen = hiOpen || !(hi <= highLimit);
    in.lower = in.lowerOpen ? kNaN : lo;
    in.upper = in.upperOpen ? kNaN : hi;
    return in;
}

} // namespace tovimo
