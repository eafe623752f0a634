/*
 * Computes model 3's Weibull shares and figures with expm1 and log1p, so small values keep their
 * digits. LikelihoodKolmogorov adds the interval shares of WeibullFailedBetween column by column,
 * weights each by the Gaussian survival of the warranty law, scales the total by the state's
 * counts and K, and compares it with the empirical steps k/n. LikelihoodFigure reads parameters,
 * percentiles and expected counts at fixed times off (A, B, K).
 */
#include "core/stats/model3_figures.h"

#include "core/stats/distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovimo {

double WeibullFailed(double A, double B, double t) {
    // A time at or below zero, or one that is not a number, has no failed share.
    if (!(t > 0)) return 0;
    return -std::expm1(-std::pow(t / B, A));
}

double WeibullFailedBetween(double A, double B, double lower, double upper) {
    const double hl = lower > 0 ? std::pow(lower / B, A) : 0;
    const double hu = upper > 0 ? std::pow(upper / B, A) : 0;
    // An empty or reversed interval, or one wholly at or below zero, gives 0.
    if (!(hu > hl)) return 0;
    return std::exp(-hl) * -std::expm1(-(hu - hl));
}

double LikelihoodFigure(LikFigure fig, double A, double B, double K) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (fig == LikFigure::A) return A;
    if (fig == LikFigure::B) return B;
    if (fig == LikFigure::K) return K;
    if (!(A > 0) || !(B > 0) || !(K > 0)) return kNaN;
    const double p = fig == LikFigure::T10   ? 0.1
                     : fig == LikFigure::T20 ? 0.2
                     : fig == LikFigure::T50 ? 0.5
                                             : 0;
    if (p > 0) {
        // T_p exists only where the expected count per product reaches p
        const double share = p / K;
        if (!(share < 1)) return kNaN;
        // Solving K (1 - exp(-(t/B)^A)) = p gives t = B (-log(1 - p/K))^(1/A): with K = 1 and p =
        // 0.5 this is B (ln 2)^(1/A).
        return B * std::pow(-std::log1p(-share), 1 / A);
    }
    // Every figure not handled above takes t = 4000.
    const double t = fig == LikFigure::F1000 ? 1000 : fig == LikFigure::F2000 ? 2000 : 4000;
    return K * -std::expm1(-std::exp(A * (std::log(t) - std::log(B))));
}

double LikelihoodKolmogorov(const AnalysisState& st, double A, double B, double K, double Mu, double Sig) {
    const auto& m = st.MasProbl;
    const double n = static_cast<double>(m.size());
    double previous = 0, Fsum = 0, Dplus = 0, Dminus = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        const double k = static_cast<double>(i + 1);
        const double t = m[i].time;
        Fsum += WeibullFailedBetween(A, B, previous, t) * (1 - CDF_Gauss(Mu, Sig, t));
        // previous never decreases, so an earlier time listed later adds no share.
        previous = std::max(previous, t);
        const double Fx = Fsum * st.Izd_Prived * K / st.Kol_izw;
        // Failures at time zero or earlier count in n but not in the differences.
        if (t > 0) {
            Dplus = std::max(Dplus, k / n - Fx);
            Dminus = std::max(Dminus, Fx - (k - 1) / n);
        }
    }
    // With no failures n = 0, and the division gives infinity.
    return (6 * n * std::max(Dplus, Dminus) + 1) / 6 / std::sqrt(n);
}

} // namespace tovimo
