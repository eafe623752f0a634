// Coverage of the fleet forecast's intervals and the shipments' flag:
// simulates fleets in service whose truth is known, analyses each at its data
// end as the program does and follows the same fleet for the horizon. Prints,
// per setting, the share of 95 % confidence intervals that hold the true
// expected returns and of prediction intervals that hold the returns that
// came, per month (pooled over the horizon's months, and the worst month) and
// for the total, each with its 95 % Wilson interval (an open side holds
// whatever lies beyond it); and the share of shipments flagged in clean
// fleets, and of fleets in which a shipment with three times the hazard is
// flagged.
//
//   fleet_coverage [--fleets 800] [--setting mid|young|huge|wearout|bad|all] [--first-seed 1000]
//                  [--threads 1]
//   fleet_coverage --table mid|young|huge|wearout|bad --seed N   (the simulated table as CSV)
//
// Settings (usage 730 h a month, horizon 12 months, level 0.95):
//   mid: 24 monthly shipments of 1,000, A = 1.5, about 3 % failing within the
//        warranty of 24 months (B = 179,640 h);
//   young: 3 monthly shipments of 1,000, A = 1.5, B = 82,600 h, warranty 12
//        months: about 7.5 returns, fleets with 5 to 10 returns kept;
//   huge: 36 monthly shipments of 50,000, the mid fleet's law and warranty;
//   wearout: the mid fleet with A = 3 (B = 56,100 h, 3 % within 24 months);
//   bad: the mid fleet whose shipment 12 months in service fails with three
//        times the hazard (the flag's power).
#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_simulator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace tovimo;

namespace {

constexpr int kHorizon = 12;

struct Setting {
    const char* name;
    int shipments;
    long long units;
    double shape, scale;
    int warranty;
    int minReturns, maxReturns; // fleets kept (-1: all)
    int bad;                    // shipment index with three times the hazard, -1 none
};

const Setting kSettings[] = {
    {"mid", 24, 1000, 1.5, 179640, 24, -1, -1, -1},   {"young", 3, 1000, 1.5, 82600, 12, 5, 10, -1},
    {"huge", 36, 50000, 1.5, 179640, 24, -1, -1, -1}, {"wearout", 24, 1000, 3, 56100, 24, -1, -1, -1},
    {"bad", 24, 1000, 1.5, 179640, 24, -1, -1, 12},
};

constexpr int kFirstMonth = 2024 * 12; // January 2024

FleetSimulation SimulationOf(const Setting& set, std::uint64_t seed) {
    FleetSimulation sim;
    sim.firstMonth = kFirstMonth;
    sim.shipped.assign(static_cast<size_t>(set.shipments), set.units);
    // followed to the horizon's end; analysed at the last shipment's month
    sim.dataEnd = kFirstMonth + set.shipments - 1 + kHorizon;
    sim.shape = set.shape;
    sim.scale = set.scale;
    sim.warrantyMonths = set.warranty;
    sim.badShipment = set.bad;
    sim.hazardFactor = 3;
    sim.seed = seed;
    return sim;
}

struct Outcome {
    bool kept = false, fitted = false;
    bool ci[kHorizon + 1] = {}, pi[kHorizon + 1] = {}; // months 1..H, the total last
    bool ciOpen[kHorizon + 1] = {}, piOpen[kHorizon + 1] = {};
    int tested = 0, flagged = 0; // clean shipments
    bool badFlagged = false;
};

bool Holds(const LikInterval& in, double x) {
    return (in.lowerOpen || in.lower <= x * (1 + 1e-12)) && (in.upperOpen || x <= in.upper * (1 + 1e-12));
}

Outcome OneFleet(const Setting& set, std::uint64_t seed) {
    Outcome o;
    const FleetTable full = SimulateFleetTable(SimulationOf(set, seed));
    const int T = kFirstMonth + set.shipments - 1;
    const FleetTable seen = FleetTableAt(full, T);
    if (set.minReturns >= 0) {
        long long r = 0;
        for (const Shipment& s : seen.shipments)
            for (long long x : s.returns)
                r += x;
        if (r < set.minReturns || r > set.maxReturns) return o;
    }
    o.kept = true;
    FleetSettings fs;
    fs.warrantyMonths = set.warranty;
    fs.horizon = kHorizon;
    const FleetAnalysis a = AnalyseFleet(seen, {}, fs);
    if (!a.fit.fitted || !a.forecast.done) return o;
    o.fitted = true;
    const std::vector<double> truth = FleetExpectedReturns(seen, {}, fs, set.shape, set.scale);
    long long came[kHorizon + 1] = {};
    for (const Shipment& s : full.shipments) {
        if (s.month > T) continue;
        for (int h = 1; h <= kHorizon; ++h) {
            const size_t j = static_cast<size_t>(T + h - s.month);
            if (j < s.returns.size()) {
                came[h - 1] += s.returns[j];
                came[kHorizon] += s.returns[j];
            }
        }
    }
    for (int h = 0; h <= kHorizon; ++h) {
        const FleetCount& c = h < kHorizon ? a.forecast.periods[static_cast<size_t>(h)] : a.forecast.total;
        o.ci[h] = Holds(c.confidence, truth[static_cast<size_t>(h)]);
        o.pi[h] = Holds(c.prediction, static_cast<double>(came[h]));
        o.ciOpen[h] = c.confidence.lowerOpen || c.confidence.upperOpen;
        o.piOpen[h] = c.prediction.upperOpen;
    }
    for (size_t i = 0; i < a.shipments.size(); ++i) {
        if (static_cast<int>(i) == set.bad) {
            o.badFlagged = a.shipments[i].flagged;
            continue;
        }
        ++o.tested;
        o.flagged += a.shipments[i].flagged ? 1 : 0;
    }
    return o;
}

// The share k / n with its 95 % Wilson interval, in per cent.
std::string Wilson(long long k, long long n) {
    if (n == 0) return "      —      ";
    const double z = 1.959963984540054, p = static_cast<double>(k) / static_cast<double>(n);
    const double nn = static_cast<double>(n);
    const double centre = (p + z * z / (2 * nn)) / (1 + z * z / nn);
    const double half = z * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn)) / (1 + z * z / nn);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5.1f [%4.1f-%5.1f]", 100 * p, 100 * (centre - half),
                  100 * (centre + half));
    return buf;
}

