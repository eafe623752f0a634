/*
 * Fits the likelihood model separately to each cause's failures and compares the causes.
 * FitByCause prepares the fleet's data once and gives every cause a copy that holds only its own
 * failure times. It fits those copies in parallel, filling each cause's observed curve on the way.
 * Afterwards it derives each cause's share of failures per product at 4000, runs a common-shape
 * test over the fitted causes and sorts the rows. ObservedTotalPerProduct merges the observed
 * curves.
 */
#include "core/fit/likelihood_causes.h"

#include "core/fit/likelihood_fit.h"
#include "core/fit/likelihood_gof.h"
#include "core/fit/likelihood_search.h"
#include "core/stats/distributions.h"

#include <boost/math/distributions/chi_squared.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace tovimo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Where the common shape may lie: the shapes' hard limits of the fit.
const double kLnAHardLo = std::log(0.005), kLnAHardHi = std::log(500.0);

// The order of the fitted causes: failures per product at the law's mean.
double Key(const CauseFit& c) {
    // Causes without a finite value at the mean sort as -1, below any non-negative count of
    // failures per product.
    return std::isfinite(c.atMean) ? c.atMean : -1;
}

} // namespace

std::vector<double> CauseTimes(const AnalysisState& st, const LikelihoodData& all, int cause) {
    std::vector<double> times;
    for (const Problems& p : st.MasProbl) {
        const double t = p.TimeAsRead();
        // Times of zero or below and times after the end of observation are left out; the rest are
        // sorted ascending.
        if (p.chey == cause && t > 0 && t <= all.Tzenz) times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    return times;
}

std::string CauseNote(const LikInterval& a) {
    if (!a.present) return {};
    // A closed shape interval wholly below one gives the burn-in note, and one wholly above one
    // gives the wear-out note; an open or absent side gives none.
    if (!a.upperOpen && std::isfinite(a.upper) && a.upper < 1) return kCauseNoteBurnIn;
    if (!a.lowerOpen && std::isfinite(a.lower) && a.lower > 1) return kCauseNoteWearOut;
    return {};
}

double CauseFailuresPerProduct(const CauseFit& c, double t) {
    if (!c.fitted) return kNaN;
    // expm1 keeps the share accurate when (t/B)^A is tiny; at t = B the value is K times 0.632.
    return c.fit.K * -std::expm1(-std::pow(t / c.fit.B, c.fit.A));
}

ObservedAccumulation ObservedTotalPerProduct(const CausesResult& r) {
    std::vector<std::pair<double, double>> steps; // time, what the failure adds
    for (const CauseFit& c : r.causes) {
        if (!c.fitted) continue;
        double before = 0;
        for (size_t i = 0; i < c.observedTimes.size() && i < c.observedPerProduct.size(); ++i) {
            // Each cause's curve becomes increments so that the causes can be merged by time, with
            // ties kept in cause order by the stable sort. Example: cause 1 has 0.01 at 100 and
            // 0.03 at 200, and cause 2 has 0.02 at 150; the merged totals are 0.01, 0.03 and 0.05
            // at 100, 150 and 200.
            steps.emplace_back(c.observedTimes[i], c.observedPerProduct[i] - before);
            before = c.observedPerProduct[i];
        }
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ObservedAccumulation o;
    double sum = 0;
    for (const auto& [t, add] : steps) {
        sum += add;
        o.times.push_back(t);
        o.perProduct.push_back(sum);
    }
    return o;
}

ShapeTest TestCommonShape(const std::vector<LikelihoodData>& data, const std::vector<double>& logliks) {
    ShapeTest t;
    t.causes = static_cast<int>(data.size());
    if (t.causes < 2) return t;
    std::vector<LikelihoodEvaluator> evs;
    evs.reserve(data.size());
    for (const LikelihoodData& d : data)
        evs.emplace_back(d);
    // each cause at the common shape keeps its own best scale and K
    auto common = [&](double lnA) {
        double sum = 0;
        for (LikelihoodEvaluator& ev : evs)
            sum += ProfileLogLik(ev, LikelihoodKMode::Free, LikFigure::A, std::exp(lnA));
        return sum;
    };
    // The common shape is searched in ln A, starting between 0.2 and 5 and allowed to widen to the
    // hard limits.
    const OpenMaximum m = MaximiseOpen(common, std::log(0.2), std::log(5.0), kLnAHardLo, kLnAHardHi);
    double free = 0;
    for (double l : logliks)
        free += l;
    if (!std::isfinite(m.point.value) || !std::isfinite(free)) return t;
    t.done = true;
    t.commonA = std::exp(m.point.x);
    // The statistic is twice the gain of separate shapes over one common shape, held at zero
    // should the common search come out above the sum. Its degrees of freedom are the count of
    // causes less one.
    t.stat = std::max(0.0, 2 * (free - m.point.value));
    t.p = boost::math::cdf(boost::math::complement(boost::math::chi_squared(t.causes - 1), t.stat));
    return t;
}

CausesResult FitByCause(const AnalysisState& st, const LikelihoodSettings& settings, char sep,
                        const LikelihoodHooks& hooks) {
    CausesResult r;
    r.level = settings.level;
    LikelihoodData all;
    const std::string refusal =
        PrepareLikelihoodData(st, settings.law, LikelihoodKMode::Free, all, sep, settings.window);
    r.fleet = all.fleet;
    r.windowEnd = all.Tzenz;
    // With the empirical law the mean is that of the exit times; otherwise it is the warranty mean
    // st.Sred.
    r.lawMean = settings.law == WarrantyLawKind::Empirical && !all.exitTimes.empty()
                    ? [&] {
                          double s = 0;
                          for (double w : all.exitTimes)
                              s += w;
                          return s / static_cast<double>(all.exitTimes.size());
                      }()
                    : st.Sred;
    // too few failures overall still leaves each cause its count and bounds;
    // any other refusal means no likelihood for any cause
    if (!refusal.empty() && !(all.fleet > 0 && all.Tzenz > 0 && all.times.size() < size_t(kLikMinFailures))) {
        r.refusal = refusal;
        return r;
    }
    // Causes run from 1 to NPrich + 1, the last being the "Другие" row, capped by the rows of
    // Vidy_otkazov.
    const int last = std::min<int>(st.NPrich + 1, static_cast<int>(st.Vidy_otkazov.size()) - 1);
    for (int k = 1; k <= last; ++k) {
        CauseFit c;
        c.cause = k;
        c.name = st.Vidy_otkazov[static_cast<size_t>(k)].Nazv_Prich;
        const std::vector<double> times = CauseTimes(st, all, k);
        c.n = static_cast<int>(times.size());
        if (k == st.NPrich + 1 && c.n == 0) continue; // no "Другие" row without its failures
        r.causes.push_back(std::move(c));
    }
    LikelihoodSettings s = settings;
    s.kMode = LikelihoodKMode::Free;
    s.bootstrap = 0;
    s.percentileBounds = false;
    // Every cause gets its own copy of the fleet's data, so the parallel fits never write to a
    // shared one.
    std::vector<LikelihoodData> data(r.causes.size(), all);
    hooks.Report("Модель 3 по причинам");
    // each cause's fit asks the stop itself: one cause of a long series is many seconds
    const LikelihoodHooks causeHooks{nullptr, hooks.stop};
    std::atomic<int> done{0};
    const auto causeDone = [&] {
        hooks.Report("Модель 3 по причинам: " + std::to_string(++done) + " из " +
                     std::to_string(r.causes.size()));
    };
    ForEachReplicate(static_cast<int>(r.causes.size()), settings.threads, [&](int i) {
        hooks.CheckStop();
        CauseFit& c = r.causes[static_cast<size_t>(i)];
        LikelihoodData& d = data[static_cast<size_t>(i)];
        const bool usable = ReplaceTimes(d, CauseTimes(st, all, c.cause), LikelihoodKMode::Free);
        double sum = 0;
        for (double t : d.times) {
            const double g = WarrantyShare(d, t);
            if (!(g > 0)) break;
            // Each failure adds one over the fleet at risk at its time: a fleet of 1000 with a
            // warranty share of 0.5 adds 0.002. The curve stops at the first time where the share
            // is not positive.
            sum += 1 / (d.fleet * g);
            c.observedTimes.push_back(t);
            c.observedPerProduct.push_back(sum);
        }
        // With too few failures, or data the likelihood cannot use, the cause gets only the
        // assumed-shape bounds. The refusal text is set only when the count was enough.
        if (c.n < kCauseMinFailures || !usable) {
            c.assumedShape = AssumedShapeBounds(d, c.n, settings.level);
            if (c.n >= kCauseMinFailures)
                c.refusal = "Функция правдоподобия не определена для отказов этой причины";
            causeDone();
            return;
        }
        try {
            c.fit = FitLikelihood(d, s, causeHooks);
        } catch (const LikelihoodCancelled&) {
            throw;
        } catch (const std::exception& e) {
            c.fit = LikelihoodResult{};
            c.fit.refusal = e.what();
        }
        c.fitted = c.fit.fitted;
        if (!c.fitted) {
            c.refusal = c.fit.refusal;
            c.assumedShape = AssumedShapeBounds(d, c.n, settings.level);
            causeDone();
            return;
        }
        c.atMean = CauseFailuresPerProduct(c, r.lawMean);
        c.note = CauseNote(c.fit.intervals[static_cast<size_t>(LikFigure::A)]);
        causeDone();
    });
    double total4000 = 0;
    for (const CauseFit& c : r.causes)
        if (c.fitted) total4000 += CauseFailuresPerProduct(c, 4000);
    for (CauseFit& c : r.causes)
        c.share4000 = c.fitted && total4000 > 0 ? CauseFailuresPerProduct(c, 4000) / total4000 : kNaN;

    std::vector<LikelihoodData> fittedData;
    std::vector<double> logliks;
    for (size_t i = 0; i < r.causes.size(); ++i)
        if (r.causes[i].fitted) {
            fittedData.push_back(data[i]);
            logliks.push_back(r.causes[i].fit.loglik);
        }
    hooks.CheckStop();
    hooks.Report("Модель 3 по причинам: проверка общей формы");
    r.shapeTest = TestCommonShape(fittedData, logliks);

    const int other = st.NPrich + 1;
    // The "Другие" row goes last and fitted causes come before the others. Fitted causes are
    // ordered by falling Key, while unfitted ones keep cause order.
    std::stable_sort(r.causes.begin(), r.causes.end(), [&](const CauseFit& a, const CauseFit& b) {
        if ((a.cause == other) != (b.cause == other)) return b.cause == other;
        if (a.fitted != b.fitted) return a.fitted;
        if (a.fitted) return Key(a) > Key(b);
        return false;
    });
    r.done = true;
    return r;
}

} // namespace tovimo
