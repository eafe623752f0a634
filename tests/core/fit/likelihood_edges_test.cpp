// Model 3 on the series a warranty engineer meets at the edges: few failures,
// failures all at one time, a fleet that fails almost whole, a truth far
// outside any ordinary range. Whatever the data, model 3 either fits with
// figures that are finite or marked as having none, or refuses in Russian; it
// never ends the run.
#include "core/fit/likelihood_fit.h"
#include "core/fit/likelihood_gof.h"
#include "core/results/likelihood_bounds_table.h"
#include "core/results/model_warnings.h"
#include "core/results/results_table.h"
#include "core/stats/criteria.h"
#include "core/stats/histogram.h"
#include "tests/core/fit/fit_fixture.h"
#include "tests/core/load_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tovimo {
namespace {

// Runs model 3 on a loaded state as the calculation run does.
struct Model3 {
    AnalysisState st;
    MainForm form;
    std::vector<std::string> messages;
    bool fitted = false;
    void Run(bool once, int bootstrap = 0) {
        ReadRunEdits(st, form);
        ReadRunFlags(st, form);
        hist_Format(st);
        form.PravdOnce = once;
        form.PravdBootstrap = bootstrap;
        form.PravdThreads = 1;
        StepClock clock(0.01);
        FitCallbacks cb;
        fitted = Podbor_Weib_Pravd(st, form, clock, cb, [&](const std::string& m) { messages.push_back(m); });
    }
};

Model3 FromRecords(const std::vector<std::string>& records, double park, double sred = 3000,
                   double sko = 700) {
    test::Loaded l = test::Load(test::DataFile({"Насос"}, records, sred, sko, park));
    EXPECT_TRUE(l.ok);
    Model3 m;
    m.st = std::move(l.st);
    m.form = l.form;
    return m;
}

// A simulated fleet with every failure recorded.
Model3 FromFleet(double shape, double scale, bool once, double fleet, std::uint64_t seed) {
    FleetParams p;
    p.shape = shape;
    p.scale = scale;
    p.once = once;
    p.unknownShare = 0;
    p.fleet = fleet;
    p.seed = seed;
    Model3 m;
    LoadDataText(m.st, m.form, EncodeCp1251(SimulateFleet(p).text), [](const std::string&) {});
    return m;
}

std::vector<std::string> Repeated(int count, const std::string& time) {
    return std::vector<std::string>(static_cast<size_t>(count), time + "\tНасос");
}

// Where a closed bound may lie: inside the shapes the searches reach, K's
// range [1e-4, 1e4], and no time beyond a thousand times the end of
// observation; a bound outside is one the arithmetic set.
std::pair<double, double> ClosedReach(LikFigure fig, const LikelihoodResult& r) {
    const double longest = 1000 * r.windowEnd;
    switch (fig) {
    case LikFigure::A:
        return {0.005, 500};
    case LikFigure::B:
        return {1e-3, longest};
    case LikFigure::K:
        return {1e-4, 1e4};
    case LikFigure::T10:
    case LikFigure::T20:
    case LikFigure::T50:
        return {0, longest};
    default:
        return {0, r.settings.kMode == LikelihoodKMode::Once ? 1 : 1e4};
    }
}

// Every figure is finite or not a number (no figure); every closed side is a
// finite positive number inside the reach above, every open side has no
// value; K and, with K free, B stay in their ranges or have no estimate.
void ExpectHonest(const Model3& m, const std::string& what) {
    const LikelihoodResult& r = m.st.Pravd;
    if (!r.fitted) {
        ASSERT_FALSE(m.messages.empty()) << what;
        EXPECT_FALSE(r.refusal.empty()) << what;
        EXPECT_FALSE(m.st.MPravd.Executed) << what;
        return;
    }
    EXPECT_TRUE(m.st.MPravd.Executed) << what;
    EXPECT_TRUE(std::isfinite(r.loglik)) << what;
    for (int i = 0; i < kLikFigureCount; ++i) {
        const double e = r.estimates[i];
        EXPECT_TRUE(std::isnan(e) || (std::isfinite(e) && e > 0))
            << what << " " << kLikFigureKeys[i] << " " << e;
        const LikInterval& in = r.intervals[i];
        if (!in.present) continue;
        for (auto [open, v] : {std::pair{in.lowerOpen, in.lower}, std::pair{in.upperOpen, in.upper}}) {
            if (open)
                EXPECT_TRUE(std::isnan(v)) << what << " " << kLikFigureKeys[i];
            else
                EXPECT_TRUE(std::isfinite(v) && v > 0) << what << " " << kLikFigureKeys[i] << " " << v;
            const auto [lo, hi] = ClosedReach(static_cast<LikFigure>(i), r);
            if (!open) {
                EXPECT_TRUE(v >= lo && v <= hi) << what << " " << kLikFigureKeys[i] << " closed at " << v;
            }
        }
        if (!in.lowerOpen && !in.upperOpen) {
            EXPECT_LE(in.lower, in.upper) << what << " " << kLikFigureKeys[i];
        }
    }
    const double K = r.estimates[static_cast<size_t>(LikFigure::K)];
    EXPECT_TRUE(std::isnan(K) || (K >= 1e-4 && K <= 1e4)) << what << " K " << K;
    const double B = r.estimates[static_cast<size_t>(LikFigure::B)];
    if (r.settings.kMode == LikelihoodKMode::Free) {
        EXPECT_TRUE(std::isnan(B) || B <= 1000 * r.windowEnd) << what << " B " << B;
    }
}

struct EdgeCase {
    const char* name;
    std::vector<std::string> records;
    double park;
};

TEST(LikelihoodEdges, FailuresAtOneTimeOrAWholeFleetNeverAbort) {
    std::vector<std::string> early;
    for (int i = 1; i <= 19; ++i)
        early.push_back(std::to_string(10 * i) + "\tНасос");
    const EdgeCase cases[] = {
        {"two at one time", Repeated(2, "500"), 100},
        {"five at one time", Repeated(5, "1200"), 100},
        {"twenty at one time", Repeated(20, "800"), 10000},
        {"nearly the whole fleet early", early, 20},
        {"the whole fleet early", early, 19},
    };
    for (const EdgeCase& c : cases)
        for (bool once : {true, false}) {
            Model3 m = FromRecords(c.records, c.park);
            ASSERT_EQ(m.st.MasProbl.size(), c.records.size()) << c.name;
            ASSERT_NO_THROW(m.Run(once, 5)) << c.name;
            EXPECT_EQ(m.st.Pravd.n, static_cast<int>(c.records.size())) << c.name;
            ExpectHonest(m, std::string(c.name) + (once ? " K = 1" : " K free"));
        }
}

TEST(LikelihoodEdges, ShortLivedFleetsNeverAbort) {
    // shape 2, scale 800 h: nearly every product fails long before it leaves warranty
    for (std::uint64_t seed = 1; seed <= 6; ++seed)
        for (bool once : {true, false}) {
            Model3 m = FromFleet(2, 800, once, 60, seed);
            ASSERT_NO_THROW(m.Run(once, 3)) << seed;
            ExpectHonest(m, "short life, seed " + std::to_string(seed));
        }
}

TEST(LikelihoodEdges, AFarTruthGivesOpenSidesOrCoversIt) {
    // 20 failures from A = 1, B = 3e8 h in a fleet of two million: the old
    // search box held B to 1e7 and showed a wear-out shape with an interval
    // that missed the truth
    int covered = 0, fleets = 0;
    for (std::uint64_t seed = 21; seed <= 26; ++seed) {
        Model3 m = FromFleet(1, 3e8, true, 2e6, seed);
        m.Run(true);
        ExpectHonest(m, "far truth");
        ASSERT_TRUE(m.st.Pravd.fitted);
        const LikInterval& a = m.st.Pravd.intervals[static_cast<int>(LikFigure::A)];
        const LikInterval& t10 = m.st.Pravd.intervals[static_cast<int>(LikFigure::T10)];
        const double truthT10 = LikelihoodFigure(LikFigure::T10, 1, 3e8, 1);
        ++fleets;
        covered += (a.lowerOpen || a.lower <= 1) && (a.upperOpen || 1 <= a.upper) &&
                   (t10.lowerOpen || t10.lower <= truthT10) && (t10.upperOpen || truthT10 <= t10.upper);
    }
    EXPECT_GE(covered, fleets - 1);
}

TEST(LikelihoodEdges, FewFailuresGiveBoundsForAssumedShapes) {
    for (int n : {0, 1}) {
        std::vector<std::string> records = Repeated(n, "1500");
        records.push_back("0\tНасос"); // a failure without operating time
        Model3 m = FromRecords(records, 5000);
        m.Run(true);
        const LikelihoodResult& r = m.st.Pravd;
        EXPECT_FALSE(r.fitted);
        ASSERT_EQ(r.assumedShape.size(), 3u) << n;
        EXPECT_EQ(r.n, n) << r.refusal;
        EXPECT_NE(r.refusal.find("принятой форме"), std::string::npos) << r.refusal;
        // a hand check for shape 1 with no failure: the exposure is N times
        // the mean time under warranty (3000 h), the bound -ln(0.05) / exposure per hour
        if (n == 0) {
            const double perHour = -std::log(0.05) / (5000 * 3000.0);
            EXPECT_NEAR(r.assumedShape[0].upper[0] / (perHour * 1000), 1, 1e-6);
        }
        for (const AssumedShapeBound& b : r.assumedShape) {
            EXPECT_GT(b.upper[0], 0);
            EXPECT_LT(b.upper[0], b.upper[1]);
            EXPECT_LT(b.upper[1], b.upper[2]);
        }
        // one failure allows more than none
        if (n == 1) {
            Model3 none = FromRecords({"0\tНасос"}, 5000);
            none.Run(true);
            EXPECT_GT(r.assumedShape[1].upper[2], none.st.Pravd.assumedShape[1].upper[2]);
        }
    }
}

TEST(LikelihoodEdges, PercentileOnlyWhereTheCountPerProductReachesIt) {
    EXPECT_TRUE(std::isnan(LikelihoodFigure(LikFigure::T50, 1.5, 1000, 0.4)));
    EXPECT_TRUE(std::isnan(LikelihoodFigure(LikFigure::T50, 1.5, 1000, 0.5)));
    EXPECT_NEAR(LikelihoodFigure(LikFigure::T10, 1, 1000, 1), -1000 * std::log(0.9), 1e-9);
    // with K = 2, T10 is where F reaches 0.05
    EXPECT_NEAR(LikelihoodFigure(LikFigure::T10, 1, 1000, 2), -1000 * std::log(0.95), 1e-9);
}

// Significant digits of a number's text ("0.00000284" has three, "0.0000"
// none); the exponent form counts its mantissa.
int SignificantDigits(const std::string& text) {
    int digits = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'E' || c == 'e') break;
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits;
}

