/*
 * Turns a fleet analysis into display lines, table rows and CSV text, with decimals written using
 * the given separator. For display, a non-finite figure becomes a dash and an open interval side
 * becomes a dash or a "≥"/"≤" mark. For CSV, Lower and Upper turn an open side into NaN, and
 * CsvNumber writes NaN as an empty cell. Each CSV starts with a header line from CsvHeader,
 * followed by one DelimitedLine per row using CsvSeparator(sep).
 */
#include "core/fleet/fleet_tables.h"

#include "core/results/csv_export.h"
#include "core/text/delimited_text.h"
#include "core/text/number_format.h"

#include <algorithm>
#include <cmath>

namespace tovimo {

namespace {

const char* const kDash = "—";

std::string Number(double v, int decimals, char sep) {
    if (!std::isfinite(v)) return kDash;
    return NumberText(v, 'f', decimals, sep);
}

std::string Percent(double level, char sep) {
    // The level is a fraction, so 0.95 prints as "95%".
    return Format(sep, "{:.0f}%", level * 100);
}

// A small share in per cent with three significant digits: 0,0178 and 1,25 alike.
std::string SharePercent(double share, char sep) {
    const double v = 100 * share;
    if (!std::isfinite(v)) return kDash;
    // Decimals are 2 − floor(log10 v), clamped to 0–8. For v = 0.0178, the floor is −2, giving 4
    // decimals and "0,0178". For 1.25 the result has 2 decimals, and for 150 it has none. Zero or
    // a negative value gets 0 decimals.
    const int decimals = v > 0 ? std::clamp(2 - static_cast<int>(std::floor(std::log10(v))), 0, 8) : 0;
    return NumberText(v, 'f', decimals, sep);
}

std::string IntervalCell(const LikInterval& in, int decimals, char sep) {
    if (!in.present) return kDash;
    const bool lo = LowerClosed(in), hi = UpperClosed(in);
    if (lo && hi) return Number(in.lower, decimals, sep) + "–" + Number(in.upper, decimals, sep);
    if (lo) return "≥ " + Number(in.lower, decimals, sep);
    if (hi) return "≤ " + Number(in.upper, decimals, sep);
    // An interval present but open on both sides is written as the open-bounds note.
    return kBoundsOpenNote;
}

// A figure's row as the bounds panel writes it: an open side a dash, the
// closed one marked, and the open side named in the note.
BoundsRow FigureRow(const char* name, double estimate, const LikInterval& in, int decimals, char sep) {
    // The cells are the name, the estimate, the lower bound, the upper bound and a note. Both
    // bounds stay a dash when no interval is present.
    BoundsRow row{name, Number(estimate, decimals, sep), kDash, kDash, ""};
    if (!in.present) return row;
    const bool lo = LowerClosed(in), hi = UpperClosed(in);
    if (lo && hi) {
        row[2] = Number(in.lower, decimals, sep);
        row[3] = Number(in.upper, decimals, sep);
    } else if (lo) {
        row[2] = "≥ " + Number(in.lower, decimals, sep);
        row[4] = std::string("сверху ") + kBoundsOpenNote;
    } else if (hi) {
        row[3] = "≤ " + Number(in.upper, decimals, sep);
        row[4] = std::string("снизу ") + kBoundsOpenNote;
    } else {
        row[4] = kBoundsOpenNote;
    }
    return row;
}

std::string MonthSpan(int first, int last) {
    return first == last ? MonthText(first) : MonthText(first) + " – " + MonthText(last);
}

std::string CsvNumber(double v, char sep) {
    return std::isfinite(v) ? FloatToStr(v, sep) : "";
}

double Lower(const LikInterval& in) {
    return LowerClosed(in) ? in.lower : NAN;
}
double Upper(const LikInterval& in) {
    return UpperClosed(in) ? in.upper : NAN;
}

std::string CsvHeader(std::vector<std::string> head, char sep) {
    for (std::string& h : head)
        h = CsvText(h);
    // The header cells are quoted by CsvText, and kCsvBom is written before the first line only.
    return kCsvBom + DelimitedLine(head, CsvSeparator(sep));
}

std::string PValue(double p, char sep) {
    if (!std::isfinite(p)) return kDash;
    // A p below 0.001 is written as "< 0,001" (with the chosen separator), and other values get
    // three decimals.
    if (p < 0.001) return "< " + NumberText(0.001, 'f', 3, sep);
    return NumberText(p, 'f', 3, sep);
}

} // namespace

std::vector<std::string> FleetInputLines(const FleetTable& t, const std::vector<PlannedShipment>& plan,
                                         const FleetSettings& s, char sep) {
    std::vector<std::string> lines;
    long long shipped = 0;
    // Shipped units are summed as long long.
    for (const Shipment& x : t.shipments)
        shipped += x.shipped;
    if (t.shipments.empty()) {
        lines.emplace_back("Отгрузок нет");
    } else {
        lines.push_back("Отгрузки: " + std::to_string(t.shipments.size()) + " мес., " +
                        MonthSpan(t.shipments.front().month, t.shipments.back().month) + "; отгружено " +
                        std::to_string(shipped) + " изд.");
    }
    lines.push_back("Возвратов по " + MonthText(t.dataEnd) +
                    " включительно: " + std::to_string(TotalReturns(t)));
    if (plan.empty()) {
        lines.emplace_back("План отгрузок не задан");
    } else {
        long long planned = 0;
        for (const PlannedShipment& p : plan)
            planned += p.units;
        lines.push_back("План отгрузок: " + std::to_string(plan.size()) + " мес., " +
                        MonthSpan(plan.front().month, plan.back().month) + "; " + std::to_string(planned) +
                        " изд.");
    }
    lines.push_back("Гарантия " + std::to_string(s.warrantyMonths) + " мес.; наработка " +
                    FloatToStr(s.usageHours, sep) + " ч в месяц; горизонт прогноза " +
                    std::to_string(s.horizon) + " мес.; уровень " + Percent(s.level, sep));
    return lines;
}

std::vector<std::string> FleetFitLines(const FleetFit& fit, const FleetSettings& s, char sep) {
    const std::string counts =
        "изделий " + std::to_string(fit.units) + ", возвратов " + std::to_string(fit.returns);
    if (fit.noReturns)
        return {"Возвратов нет (" + counts +
                "): закон не подбирается, дана только верхняя граница доли "
                "отказов за гарантию при принятой форме A = " +
                FloatToStr(s.assumedShape, sep) + ": не больше " + SharePercent(fit.shareUpper, sep) +
                "% на уровне " + Percent(s.level, sep)};
    // A fit refused without a reason still gets a line.
    if (!fit.fitted) return {fit.refusal.empty() ? std::string("Закон не подобран") : fit.refusal};
    return {"Закон Вейбулла по максимуму правдоподобия: " + counts + "; ln L = " + Number(fit.loglik, 3, sep),
            "Границы по профилю правдоподобия на уровне " + Percent(s.level, sep) +
                "; B10 — наработка, к которой откажут 10% изделий"};
}

std::vector<BoundsRow> FleetFitRows(const FleetFit& fit, const FleetSettings& s, char sep) {
    if (fit.noReturns) {
        const std::string name =
            "Доля отказов за гарантию, % (при A = " + FloatToStr(s.assumedShape, sep) + ")";
        const std::string upper =
            std::isfinite(fit.shareUpper) ? "≤ " + SharePercent(fit.shareUpper, sep) : kDash;
        const char* assumed = "опирается на принятую форму, а не на оценку по данным";
        std::vector<BoundsRow> rows{{name, kDash, kDash, upper, assumed}};
        // how long the units last at least, under the same shape
        if (LowerClosed(fit.b10Ci))
            rows.push_back({"B10, ч (при A = " + FloatToStr(s.assumedShape, sep) + ")", kDash,
                            "≥ " + Number(fit.b10Ci.lower, 0, sep), kDash, assumed});
        return rows;
    }
    // A refused fit gives no rows, and the caller then shows nothing under the bounds header.
    if (!fit.fitted) return {};
    return {FigureRow("Параметр формы A", fit.shape, fit.shapeCi, 3, sep),
            FigureRow("Параметр масштаба B, ч", fit.scale, fit.scaleCi, 0, sep),
            FigureRow("B10, ч", fit.b10, fit.b10Ci, 0, sep)};
}

std::string FleetTotalLabel(const FleetSettings& s) {
    return "Всего за " + std::to_string(s.horizon) + " мес.";
}

std::vector<FleetForecastRow> FleetForecastRows(const FleetForecast& f, const FleetSettings& s, char sep) {
    std::vector<FleetForecastRow> rows;
    if (!f.done) return rows;
    auto row = [&](const std::string& label, const FleetCount& c) {
        // Expected counts and confidence bounds get one decimal, while prediction bounds are whole
        // numbers.
        return FleetForecastRow{label, Number(c.expected, 1, sep), IntervalCell(c.confidence, 1, sep),
                                IntervalCell(c.prediction, 0, sep)};
    };
    for (const FleetCount& c : f.periods)
        rows.push_back(row(MonthText(c.month), c));
    rows.push_back(row(FleetTotalLabel(s), f.total));
    return rows;
}

std::vector<FleetShipmentRow> FleetShipmentRows(const std::vector<ShipmentCheck>& shipments, char sep) {
    std::vector<FleetShipmentRow> rows;
    for (const ShipmentCheck& c : shipments)
        rows.push_back({MonthText(c.month), std::to_string(c.shipped), std::to_string(c.returned),
                        Number(c.expected, 1, sep), PValue(c.pValue, sep), c.flagged ? kFleetFlagText : ""});
    return rows;
}

std::string FleetFlagLine(const std::vector<ShipmentCheck>& shipments, const FleetSettings& s, char sep) {
    std::string flagged;
    int n = 0;
    for (const ShipmentCheck& c : shipments)
        if (c.flagged) {
            // The post-increment puts a comma before every month but the first.
            flagged += (n++ ? ", " : "") + MonthText(c.month);
        }
    const std::string how = " (уровень " + Percent(s.level, sep) + " для всех " +
                            std::to_string(shipments.size()) + " отгрузок вместе)";
    if (n == 0) return "Ни одна отгрузка не выделяется возвратами" + how;
    // The wording is singular for exactly one flagged shipment and plural otherwise.
    return std::string(n == 1 ? "Возвратов больше ожидаемого у отгрузки "
                              : "Возвратов больше ожидаемого у отгрузок ") +
           flagged + how;
}

std::string FleetForecastCsv(const FleetForecast& f, const FleetSettings& s, char sep) {
    std::string out =
        CsvHeader({"Месяц", "Ожидаемое число возвратов", "Доверительный интервал: нижняя граница",
                   "Доверительный интервал: верхняя граница", "Интервал предсказания: нижняя граница",
                   "Интервал предсказания: верхняя граница"},
                  sep);
    // A refused forecast still yields a file, holding the header alone.
    if (!f.done) return out;
    auto add = [&](const std::string& label, const FleetCount& c) {
        out += DelimitedLine({CsvText(label), CsvNumber(c.expected, sep), CsvNumber(Lower(c.confidence), sep),
                              CsvNumber(Upper(c.confidence), sep), CsvNumber(Lower(c.prediction), sep),
                              CsvNumber(Upper(c.prediction), sep)},
                             CsvSeparator(sep));
    };
    for (const FleetCount& c : f.periods)
        add(MonthText(c.month), c);
    add(FleetTotalLabel(s), f.total);
    return out;
}

std::string FleetShipmentsCsv(const std::vector<ShipmentCheck>& shipments, char sep) {
    std::string out = CsvHeader({"Месяц отгрузки", "Отгружено", "Возвращено", "Ожидалось возвратов", "p",
                                 "Возвратов больше ожидаемого"},
                                sep);
    for (const ShipmentCheck& c : shipments)
        out +=
            DelimitedLine({CsvText(MonthText(c.month)), std::to_string(c.shipped), std::to_string(c.returned),
                           CsvNumber(c.expected, sep), CsvNumber(c.pValue, sep), c.flagged ? "да" : "нет"},
                          CsvSeparator(sep));
    return out;
}

} // namespace tovimo
