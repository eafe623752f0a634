/*
 * Turns a fitted maximum-likelihood result into the texts of the bounds panel. A fixed table of
 * labels, decimals, units and times, indexed by LikFigure, drives every formatter, so the panel,
 * the warnings and the text output write a figure the same way. LikelihoodBoundsRows builds one
 * row per figure from the estimates and intervals, with notes for a flat tail, unreached or
 * unobserved percentiles, open sides and extrapolation. AssumedShapeRows serves a refused fit
 * instead, and ShownBoundsRows picks between the two. LikelihoodSummaryLines, with TestLine and
 * FitLine, describes the fit, choosing Russian case endings for the counts.
 */
#include "core/results/likelihood_bounds_table.h"

#include "core/text/number_format.h"

#include <algorithm>
#include <cmath>

namespace tovimo {

namespace {

// The text written for any value that is absent or not finite, in cells and in running text alike.
const char* const kDash = "—";

// One entry per figure; `time` and `isTime` decide which rows LikelihoodBoundsRows checks for
// extrapolation.
struct FigureText {
    const char* row;  // the row's label in the panel
    const char* name; // the figure in running text
    int decimals;     // one form for the panel, the warnings and the text output
    const char* unit;
    double time;      // the time the figure is taken at; 0 when the estimate is the time
    bool isTime;      // the estimate is a time (a percentile)
    bool significant; // a small value keeps three significant digits beyond `decimals`
};

// In the order of LikFigure. A, B and K as the results table writes them; the
// failures per product with two more decimals than the table. K and the
// failures per product can be tiny (a fleet that hardly fails): they keep
// three significant digits however small they are.
const FigureText kFigures[kLikFigureCount] = {
    {"A (параметр формы)", "A", 3, "", 0, false, false},
    {"B (параметр масштаба), ч", "B", 2, " ч", 0, false, false},
    {"K (масштабный коэффициент)", "K", 4, "", 0, false, true},
    {"10% перцентиль, ч", "10% перцентиль", 0, " ч", 0, true, false},
    {"20% перцентиль, ч", "20% перцентиль", 0, " ч", 0, true, false},
    {"50% перцентиль, ч", "50% перцентиль", 0, " ч", 0, true, false},
    {"Отказов/изд. за 1000 ч", "отказов/изд. за 1000 ч", 4, "", 1000, false, true},
    {"Отказов/изд. за 2000 ч", "отказов/изд. за 2000 ч", 4, "", 2000, false, true},
    {"Отказов/изд. за 4000 ч", "отказов/изд. за 4000 ч", 4, "", 4000, false, true},
};

// Significant digits a small figure keeps, and the most decimals written
// before the exponent form takes over.
constexpr int kSignificant = 3;
// Three significant digits past the twelfth decimal means a value below 1e-10, which is where
// SignificantNumber turns to the exponent form.
constexpr int kMostDecimals = 12;

// The decimals that show `v` with `decimals`, or with three significant digits when more are needed.
int SignificantDecimals(double v, int decimals) {
    // Zero and non-finite values keep the fixed decimals, since log10 has no finite magnitude for
    // them.
    if (!std::isfinite(v) || v == 0) return decimals;
    // For v = 0.00000284 with 4 decimals the magnitude is -6, so 3 - 1 + 6 = 8 decimals are kept
    // and 0.00000284 is shown in full.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    return std::max(decimals, kSignificant - 1 - magnitude);
}

// Indexes kFigures by the enum's value, so the table must list exactly kLikFigureCount entries in
// LikFigure's order.
const FigureText& Text(LikFigure fig) {
    return kFigures[static_cast<int>(fig)];
}

std::string Number(int decimals, double v, char sep) {
    // Non-finite values stop here, so NumberText only ever receives finite numbers.
    if (!std::isfinite(v)) return kDash;
    return NumberText(v, 'f', decimals, sep);
}

std::string Percent(double level, char sep) {
    // A level of 0.95 gives "95%"; the level is rounded to whole percent.
    return Format(sep, "{:.0f}%", level * 100);
}

// "повторению" after 1, 21, 31 ..., "повторениям" after the others (dative);
// "повторения" / "повторений" after "из" (genitive).
bool SingularAfter(int n) {
    // True for 1, 21 and 101, false for 11, 111 and every number not ending in 1.
    return n % 10 == 1 && n % 100 != 11;
}

std::string Replicates(int used, int requested) {
    // The ending follows `requested`, the number after "из": 199 of 200 gives "по 199 из 200
    // повторений бутстрепа".
    return "по " + std::to_string(used) + " из " + std::to_string(requested) +
           (SingularAfter(requested) ? " повторения" : " повторений") + " бутстрепа";
}

} // namespace

bool FlatAt(const LikelihoodResult& r, LikFigure fig) {
    // Nothing is flat unless the fit stopped at the search bound; a bound hit with
    // RunOffParameter::None flags no figure here.
    if (!r.atBound) return false;
    switch (r.flatParameter) {
    case RunOffParameter::A:
        return fig == LikFigure::A;
    case RunOffParameter::B:
    case RunOffParameter::K:
        // B and K move together with K free; with K = 1 only B runs off
        return fig == LikFigure::B || (fig == LikFigure::K && r.settings.kMode == LikelihoodKMode::Free);
    case RunOffParameter::None:
        break;
    }
    return false;
}

namespace {

std::string TestLine(const LikelihoodResult& r, char sep) {
    // The statistic keeps three decimals and p four; the source of p is the bootstrap when
    // replicates ran, the chi-square with one degree of freedom otherwise.
    std::string line = "Проверка K = 1: статистика отношения правдоподобия " + Number(3, r.lrStat, sep) +
                       ", p = " + Number(4, r.lrP, sep);
    line += r.lrReplicates > 0
                ? " по " + std::to_string(r.lrReplicates) +
                      (SingularAfter(r.lrReplicates) ? " повторению" : " повторениям") + " бутстрепа"
                : std::string(" по хи-квадрат с одной степенью свободы");
    // A non-finite p gets no reading at all.
    if (!std::isfinite(r.lrP)) return line;
    // Rejection uses the same threshold as the warnings: at level 0.95, p below 0.05 rejects K =
    // 1.
    if (r.lrP < 1 - r.settings.level)
        return line + " — отвергнуто на уровне " + Percent(r.settings.level, sep);
    return line + " — не отвергнуто: данные совместимы с K = 1, но не доказывают его";
}

std::string FitLine(const LikelihoodResult& r, char sep) {
    std::string line = "Согласие с гистограммой";
    if (r.gofColumns > 0)
        line +=
            " по " + std::to_string(r.gofColumns) + (SingularAfter(r.gofColumns) ? " столбцу" : " столбцам");
    line += ": хи-квадрат Пирсона " + Number(3, r.gofChi2, sep);
    // The larger of the two counts, so the number after "из" is never below the number of
    // replicates used.
    const int requested = std::max(r.gofRequested, r.gofReplicates);
    if (requested == 0) return line + ", бутстреп не выполнялся";
    // Replicates were requested but none produced a value, so p is reported as not computed.
    if (r.gofReplicates == 0)
        return line + ", p не вычислено: не удалось ни одно из " + std::to_string(requested) +
               (SingularAfter(requested) ? " повторения" : " повторений") + " бутстрепа";
    return line + ", p = " + Number(3, r.gofP, sep) + " " + Replicates(r.gofReplicates, requested);
}

} // namespace

std::string SignificantNumber(double v, int decimals, char sep) {
    if (!std::isfinite(v)) return kDash;
    // For 5e-10 with 4 decimals this gives 12 decimals in fixed form; for 5e-11 it gives 13, and
    // the exponent form with three digits takes over.
    const int shown = SignificantDecimals(v, decimals);
    if (shown > kMostDecimals) return NumberText(v, 'e', kSignificant, sep);
    return NumberText(v, 'f', shown, sep);
}

bool PercentileUnreached(LikFigure fig, double K) {
    // Only the three percentiles have a share; every other figure gets 0 and is never unreached.
    const double p = fig == LikFigure::T10   ? 0.1
                     : fig == LikFigure::T20 ? 0.2
                     : fig == LikFigure::T50 ? 0.5
                                             : 0;
    // K caps the expected failures per product, so a share not below K is never reached: K = 0.3
    // rules out T50 but not T10 or T20; a non-finite or non-positive K rules out nothing.
    return p > 0 && std::isfinite(K) && K > 0 && !(p < K);
}

double LikFigureRounded(LikFigure fig, double v) {
    const FigureText& f = Text(fig);
    // Uses the same decimals LikFigureNumber would print, so a comparison of rounded values agrees
    // with what the texts show.
    const int decimals = f.significant ? SignificantDecimals(v, f.decimals) : f.decimals;
    // Beyond twelve decimals the text is in exponent form, so the value is compared unrounded.
    if (decimals > kMostDecimals) return v;
    const double scale = std::pow(10.0, decimals);
    return RoundHalfEven(v * scale) / scale;
}

std::string LikFigureNumber(LikFigure fig, double v, char sep) {
    const FigureText& f = Text(fig);
    return f.significant ? SignificantNumber(v, f.decimals, sep) : Number(f.decimals, v, sep);
}

std::string LikFigureValue(LikFigure fig, double v, char sep) {
    // Checked here so a missing value shows a bare dash without the unit after it.
    if (!std::isfinite(v)) return kDash;
    return LikFigureNumber(fig, v, sep) + Text(fig).unit;
}

const char* LikFigureName(LikFigure fig) {
    return Text(fig).name;
}

double LikFigureTime(LikFigure fig) {
    return Text(fig).time;
}

bool LowerClosed(const LikInterval& in) {
    // An infinite bound counts as open even when the interval does not mark that side open.
    return in.present && !in.lowerOpen && std::isfinite(in.lower);
}

bool UpperClosed(const LikInterval& in) {
    return in.present && !in.upperOpen && std::isfinite(in.upper);
}

std::string LikIntervalText(LikFigure fig, const LikInterval& in, char sep) {
    if (!in.present) return kDash;
    const bool lower = LowerClosed(in), upper = UpperClosed(in);
    // With both sides closed the unit is written once, after the upper bound: "2041–21170 ч".
    if (lower && upper) return LikFigureNumber(fig, in.lower, sep) + "–" + LikFigureValue(fig, in.upper, sep);
    if (lower) return "≥ " + LikFigureValue(fig, in.lower, sep);
    if (upper) return "≤ " + LikFigureValue(fig, in.upper, sep);
    return kBoundsOpenNote;
}

std::vector<BoundsRow> LikelihoodBoundsRows(const LikelihoodResult& r, char sep) {
    // Cells are label, estimate, lower bound, upper bound and notes; the notes are joined with ";
    // ".
    std::vector<BoundsRow> rows;
    if (!r.fitted) return rows;
    for (int i = 0; i < kLikFigureCount; ++i) {
        const LikFigure fig = static_cast<LikFigure>(i);
        const FigureText& f = kFigures[i];
        const LikInterval& in = r.intervals[static_cast<size_t>(i)];
        const double estimate = r.estimates[static_cast<size_t>(i)];
        BoundsRow row;
        row[0] = f.row;
        std::vector<std::string> notes;
        // A flat parameter's estimate is only where the search stopped, so it is dashed and
        // explained rather than printed.
        if (FlatAt(r, fig)) {
            row[1] = kDash;
            notes.push_back("максимум не достигается: значение задает край поиска, а не данные");
        } else {
            row[1] = LikFigureNumber(fig, estimate, sep);
            // An unreached percentile takes the unreached note; only otherwise does a non-finite B
            // or percentile take the note about lying beyond the observation.
            if (PercentileUnreached(fig, r.K))
                notes.push_back(kUnreachedNote);
            else if ((f.isTime || fig == LikFigure::B) && !std::isfinite(estimate))
                notes.push_back(kBeyondObservationNote);
        }
        const bool lower = LowerClosed(in), upper = UpperClosed(in);
        // Both bounds start as dashes; a one-sided interval fills only its closed side with ≥ or
        // ≤, and a note names the open side ("сверху" when the upper side is open).
        row[2] = row[3] = kDash;
        if (in.present) {
            if (lower && upper) {
                row[2] = LikFigureNumber(fig, in.lower, sep);
                row[3] = LikFigureNumber(fig, in.upper, sep);
            } else if (lower) {
                row[2] = "≥ " + LikFigureNumber(fig, in.lower, sep);
                notes.push_back(std::string("сверху ") + kBoundsOpenNote);
            } else if (upper) {
                row[3] = "≤ " + LikFigureNumber(fig, in.upper, sep);
                notes.push_back(std::string("снизу ") + kBoundsOpenNote);
            } else {
                notes.push_back(kBoundsOpenNote);
            }
        } else if (fig == LikFigure::K) {
            notes.push_back("задано K = 1");
        }
        // A percentile is checked at its estimate, a failures-per-product figure at its fixed
        // time; A, B and K have neither and never get the extrapolation note.
        const double at = f.isTime ? estimate : f.time;
        if ((f.isTime || f.time > 0) && at > r.lastFailure) notes.push_back(kBoundsExtrapolationNote);
        for (const std::string& n : notes)
            row[4] += (row[4].empty() ? "" : "; ") + n;
        rows.push_back(row);
    }
    return rows;
}

std::vector<BoundsRow> AssumedShapeRows(const LikelihoodResult& r, char sep) {
    std::vector<BoundsRow> rows;
    // Only a refused fit has these rows; a fitted result yields none.
    if (r.fitted) return rows;
    // Three rows for each assumed shape, at 1000, 2000 and 4000 h, with only the upper bound
    // filled.
    const LikFigure times[3] = {LikFigure::F1000, LikFigure::F2000, LikFigure::F4000};
    for (const AssumedShapeBound& a : r.assumedShape)
        for (size_t i = 0; i < 3; ++i) {
            const double upper = a.upper[i];
            rows.push_back({"Отказов на изделие к " + FloatToStr(Text(times[i]).time, sep) +
                                " ч при принятой форме A = " + FloatToStr(a.shape, sep),
                            kDash, kDash,
                            std::isfinite(upper) ? "≤ " + LikFigureNumber(times[i], upper, sep) : kDash,
                            "опирается на принятую форму, а не на оценку по данным"});
        }
    return rows;
}

std::vector<BoundsRow> ShownBoundsRows(const AnalysisState& st, char sep) {
    // Otherwise the assumed-shape rows, which are empty for a fitted result, so a fitted model
    // that was not marked executed shows no rows.
    if (st.MPravd.Executed && st.Pravd.fitted) return LikelihoodBoundsRows(st.Pravd, sep);
    return AssumedShapeRows(st.Pravd, sep);
}

std::vector<std::string> LikelihoodSummaryLines(const LikelihoodResult& r, bool executed, char sep) {
    std::vector<std::string> lines;
    const LikelihoodSettings& s = r.settings;
    // Not run or not fitted: the refusal, plus a line introducing the assumed-shape bounds when
    // there are any.
    if (!executed || !r.fitted) {
        lines.push_back(r.refusal.empty() ? "Модель 3 не рассчитана"
                                          : "Модель 3 не рассчитана: " + r.refusal);
        if (!r.fitted && !r.assumedShape.empty())
            lines.push_back("Отказов слишком мало, чтобы подобрать форму закона: ниже верхние " +
                            Percent(s.level, sep) +
                            " границы числа отказов на изделие при принятой, а не подобранной форме A");
        return lines;
    }
    // The way of failing, the warranty law, the failure count and the reduced fleet with one
    // decimal.
    lines.push_back(
        std::string(s.kMode == LikelihoodKMode::Once ? "Отказ изделия не более одного раза (K = 1)"
                                                     : "Повторные отказы (K подбирается)") +
        "; закон окончания гарантии " + (s.law == WarrantyLawKind::Empirical ? "по файлу" : "нормальный") +
        "; отказов " + std::to_string(r.n) + ", приведённый парк " + Number(1, r.fleet, sep));
    // The end of observation is written only when it is finite and positive, with whether it was
    // given or taken from the warranty law.
    if (std::isfinite(r.windowEnd) && r.windowEnd > 0) {
        std::string end = "Конец наблюдения: " + Number(0, r.windowEnd, sep) + " ч (" +
                          (r.windowGiven ? "задан" : "конец закона гарантии") + ")";
        if (r.afterWindow > 0) end += "; отказов после него не учтено: " + std::to_string(r.afterWindow);
        lines.push_back(end);
    }
    lines.push_back("Доверительные границы " + Percent(s.level, sep) +
                    " по профилю правдоподобия; ln L = " + Number(4, r.loglik, sep));
    if (r.lrDone) lines.push_back(TestLine(r, sep));
    lines.push_back(FitLine(r, sep));
    return lines;
}

} // namespace tovimo
