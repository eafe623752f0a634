/*
 * Goodness of fit and the test of K = 1 for model 3, both by parametric bootstrap. ModelColumns
 * cuts the observation window into columns of equal expected failures under the fitted law, and
 * CountPerColumn with PearsonChi2 turns a set of failure times into a Pearson statistic over those
 * fixed columns. FailureTimeSampler draws failure times from f G inside the window;
 * SimulateFailureTimes first draws how many fail, and ReplaceTimes installs the times in a copy of
 * the data. Each replicate's generator depends only on the seed and the replicate's number, and
 * its statistic is stored at that number, so the p-values do not depend on the thread count.
 */
#include "core/fit/likelihood_gof.h"

#include "core/fit/likelihood_fit.h"
#include "core/fit/likelihood_search.h"
#include "core/stats/vector_math.h"

#include <boost/random/binomial_distribution.hpp>
#include <boost/random/poisson_distribution.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace tovimo {

namespace {

// G(t) of the normal law as the integral uses it (the exact normal law).
double NormalShare(const LikelihoodData& d, double t) {
    // The normal law's share above t, with 1.4142135623730951 being √2: 0.5 at t = Sred, falling
    // towards 0 a few SKO beyond it.
    return 0.5 * std::erfc((t - d.Sred) / (d.SKO * 1.4142135623730951));
}

double Share(const LikelihoodData& d, double t) {
    return d.law == WarrantyLawKind::Empirical ? WarrantyShare(d, t) : NormalShare(d, t);
}

// Cells of the normal law: short against both the observation and the law's
// spread, so that G changes little inside one.
constexpr int kMaxNormalCells = 4096;

// Progress text, e.g. "Модель 3: <what>, 40 из 200".
std::string ReplicateLine(const char* what, int done, int count) {
    return std::string("Модель 3: ") + what + ", " + std::to_string(done) + " из " + std::to_string(count);
}

} // namespace

// Runs work(0 … count-1), with each index taken once from a shared counter by the pool threads and
// by the calling thread. The first exception is kept, and setting next to count makes every thread
// stop after its current item. The exception is rethrown on the caller only after all threads have
// joined.
void ForEachReplicate(int count, int threads, const std::function<void(int)>& work) {
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto loop = [&] {
        ClearUpperVectorState();
        try {
            for (int i = next++; i < count; i = next++)
                work(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            next = count;
        }
    };
    // hardware_concurrency may answer 0; the clamp below still leaves at least one thread, and
    // never more threads than replicates.
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, std::max(1, count));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(loop);
    loop();
    for (auto& t : pool)
        t.join();
    if (failure) std::rethrow_exception(failure);
}

// A quarter of the failures, held to 3 … 12: n = 8 gives 3, n = 20 gives 5, n = 100 gives 12.
int GofColumnCount(int n) {
    return std::clamp(n / 4, 3, 12);
}

// Edge j is the time at which the expected failures reach j/count of the total over [0, W], so
// every column expects the same share; the last edge is W. With total ≤ 0, every edge is W and a
// single column [0, W] results.
GofColumns ModelColumns(const LikelihoodData& d, double A, double B, int count) {
    GofColumns c;
    const double W = d.Tzenz;
    const double total = FailureIntegral(d, A, B, W);
    double lower = 0;
    for (int j = 1; j <= count; ++j) {
        double upper = W;
        if (j < count && total > 0) {
            const double target = total * j / count;
            auto below = [&](double lnT) { return FailureIntegral(d, A, B, std::exp(lnT)) - target; };
            // bracket the edge an e-fold at a time down from W: the integral
            // over a stretch far shorter than the law's spread costs the
            // quadrature a million points, and no edge lies there
            double lo = std::log(W) - 1;
            // At most 60 e-folds below W; the root is then sought within the single e-fold [lo, lo
            // + 1], capped at ln W.
            while (lo > std::log(W) - 60 && below(lo) > 0)
                lo -= 1;
            upper = std::exp(FindRoot(below, lo, std::min(lo + 1, std::log(W))));
        }
        // A column of no width (repeated edges) is dropped, so fewer than `count` columns may come
        // back.
        if (!(upper > lower)) continue;
        c.lower.push_back(lower);
        c.upper.push_back(upper);
        lower = upper;
    }
    return c;
}