// The file's figure (full precision) is the panel's as the panel rounds it:
// within half a unit of the panel's last digit, or the same text where the
// panel writes no plain number (a dash, an exponent).
void ExpectSameFigure(const std::string& file, const std::string& panel, const std::string& what) {
    const auto number = [](std::string t, double& v) {
        std::replace(t.begin(), t.end(), ',', '.');
        char* end = nullptr;
        v = std::strtod(t.c_str(), &end);
        return !t.empty() && end == t.c_str() + t.size();
    };
    double f = 0, p = 0;
    if (!number(panel, p) || !number(file, f)) {
        EXPECT_EQ(file, panel) << what;
        return;
    }
    const size_t point = panel.find_first_of(".,");
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(panel.size() - point - 1);
    EXPECT_LE(std::fabs(f - p), 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9))
        << what << ": " << file << " / " << panel;
}

// The fleet `tovimo-cli simulate --failures N --shape A --scale B --seed S` writes.
Model3 Simulated(int failures, double shape, double scale, std::uint64_t seed) {
    FleetParams p;
    p.shape = shape;
    p.scale = scale;
    p.seed = seed;
    p.fleet = FleetSizeFor(p, failures);
    Model3 m;
    LoadDataText(m.st, m.form, EncodeCp1251(SimulateFleet(p).text), [](const std::string&) {});
    return m;
}

