#include "core/fleet/fleet_likelihood.h"

#include "core/stats/model3_figures.h"

#include "core/fit/likelihood_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovimo {

namespace {

constexpr double kNegInf = -std::numeric_limits<double>::infinity();
const double kLnShapeMin = std::log(kFleetShapeMin), kLnShapeMax = std::log(kFleetShapeMax);

// The cumulative hazard z = (x/B)^A = exp(A (ln x - v)) and its derivatives
// in u = ln A and v = ln B.
struct Hazard {
    double z = 0, du = 0, dv = 0, duu = 0, duv = 0, dvv = 0;
};

Hazard HazardAt(double A, double lnX, double v) {
    Hazard h;
    if (lnX == kNegInf) return h;
    const double w = lnX - v;
    h.z = std::exp(A * w);
    const double aw = A * w;
    h.du = aw * h.z;
    h.dv = -A * h.z;
    h.duu = aw * h.z * (1 + aw);
    h.duv = -A * h.z * (1 + aw);
    h.dvv = A * A * h.z;
    return h;
}

// ln(1 - exp(-d)) and its first two derivatives in d; far out the derivatives
// are below any rounding and are taken as none rather than as inf/inf.
void LogOneMinusExp(double d, double& value, double& d1, double& d2) {
    value = std::log(-std::expm1(-d));
    d1 = d > 700 ? 0 : 1 / std::expm1(d);
    d2 = -d1 * (1 + d1);
}

} // namespace

double FleetConditionalShare(double A, double B, double x0, double x1, double x2) {
    if (!(x2 > x1)) return 0;
    const double z1 = x1 > 0 ? std::pow(x1 / B, A) : 0;
    // the hazard gathered from x0 to x1 and from x1 to x2, each as a product
    // so that close ages do not cancel
    const double from0 = x1 > x0 && x0 > 0 ? -z1 * std::expm1(A * std::log(x0 / x1)) : z1;
    const double gained = std::isinf(x2) ? std::numeric_limits<double>::infinity()
                          : x1 > 0       ? -std::pow(x2 / B, A) * std::expm1(A * std::log(x1 / x2))
                                         : std::pow(x2 / B, A);
    return std::exp(-(x1 > x0 ? from0 : 0)) * -std::expm1(-gained);
}

double FleetB10(double A, double B) {
    return LikelihoodFigure(LikFigure::T10, A, B, 1);
}

FleetLikelihood::FleetLikelihood(const std::vector<AgeGroup>& groups) {
    for (const AgeGroup& g : groups) {
        if (!(g.count > 0)) continue;
        const bool censored = std::isinf(g.right);
        groups_.push_back(
            {g.left > 0 ? std::log(g.left) : kNegInf, censored ? 0 : std::log(g.right), g.count, censored});
        units_ += g.count;
        if (!censored) returns_ += g.count;
        window_ = std::max(window_, censored ? g.left : g.right);
    }
}

double FleetLikelihood::LogLik(double u, double v) const {
    const double A = std::exp(u);
    double sum = 0;
    for (const Group& g : groups_) {
        if (g.censored) {
            sum -= g.count * std::exp(A * (g.lnLeft - v));
            continue;
        }
        const double zr = std::exp(A * (g.lnRight - v));
        double zl = 0, d = zr;
        if (g.lnLeft != kNegInf) {
            zl = std::exp(A * (g.lnLeft - v));
            d = -zr * std::expm1(A * (g.lnLeft - g.lnRight));
        }
        sum += g.count * (std::log(-std::expm1(-d)) - zl);
    }
    return std::isnan(sum) ? kNegInf : sum;
}

FleetLogLikValue FleetLikelihood::WithDerivatives(double u, double v) const {
    const double A = std::exp(u);
    FleetLogLikValue r;
    for (const Group& g : groups_) {
        const double c = g.count;
        if (g.censored) {
            const Hazard h = HazardAt(A, g.lnLeft, v);
            r.value -= c * h.z;
            r.gu -= c * h.du;
            r.gv -= c * h.dv;
            r.huu -= c * h.duu;
            r.huv -= c * h.duv;
            r.hvv -= c * h.dvv;
            continue;
        }
        const Hazard hr = HazardAt(A, g.lnRight, v), hl = HazardAt(A, g.lnLeft, v);
        const double d = g.lnLeft == kNegInf ? hr.z : -hr.z * std::expm1(A * (g.lnLeft - g.lnRight));
        double value = 0, d1 = 0, d2 = 0;
        LogOneMinusExp(d, value, d1, d2);
        const double du = hr.du - hl.du, dv = hr.dv - hl.dv;
        r.value += c * (value - hl.z);
        r.gu += c * (d1 * du - hl.du);
        r.gv += c * (d1 * dv - hl.dv);
        r.huu += c * (d2 * du * du + d1 * (hr.duu - hl.duu) - hl.duu);
        r.huv += c * (d2 * du * dv + d1 * (hr.duv - hl.duv) - hl.duv);
        r.hvv += c * (d2 * dv * dv + d1 * (hr.dvv - hl.dvv) - hl.dvv);
    }
    if (!std::isfinite(r.value + r.gu + r.gv + r.huu + r.huv + r.hvv)) r = {kNegInf, 0, 0, 0, 0, 0};
    return r;
}