// lower_bound finds the first upper ≥ t, so column j holds (lower, upper]; times beyond the last
// edge, or at or below 0, are not counted.
std::vector<int> CountPerColumn(const GofColumns& cols, const std::vector<double>& times) {
    std::vector<int> counts(cols.upper.size(), 0);
    for (double t : times) {
        const auto it = std::lower_bound(cols.upper.begin(), cols.upper.end(), t);
        if (it == cols.upper.end()) continue;
        const auto j = static_cast<size_t>(it - cols.upper.begin());
        if (t > cols.lower[j]) ++counts[j];
    }
    return counts;
}

// The expected count in a column is fleet · K · ∫ f G over it; a column expecting nothing adds no
// term rather than dividing by zero.
double PearsonChi2(const LikelihoodData& d, const GofColumns& cols, const std::vector<int>& observed,
                   double A, double B, double K) {
    double chi2 = 0;
    for (size_t i = 0; i < cols.upper.size(); ++i) {
        const double E = d.fleet * K * FailureIntegral(d, A, B, cols.lower[i], cols.upper[i]);
        if (!(E > 0)) continue;
        const double diff = observed[i] - E;
        chi2 += diff * diff / E;
    }
    return chi2;
}

// Cells are the empirical law's exit times inside (0, W), kept only while they rise, or equal
// widths for the normal law.
FailureTimeSampler::FailureTimeSampler(const LikelihoodData& d, double A, double B) : d_(d), A_(A), B_(B) {
    const double W = d.Tzenz;
    edges_.push_back(0);
    if (d.law == WarrantyLawKind::Empirical) {
        for (double w : d.exitTimes)
            if (w > edges_.back() && w < W) edges_.push_back(w);
    } else {
        // Width is max(W/4096, min(W/256, SKO/4)): W = 1000 with SKO = 100 gives 3.9 h (256
        // cells), and with SKO = 4 it gives 1 h (1000 cells).
        const double width = std::max(W / kMaxNormalCells, std::min(W / 256, d.SKO / 4));
        for (double t = width; t < W; t += width)
            edges_.push_back(t);
    }
    edges_.push_back(W);
    // Each cell's weight is G at its start times the rise of F over it: the
    // exact mass of the empirical law's step (G is constant inside), and for
    // the normal law the mass of an envelope from which Draw takes f G by
    // rejection. One pass, no integral per cell.
    const double lnB = std::log(B);
    // H is the Weibull cumulative hazard (t/B)^A, worked in logs.
    auto H = [&](double t) { return t > 0 ? std::exp(A * (std::log(t) - lnB)) : 0.0; };
    cumulative_.assign(edges_.size(), 0);
    double hLow = 0;
    for (size_t i = 1; i < edges_.size(); ++i) {
        const double hUp = H(edges_[i]);
        const double rise = std::exp(-hLow) * -std::expm1(hLow - hUp); // F(hi) - F(lo) without cancellation
        cumulative_[i] = cumulative_[i - 1] + Share(d, edges_[i - 1]) * rise;
        hLow = hUp;
    }
    // For the normal law the envelope's sum overstates the mass, since G falls inside a cell, so
    // the total is the exact integral instead.
    total_ = d.law == WarrantyLawKind::Empirical ? cumulative_.back() : FailureIntegral(d, A, B, W);
}

// Picks a cell in proportion to its weight, then a time within it uniform in F by inverting the
// Weibull law, and clamps it into the cell against rounding. If no draw is accepted within a
// million attempts, W is returned.
double FailureTimeSampler::Draw(std::mt19937_64& gen) const {
    // The top 53 bits plus a half, so the value is never 0 or 1 and the logs below stay finite.
    auto uniform = [&] { return (static_cast<double>(gen() >> 11) + 0.5) * 0x1.0p-53; }; // (0, 1)
    const double lnB = std::log(B_);
    auto F = [&](double t) { return t > 0 ? -std::expm1(-std::exp(A_ * (std::log(t) - lnB))) : 0.0; };
    for (int attempt = 0; attempt < 1000000; ++attempt) {
        const double target = uniform() * cumulative_.back();
        auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), target);
        // The clamp keeps the index a real cell even when every weight is 0 and upper_bound
        // answers end.
        size_t cell = std::clamp<size_t>(static_cast<size_t>(it - cumulative_.begin()), 1, edges_.size() - 1);
        const double lo = edges_[cell - 1], hi = edges_[cell];
        const double Flo = F(lo), Fhi = F(hi);
        const double Ft = Flo + uniform() * (Fhi - Flo);
        const double t = std::clamp(B_ * std::pow(-std::log1p(-Ft), 1 / A_), lo, hi);
        // G is constant inside a step of the empirical law; the normal law's
        // G falls inside a cell, taken by rejection against its value at the
        // cell's start
        if (d_.law == WarrantyLawKind::Empirical) return t;
        const double top = Share(d_, lo);
        if (top > 0 && uniform() * top <= Share(d_, t)) return t;
    }
    return edges_.back();
}

