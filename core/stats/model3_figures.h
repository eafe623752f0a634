// Model 3's figures in one home, exact however small: the Weibull shares by
// expm1 and log1p (1 - exp(-x) and -log(1 - P) lose every digit of a small x
// or P), the table's figures at (A, B, K) and its Kolmogorov statistic. The
// fit, the results table, the bounds panel, the warnings and the causes
// window's curves all read them here; the step searches keep their own.
#pragma once

#include "core/state/analysis_state.h"
#include "core/state/likelihood_result.h"

namespace tovimo {

// F(t) = 1 - exp(-(t/B)^A).
double WeibullFailed(double A, double B, double t);
// F(upper) - F(lower) as exp(-H(lower)) (1 - exp(-(H(upper) - H(lower)))).
double WeibullFailedBetween(double A, double B, double lower, double upper);

// The value of a figure at (A, B, K); a percentile that the expected count
// per product never reaches (K <= p) is not a number.
double LikelihoodFigure(LikFigure fig, double A, double B, double K);

// The Kolmogorov statistic of model 3 over the state's failures, as the
// results table reads it for every model, (6 n D + 1) / (6 sqrt n) under the
// warranty law (Mu, Sig), with the exact shares: tiny expected counts per
// column keep their digits.
double LikelihoodKolmogorov(const AnalysisState& st, double A, double B, double K, double Mu, double Sig);

} // namespace tovimo
