/*
 * Turns a fitted model 3 into a warranty forecast for a new fleet and law. ForecastLaw swaps the
 * new warranty law into a copy of the fitted data, so FailureIntegral gives the expected failures
 * by any time. FigureBuilder turns each expected count into a figure with a profile-likelihood
 * confidence interval and a prediction interval mixed over five Gauss-Hermite nodes.
 * ForecastWarranty checks the settings, builds the table rows, the total and the optional extended
 * total, then makes the bounds non-decreasing. ForecastFromState first fits the model on the
 * state's series, or on one cause's failures, and then forecasts.
 */
#include "core/fit/warranty_forecast.h"

#include "core/fit/exit_time_sums.h"
#include "core/fit/likelihood_causes.h"
#include "core/fit/likelihood_fit.h"
#include "core/fit/likelihood_gof.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/poisson.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tovimo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A cumulative count at a later time is at least the count at an earlier one
// in every model, so are the bounds of its expectation and of the count
// itself: an open upper side stays open, and no side falls.
void NotBelow(const ForecastFigure& earlier, ForecastFigure& later) {
    // The loop runs the same two-sided adjustment over both intervals through a pointer to member.
    // An absent interval on either figure is left untouched.
    for (LikInterval ForecastFigure::*m : {&ForecastFigure::confidence, &ForecastFigure::prediction}) {
        const LikInterval& e = earlier.*m;
        LikInterval& l = later.*m;
        if (!e.present || !l.present) continue;
        if (e.upperOpen) {
            l.upperOpen = true;
            l.upper = kNaN;
        } else if (!l.upperOpen) {
            l.upper = std::max(l.upper, e.upper);
        }
        // A later lower bound is raised to the earlier one. For example, earlier [5, 12] and later
        // [4, 15] become [5, 15]. An open later lower side is closed at the earlier bound.
        if (!e.lowerOpen && (l.lowerOpen || l.lower < e.lower)) {
            l.lowerOpen = false;
            l.lower = e.lower;
        }
    }
}

// The most rows a table gets, whatever the step.
constexpr int kMaxRows = 400;

double LawEnd(const LikelihoodData& d) {
    // The empirical law ends at its last warranty-end time, so the caller must make sure exitTimes
    // is not empty.
    return d.law == WarrantyLawKind::Empirical ? d.exitTimes.back() : NormalLawEnd(d.Sred, d.SKO);
}

// Probability of at most y failures with expected count mu.
double CountCdf(double y, double mu, double fleet) {
    // A zero, negative or NaN expected count puts every failure count at 0, so the probability is
    // 1.
    if (!(mu > 0)) return 1;
    // With a fleet, the count is binomial over the fleet rounded to whole products, at least 1.
    // For example, fleet 10.4 and mu 3 give 10 trials with p = 0.3. Any y of 10 or more returns 1
    // without calling boost.
    if (fleet > 0) {
        const double trials = std::max(1.0, std::round(fleet));
        const double p = std::clamp(mu / trials, 0.0, 1.0);
        if (y >= trials) return 1;
        return boost::math::cdf(boost::math::binomial_distribution<double>(trials, p), y);
    }
    return boost::math::cdf(boost::math::poisson_distribution<double>(mu), y);
}

// The builder holds the estimate and the evaluator once, so that every row and total is built with
// the same settings. ev_ keeps a reference to `fitted`, so those data must outlive the builder.
class FigureBuilder {
  public:
    FigureBuilder(const LikelihoodData& fitted, LikelihoodKMode mode, const LikelihoodEstimate& e,
                  double level, double fleet)
        : ev_(fitted), mode_(mode), e_(e), level_(level), fleet_(fleet) {}

