/*
 * Builds the printed report. ComputeReportFigures refreshes the analysis state and derives the
 * result charts, the results grid, the log-log chart and the histogram table. BuildReportDocument
 * then writes a title block and HTML sections from those figures into a QTextDocument, inserts
 * four chart figures and ends with the histogram tables. The section helpers share one
 * SectionNumbers and ask it for a heading in turn. A helper that returns an empty string early
 * asks for none, so later sections keep consecutive numbers. Text values go through esc with the
 * form's decimal separator.
 */
#include "gui/report/report_document.h"

#include "core/fit/causes_table.h"
#include "core/fit/likelihood_fit.h"
#include "core/results/likelihood_bounds_table.h"
#include "core/results/model_warnings.h"
#include "core/results/results_refresh.h"
#include "core/text/number_format.h"
#include "gui/charts/chart_fonts.h"
#include "gui/charts/chart_separators.h"
#include "gui/charts/chart_sizes.h"
#include "gui/report/report_chart_object.h"
#include "gui/report/report_parts.h"

#include <QFontMetrics>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tovimo {

namespace {

// modelsHtml clamps RadioGroup1 to 0–2 before indexing, so an out-of-range choice shows the
// nearest name.
const char* const kCriteria[3] = {"Специальный 1", "Стандарт (default)", "Специальный 2"};

QString yesNo(bool b) {
    return b ? QStringLiteral("да") : QStringLiteral("нет");
}

// Input figures as name–value rows, then the cause list with its counts and shares of the failure
// records.
QString summaryHtml(const ReportFigures& f, const ReportSource& source, SectionNumbers& sections) {
    const AnalysisState& st = f.st;
    const MainForm& form = f.form;
    const char sep = form.decimalSeparator;
    HtmlTable t;
    auto line = [&](const char* name, const std::string& value) {
        t.row({QString::fromUtf8(name), esc(value)});
    };
    line("Парк изделий", FloatToStr(st.Kol_Izd_All, sep));
    line("Заявлено отказов", std::to_string(st.KolOtk));
    line("Записей об отказах в файле", std::to_string(st.Kol_izw));
    line("Приведенный парк", Format(sep, "{:.1f}", st.Izd_Prived));
    line("Закон окончания гарантии",
         "среднее " + form.meSred + " ч, СКО " + form.meSKO + " ч; " + WarrantyLawOrigin(form, source));
    line("T fin временного ряда отказов", form.LabeledEdit2 + " ч");
    line("Расчетное время приработки", form.LabeledEdit3 + " ч");
    QString html = heading(sections.next(QStringLiteral("Исходные данные"))) + t.html();

    html +=
        QStringLiteral("<p><b>Причины отказов</b> (по убыванию числа отказов; доля — от числа записей)</p>");
    HtmlTable causes;
    causes.header({QStringLiteral("№"), QStringLiteral("Причина"), QStringLiteral("Отказов"),
                   QStringLiteral("Доля, %")});
    // The loop starts at entry 1, so entry 0 of Vidy_otkazov is not listed. The printed number k
    // is the cause number the histogram headings refer to.
    for (size_t k = 1; k < st.Vidy_otkazov.size(); ++k) {
        const Vid_otkaza& v = st.Vidy_otkazov[k];
        // A file with no records gives a share of 0 instead of dividing by zero. Example: Dolya 3
        // of 12 records prints 25.0.
        const double share = st.Kol_izw > 0 ? 100 * v.Dolya / st.Kol_izw : 0;
        causes.row({QString::number(k), esc(v.Nazv_Prich), esc(WholeNumber(v.Dolya, sep)),
                    esc(Format(sep, "{:.1f}", share))});
    }
    return html + causes.html();
}

// Model 3's settings in one line, taken from FittedLikelihoodSettings and not read from the edits
// directly.
std::string likelihoodSettings(const AnalysisState& st, const MainForm& m) {
    const LikelihoodSettings s = FittedLikelihoodSettings(st, m);
    const char sep = m.decimalSeparator;
    return std::string(s.kMode == LikelihoodKMode::Once ? "отказ изделия не более одного раза (K = 1)"
                                                        : "повторные отказы (K подбирается)") +
           "; доверительный уровень " + Format(sep, "{:.2f}", s.level) + "; закон окончания гарантии " +
           (s.law == WarrantyLawKind::Empirical ? "по файлу" : "нормальный") + "; бутстреп " +
           (s.bootstrap > 0 ? std::to_string(s.bootstrap) + " повторений" : std::string("не выполняется"));
}

// One row per model: whether it is ticked, whether it ran, and its settings from the form's edits.
// The genetic algorithm row has no tick of its own here: both columns show whether it ran.
QString modelsHtml(const ReportFigures& f, SectionNumbers& sections) {
    const AnalysisState& st = f.st;
    const MainForm& m = f.form;
    const std::string criterion =
        std::string("способ подбора «") + kCriteria[std::clamp(m.RadioGroup1, 0, 2)] + "»";
    const struct {
        const char* name;
        bool ticked;
        bool executed;
        std::string settings;
    } rows[] = {
        {"Модель 1.1 по Пирсону, метод спирального спуска", m.SpirSpusk, st.MPirsS.Executed,
         "коэф-т уменьшения шага " + m.Edit1 + "; " + criterion + "; подбор СВН: " +
             (m.Sred_flag ? "да" : "нет") + "; подбор СКО: " + (m.SKO_Flag ? "да" : "нет")},
        {"Модель 1.2 по Пирсону, метод Ньютона", m.BoxNewton, st.MPirsN.Executed,
         "коэф-т уменьшения шага " + m.Edit6 + "; " + criterion},
        {"Модель 2 (по Смирнову)", m.BoxSmirnow, st.MSmirn.Executed, "коэф-т уменьшения шага " + m.Edit5},
        {"Генетический алгоритм", st.MGenet.Executed, st.MGenet.Executed,
         "точность " + m.Edit2 + "; популяция " + m.Edit3 + "; поколений " + m.NPokoleny +
             "; копировать лучших " + m.LabeledEdit1 + "; вероятность скрещивания " +
             std::to_string(m.TrackBar1) + " %; вероятность мутаций " + std::to_string(m.TrackBar2) + " %"},
        {"Модель 3 (максимум правдоподобия)", m.BoxPravd, st.MPravd.Executed, likelihoodSettings(st, m)},
    };
    HtmlTable t;
    t.header({QStringLiteral("Модель"), QStringLiteral("Отмечена"), QStringLiteral("Рассчитана"),
              QStringLiteral("Настройки")});
    for (const auto& r : rows)
        t.row({QString::fromUtf8(r.name), yesNo(r.ticked), yesNo(r.executed), esc(r.settings)});
    return heading(sections.next(QStringLiteral("Модели и их настройки"))) + t.html();
}

QString resultsHtml(const ReportFigures& f, SectionNumbers& sections) {
    // seven columns fit the page's width in a smaller type than five
    HtmlTable t(true, true, f.table.dataColumn > 4 ? 7 : 8);
    for (int r = 0; r < kResultRows; ++r) {
        std::vector<QString> cells;
        // Columns 0 to dataColumn, capped at kResultCols. Row 0 becomes the header.
        for (int c = 0; c <= f.table.dataColumn && c < kResultCols; ++c)
            cells.push_back(keepUnits(esc(f.table.cells[static_cast<size_t>(r)][static_cast<size_t>(c)])));
        if (r == 0)
            t.header(cells);
        else
            t.row(cells);
    }
    return heading(sections.next(QStringLiteral("Результаты"))) + t.html();
}

// Model 3's bounds as its panel shows them: how it was fitted and tested, then
// a row per figure; only when it ran or was ticked and refused.
QString boundsHtml(const ReportFigures& f, SectionNumbers& sections) {
    const AnalysisState& st = f.st;
    // The early empty return comes before the heading, so an untouched model 3 takes no section
    // number.
    if (!st.MPravd.Executed && !f.form.BoxPravd) return {};
    const char sep = f.form.decimalSeparator;
    QString html = heading(sections.next(QStringLiteral("Модель 3: доверительные границы")));
    for (const std::string& line : LikelihoodSummaryLines(st.Pravd, st.MPravd.Executed, sep))
        html += QStringLiteral("<p>%1</p>").arg(esc(line));
    const std::vector<BoundsRow> rows = ShownBoundsRows(st, sep);
    // Without bounds rows the section holds only the summary lines.
    if (rows.empty()) return html;
    return html + textTable(kBoundsHeader, rows, 0);
}

// Model 3 fitted for each cause, as its window shows it. Its heading names
// the model: the input summary's cause list carries the same words.
QString causesHtml(const ReportFigures& f, SectionNumbers& sections) {
    const auto& r = f.extras.causes;
    if (!r) return {};
    const char sep = f.form.decimalSeparator;
    QString html = heading(sections.next(QStringLiteral("Причины отказов: модель 3 по каждой причине")));
    // A refused per-cause fit shows only its heading and the refusal text.
    if (!r->done) return html + QStringLiteral("<p>%1</p>").arg(esc(r->refusal));
    html += QStringLiteral("<p>Для каждой причины A, B и K подобраны по её отказам (K подбирается); в "
                           "скобках — доверительные границы по профилю правдоподобия на уровне %1.</p>")
                .arg(esc(Format(sep, "{:.2f}", r->level)));
    html += textTable(kCausesHeader, CausesRows(*r, sep), 7);
    return html + QStringLiteral("<p>%1</p>").arg(esc(ShapeTestLine(*r, sep)));
}

// The warranty forecast: its conditions, then the table with the totals and
// the "what if" lines.
QString forecastHtml(const ReportFigures& f, SectionNumbers& sections) {
    const auto& r = f.extras.forecast;
    if (!r) return {};
    const char sep = f.form.decimalSeparator;
    QString html = heading(sections.next(QStringLiteral("Прогноз")));
    // An empty forecastCause means the forecast used the whole series.
    html += QStringLiteral("<p>%1</p>")
                .arg(f.extras.forecastCause.empty()
                         ? QStringLiteral("По модели 3 всего ряда.")
                         : QStringLiteral("По причине «%1» (модель 3 по этой причине, K подбирается).")
                               .arg(esc(f.extras.forecastCause)));
    html += QStringLiteral("<p>%1</p>").arg(esc(ForecastSummaryLine(*r, sep)));
    // An unfinished forecast shows only its summary line.
    if (!r->done) return html;
    return html + textTable(kForecastHeader, ForecastRows(*r, sep), 8);
}

// The run's warnings on every model, one line each as the memo has them.
QString warningsHtml(const ReportFigures& f, SectionNumbers& sections) {
    const AnalysisState& st = f.st;
    // The section appears when there are warnings or model 3 ran. In the second case without
    // warnings it states that there are none.
    if (st.Warnings.empty() && !st.MPravd.Executed) return {};
    QString html = heading(sections.next(QStringLiteral("Предупреждения")));
    if (st.Warnings.empty()) return html + QStringLiteral("<p>Предупреждений нет</p>");
    html += QStringLiteral("<ul>");
    for (const ModelWarning& w : st.Warnings)
        html += QStringLiteral("<li>%1</li>").arg(esc(WarningMemoLine(w)));
    return html + QStringLiteral("</ul>");
}

QString histogramHtml(const ReportFigures& f) {
    const HistogramTable& h = f.histogram;
    const char sep = f.form.decimalSeparator;
    QString html =
        QStringLiteral("<p>Отказов в каждом столбце гистограммы по причинам; столбец ограничен справа "
                       "указанной наработкой, причины — по номерам перечня в разделе 1.</p>");
    // a wide cause list is split over several tables so that none runs off the page
    constexpr size_t kCausesPerTable = 10;
    // Tables needed, rounded up: 23 causes give three tables (1–10, 11–20, 21–23). With no causes,
    // one table still shows the edges and totals.
    const size_t parts = std::max<size_t>(1, (h.causes.size() + kCausesPerTable - 1) / kCausesPerTable);
    for (size_t part = 0; part < parts; ++part) {
        const size_t from = part * kCausesPerTable;
        const size_t to = std::min(h.causes.size(), from + kCausesPerTable);
        // A caption naming the range appears only when the list is split.
        if (parts > 1)
            html += QStringLiteral("<p>Причины %1–%2 из %3</p>").arg(from + 1).arg(to).arg(h.causes.size());
        HtmlTable t(true, false, 8);
        std::vector<QString> head{QString::fromUtf8(kHistEdgeTitle)};
        for (size_t i = from; i < to; ++i)
            head.push_back(QStringLiteral("Причина %1").arg(h.causes[i]));
        head.push_back(QString::fromUtf8(kHistTotalTitle));
        t.header(head);
        for (const auto& row : h.rows) {
            std::vector<QString> cells{esc(FloatToStr(row.edge, sep))};
            for (size_t i = from; i < to; ++i)
                cells.push_back(QString::number(row.counts[i]));
            cells.push_back(QString::number(row.total));
            t.row(cells);
        }
        std::vector<QString> totals{QStringLiteral("<b>Всего</b>")};
        for (size_t i = from; i < to; ++i)
            totals.push_back(QStringLiteral("<b>%1</b>").arg(h.causeTotals[i]));
        totals.push_back(QStringLiteral("<b>%1</b>").arg(h.total));
        t.row(totals);
        html += t.html();
    }
    return html;
}

} // namespace