// The series where a figure the data do not determine used to reach the
// screen as a number: each shows it as "—" or as an open bound, with every
// other figure in the texts the table, the panel and the warnings share.
TEST(LikelihoodEdges, FiguresTheDataDoNotDetermineAreNotNumbers) {
    struct Case {
        const char* name;
        std::function<Model3()> make;
        bool once;
        // which parameter runs off, RunOffParameter::None for a fit that does not
        RunOffParameter runsOff;
        const char* percentileNote; // why T10, T20 and T50 have no value; none when they have one
        bool fromTheModel;          // simulated from a Weibull law: Kolmogorov's test accepts it
    };
    const Case cases[] = {
        {"twenty failures at one time, K free", [] { return FromRecords(Repeated(20, "800"), 10000); }, false,
         RunOffParameter::A, kUnreachedNote, false},
        {"a remote scale, K free", [] { return Simulated(60, 1.3, 3e8, 5); }, false, RunOffParameter::B,
         kBeyondObservationNote, true},
        {"two failures, K free",
         [] {
             return FromRecords({"1500\tНасос", "2600\tНасос"}, 1000);
         },
         false, RunOffParameter::None, kUnreachedNote, false},
        {"a tiny failure share, K = 1", [] { return FromFleet(1, 3e8, true, 2e6, 21); }, true,
         RunOffParameter::None, kBeyondObservationNote, true},
    };
    for (const Case& c : cases) {
        Model3 m = c.make();
        ASSERT_NO_THROW(m.Run(c.once)) << c.name;
        for (char sep : {'.', ','}) {
            ExpectHonest(m, c.name);
            const LikelihoodResult& r = m.st.Pravd;
            ASSERT_TRUE(r.fitted) << c.name << ": " << r.refusal;
            const auto estimate = [&](LikFigure f) { return r.estimates[static_cast<size_t>(f)]; };
            const auto interval = [&](LikFigure f) { return r.intervals[static_cast<size_t>(f)]; };
            // the parameter that runs off is named as a type and has no estimate
            if (c.runsOff == RunOffParameter::A) {
                EXPECT_EQ(r.flatParameter, RunOffParameter::A) << c.name;
                EXPECT_TRUE(std::isnan(estimate(LikFigure::A))) << c.name;
                EXPECT_TRUE(interval(LikFigure::A).upperOpen) << c.name;
            } else if (c.runsOff == RunOffParameter::B) {
                EXPECT_TRUE(r.flatParameter == RunOffParameter::B || r.flatParameter == RunOffParameter::K)
                    << c.name << " " << RunOffName(r.flatParameter);
                EXPECT_TRUE(std::isnan(estimate(LikFigure::B))) << c.name;
                EXPECT_TRUE(std::isnan(estimate(LikFigure::K))) << c.name;
                EXPECT_TRUE(interval(LikFigure::B).upperOpen) << c.name;
            } else {
                EXPECT_FALSE(r.atBound) << c.name << " " << RunOffName(r.flatParameter);
            }
            UpdateModelWarnings(m.st, sep, {"MPravd"}, nullptr);
            const ResultTable table = FillResultTable(
                m.st, sep, [](const std::string& t) { return static_cast<int>(t.size()); }, false);
            const int col = 1; // model 3 is the only model run
            const std::vector<BoundsRow> rows = LikelihoodBoundsRows(r, sep);
            // no cell of model 3 in the table or the panel carries a figure of
            // twelve digits or more; the files' figures are at full precision, but
            // none has twelve digits before its point
            for (const auto& row : table.cells) {
                // a cell may hold several figures ("0,00200 /0,00200 /0,00200")
                std::string figures = row[col];
                std::replace_if(
                    figures.begin(), figures.end(),
                    [](char ch) { return ch == '/' || ch == '<' || ch == '>' || ch == '('; }, ' ');
                std::istringstream words(figures);
                for (std::string word; words >> word;)
                    EXPECT_LT(SignificantDigits(word), 12) << c.name << ": " << row[col];
            }
            for (const auto& row : table.figures) {
                const std::string whole = row[col].substr(0, row[col].find_first_of(".,"));
                EXPECT_LT(SignificantDigits(whole), 12) << c.name << ": " << row[col];
            }
            for (const BoundsRow& row : rows)
                for (const std::string& cell : row)
                    EXPECT_LT(SignificantDigits(cell), 12) << c.name << ": " << cell;
            // one home for every figure: the table writes the panel's estimate
            for (LikFigure f : {LikFigure::T10, LikFigure::T20, LikFigure::T50}) {
                const size_t i = static_cast<size_t>(f);
                EXPECT_EQ(std::isfinite(estimate(f)), c.percentileNote == nullptr)
                    << c.name << " " << kLikFigureKeys[i];
                if (c.percentileNote) {
                    EXPECT_EQ(rows[i][1], "—") << c.name;
                    EXPECT_NE(rows[i][4].find(c.percentileNote), std::string::npos)
                        << c.name << ": " << rows[i][4];
                }
            }
            ExpectSameFigure(table.figures[7][col], rows[static_cast<size_t>(LikFigure::T10)][1], c.name);
            ExpectSameFigure(table.figures[4][col],
                             c.percentileNote ? "—" : WholeNumber(estimate(LikFigure::T50), sep), c.name);
            // the failures per product keep three significant digits, however small
            for (LikFigure f : {LikFigure::F1000, LikFigure::F2000, LikFigure::F4000}) {
                const std::string cell = rows[static_cast<size_t>(f)][1];
                EXPECT_GE(SignificantDigits(cell), 3) << c.name << ": " << cell;
                ExpectSameFigure(
                    table.figures[21 + (static_cast<int>(f) - static_cast<int>(LikFigure::F1000))][col], cell,
                    c.name);
            }
            // the statistic from the exact shares: 1 - exp(-x) would lose the
            // tiny expected counts and reject the law that made the data
            if (c.fromTheModel) {
                std::string kolm = table.figures[16][col];
                std::replace(kolm.begin(), kolm.end(), ',', '.');
                EXPECT_LT(std::stod(kolm), 1.3581) << c.name << ": " << kolm;
            }
            // no warning names a percentile time the model never reaches, nor a
            // figure outside bounds the data do not close
            for (const ModelWarning& w : m.st.Warnings) {
                EXPECT_NE(w.code, "outside_bounds") << c.name << ": " << w.text;
                if (c.percentileNote && w.code == "extrapolation") {
                    EXPECT_EQ(w.text.find("перцентиль ("), std::string::npos) << c.name << ": " << w.text;
                }
            }
        }
    }
}

TEST(LikelihoodEdges, StopEndsModel3WithARefusal) {
    test::FitCase c = test::FleetCase(80);
    FitCallbacks cb;
    int calls = 0;
    cb.stop = [&] { return ++calls > 3; };
    std::vector<std::string> progress;
    cb.progress = [&](const std::string& s) { progress.push_back(s); };
    c.form.PravdOnce = false;
    StepClock clock(0.01);
    std::vector<std::string> messages;
    EXPECT_FALSE(
        Podbor_Weib_Pravd(c.st, c.form, clock, cb, [&](const std::string& m) { messages.push_back(m); }));
    EXPECT_FALSE(c.st.MPravd.Executed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("прерван"), std::string::npos);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress[0], "Модель 3: подбор");
}

} // namespace
} // namespace tovimo