    // The figure K u(A, B) with its two intervals.
    ForecastFigure Build(double time, const ShareOfModel& u) {
        ForecastFigure f;
        f.time = time;
        // u gives M times the failure integral under the new law. Multiplying by K turns it into
        // the expected count at this (A, B).
        f.expected = e_.K * u(e_.A, e_.B);
        f.confidence.present = f.prediction.present = std::isfinite(f.expected);
        if (!f.confidence.present) return f;
        // A non-positive expectation makes every bound zero and skips the profile searches.
        if (!(f.expected > 0)) {
            f.expected = 0;
            f.confidence.lower = f.confidence.upper = f.prediction.lower = f.prediction.upper = 0;
            return f;
        }
        // The profile drop for the confidence interval is half the chi-square(1) quantile. At
        // level 0.95 that is 3.841 / 2 ≈ 1.92.
        const double drop = boost::math::quantile(boost::math::chi_squared(1), level_) / 2;
        const ProfileSide lo = ScaledFigureSide(ev_, mode_, e_, u, drop, -1);
        const ProfileSide hi = ScaledFigureSide(ev_, mode_, e_, u, drop, +1);
        f.confidence = {true, lo.value, hi.value, lo.open, hi.open};
        std::vector<double> nodes, weights;
        bool upperOpen = false;
        // At each nonzero node z, the expected count on the profile where the log-likelihood has
        // dropped by z²/2 serves as a mixing point. For example, z = ±1.3556 gives a drop of about
        // 0.919, on the low or high side by its sign. The middle node uses the estimate itself.
        for (int j = 0; j < 5; ++j) {
            const double z = kNormalNodes5[j];
            double mu = f.expected;
            if (z != 0) {
                const ProfileSide side = ScaledFigureSide(ev_, mode_, e_, u, z * z / 2, z < 0 ? -1 : 1);
                if (side.open && z > 0) upperOpen = true;
                // an open lower side allows counts down to none
                mu = side.open ? 0 : side.value;
            }
            nodes.push_back(mu);
            weights.push_back(kNormalWeights5[j]);
        }
        const auto [pl, pu] = MixedCountInterval(nodes, weights, level_, fleet_);
        // If the highest nodes' profile side stays open, the prediction's upper side is open too,
        // and its value is NaN.
        f.prediction = {true, pl, upperOpen ? kNaN : pu, false, upperOpen};
        // the count that will occur is less certain than its expectation:
        // its interval covers the expectation's
        if (f.confidence.upperOpen) {
            f.prediction.upperOpen = true;
            f.prediction.upper = kNaN;
        } else if (!f.prediction.upperOpen) {
            // The prediction interval is widened to whole counts around the confidence interval.
            // For example, a confidence interval [3.2, 7.4] forces the prediction interval to
            // cover [3, 8].
            f.prediction.upper = std::max(f.prediction.upper, std::ceil(f.confidence.upper));
        }
        if (!f.confidence.lowerOpen)
            f.prediction.lower = std::min(f.prediction.lower, std::floor(f.confidence.lower));
        return f;
    }

  private:
    LikelihoodEvaluator ev_;
    LikelihoodKMode mode_;
    LikelihoodEstimate e_;
    double level_, fleet_;
};

} // namespace

std::pair<double, double> MixedCountInterval(const std::vector<double>& nodes,
                                             const std::vector<double>& weights, double level, double fleet) {
    // Each tail holds half of the missing coverage. For example, level 0.95 leaves 0.025 in each
    // tail.
    const double tail = (1 - level) / 2;
    // The mixture's distribution function is the weighted sum of each node's binomial or Poisson
    // CDF.
    auto cdf = [&](double y) {
        double s = 0;
        for (size_t j = 0; j < nodes.size(); ++j)
            s += weights[j] * CountCdf(y, nodes[j], fleet);
        return s;
    };
    const double top = *std::max_element(nodes.begin(), nodes.end());
    // The search limit is the rounded fleet when binomial, where the CDF reaches 1. Without a
    // fleet it is a generous Poisson tail above the largest node: for a top of 16, the limit is 16
    // + 20·4 + 20 = 116.
    const double high = fleet > 0 ? std::round(fleet) : std::ceil(top + 20 * std::sqrt(top) + 20);
    // the least whole y with cdf(y) >= p
    auto quantile = [&](double p) {
        // Bisection over whole counts keeps cdf(lo) < p ≤ cdf(hi), so hi is the least count that
        // reaches p.
        double lo = 0, hi = high;
        if (cdf(lo) >= p) return lo;
        while (hi - lo > 1) {
            const double mid = std::floor((lo + hi) / 2);
            (cdf(mid) >= p ? hi : lo) = mid;
        }
        return hi;
    };
    return {quantile(tail), quantile(1 - tail)};
}