// Both halves of the seed and of the replicate number enter, so each (seed, replicate) pair gives
// its own repeatable stream.
std::mt19937_64 ReplicateGenerator(std::uint64_t seed, std::uint64_t replicate) {
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                      static_cast<std::uint32_t>(replicate), static_cast<std::uint32_t>(replicate >> 32)};
    return std::mt19937_64(seq);
}

std::vector<double> SimulateFailureTimes(const FailureTimeSampler& sampler, const LikelihoodData& d,
                                         LikelihoodKMode mode, double K, std::mt19937_64& gen) {
    // With K = 1 each product fails at most once, with probability I; otherwise the count is
    // Poisson with mean products · K · I. A mean that is not finite yields no failures.
    const double I = std::clamp(sampler.total(), 0.0, 1.0);
    const long long products = std::max(1LL, std::llround(d.fleet));
    long long count = 0;
    if (I > 0) {
        if (mode == LikelihoodKMode::Once) {
            count = boost::random::binomial_distribution<long long, double>(products, I)(gen);
        } else {
            const double mean = static_cast<double>(products) * K * sampler.total();
            if (mean > 0 && std::isfinite(mean))
                count = boost::random::poisson_distribution<long long, double>(mean)(gen);
        }
    }
    std::vector<double> times(static_cast<size_t>(count));
    for (double& t : times)
        t = sampler.Draw(gen);
    return times;
}

std::vector<double> SimulateFailureTimes(const LikelihoodData& d, LikelihoodKMode mode, double A, double B,
                                         double K, std::uint64_t seed, std::uint64_t replicate) {
    const FailureTimeSampler sampler(d, A, B);
    std::mt19937_64 gen = ReplicateGenerator(seed, replicate);
    return SimulateFailureTimes(sampler, d, mode, K, gen);
}

// Answers false, leaving the data unfit for a refit, when there are fewer than kLikMinFailures
// times, the first is not positive, K = 1 has as many failures as products, or a time has no
// warranty share. The sums may then be partly filled.
bool ReplaceTimes(LikelihoodData& d, std::vector<double> times, LikelihoodKMode mode) {
    std::sort(times.begin(), times.end());
    d.times = std::move(times);
    d.sumLogT = 0;
    d.sumLogG = 0;
    if (d.times.size() < static_cast<size_t>(kLikMinFailures) || !(d.times.front() > 0)) return false;
    if (mode == LikelihoodKMode::Once && static_cast<double>(d.times.size()) >= d.fleet) return false;
    for (double t : d.times) {
        const double g = WarrantyShare(d, t);
        if (!(g > 0)) return false;
        d.sumLogG += std::log(g);
        d.sumLogT += std::log(t);
    }
    return true;
}

