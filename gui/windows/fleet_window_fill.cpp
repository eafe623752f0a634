// "Парк в эксплуатации": what the window shows of an analysis (the table as
// read, the fit, the shipments, the forecast and the chart).
#include "gui/windows/fleet_window.h"

#include "core/fleet/fleet_chart.h"
#include "core/fleet/fleet_tables.h"
#include "core/text/number_format.h"
#include "gui/charts/chart_view.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace tovimo {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Joins the formatted lines with newlines for the multi-line summary labels.
QString Lines(const std::vector<std::string>& lines) {
    QStringList l;
    for (const std::string& s : lines)
        l << qs(s);
    return l.join(QLatin1Char('\n'));
}

// The two flag colours set the background of a flagged shipment's whole row and the colour of the
// mark glyph in its last column.
const QColor kFlaggedRow(0xFF, 0xD6, 0xD6);
const QColor kFlagMark(0xC0, 0x00, 0x00);
const QColor kNotShipped(0xF0, 0xF0, 0xF0); // cells before a shipment's month: no return possible
const QString kFlagGlyph = QStringLiteral("▲");

// Figures are right-aligned by default. Ownership of the item passes to the grid through setItem.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}

void Bold(QTableWidgetItem* item) {
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
}

// Empties the grid and gives it its columns' captions.
template <size_t N> void Reset(QTableWidget* grid, const char* const (&header)[N], int rows) {
    // The column count comes from the caption array's size N, so columns and captions always
    // match. clearContents keeps the header row, which is then relabelled.
    grid->clearContents();
    grid->setColumnCount(static_cast<int>(N));
    grid->setRowCount(rows);
    QStringList labels;
    for (const char* h : header)
        labels << QString::fromUtf8(h);
    grid->setHorizontalHeaderLabels(labels);
}

// Columns as wide as their figures; a caption wider than that wraps onto a
// second line, so that the table fits its page without scrolling sideways.
void FitColumns(QTableWidget* grid) {
    // A caption alone can widen its column to at most this width, and a longer caption wraps. The
    // header is fixed at two text lines plus a margin so that a wrapped caption is not cut off.
    constexpr int kCaptionWidth = 110;
    QHeaderView* header = grid->horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    header->setFixedHeight(2 * grid->fontMetrics().height() + 10);
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Each column starts at its caption hint capped at 110 and grows to its widest cell text
        // plus 14 pixels of padding. That text is measured in bold when the cell is bold, as in a
        // total row. For example, a caption hint of 160 with cells 60 wide gives max(110, 74) =
        // 110, so the caption wraps.
        int width = std::min(kCaptionWidth, header->sectionSizeHint(c));
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* item = grid->item(r, c)) {
                QFont font = grid->font();
                font.setBold(item->font().bold());
                width = std::max(width, QFontMetrics(font).horizontalAdvance(item->text()) + 14);
            }
        grid->setColumnWidth(c, width);
    }
}

} // namespace

void TFleetWindow::showOutcome(const FleetOutcome& outcome) {
    // shown_ is stored first, because each fill method and the chart read it rather than the
    // argument.
    shown_ = outcome;
    fillSummary();
    fillFit();
    fillTable();
    fillShipments();
    fillForecast();
    Fleet_Chart->plannedChart()->fill(FleetReturnsChart(shown_.analysis));
    // Saving and the report need a finished analysis and no run in progress. The save status is
    // cleared because it described earlier results.
    btnSaveCsv->setEnabled(!busy() && shown_.analysis.done);
    btnReport->setEnabled(!busy() && shown_.analysis.done);
    SaveStatus->clear();
    SaveStatus->setToolTip(QString());
}