LikelihoodData ForecastLaw(const LikelihoodData& fitted, const ForecastSettings& s, double shift) {
    // The fitted data are copied and their failure times cleared, so the result only carries the
    // fleet and the new law for the integrals.
    LikelihoodData d = fitted;
    d.times.clear();
    d.law = s.law;
    if (s.law == WarrantyLawKind::Empirical) {
        // Sorting comes before shifting, and the shift moves every warranty end later by the same
        // hours. The shifted times get their own ExitTimeSums, which keeps FailureIntegral fast.
        d.exitTimes = s.exitTimes;
        std::sort(d.exitTimes.begin(), d.exitTimes.end());
        for (double& w : d.exitTimes)
            w += shift;
        d.exitSums = d.exitTimes.empty() ? nullptr : std::make_shared<const ExitTimeSums>(d.exitTimes);
    } else {
        d.exitTimes.clear();
        d.exitSums = nullptr;
        d.Sred = s.mean + shift;
        d.SKO = s.sd;
    }
    // An empty empirical law gets Tzenz 0 instead of calling LawEnd, which would read back() of an
    // empty vector.
    d.Tzenz = d.law == WarrantyLawKind::Empirical && d.exitTimes.empty() ? 0 : LawEnd(d);
    return d;
}

ForecastResult ForecastWarranty(const LikelihoodData& fitted, LikelihoodKMode mode, double A, double B,
                                double K, double loglik, const ForecastSettings& in,
                                const LikelihoodHooks& hooks) {
    ForecastResult r;
    ForecastSettings s = in;
    r.kMode = mode;
    r.level = s.level;
    if (!(A > 0) || !(B > 0) || !(K > 0) || !std::isfinite(A) || !std::isfinite(B) || !std::isfinite(K) ||
        !std::isfinite(loglik)) {
        r.refusal = "Прогноз не рассчитан: модель 3 не подобрана.";
        return r;
    }
    // A zero fleet means the fitted fleet. A normal law given as mean 0 and SD 0 means the fitted
    // law. Other zeros fall to the checks below.
    if (s.fleet == 0) s.fleet = fitted.fleet;
    if (s.law == WarrantyLawKind::Normal && s.mean == 0 && s.sd == 0) {
        s.mean = fitted.Sred;
        s.sd = fitted.SKO;
    }
    if (!(s.fleet > 0) || !std::isfinite(s.fleet)) {
        r.refusal = "Прогноз не рассчитан: размер парка должен быть положительным числом.";
        return r;
    }
    if (s.law == WarrantyLawKind::Empirical) {
        if (s.exitTimes.empty()) {
            r.refusal = "Прогноз не рассчитан: нет времён окончания гарантии.";
            return r;
        }
    } else if (!(s.sd > 0) || !std::isfinite(s.sd)) {
        r.refusal = "Прогноз не рассчитан: СКО времени гарантии должно быть положительным числом.";
        return r;
    } else if (!(s.mean > 0) || !std::isfinite(s.mean)) {
        r.refusal = "Прогноз не рассчитан: среднее время гарантии должно быть положительным числом.";
        return r;
    }
    if (!(s.step > 0) || !std::isfinite(s.step) || !(s.level > 0 && s.level < 1) || s.horizon < 0 ||
        !std::isfinite(s.horizon) || s.extend < 0 || !std::isfinite(s.extend)) {
        r.refusal = "Прогноз не рассчитан: шаг, горизонт, продление и уровень должны быть положительными "
                    "числами (уровень меньше 1).";
        return r;
    }
    // For an empirical law, mean and SD are the sample mean and sample SD (divisor n − 1) of the
    // warranty-end times. A single time gives SD 0.
    const LikelihoodData law = ForecastLaw(fitted, s);
    r.law = s.law;
    r.fleet = s.fleet;
    if (s.law == WarrantyLawKind::Empirical) {
        const double n = static_cast<double>(law.exitTimes.size());
        const double m = std::accumulate(law.exitTimes.begin(), law.exitTimes.end(), 0.0) / n;
        double v = 0;
        for (double w : law.exitTimes)
            v += (w - m) * (w - m);
        r.mean = m;
        r.sd = n > 1 ? std::sqrt(v / (n - 1)) : 0;
    } else {
        r.mean = s.mean;
        r.sd = s.sd;
    }
    r.lawEnd = law.Tzenz;
    // The default horizon is mean + 3 SD. The step grows so that there are at most kMaxRows rows.
    // For example, a horizon of 400000 h raises a 500 h step to 1000 h.
    r.horizon = s.horizon > 0 ? s.horizon : r.mean + 3 * r.sd;
    const double step = std::max(s.step, r.horizon / kMaxRows);

    LikelihoodEstimate e;
    e.A = A;
    e.B = B;
    e.K = K;
    e.loglik = loglik;
    const double M = s.fleet;
    // With K = 1 the fleet makes the count binomial. In free mode, 0 selects the Poisson law.
    FigureBuilder build(fitted, mode, e, s.level, mode == LikelihoodKMode::Once ? M : 0);
    // The 1e-12 slack keeps the row at the horizon itself when i·step lands a rounding error above
    // it. Each row integrates only up to the law's end, so rows beyond it stay flat.
    for (int i = 1; i * step <= r.horizon * (1 + 1e-12); ++i) {
        hooks.CheckStop();
        const double t = i * step;
        r.rows.push_back(build.Build(
            t, [&](double a, double b) { return M * FailureIntegral(law, a, b, std::min(t, law.Tzenz)); }));
    }
    hooks.CheckStop();
    const auto whole = [&](double a, double b) { return M * FailureIntegral(law, a, b, law.Tzenz); };
    r.total = build.Build(law.Tzenz, whole);
    // The bounds are made non-decreasing along the rows first, and then the total is raised to
    // cover every row.
    for (size_t i = 1; i < r.rows.size(); ++i)
        NotBelow(r.rows[i - 1], r.rows[i]);
    for (const ForecastFigure& row : r.rows)
        NotBelow(row, r.total);
    if (s.extend > 0) {
        hooks.CheckStop();
        // The extended law shifts every warranty end by `extend`. The extra cost is the difference
        // of the two integrals, profiled as one figure.
        const LikelihoodData longer = ForecastLaw(fitted, s, s.extend);
        r.extended = true;
        r.extend = s.extend;
        r.extendedTotal = build.Build(longer.Tzenz, [&](double a, double b) {
            return M * FailureIntegral(longer, a, b, longer.Tzenz);
        });
        NotBelow(r.total, r.extendedTotal);
        r.extra = build.Build(longer.Tzenz, [&](double a, double b) {
            return M * (FailureIntegral(longer, a, b, longer.Tzenz) - FailureIntegral(law, a, b, law.Tzenz));
        });
    }
    r.done = true;
    return r;
}

