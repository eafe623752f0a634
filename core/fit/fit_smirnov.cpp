/*
 * Fits the Smirnov model by a coordinate search over scale, shape and repeat coefficient that
 * minimises the Smirnov criterion against a normal warranty law. Podbor_Weib_Smirnow first
 * computes that law's share at each failure time. It then gives the search a criterion over the
 * 1-based vector, where 1 is the scale, 2 the shape and 3 the repeat coefficient. Unless a stop
 * cut the search short, it publishes the point into MSmirn.
 */
#include "core/fit/fit_smirnov.h"

#include "core/stats/criteria.h"
#include "core/stats/distributions.h"
#include "core/stats/fast_criteria.h"
#include "core/text/number_format.h"

#include <cmath>

namespace tovimo {

void SmirnovSearch(AnalysisState& st, SearchVectors& v, double factor, double start,
                   const SearchCriterion& criterion, FitClock& clock, const StopFn& stop) {
    double KdivSm = factor;
    double Big_ZF = criterion(v.A_s);
    // Each cycle moves every parameter along its line while the criterion falls. It then restores
    // the point before the failed step and reverses the step: with step 0.4 and factor 2, the next
    // step is -0.2.
    for (;;) {
        for (int j = 1; j <= 3; ++j) {
            double prev;
            for (;;) {
                v.A_sr = v.A_s;
                v.A_s[j] = v.A_s[j] + v.h_s[j];
                const double x = v.A_s[j] + v.h_s[j];
                const bool limit = x <= v.A_min[j] || x > v.A_max[j];
                const double value = criterion(v.A_s); // evaluated also when the next step would leave
                prev = Big_ZF;
                Big_ZF = value;
                // a stop ends the line too: on a long series one line is many seconds
                if (value >= prev || limit || StopAsked(stop)) break;
            }
            // The reference value goes back with the point, so the next line compares against the
            // criterion at A_sr.
            Big_ZF = prev;
            v.A_s = v.A_sr;
            v.h_s[j] = ReversedStep(v.h_s[j], KdivSm, v.A_max[j] - v.A_min[j]);
        }
        StoreElapsed(st, clock.Seconds() - start);
        // The factor grows with the elapsed time kept in st.ts, faster past 15 seconds, and stops
        // growing once it reaches 3.
        if (KdivSm < 3) {
            if (st.ts > 5) KdivSm = KdivSm * 1.0875;
            if (st.ts > 15) KdivSm = KdivSm * 1.2875;
        }
        // Under 10 seconds the search always goes on. Past that, it goes on only while the scale's
        // step is at or above its tolerance and the other two steps are below theirs.
        const bool scaleStillMoving =
            std::fabs(v.h_s[1]) >= v.ee[1] && std::fabs(v.h_s[2]) < v.ee[2] && std::fabs(v.h_s[3]) < v.ee[3];
        if (!(st.ts < 10 || scaleStillMoving) || StopAsked(stop)) break;
    }
}

void Podbor_Weib_Smirnow(AnalysisState& st, const FitSettings& fs, double& Arez, double& Brez,
                         FitClock& clock, const FitCallbacks& cb) {
    Mod_Weib& M = st.MSmirn;
    // the repeat coefficient is the third searched parameter
    SearchVectors v = SetupSearch(true, false, kSmirnovRows);

    const auto& m = st.MasProbl;
    M.F_norm.assign(m.size(), 0);
    for (size_t i = 0; i < m.size(); ++i)
        M.F_norm[i] = CDF_Gauss(st.Sred, st.SKO, m[i].time);
    M.F_Weib.resize(st.Hist_Stol.size());
    M.Kol_F_priv.resize(st.Hist_Stol.size());

    SmirnowEvaluator smirnow(st, M.F_norm);
    auto criterion = [&](const ParamVector& p) { return smirnow(p[2], p[1], p[3]); };
    const double start = clock.Seconds();
    SmirnovSearch(st, v, fs.factor, start, criterion, clock, cb.stop);
    if (StopAsked(cb.stop)) { // a search cut short is no model: nothing of it is published
        M.Executed = false;
        return;
    }

    Arez = v.A_s[2];
    Brez = v.A_s[1];
    M.A = v.A_s[2];
    M.B = v.A_s[1];
    M.K_powtor = v.A_s[3];
    M.SKO = st.SKO;
    M.Sred = st.Sred;

    const double elapsed = clock.Seconds() - start;
    StoreElapsed(st, elapsed);
    M.criterion = Smirnow(st, M.A, M.B, M.K_powtor, M.F_norm);
    M.evaluations = smirnow.evaluations();
    M.seconds = elapsed;

    FillModelColumns(st, M, true);
    M.Executed = true;
    Sigmas(st, M, st.T_Prirab);
    AppendMemo(cb, ElapsedLine(kSmirnovDone, cb, elapsed));
}

} // namespace tovimo
