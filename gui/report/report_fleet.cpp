/*
 * Writes the report of a fleet still in service, as a PDF of its own or as sections inside another
 * report's document. The helpers build the HTML of the input, fit, forecast and shipments
 * sections, and each takes its number from one shared SectionNumbers counter, so the order of the
 * calls fixes the numbering. InsertFleetSections inserts the first three sections as one HTML
 * insert, then the returns chart, then the shipments. WriteFleetReportPdf adds a title block and
 * calls InsertFleetSections from inside PrintReportPdf.
 */
#include "gui/report/report_fleet.h"

#include "core/fleet/fleet_chart.h"
#include "core/fleet/fleet_tables.h"
#include "core/results/likelihood_bounds_table.h"
#include "gui/report/report_chart_object.h"
#include "gui/report/report_document.h"
#include "gui/report/report_parts.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace tovimo {

namespace {

// Keeps what follows the last slash or backslash, so "data/fleet.csv" gives "fleet.csv"; with no
// separator, npos plus one wraps to 0 and the whole path is kept.
std::string FileName(const std::string& path) {
    return path.substr(path.find_last_of("/\\") + 1);
}

// Each line is escaped into a paragraph of its own; no lines give an empty string.
QString Paragraphs(const std::vector<std::string>& lines) {
    QString html;
    for (const std::string& line : lines)
        html += QStringLiteral("<p>%1</p>").arg(esc(line));
    return html;
}

// The table's row is always written, the shipments file's row only when one was given, and the
// plan's row always, reading "не задан" without a plan.
QString InputHtml(const FleetReportInput& in, SectionNumbers& sections) {
    HtmlTable files;
    files.row({QStringLiteral("Таблица отгрузок и возвратов"), esc(FileName(in.tableFile))});
    if (!in.shipmentsFile.empty())
        files.row({QStringLiteral("Файл отгруженных количеств"), esc(FileName(in.shipmentsFile))});
    files.row({QStringLiteral("План отгрузок"),
               in.planFile.empty() ? QStringLiteral("не задан") : esc(FileName(in.planFile))});
    return heading(sections.next(QStringLiteral("Парк в эксплуатации: исходные данные"))) + files.html() +
           Paragraphs(FleetInputLines(in.table, in.plan, in.analysis.settings, in.decimalSeparator));
}

// The bounds table is added only when FleetFitRows gives rows; points 0 keeps the body's type
// size.
QString FitHtml(const FleetReportInput& in, SectionNumbers& sections) {
    const FleetAnalysis& a = in.analysis;
    QString html = heading(sections.next(QStringLiteral("Закон Вейбулла по возвратам"))) +
                   Paragraphs(FleetFitLines(a.fit, a.settings, in.decimalSeparator));
    const std::vector<BoundsRow> rows = FleetFitRows(a.fit, a.settings, in.decimalSeparator);
    return rows.empty() ? html : html + textTable(kBoundsHeader, rows, 0);
}

// Without a finished forecast, its refusal text stands where the table would be; the table uses
// 8-point type for its many columns.
QString ForecastHtml(const FleetReportInput& in, SectionNumbers& sections) {
    const FleetAnalysis& a = in.analysis;
    return heading(sections.next(QStringLiteral("Прогноз возвратов по месяцам"))) +
           QStringLiteral("<p>Возвраты, которые ещё придут после %1 от отгруженных изделий и от плана "
                          "отгрузок; доверительный интервал — неопределённость закона, интервал "
                          "предсказания — она же и случайность самого числа возвратов.</p>")
               .arg(esc(MonthText(a.dataEnd))) +
           (a.forecast.done ? textTable(kFleetForecastHeader,
                                        FleetForecastRows(a.forecast, a.settings, in.decimalSeparator), 8)
                            : QStringLiteral("<p>%1</p>").arg(esc(a.forecast.refusal)));
}

// The shipments' table with the flagged rows in bold.
QString ShipmentsHtml(const FleetReportInput& in, SectionNumbers& sections) {
    const FleetAnalysis& a = in.analysis;
    HtmlTable t(true, true, 8);
    std::vector<QString> head;
    for (const char* h : kFleetShipmentHeader)
        head.push_back(QString::fromUtf8(h));
    t.header(head);
    const std::vector<FleetShipmentRow> rows = FleetShipmentRows(a.shipments, in.decimalSeparator);
    // Row i is bolded by shipments[i], so FleetShipmentRows must give one row per shipment in the
    // same order.
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<QString> cells;
        for (const std::string& cell : rows[i])
            cells.push_back(a.shipments[i].flagged ? QStringLiteral("<b>%1</b>").arg(esc(cell)) : esc(cell));
        t.row(cells);
    }
    return heading(sections.next(QStringLiteral("Отгрузки"))) +
           QStringLiteral("<p>%1</p>").arg(esc(FleetFlagLine(a.shipments, a.settings, in.decimalSeparator))) +
           t.html();
}

} // namespace

ReportNumbering InsertFleetSections(QTextCursor& cursor, ReportChartObjects& charts,
                                    const FleetReportInput& in, ReportNumbering before, const QSizeF& page) {
    // Counting on from the sections before, so with before = {3, 2} the fleet's headings are
    // numbered 4 to 7 and its chart is figure 3.
    SectionNumbers sections(before.sections);
    // one after the other: the sections take their numbers in this order
    QString html = InputHtml(in, sections);
    html += FitHtml(in, sections);
    html += ForecastHtml(in, sections);
    cursor.insertHtml(html);
    const ChartPlan plan = FleetReturnsChart(in.analysis);
    const int figure = before.figures + 1;
    insertChart(cursor, charts,
                QStringLiteral("Рисунок %1. %2").arg(figure).arg(QString::fromStdString(plan.title)),
                FleetReturnsChartDesign(), plan, {900, 460}, page);
    // A plain block after the chart keeps the shipments' HTML out of the centred picture block.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat()); // not centred as the chart
    cursor.insertHtml(ShipmentsHtml(in, sections));
    // The numbering after the fleet, so a caller can go on numbering its own sections and figures.
    return {sections.last(), figure};
}

void WriteFleetReportPdf(const FleetReportInput& in, const std::string& pdfPath) {
    const QString createdAt = ReportCreatedAt(in.createdAt);
    const QString title =
        QStringLiteral("Парк в эксплуатации: %1").arg(QString::fromStdString(FileName(in.tableFile)));
    // PrintReportPdf runs the builder before it returns, so capturing `in` and `title` by
    // reference is enough.
    PrintReportPdf(pdfPath, title, [&](QTextDocument& doc, ReportChartObjects& charts, QSizeF body) {
        QTextCursor cursor(&doc);
        QString html =
            QStringLiteral("<p style=\"font-size: 9pt; color: #555555;\">Анализ надежности · отчёт</p>");
        html += QStringLiteral("<h1>%1</h1>").arg(title.toHtmlEscaped());
        HtmlTable block(false);
        block.row({QStringLiteral("Таблица отгрузок и возвратов"), esc(FileName(in.tableFile))});
        block.row({QStringLiteral("Дата и время отчёта"), createdAt.toHtmlEscaped()});
        block.row({QStringLiteral("Версия программы"), QStringLiteral("Tovimo " TOVIMO_VERSION)});
        cursor.insertHtml(html + block.html());
        // Empty numbering starts the sections at 1 and the chart at figure 1; the numbering
        // returned is not needed here.
        InsertFleetSections(cursor, charts, in, {}, body);
    });
}

} // namespace tovimo