namespace {

bool Concave(const FleetLogLikValue& d) {
    return d.huu < 0 && d.huu * d.hvv - d.huv * d.huv > 0;
}

// Newton's method from (u, v); false when it cannot go on or the shape runs
// out of the range a fleet determines.
bool Newton(const FleetLikelihood& lik, double& u, double& v, FleetLogLikValue& at) {
    at = lik.WithDerivatives(u, v);
    if (!std::isfinite(at.value)) return false;
    for (int iteration = 0; iteration < 200; ++iteration) {
        // the information, made positive definite by a ridge where it is not
        double a = -at.huu, b = -at.huv, c = -at.hvv, ridge = 0;
        for (int k = 0; k < 60 && !(a + ridge > 0 && (a + ridge) * (c + ridge) - b * b > 0); ++k)
            ridge = ridge == 0 ? 1e-6 * (1 + std::fabs(a) + std::fabs(c)) : ridge * 10;
        a += ridge;
        c += ridge;
        const double det = a * c - b * b;
        if (!(det > 0)) return false;
        double su = (c * at.gu - b * at.gv) / det, sv = (a * at.gv - b * at.gu) / det;
        const double length = std::hypot(su, sv);
        if (length > 1) {
            su /= length;
            sv /= length;
        }
        // the last steps gain less than the value's rounding: allow that much
        const double slack = 1e-14 * std::fabs(at.value);
        double t = 1, next = lik.LogLik(u + su, v + sv);
        while (!(next >= at.value - slack) && t > 1e-12) {
            t /= 2;
            next = lik.LogLik(u + t * su, v + t * sv);
        }
        if (!(next >= at.value - slack)) return ridge == 0 && std::hypot(su, sv) < 1e-8;
        u += t * su;
        v += t * sv;
        at = lik.WithDerivatives(u, v);
        if (!std::isfinite(at.value)) return false;
        if (u < kLnShapeMin - 0.5 || u > kLnShapeMax + 0.5) return false;
        if (std::fabs(t * su) < 1e-11 && std::fabs(t * sv) < 1e-11 * std::max(1.0, std::fabs(v)))
            return ridge == 0;
    }
    return false;
}

} // namespace

FleetEstimate MaximiseFleetLikelihood(const FleetLikelihood& lik, const FleetEstimate* start) {
    FleetEstimate e;
    if (!(lik.returns() > 0)) return e;
    double u = 0, v = 0;
    auto along = [&](double x) { return lik.LogLik(x, lik.ClosedScale(std::exp(x))); };
    if (start && start->found) {
        u = start->u;
        v = start->v;
    } else {
        u = Maximise1D(along, std::log(0.1), std::log(10.0)).x;
        v = lik.ClosedScale(std::exp(u));
    }
    FleetLogLikValue at;
    if (!Newton(lik, u, v, at)) {
        // a search of the scale within a search of the shape, then Newton again
        auto inner = [&](double x) {
            const double c = lik.ClosedScale(std::exp(x));
            return MaximiseOpen([&](double y) { return lik.LogLik(x, y); }, c - 2, c + 2, c - 60, c + 60);
        };
        const OpenMaximum outer = MaximiseOpen([&](double x) { return inner(x).point.value; }, std::log(0.1),
                                               std::log(10.0), kLnShapeMin - 1, kLnShapeMax + 1);
        if (outer.runsOff != 0 || !std::isfinite(outer.point.value)) return e;
        u = outer.point.x;
        v = inner(u).point.x;
        if (!Newton(lik, u, v, at)) {
            at = lik.WithDerivatives(u, v);
            if (!Concave(at)) return e;
        }
    }
    if (u < kLnShapeMin || u > kLnShapeMax || !Concave(at)) return e;
    e.found = true;
    e.u = u;
    e.v = v;
    e.loglik = lik.LogLik(u, v);
    e.iuu = -at.huu;
    e.iuv = -at.huv;
    e.ivv = -at.hvv;
    return e;
}

FleetEstimate FleetEstimateAt(const FleetLikelihood& lik, double A, double B) {
    FleetEstimate e;
    if (!(A > 0) || !(B > 0)) return e;
    e.u = std::log(A);
    e.v = std::log(B);
    const FleetLogLikValue at = lik.WithDerivatives(e.u, e.v);
    e.loglik = lik.LogLik(e.u, e.v);
    e.iuu = -at.huu;
    e.iuv = -at.huv;
    e.ivv = -at.hvv;
    e.found = std::isfinite(e.loglik) && Concave(at);
    return e;
}

double FleetLikelihood::ClosedScale(double A) const {
    // ln B = (ln sum count x^A - ln R) / A, x the end of a return's interval or
    // the censoring age: the maximum at shape A if every return had failed at
    // the end of its interval. Summed in logs.
    double top = kNegInf;
    for (const Group& g : groups_)
        top = std::max(top, A * (g.censored ? g.lnLeft : g.lnRight));
    double s = 0;
    for (const Group& g : groups_)
        s += g.count * std::exp(A * (g.censored ? g.lnLeft : g.lnRight) - top);
    return (top + std::log(s) - std::log(returns_)) / A;
}

} // namespace tovimo