ForecastResult ForecastFromState(const AnalysisState& st, const LikelihoodSettings& settings, int cause,
                                 const ForecastSettings& forecast, char sep, const LikelihoodHooks& hooks) {
    // A cause's own model always runs with K free.
    const LikelihoodKMode mode = cause > 0 ? LikelihoodKMode::Free : settings.kMode;
    LikelihoodData d;
    ForecastResult r;
    r.refusal = PrepareLikelihoodData(st, settings.law, mode, d, sep, settings.window);
    // The cause path is taken when the whole series was accepted, or when it was refused for
    // having too few failures. A refusal for any other reason is kept.
    if (cause > 0 && (r.refusal.empty() || d.times.size() < size_t(kLikMinFailures))) {
        const std::vector<double> times = CauseTimes(st, d, cause);
        // An out-of-range cause index yields an empty name in the message.
        const std::string name = static_cast<size_t>(cause) < st.Vidy_otkazov.size()
                                     ? st.Vidy_otkazov[static_cast<size_t>(cause)].Nazv_Prich
                                     : std::string();
        if (times.size() < static_cast<size_t>(kCauseMinFailures) || !ReplaceTimes(d, times, mode))
            r.refusal = "Прогноз по причине «" + name + "» не рассчитан: отказов этой причины " +
                        std::to_string(times.size()) + ", для модели нужно не меньше " +
                        std::to_string(kCauseMinFailures) + ".";
        else
            r.refusal.clear();
    }
    if (!r.refusal.empty()) {
        // Bounds for assumed shapes are only given for the whole series, not for a cause.
        if (cause == 0 && d.times.size() < size_t(kLikMinFailures) && d.fleet > 0 && d.Tzenz > 0)
            r.assumedShape = AssumedShapeBounds(d, static_cast<int>(d.times.size()), forecast.level);
        r.level = forecast.level;
        return r;
    }
    hooks.CheckStop();
    hooks.Report("Прогноз: подбор модели");
    // The model is refitted on these data here, so the forecast does not depend on any earlier
    // run's estimate.
    LikelihoodEvaluator ev(d);
    const LikelihoodEstimate e = MaximiseLikelihood(ev, mode);
    hooks.CheckStop();
    hooks.Report("Прогноз: интервалы");
    return ForecastWarranty(d, mode, e.A, e.B, e.K, e.loglik, forecast, hooks);
}

} // namespace tovimo
