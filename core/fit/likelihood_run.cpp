// Model 3 in the calculation run: the fit, its goodness of fit and band, and
// the model slot MPravd with the per-column arrays the table and charts read.
#include "core/fit/likelihood_fit.h"
#include "core/fit/likelihood_gof.h"

#include <exception>

namespace tovimo {

namespace {

// The slot's per-column arrays over all columns, with the model's own law:
// Kol_F_priv is N K times the integral of f G over the column.
void FillLikelihoodColumns(const AnalysisState& st, const LikelihoodData& d, Mod_Weib& m) {
    // Each column covers the span from the previous column's time (0 for the first) to its own
    // time. For example, columns at 100 and 200 h give spans 0–100 and 100–200. The warranty share
    // is read at each span's midpoint, here 150 h for the second.
    const size_t cols = st.Hist_Stol.size();
    m.F_Weib.assign(cols, 0);
    m.F_norm.assign(cols, 0);
    m.Kol_F_priv.assign(cols, 0);
    double lower = 0;
    for (size_t i = 0; i < cols; ++i) {
        const double upper = st.Hist_Stol[i].time;
        m.F_Weib[i] = WeibullFailedBetween(m.A, m.B, lower, upper);
        m.F_norm[i] = 1 - WarrantyShare(d, (lower + upper) / 2);
        m.Kol_F_priv[i] = d.fleet * m.K_powtor * FailureIntegral(d, m.A, m.B, lower, upper);
        lower = upper;
    }
}

// Marks model 3 as unfitted, stores the text and passes it to `message` if one is set. It returns
// false so callers can return its result directly.
bool Refuse(AnalysisState& st, const std::string& text, const MessageFn& message) {
    st.Pravd.fitted = false;
    st.Pravd.refusal = text;
    if (message) message(text);
    return false;
}

} // namespace

bool Podbor_Weib_Pravd(AnalysisState& st, const RunInputs& in, FitClock& clock, const FitCallbacks& cb,
                       const MessageFn& message) {
    const double start = clock.Seconds();
    const LikelihoodSettings& settings = in.likelihoodSettings;
    Mod_Weib& M = st.MPravd;
    // Both the slot and the result are cleared before any check, so a refusal or an exception
    // never leaves an earlier model in place.
    M.Executed = false;
    st.Pravd = LikelihoodResult{};
    st.Pravd.settings = settings;
    const LikelihoodHooks hooks{cb.progress, cb.stop};
    // A negative window is refused before any data are built. A window of 0 means the end of the
    // warranty law.
    if (settings.window < 0)
        return Refuse(st,
                      "Конец наблюдения («" + in.windowText +
                          "») должен быть положительным числом часов или пустым (конец закона гарантии). "
                          "Модель по максимуму правдоподобия не рассчитана",
                      message);
    try {
        LikelihoodData data;
        const std::string refusal = PrepareLikelihoodData(st, settings.law, settings.kMode, data,
                                                          in.decimalSeparator, settings.window);
        // On a refusal the counts and window are still copied, so the result can explain the
        // refusal. Bounds for assumed shapes are added only when too few failures were found in a
        // non-empty fleet and window.
        if (!refusal.empty()) {
            st.Pravd.zeroTimes = data.zeroTimes;
            st.Pravd.afterWindow = data.afterWindow;
            st.Pravd.n = static_cast<int>(data.times.size());
            st.Pravd.fleet = data.fleet;
            st.Pravd.windowEnd = data.Tzenz;
            st.Pravd.windowGiven = settings.window > 0;
            if (data.times.size() < static_cast<size_t>(kLikMinFailures) && data.fleet > 0 && data.Tzenz > 0)
                st.Pravd.assumedShape =
                    AssumedShapeBounds(data, static_cast<int>(data.times.size()), settings.level);
            return Refuse(st, refusal, message);
        }
        LikelihoodResult r = FitLikelihood(data, settings, hooks);
        if (!r.fitted) {
            // The whole unfitted result is kept for its diagnostics. Refuse then writes the same
            // refusal over it.
            st.Pravd = r;
            return Refuse(st, r.refusal, message);
        }
        hooks.CheckStop();
        BootstrapGof(data, r, hooks);
        BootstrapKTest(data, r, hooks);
        // The band uses the columns' times as edges, the same right edges FillLikelihoodColumns
        // uses.
        std::vector<double> edges;
        for (const Hist_Rec& c : st.Hist_Stol)
            edges.push_back(c.time);
        LikelihoodBand(data, r, edges);

        M.A = r.A;
        M.B = r.B;
        M.K_powtor = r.K;
        M.Sred = st.Sred;
        M.SKO = st.SKO;
        FillLikelihoodColumns(st, data, M);
        M.criterion = r.loglik;
        M.evaluations = 0;
        const double elapsed = clock.Seconds() - start;
        hooks.CheckStop(); // a stop asked as the model was completed still leaves no model
        M.seconds = elapsed;
        M.Executed = true;
        st.Pravd = std::move(r);
        // The slot is marked executed and the result stored only after the last stop check has
        // passed.
        AppendMemo(cb, ElapsedLine(kPravdDone, cb, elapsed));
        return true;
    } catch (const LikelihoodCancelled&) {
        // A stop raised anywhere in the fit, the bootstraps or the band arrives here. It leaves
        // the slot unexecuted, with a refusal.
        M.Executed = false;
        return Refuse(st, "Расчёт модели по максимуму правдоподобия прерван.", message);
    } catch (const std::exception& e) {
        // a numerical failure of model 3 ends model 3, not the run
        M.Executed = false;
        return Refuse(st,
                      std::string("Модель по максимуму правдоподобия не рассчитана: численная ошибка (") +
                          e.what() + ").",
                      message);
    }
}

LikelihoodSettings FittedLikelihoodSettings(const AnalysisState& st, const MainForm& form) {
    // Once a model has been computed, its own settings are returned rather than the form's current
    // ones, so later steps match the fitted model.
    return st.MPravd.Executed ? st.Pravd.settings : LikelihoodSettingsFromForm(form);
}

bool Podbor_Weib_Pravd(AnalysisState& st, const MainForm& form, FitClock& clock, const FitCallbacks& cb,
                       const MessageFn& message) {
    return Podbor_Weib_Pravd(st, ReadRunInputs(form), clock, cb, message);
}

} // namespace tovimo