ReportFigures ComputeReportFigures(const AnalysisState& st, const MainForm& form) {
    // Charts, table, log-log chart and histogram start empty and are filled below.
    ReportFigures f{st, form, {}, {}, {}, {}, {}};
    const char sep = form.decimalSeparator;
    // The refresh runs first, since the charts and the grid are built from the refreshed state.
    RefreshResultFigures(f.st);
    f.charts = BuildResultCharts(f.st, sep, ChartGroupSeparator(sep));
    // Runs after BuildResultCharts because it takes the charts just built.
    StoreChartTotals(f.st, f.charts);
    // measured in the window's font, so that a figure its cell cannot show is
    // a dash here as it is there
    const QFontMetrics metrics(ResultGridFont());
    f.table = FillResultTable(f.st, sep, [&](const std::string& s) {
        return metrics.horizontalAdvance(QString::fromStdString(s));
    });
    f.logLog = BuildLogLogChart(f.st, sep);
    f.histogram = BuildHistogramTable(f.st);
    return f;
}

// Names where the warranty law came from. It checks the times file first, then the data file, else
// the law counts as typed by hand.
std::string WarrantyLawOrigin(const MainForm& form, const ReportSource& source) {
    const char sep = form.decimalSeparator;
    // Only when both edits parse and, formatted to three digits, equal the shown mean and
    // deviation is the times file named. One hand-edited figure fails this.
    if (!form.MaskEdit1.empty()) {
        const auto mean = ParseFloat(form.MaskEditSrednee, sep), sd = ParseFloat(form.MaskEditSKO, sep);
        // the times file puts its law into the edits with three significant digits
        if (mean && sd && FloatToStrFixed(*mean, 3, 1, sep) == form.meSred &&
            FloatToStrFixed(*sd, 3, 1, sep) == form.meSKO)
            return "по файлу времен окончания гарантии " + form.Edit4 + " (" + form.MaskEdit1 + " значений)";
    }
    // The data file's own mean and deviation must print exactly as the edits hold them. A missing
    // value or any difference falls through to "задан вручную".
    if (source.dataMean && source.dataSd && FloatToStr(*source.dataMean, sep) == form.meSred &&
        FloatToStr(*source.dataSd, sep) == form.meSKO)
        return "по файлу исходных данных";
    return "задан вручную";
}