void PrintTable(const Setting& set, std::uint64_t seed) {
    const FleetTable t =
        FleetTableAt(SimulateFleetTable(SimulationOf(set, seed)), kFirstMonth + set.shipments - 1);
    const int columns = t.dataEnd - kFirstMonth + 1;
    std::printf("shipment,shipped");
    for (int p = 0; p < columns; ++p)
        std::printf(",m%d", p);
    std::printf("\n");
    for (const Shipment& s : t.shipments) {
        std::printf("%d,%lld", s.month - kFirstMonth, s.shipped);
        for (int p = 0; p < columns; ++p) {
            const int j = p - (s.month - kFirstMonth);
            std::printf(",%lld", j >= 0 ? s.returns[static_cast<size_t>(j)] : 0LL);
        }
        std::printf("\n");
    }
}

void RunSetting(const Setting& set, int fleets, std::uint64_t firstSeed, int threads) {
    std::vector<Outcome> out;
    std::mutex guard;
    std::atomic<std::uint64_t> next{firstSeed};
    // fleets are drawn until `fleets` are kept (young keeps those with 5..10 returns)
    std::atomic<int> kept{0};
    auto work = [&] {
        while (kept.load() < fleets) {
            const std::uint64_t seed = next++;
            const Outcome o = OneFleet(set, seed);
            if (!o.kept) continue;
            if (kept++ >= fleets) break;
            std::lock_guard<std::mutex> lock(guard);
            out.push_back(o);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    long long fitted = 0, ciPeriods = 0, piPeriods = 0, ciOpen = 0, piOpen = 0, tested = 0, flagged = 0,
              bad = 0;
    int ciTotal = 0, piTotal = 0, ciTotalOpen = 0, piTotalOpen = 0;
    int ciMonth[kHorizon] = {}, piMonth[kHorizon] = {};
    for (const Outcome& o : out) {
        if (!o.fitted) continue;
        ++fitted;
        for (int h = 0; h < kHorizon; ++h) {
            ciPeriods += o.ci[h];
            piPeriods += o.pi[h];
            ciMonth[h] += o.ci[h];
            piMonth[h] += o.pi[h];
            ciOpen += o.ciOpen[h];
            piOpen += o.piOpen[h];
        }
        ciTotal += o.ci[kHorizon];
        piTotal += o.pi[kHorizon];
        ciTotalOpen += o.ciOpen[kHorizon];
        piTotalOpen += o.piOpen[kHorizon];
        tested += o.tested;
        flagged += o.flagged;
        bad += o.badFlagged;
    }
    const int ciWorst = *std::min_element(ciMonth, ciMonth + kHorizon);
    const int piWorst = *std::min_element(piMonth, piMonth + kHorizon);
    std::printf("%s: %zu fleets, %lld fitted (seeds from %llu)\n", set.name, out.size(), fitted,
                static_cast<unsigned long long>(firstSeed));
    std::printf("  confidence, per month: %s %%  worst month %s %%  open %lld\n",
                Wilson(ciPeriods, fitted * kHorizon).c_str(), Wilson(ciWorst, fitted).c_str(), ciOpen);
    std::printf("  confidence, total:     %s %%  open %d\n", Wilson(ciTotal, fitted).c_str(), ciTotalOpen);
    std::printf("  prediction, per month: %s %%  worst month %s %%  open %lld\n",
                Wilson(piPeriods, fitted * kHorizon).c_str(), Wilson(piWorst, fitted).c_str(), piOpen);
    std::printf("  prediction, total:     %s %%  open %d\n", Wilson(piTotal, fitted).c_str(), piTotalOpen);
    std::printf("  clean shipments flagged: %s %% (%lld of %lld)\n", Wilson(flagged, tested).c_str(), flagged,
                tested);
    if (set.bad >= 0) std::printf("  bad shipment flagged:    %s %%\n", Wilson(bad, fitted).c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    int fleets = 800, threads = 1;
    std::uint64_t firstSeed = 1000, seed = 1;
    std::string setting = "all", table;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--fleets")
            fleets = std::atoi(value.c_str());
        else if (key == "--setting")
            setting = value;
        else if (key == "--first-seed")
            firstSeed = std::strtoull(value.c_str(), nullptr, 10);
        else if (key == "--threads")
            threads = std::max(1, std::atoi(value.c_str()));
        else if (key == "--table")
            table = value;
        else if (key == "--seed")
            seed = std::strtoull(value.c_str(), nullptr, 10);
        else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    for (const Setting& set : kSettings) {
        if (!table.empty()) {
            if (table == set.name) PrintTable(set, seed);
            continue;
        }
        if (setting == "all" || setting == set.name) RunSetting(set, fleets, firstSeed, threads);
    }
    return 0;
}