void TFleetWindow::fillSummary() {
    const FleetAnalysis& a = shown_.analysis;
    const FleetSettings& s = a.settings;
    // The input summary appears only once a table with shipments has been read, even when the
    // analysis itself was refused.
    const bool read = !shown_.table.shipments.empty();
    InputSummary->setText(read ? Lines(FleetInputLines(shown_.table, shown_.plan, s, sep_)) : QString());
    if (!a.done) {
        FitSummary->setText(qs(a.refusal));
        ForecastSummary->clear();
        return;
    }
    FitSummary->setText(Lines(FleetFitLines(a.fit, s, sep_)));
    const std::vector<FleetForecastRow> rows = FleetForecastRows(a.forecast, s, sep_);
    // The fit can succeed while the forecast refuses. In that case the forecast's own refusal is
    // shown.
    if (rows.empty() || a.forecast.periods.empty()) {
        ForecastSummary->setText(qs(a.forecast.refusal));
        return;
    }
    // The last row is the total over the horizon: its columns hold the label (lowercased in the
    // sentence), the expected count, the confidence interval and the prediction interval. The
    // month span runs from the first to the last forecast period.
    const FleetForecastRow& total = rows.back();
    ForecastSummary->setText(QStringLiteral("Прогноз возвратов, %1 (%2 – %3): ожидаемое число %4; "
                                            "доверительный интервал %5; интервал предсказания %6")
                                 .arg(qs(total[0]).toLower(), qs(MonthText(a.forecast.periods.front().month)),
                                      qs(MonthText(a.forecast.periods.back().month)), qs(total[1]),
                                      qs(total[2]), qs(total[3])));
}

void TFleetWindow::fillFit() {
    const FleetAnalysis& a = shown_.analysis;
    const std::vector<BoundsRow> rows =
        a.done ? FleetFitRows(a.fit, a.settings, sep_) : std::vector<BoundsRow>{};
    Reset(Fit_Grid, kBoundsHeader, static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < kBoundsColumns; ++c)
            Fit_Grid->setItem(static_cast<int>(r), static_cast<int>(c),
                              Cell(qs(rows[r][c]), c == 0 || c + 1 == kBoundsColumns
                                                       ? Qt::AlignLeft | Qt::AlignVCenter
                                                       : Qt::AlignRight | Qt::AlignVCenter));
    Fit_Grid->resizeColumnsToContents();
    // The grid's width is fixed to the sum of its columns plus both frame edges, so it takes no
    // more room than its figures need.
    int width = 2 * Fit_Grid->frameWidth();
    for (int c = 0; c < Fit_Grid->columnCount(); ++c)
        width += Fit_Grid->columnWidth(c);
    Fit_Grid->setFixedWidth(width);
}

void TFleetWindow::fillTable() {
    // clear(), unlike clearContents, also drops the captions, which here depend on the table's
    // span of months.
    Table_Grid->clear();
    const FleetTable& t = shown_.table;
    // Columns run from the first shipment's month to dataEnd, plus a leading column for the units
    // shipped. For example, a first month of 1 and a dataEnd of 6 give 6 month columns and 7 in
    // all.
    const int first = t.shipments.empty() ? 0 : t.shipments.front().month;
    const int months = t.shipments.empty() ? 0 : t.dataEnd - first + 1;
    Table_Grid->setRowCount(static_cast<int>(t.shipments.size()));
    Table_Grid->setColumnCount(t.shipments.empty() ? 0 : months + 1);
    if (t.shipments.empty()) return;
    // The shipped column borrows its caption from the shipments grid's header, so both grids name
    // it alike.
    QStringList columns{QString::fromUtf8(kFleetShipmentHeader[1])};
    for (int m = first; m <= t.dataEnd; ++m)
        columns << qs(MonthText(m));
    Table_Grid->setHorizontalHeaderLabels(columns);
    QStringList rows;
    for (int r = 0; r < static_cast<int>(t.shipments.size()); ++r) {
        const Shipment& s = t.shipments[static_cast<size_t>(r)];
        rows << qs(MonthText(s.month));
        Table_Grid->setItem(r, 0, Cell(QString::number(s.shipped)));
        for (int m = first; m <= t.dataEnd; ++m) {
            // j is the age in months of the shipment at calendar month m. A shipment of month 3 at
            // month 5 has j = 2, shows returns[2], and lands in column 5 − 1 + 1 = 5 when the
            // first month is 1. Months before the shipment are shaded, and months past its
            // recorded returns stay blank.
            const int j = m - s.month;
            QTableWidgetItem* item = Cell(QString());
            if (j < 0)
                item->setBackground(kNotShipped);
            else if (j < static_cast<int>(s.returns.size()))
                item->setText(QString::number(s.returns[static_cast<size_t>(j)]));
            Table_Grid->setItem(r, m - first + 1, item);
        }
    }
    Table_Grid->setVerticalHeaderLabels(rows);
    Table_Grid->resizeColumnsToContents();
}

