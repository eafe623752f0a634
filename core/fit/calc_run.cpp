/*
 * Runs the main calculation in two stages. PrepareCalculation checks and stores the run inputs.
 * RunCalculationFits rebuilds the histogram, runs each ticked fit in the fixed order spiral,
 * Newton, Smirnov, likelihood, and then refreshes the result figures and the model warnings. The
 * stop callback is polled before and after each fit; once it answers true, a StoppedRunLine is
 * appended and the run returns false, so later fits never start. Every memo line goes both to
 * form.Memo2 and to the caller's memo callback, and RunCalculation runs both stages on one thread.
 */
#include "core/fit/calc_run.h"

#include "core/fit/fit_newton.h"
#include "core/fit/fit_smirnov.h"
#include "core/fit/fit_spiral.h"
#include "core/fit/likelihood_fit.h"
#include "core/results/model_warnings.h"
#include "core/results/results_refresh.h"
#include "core/state/run_inputs.h"
#include "core/stats/criteria.h"
#include "core/stats/histogram.h"
#include "core/text/number_format.h"

namespace tovimo {

const char* RunFitName(RunFit fit) {
    switch (fit) {
    case RunFit::Spiral:
        return "модель 1.1 (Пирсон, спиральный спуск)";
    case RunFit::Newton:
        return "модель 1.2 (Пирсон, метод Ньютона)";
    case RunFit::Smirnov:
        return "модель 2 (Смирнов)";
    case RunFit::Likelihood:
        return "модель 3 (максимум правдоподобия)";
    }
    // Reached only for a value outside the four enumerators, which gets an empty name.
    return "";
}

std::string StoppedRunLine(RunFit fit) {
    return std::string("Расчет остановлен: ") + RunFitName(fit) +
           " не закончена, результаты этого расчета не показаны";
}

bool PrepareCalculation(AnalysisState& st, const RunInputs& in, const MessageFn& message) {
    // An empty callback is replaced by one that drops the text, so the checks can call say without
    // testing it.
    const MessageFn say = message ? message : [](const std::string&) {};
    if (!SeriesUsable(st, say)) return false;
    // The edits are stored before GettingData and the flags after it; the first check that answers
    // false ends the chain, and what was stored before it stays stored.
    ApplyRunEdits(st, in);
    if (!GettingData(st, in, say)) return false;
    ApplyRunFlags(st, in);
    if (!RunStateUsable(st, say)) return false;
    return FactorsUsable(in, say);
}

bool RunCalculationFits(AnalysisState& st, MainForm& form, const RunInputs& run, FitClock& clock,
                        const RunCallbacks& cb) {
    const char sep = run.decimalSeparator;
    FitCallbacks fit;
    // Each line is stored in form.Memo2 before it is forwarded, so the caller sees lines in the
    // order they are kept.
    fit.memo = [&](const std::string& line) {
        form.Memo2.push_back(line);
        if (cb.memo) cb.memo(line);
    };
    fit.elapsedText = cb.elapsedText;
    fit.stop = cb.stop;
    fit.progress = cb.progress;
    // a fit cut short by the stop may refuse its model: the user asked for it, no box says so
    const MessageFn message = [&](const std::string& text) {
        if (cb.message && !StopAsked(cb.stop)) cb.message(text);
    };
    // Set only after the stop check in starting, so a stop caught there names the fit before it,
    // or Spiral if none has run.
    RunFit current = RunFit::Spiral;
    // Computes the model's sigmas at st.T_Prirab and appends its histogram spread line to the
    // memo.
    auto spread = [&](Mod_Weib& m) {
        Sigmas(st, m, st.T_Prirab);
        fit.memo(Hist_SKO(st, m, sep));
    };
    // Before each fit: false when the run is to end here.
    auto stopped = [&] {
        if (!StopAsked(cb.stop)) return false;
        fit.memo(StoppedRunLine(current));
        return true;
    };
    auto starting = [&](RunFit f) {
        if (stopped()) return false;
        current = f;
        if (cb.fitStarted) cb.fitStarted(f);
        return true;
    };

    hist_Format(st);
    if (run.spiral) {
        if (!starting(RunFit::Spiral)) return false;
        SpirSp_Execute(st, {run.factorSpiral, run.criterion, sep}, clock, fit);
        // Checked again after the fit, so a fit cut short gets no spread line and no later fit
        // runs.
        if (stopped()) return false;
        spread(st.MPirsS);
    }
    if (run.newton) {
        if (!starting(RunFit::Newton)) return false;
        Podbor_Weib_Pirson(st, {run.factorNewton, run.criterion, sep}, st.MPirsN.A, st.MPirsN.B, clock, fit);
        if (stopped()) return false;
        spread(st.MPirsN);
    }
    if (run.smirnov) {
        if (!starting(RunFit::Smirnov)) return false;
        Podbor_Weib_Smirnow(st, {run.factorSmirnov, run.criterion, sep}, st.MSmirn.A, st.MSmirn.B, clock,
                            fit);
        if (stopped()) return false;
        spread(st.MSmirn);
    }
    if (run.likelihood) {
        if (!starting(RunFit::Likelihood)) return false;
        const bool fitted = Podbor_Weib_Pravd(st, run, clock, fit, message);
        if (stopped()) return false;
        // Only a model the likelihood fit accepted gets a spread line.
        if (fitted) spread(st.MPravd);
    }
    // A stop asked during the last spread still ends the run before the figures are refreshed.
    if (stopped()) return false;
    RefreshResultFigures(st);
    // The slot names of the ticked models, in run order, tell UpdateModelWarnings which models
    // this run produced.
    std::vector<std::string> ran;
    if (run.spiral) ran.emplace_back("MPirsS");
    if (run.newton) ran.emplace_back("MPirsN");
    if (run.smirnov) ran.emplace_back("MSmirn");
    if (run.likelihood) ran.emplace_back("MPravd");
    UpdateModelWarnings(st, sep, ran, fit.memo);
    return true;
}

bool RunCalculation(AnalysisState& st, MainForm& form, const RunInputs& in, FitClock& clock,
                    const RunCallbacks& cb) {
    if (!PrepareCalculation(st, in, cb.message)) return false;
    // False from the fits (a stop) is not passed on: this answer only says whether the run
    // started.
    RunCalculationFits(st, form, in, clock, cb);
    return true;
}

bool RunCalculation(AnalysisState& st, MainForm& form, FitClock& clock, const RunCallbacks& cb) {
    return RunCalculation(st, form, ReadRunInputs(form), clock, cb);
}

} // namespace tovimo
