// The Weibull law over a fleet's age groups: its shares computed without
// cancellation for the tiny shares of a young fleet, the log-likelihood with
// its gradient and Hessian in (ln A, ln B), and its maximum.
#pragma once

#include "core/fleet/fleet_analysis.h"

#include <vector>

namespace tovimo {

// Shapes beyond these are not determined by any table a fleet produces: a
// maximum out there means the returns do not fix the shape.
inline constexpr double kFleetShapeMin = 0.02;
inline constexpr double kFleetShapeMax = 50;

// (F(x2) - F(x1)) / S(x0) for x0 <= x1 <= x2: the share of the units alive at
// age x0 that fail in (x1, x2]; x2 may be infinite.
double FleetConditionalShare(double A, double B, double x0, double x1, double x2);
// B10, the age by which 10 % have failed (the likelihood figures' T10 with K = 1).
double FleetB10(double A, double B);

// ln L with, when asked, its gradient (d/du, d/dv) and Hessian (uu, uv, vv)
// in u = ln A, v = ln B. Minus infinity where a group has no probability
// (never a value that is not a number).
struct FleetLogLikValue {
    double value = 0;
    double gu = 0, gv = 0;
    double huu = 0, huv = 0, hvv = 0;
};

class FleetLikelihood {
  public:
    explicit FleetLikelihood(const std::vector<AgeGroup>& groups);
    double LogLik(double u, double v) const;
    FleetLogLikValue WithDerivatives(double u, double v) const;
    // The scale at shape A were every return at the end of its interval: a start.
    double ClosedScale(double A) const;
    double returns() const { return returns_; }
    double units() const { return units_; }
    // The oldest age observed: the largest censoring or return age.
    double window() const { return window_; }

  private:
    struct Group {
        double lnLeft, lnRight; // lnLeft = -inf for a return in the first month
        double count;
        bool censored;
    };
    std::vector<Group> groups_;
    double returns_ = 0, units_ = 0, window_ = 0;
};

struct FleetEstimate {
    bool found = false;
    double u = 0, v = 0; // ln A, ln B
    double loglik = 0;
    // the information matrix -Hessian at the maximum (uu, uv, vv)
    double iuu = 0, iuv = 0, ivv = 0;
};

// The maximum of ln L: a start from the closed form of the scale at a few
// shapes, then Newton's method with analytic derivatives, each step halved
// until it gains; where Newton cannot go on, a search of the scale within a
// search of the shape. Not found when the maximum lies outside the shapes
// above or ln L is nowhere finite; `start` (a near estimate) skips the start.
FleetEstimate MaximiseFleetLikelihood(const FleetLikelihood& lik, const FleetEstimate* start = nullptr);

// The estimate at a given law (a fit's): its ln L and information there; not
// found where ln L is not finite or not concave.
FleetEstimate FleetEstimateAt(const FleetLikelihood& lik, double A, double B);

} // namespace tovimo