void TFleetWindow::fillShipments() {
    const FleetAnalysis& a = shown_.analysis;
    const std::vector<FleetShipmentRow> rows =
        a.done ? FleetShipmentRows(a.shipments, sep_) : std::vector<FleetShipmentRow>{};
    Reset(Shipments_Grid, kFleetShipmentHeader, static_cast<int>(rows.size()));
    Shipments_Grid->verticalHeader()->setVisible(false);
    // The last column holds the flag's words; a flagged row shows the glyph there instead.
    const int mark = kFleetShipmentColumns - 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        // The flag is read from a.shipments by the row index, so the rows must be built one per
        // shipment in the same order.
        const bool flagged = a.shipments[r].flagged;
        for (int c = 0; c < kFleetShipmentColumns; ++c) {
            QTableWidgetItem* item =
                Cell(qs(rows[r][static_cast<size_t>(c)]),
                     c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (flagged) item->setBackground(kFlaggedRow);
            if (flagged && c == mark) { // the mark in the cell, its words in the tooltip and the note
                item->setToolTip(item->text());
                item->setText(kFlagGlyph);
                item->setTextAlignment(Qt::AlignCenter);
                item->setForeground(kFlagMark);
                Bold(item);
            }
            Shipments_Grid->setItem(static_cast<int>(r), c, item);
        }
    }
    FitColumns(Shipments_Grid);
    // The explanatory note exists only for a finished analysis.
    if (!a.done) {
        FlagNote->clear();
        return;
    }
    // The note states the threshold as (1 − level) divided by the number of shipments. For
    // example, a level of 0.95 with 20 shipments gives 0.05 / 20 = 0.0025.
    FlagNote->setText(
        QStringLiteral("%1 и цвет строки: возвратов больше ожидаемого — вероятность p стольких возвратов "
                       "или большего их числа по закону остальных отгрузок ниже (1 − %2) / %3.\n%4")
            .arg(kFlagGlyph, qs(FloatToStr(a.settings.level, sep_)))
            .arg(a.shipments.size())
            .arg(qs(FleetFlagLine(a.shipments, a.settings, sep_))));
}

void TFleetWindow::fillForecast() {
    const FleetAnalysis& a = shown_.analysis;
    const std::vector<FleetForecastRow> rows =
        a.done ? FleetForecastRows(a.forecast, a.settings, sep_) : std::vector<FleetForecastRow>{};
    Reset(Forecast_Grid, kFleetForecastHeader, static_cast<int>(rows.size()));
    Forecast_Grid->verticalHeader()->setVisible(false);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < kFleetForecastColumns; ++c) {
            QTableWidgetItem* item = Cell(qs(rows[r][c]), c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                                 : Qt::AlignRight | Qt::AlignVCenter);
            if (r + 1 == rows.size()) Bold(item); // the total over the horizon
            Forecast_Grid->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    // Widths are fitted after the items are set, since FitColumns measures the cells' text and
    // boldness.
    FitColumns(Forecast_Grid);
}

} // namespace tovimo