// The observed statistic uses the fitted law's columns; every replicate is simulated from that law
// and counted in the same columns. A replicate whose times are refused or whose refit is not
// finite is scored with the fitted A, B, K.
void BootstrapGof(const LikelihoodData& d, LikelihoodResult& r, const LikelihoodHooks& hooks) {
    const LikelihoodKMode mode = r.settings.kMode;
    const GofColumns cols = ModelColumns(d, r.A, r.B, GofColumnCount(r.n));
    r.gofColumns = static_cast<int>(cols.upper.size());
    r.gofChi2 = PearsonChi2(d, cols, CountPerColumn(cols, d.times), r.A, r.B, r.K);
    r.gofReplicates = 0;
    r.gofRequested = std::max(0, r.settings.bootstrap);
    r.gofP = std::numeric_limits<double>::quiet_NaN();
    const int reps = r.gofRequested;
    if (reps <= 0) return;
    const FailureTimeSampler sampler(d, r.A, r.B);
    // Only the shape and scale of this estimate guide the refits' searches.
    LikelihoodEstimate fitted;
    fitted.A = r.A;
    fitted.B = r.B;
    std::vector<double> stats(static_cast<size_t>(reps), std::numeric_limits<double>::quiet_NaN());
    std::atomic<int> done{0};
    ForEachReplicate(reps, r.settings.threads, [&](int i) {
        hooks.CheckStop();
        std::mt19937_64 gen = ReplicateGenerator(r.settings.seed, static_cast<std::uint64_t>(i));
        LikelihoodData rep = d;
        double A = r.A, B = r.B, K = r.K;
        if (ReplaceTimes(rep, SimulateFailureTimes(sampler, d, mode, r.K, gen), mode)) {
            LikelihoodEvaluator ev(rep);
            const LikelihoodEstimate e = MaximiseLikelihood(ev, mode, &fitted);
            if (std::isfinite(e.loglik) && std::isfinite(e.K)) {
                A = e.A;
                B = e.B;
                K = e.K;
            }
        }
        stats[static_cast<size_t>(i)] = PearsonChi2(rep, cols, CountPerColumn(cols, rep.times), A, B, K);
        const int k = ++done;
        if (k % 10 == 0 || k == reps) hooks.Report(ReplicateLine("бутстреп согласия", k, reps));
    });
    int used = 0, larger = 0;
    for (double s : stats) {
        if (!std::isfinite(s)) continue;
        ++used;
        if (s >= r.gofChi2) ++larger;
    }
    r.gofReplicates = used;
    // With 200 replicates used and 9 at least as large, p = 10/201 ≈ 0.05; with none used, p stays
    // NaN.
    if (used > 0) r.gofP = (1.0 + larger) / (1.0 + used);
}

// Only after the likelihood-ratio test has run and with a positive bootstrap count. Replicates are
// drawn from the K = 1 fit, as a Poisson process with K = 1, and both fits are redone on each.
void BootstrapKTest(const LikelihoodData& d, LikelihoodResult& r, const LikelihoodHooks& hooks) {
    if (!r.lrDone || r.settings.bootstrap <= 0) return;
    const int reps = r.settings.bootstrap;
    LikelihoodEvaluator ev(d);
    const LikelihoodEstimate null = MaximiseAtK(ev, 1);
    if (!std::isfinite(null.loglik)) return;
    const FailureTimeSampler sampler(d, null.A, null.B);
    std::vector<double> stats(static_cast<size_t>(reps), std::numeric_limits<double>::quiet_NaN());
    std::atomic<int> done{0};
    // replicate numbers after the goodness of fit's, from the same seed
    const std::uint64_t first = static_cast<std::uint64_t>(reps);
    ForEachReplicate(reps, r.settings.threads, [&](int i) {
        hooks.CheckStop();
        std::mt19937_64 gen = ReplicateGenerator(r.settings.seed, first + static_cast<std::uint64_t>(i));
        LikelihoodData rep = d;
        double stat = 0; // too few failures to tell K from 1: no evidence against it
        if (ReplaceTimes(rep, SimulateFailureTimes(sampler, d, LikelihoodKMode::Free, 1, gen),
                         LikelihoodKMode::Free)) {
            LikelihoodEvaluator rev(rep);
            const LikelihoodEstimate free = MaximiseLikelihood(rev, LikelihoodKMode::Free, &null);
            const LikelihoodEstimate one = MaximiseAtK(rev, 1, &null);
            if (std::isfinite(free.loglik) && std::isfinite(one.loglik))
                stat = std::max(0.0, 2 * (free.loglik - one.loglik));
        }
        stats[static_cast<size_t>(i)] = stat;
        const int k = ++done;
        if (k % 10 == 0 || k == reps) hooks.Report(ReplicateLine("бутстреп теста K = 1", k, reps));
    });
    int larger = 0;
    for (double s : stats)
        if (s >= r.lrStat * (1 - 1e-9)) ++larger;
    r.lrReplicates = reps;
    r.lrP = (1.0 + larger) / (1.0 + reps);
}

} // namespace tovimo
