// The likelihood region of a fleet's fit, {(A, B): ln L >= ln L_max - drop},
// and the range of any figure of (A, B) over it. The range of g over that
// region is g's profile-likelihood interval (max ln L with g held at a value
// stays above the cutoff exactly for the values g takes inside the region),
// so one trace of the region's edge serves every figure: the parameters, B10,
// each month's expected returns and their total.
//
// The edge is found along rays from the maximum, spread evenly in the
// coordinates in which the information is the identity (the region of the
// quadratic approximation is a circle there): on each ray the first age
// where ln L falls to the cutoff. A ray that leaves the box of shapes
// 0.02..50 and scales within 1000 times the observed ages (either way)
// without falling that far is open: the data do not close the region there.
#pragma once

#include "core/fleet/fleet_likelihood.h"
#include "core/state/likelihood_result.h"

#include <functional>
#include <utility>
#include <vector>

namespace tovimo {

// A factor of the observed age window beyond which a bound on an age says
// nothing (open then).
inline constexpr double kFleetAgeReach = 1000;

using FleetFigure = std::function<double(double A, double B)>;

class FleetRegion {
  public:
    FleetRegion(const FleetLikelihood& lik, const FleetEstimate& e);

    // The range of g over the region of `drop`: a side is open when it lies
    // on a ray the data do not close or beyond [lowLimit, highLimit]. The
    // maximum itself counts, for a g whose extreme lies inside.
    LikInterval Range(const FleetFigure& g, double drop, double lowLimit, double highLimit);
    // One side of it: the extreme of g towards `dir` (+1 max, -1 min) over the
    // edge, refined between the rays beside the best one; second: it lies on
    // an open ray.
    std::pair<double, bool> Extreme(const FleetFigure& g, double drop, int dir);

  private:
    struct Point {
        double A = 0, B = 0;
        bool open = false;
    };
    Point Cast(double phi, double drop) const;
    const std::vector<Point>& Edge(double drop);
    const FleetLikelihood& lik_;
    FleetEstimate e_;
    double l11_ = 0, l21_ = 0, l22_ = 0; // Cholesky factor of the inverse information
    double uLo_ = 0, uHi_ = 0, vLo_ = 0, vHi_ = 0;
    std::vector<std::pair<double, std::vector<Point>>> edges_;
};

// The drop of ln L that bounds a profile-likelihood interval at `level`.
double FleetDrop(double level);

} // namespace tovimo