void BuildReportDocument(QTextDocument& doc, ReportChartObjects& charts, const ReportFigures& f,
                         const ReportSource& source, const QString& createdAt, QSizeF page) {
    QTextCursor cursor(&doc);
    // With no slash or backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
    // name is kept.
    const std::string fileName = source.dataFile.substr(source.dataFile.find_last_of("/\\") + 1);

    QString html =
        QStringLiteral("<p style=\"font-size: 9pt; color: #555555;\">Анализ надежности · отчёт</p>");
    // The title is the state's comment, or the file name when the comment is empty.
    html += QStringLiteral("<h1>%1</h1>").arg(esc(f.st.Comment.empty() ? fileName : f.st.Comment));
    HtmlTable title(false);
    title.row({QStringLiteral("Файл исходных данных"), esc(fileName)});
    title.row({QStringLiteral("Дата и время отчёта"), createdAt.toHtmlEscaped()});
    title.row({QStringLiteral("Версия программы"), QStringLiteral("Tovimo " TOVIMO_VERSION)});
    html += title.html();
    SectionNumbers sections;
    html += summaryHtml(f, source, sections);
    html += modelsHtml(f, sections);
    html += resultsHtml(f, sections);
    html += boundsHtml(f, sections);
    html += causesHtml(f, sections);
    html += forecastHtml(f, sections);
    html += warningsHtml(f, sections);
    // The diagrams heading is numbered after all the optional sections, and the figures follow it
    // at the cursor.
    html += heading(sections.next(QStringLiteral("Диаграммы")));
    cursor.insertHtml(html);

    const ResultCharts design = ResultChartsDesign();
    // the window's log-log axes, with their values: a figure on paper has no hover to read them by
    LogLogChart logDesign = LogLogChartDesign();
    // Only this copy of the design gets labels on the left; the shared design is left as it is.
    logDesign.chart.leftLabels = true;
    insertChart(cursor, charts, QStringLiteral("Рисунок 1. ") + QString::fromStdString(f.charts.chart1.title),
                design.chart1, f.charts.chart1, kChart1Size, page);
    insertChart(cursor, charts, QStringLiteral("Рисунок 2. ") + QString::fromStdString(f.charts.chart2.title),
                design.chart2, f.charts.chart2, {800, 533}, page);
    insertChart(cursor, charts, QStringLiteral("Рисунок 3. ") + QString::fromStdString(f.charts.chart3.title),
                design.chart3, f.charts.chart3, {922, 420}, page);
    insertChart(cursor, charts, QStringLiteral("Рисунок 4. ") + QString::fromStdString(f.logLog.chart.title),
                logDesign.chart, f.logLog.chart, kLogLogPanelSize, page,
                QStringLiteral("ln N = A · ln t + B:  ") + QString::fromStdString(f.logLog.slopeText) +
                    QStringLiteral(",  ") + QString::fromStdString(f.logLog.interceptText));

    // The histogram gets its own heading block after the figures, numbered next after the
    // diagrams.
    insertHeadingBlock(cursor, sections.next(QStringLiteral("Гистограмма отказов")));
    cursor.insertHtml(histogramHtml(f));
}

} // namespace tovimo
