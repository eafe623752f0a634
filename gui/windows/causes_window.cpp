/*
 * Builds the window that fits model 3 for each failure cause and shows the figures in a table
 * above two charts. compute runs FitByCause and then BuildCausesCharts on a TaskThread, away from
 * the window's thread; the task's finished handler passes the result and charts to showResult,
 * which stores result_, fills Summary and Causes_Grid, sizes the splitter and calls fillChart.
 * task_ marks the one computation whose result may still be shown: compute, stop and clear each
 * replace it or null it, and a finished task that is no longer task_ is only deleted. The code
 * takes grid row i to be result_.causes[i], both for the row colours and for selectedCause.
 */
#include "gui/windows/causes_window.h"

#include "core/fit/causes_table.h"
#include "core/stats/model3_figures.h"
#include "gui/charts/chart_fonts.h"
#include "gui/charts/chart_legend.h"
#include "gui/charts/mark_thinning.h"
#include "gui/charts/model3_chart.h"
#include "gui/platform/ui_seams.h"
#include "gui/workers/task_thread.h"

#include <QChart>
#include <QChartView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>

namespace tovimo {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The cause number is clamped into 0 … CauseSlots-1 before it indexes ColorArray, so an
// out-of-range cause gets the colour of the nearest end slot; a cause of -3, for example, takes
// slot 0.
QColor CauseColor(int cause) {
    return PlanColor(ColorArray[static_cast<size_t>(std::clamp(cause, 0, static_cast<int>(CauseSlots) - 1))]);
}

// Expected failures per product: K times the Weibull law.
double PerProduct(double A, double B, double K, double t) {
    // Used only for model 3's own dashed curve, with A, B and K taken from st.Pravd.
    return K * WeibullFailed(A, B, t);
}

} // namespace

TCausesWindow::TCausesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("CausesWindow"));
    setWindowTitle(QStringLiteral("Причины отказов"));
    setFont(UiFont(QStringLiteral("Segoe UI"), 11));
    // Top to bottom: the summary line, then the splitter with the table over the chart row, then
    // the row of buttons.
    auto* v = new QVBoxLayout(this);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(Summary);

    // the table above the chart: its ten columns need the window's width, the
    // chart's legend of every cause its own column on the right
    split_ = new QSplitter(Qt::Vertical, this);
    auto* split = split_;
    split->setChildrenCollapsible(false);
    // The grid starts with no rows; showResult sets the row count from each result it shows.
    Causes_Grid = new QTableWidget(0, kCausesColumns, this);
    Causes_Grid->setObjectName(QStringLiteral("Causes_Grid"));
    Causes_Grid->verticalHeader()->setVisible(false);
    // Read-only, whole rows, one at a time: selectedCause reads only the first selected row, and
    // the forecast button asks for one cause.
    Causes_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Causes_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Causes_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList header;
    for (const char* t : kCausesHeader)
        header << QString::fromUtf8(t);
    Causes_Grid->setHorizontalHeaderLabels(header);
    Causes_Grid->horizontalHeader()->setStretchLastSection(true);
    // long captions wrap onto a second line rather than widen a column of short figures
    Causes_Grid->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    // The header is fixed at two text lines plus 10 pixels, so that a caption wrapped by
    // showResult's width cap fits in full.
    Causes_Grid->horizontalHeader()->setFixedHeight(2 * Causes_Grid->fontMetrics().height() + 10);
    // Cell text never wraps, so the widths showResult measures with horizontalAdvance keep each
    // figure on one line.
    Causes_Grid->setWordWrap(false);
    split->addWidget(Causes_Grid);

    Causes_Chart =
        Model3ChartView(this, QStringLiteral("Causes_Chart"),
                        QStringLiteral("Ожидаемое число отказов на изделие по причинам"), Qt::AlignRight);
    // showResult also reads this minimum height: the table's share of the splitter is capped at
    // the splitter's height minus this value.
    Causes_Chart->setMinimumHeight(260);
    auto* charts = new QWidget(split);
    auto* row = new QHBoxLayout(charts);
    row->setContentsMargins(0, 0, 0, 0);
    // Inside the chart row the causes chart takes 3 parts of the width and the total chart 2.
    row->addWidget(Causes_Chart, 3);
    Total_Chart = Model3ChartView(this, QStringLiteral("Total_Chart"),
                                  QStringLiteral("Сумма причин и модель 3"), Qt::AlignBottom);
    row->addWidget(Total_Chart, 2);
    split->addWidget(charts);
    // These 2:3 factors apply only until the first result; after that, showResult sets the sizes
    // explicitly with setSizes.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    v->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    Busy = new QProgressBar(this);
    Busy->setObjectName(QStringLiteral("Busy"));
    Busy->setRange(0, 0); // no share of the work is known: a moving bar
    Busy->setTextVisible(false);
    Busy->setMaximumWidth(240);
    Busy->hide();
    buttons->addWidget(Busy);
    StopButton = new QPushButton(QStringLiteral("Остановить"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->hide();
    connect(StopButton, &QPushButton::clicked, this, &TCausesWindow::stop);
    buttons->addWidget(StopButton);
    buttons->addStretch(1);
    btnForecastCause = new QPushButton(QStringLiteral("Прогноз по причине"), this);
    btnForecastCause->setObjectName(QStringLiteral("btnForecastCause"));
    btnForecastCause->setEnabled(false);
    // selectedCause gives 0 for no selection or an unfitted cause, and then nothing is asked.
    // Otherwise the loop looks up that cause number in result_ to pass its name; each entry with
    // that number calls onForecast.
    connect(btnForecastCause, &QPushButton::clicked, this, [this] {
        const int cause = selectedCause();
        if (cause == 0 || !onForecast) return;
        for (const CauseFit& c : result_.causes)
            if (c.cause == cause) onForecast(cause, c.name);
    });
    // The button follows the selection: it is enabled only while the selected row is a fitted
    // cause.
    connect(Causes_Grid, &QTableWidget::itemSelectionChanged, this,
            [this] { btnForecastCause->setEnabled(selectedCause() != 0); });
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Close only hides the window. A computation still running goes on, and its finished handler
    // still shows the result.
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::hide);
    buttons->addWidget(btnForecastCause);
    buttons->addWidget(CloseButton);
    v->addLayout(buttons);
    // The preferred size is shrunk to the primary screen's available area when a screen is known.
    QSize size(1560, 860);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

void TCausesWindow::compute(std::shared_ptr<const AnalysisState> input, const LikelihoodSettings& settings,
                            char sep) {
    if (task_) task_->requestStop(); // its result is no longer wanted
    // result and charts are shared pointers held by both the worker lambda and the finished
    // handler. The worker writes them, and the window's thread reads them only after the thread
    // has finished.
    auto result = std::make_shared<CausesResult>();
    auto charts = std::make_shared<CausesCharts>();
    // Capturing input, a shared pointer, keeps the state alive for as long as the task runs, even
    // if the caller drops it.
    auto* task = new TaskThread(
        [input, result, charts, settings, sep](const std::atomic<bool>& stop,
                                               const TaskThread::Progress& progress) {
            LikelihoodHooks hooks;
            // The fit polls the task's stop flag through this hook, and the flag is checked once
            // more after the fit, before the charts are built.
            hooks.stop = [&stop] { return stop.load(std::memory_order_relaxed); };
            hooks.progress = progress;
            *result = FitByCause(*input, settings, sep, hooks);
            hooks.CheckStop();
            // a million failures are as many marks: thinned here, not on the window's thread
            progress("Модель 3 по причинам: графики");
            *charts = BuildCausesCharts(*result, *input);
        },
        this);
    // task_ is set before the handlers are connected, because both compare the emitting task
    // against it.
    task_ = task;
    // Progress text reaches the summary only from the current task; a superseded task's messages
    // are dropped.
    connect(task, &TaskThread::progressed, this, [this, task](const QString& text) {
        if (task == task_) Summary->setText(text + QStringLiteral(": расчёт…"));
    });
    connect(task, &QThread::finished, this, [this, task, result, charts, sep] {
        // Deleted in every case, whether its result is shown or not.
        task->deleteLater();
        if (task != task_) return; // stopped, or superseded by a newer computation
        task_ = nullptr;
        setBusy(false);
        // A worker error replaces whatever was partly computed with an empty result and charts,
        // and turns the error text into the refusal. The message below then reports it, like any
        // other result that is not done.
        if (!task->error().empty()) {
            *result = CausesResult{};
            *charts = CausesCharts{};
            result->refusal = "Модель 3 по причинам не рассчитана: " + task->error();
        }
        if (!result->done) Ui().message(this, qs(result->refusal));
        showResult(*result, *charts, sep);
    });
    // the last result stays out of reach until the new one replaces it
    showResult(CausesResult{}, CausesCharts{}, sep);
    Summary->setText(QStringLiteral("Модель 3 по причинам: расчёт…"));
    // The window is marked busy before the thread starts, so the Stop button is already visible
    // when the first progress arrives.
    setBusy(true);
    task->start();
}

void TCausesWindow::stop() {
    if (!task_) return;
    task_->requestStop(); // it ends at its next check and deletes itself; its result is never shown
    // Once task_ is null, the stopped task's finished handler sees a different task and only
    // deletes it.
    task_ = nullptr;
    setBusy(false);
    Summary->setText(QString::fromUtf8(kCausesStopped));
}

// The progress bar and the Stop button are visible only while busy, and the busy cursor is set
// with them.
void TCausesWindow::setBusy(bool busy) {
    Busy->setVisible(busy);
    StopButton->setVisible(busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// Unlike stop, the summary is left empty rather than saying the run was stopped. The separator '.'
// plays no part, because an empty result has no rows to format.
void TCausesWindow::clear() {
    if (task_) task_->requestStop();
    task_ = nullptr;
    setBusy(false);
    showResult(CausesResult{}, CausesCharts{}, '.');
    Summary->clear();
}

// Returns 0 when there is no selection model, no selected row, a row beyond result_.causes, or a
// cause that was not fitted, so 0 also stands for "none".
int TCausesWindow::selectedCause() const {
    const auto rows =
        Causes_Grid->selectionModel() ? Causes_Grid->selectionModel()->selectedRows() : QModelIndexList{};
    if (rows.isEmpty()) return 0;
    const int row = rows.front().row();
    if (row < 0 || row >= static_cast<int>(result_.causes.size())) return 0;
    const CauseFit& c = result_.causes[static_cast<size_t>(row)];
    return c.fitted ? c.cause : 0;
}

// Builds the charts on the calling thread, unlike compute, which builds them on the worker.
void TCausesWindow::fill(const CausesResult& r, const AnalysisState& st, char sep) {
    showResult(r, BuildCausesCharts(r, st), sep);
}

void TCausesWindow::showResult(const CausesResult& r, const CausesCharts& charts, char sep) {
    // A copy is kept so that selectedCause and the forecast button can read the shown causes after
    // r is gone.
    result_ = r;
    Summary->setText(r.done ? qs(ShapeTestLine(r, sep)) : qs(r.refusal));
    // Rows come only from a result that is done; a refusal leaves the grid empty and the summary
    // holding the refusal text.
    const std::vector<CausesRow> rows = r.done ? CausesRows(r, sep) : std::vector<CausesRow>{};
    Causes_Grid->clearContents();
    Causes_Grid->setRowCount(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t k = 0; k < kCausesColumns; ++k) {
            auto* item = new QTableWidgetItem(qs(rows[i][k]));
            // Only the first column is coloured, in the cause's chart colour darkened to 130%, so
            // a row can be matched to its curve.
            if (k == 0) item->setForeground(CauseColor(r.causes[i].cause).darker(130));
            Causes_Grid->setItem(static_cast<int>(i), static_cast<int>(k), item);
        }
    constexpr int kCaptionWidth = 120; // a caption wider than this wraps
    const QFontMetrics metrics(Causes_Grid->font());
    for (int c = 0; c < kCausesColumns; ++c) {
        // Each column starts at its caption's hint, capped at 120, and then grows to its widest
        // cell plus 14. With a hint of 180 and a widest cell of 60 the column gets 120, so the
        // caption wraps onto its second header line.
        int width = std::min(kCaptionWidth, Causes_Grid->horizontalHeader()->sectionSizeHint(c));
        for (int r = 0; r < Causes_Grid->rowCount(); ++r)
            width = std::max(width, metrics.horizontalAdvance(Causes_Grid->item(r, c)->text()) + 14);
        Causes_Grid->setColumnWidth(c, width);
    }
    // every row shown when the charts keep their least height
    int rowsHeight = Causes_Grid->horizontalHeader()->height() + 2 * Causes_Grid->frameWidth() + 2;
    // The table's wanted height is the header, the frame and every row, so that the table shows
    // all rows without scrolling where it can.
    for (int r = 0; r < Causes_Grid->rowCount(); ++r)
        rowsHeight += Causes_Grid->rowHeight(r);
    // Before the window is first laid out the splitter's height is still 0, so its size hint
    // stands in for it.
    const int whole = split_->height() > 0 ? split_->height() : split_->sizeHint().height();
    // The charts keep at least their minimum height. With a splitter of 800 and a minimum of 260,
    // rows needing 300 give the table 300 and the charts 500, while rows needing 700 give the
    // table 540.
    const int table = std::min(rowsHeight, whole - Causes_Chart->minimumHeight());
    // When the splitter is shorter than the charts' minimum, the table's share is not positive and
    // the sizes are left as they were.
    if (table > 0) split_->setSizes({table, whole - table});
    // The grid was refilled, so a forecast waits for a new selection.
    btnForecastCause->setEnabled(false);
    fillChart(charts);
}

namespace {

// A chart given its two axes, operating time and failures per product, and
// emptied; the series go on both, each filled in one call.
class ChartFiller {
  public:
    // Building a filler empties the chart and takes its two fresh axes. fillChart therefore clears
    // both charts even when it then returns early.
    explicit ChartFiller(QChart* chart) : chart_(chart) {
        std::tie(x_, y_) = EmptiedHoursChart(chart_, QStringLiteral("Отказов на изделие"));
    }
    // Marks become a scatter of size-5 markers with a darker border; curves become a 2-pixel line,
    // dashed when asked.
    void add(const CausesChartSeries& s) {
        QXYSeries* series = nullptr;
        if (s.marks) {
            auto* marks = new QScatterSeries;
            marks->setMarkerSize(5);
            marks->setColor(s.color);
            marks->setBorderColor(s.color.darker(150));
            series = marks;
        } else {
            auto* line = new QLineSeries;
            line->setPen(QPen(s.color, 2, s.dashed ? Qt::DashLine : Qt::SolidLine));
            series = line;
        }
        series->setName(s.name);
        // All the points are set in one call rather than appended one by one.
        series->replace(s.points);
        chart_->addSeries(series);
        // The series goes on both axes only after it has been added to the chart.
        series->attachAxis(x_);
        series->attachAxis(y_);
        if (s.marks) // observed marks have no legend entry of their own
            for (QLegendMarker* m : chart_->legend()->markers(series))
                m->setVisible(false);
    }
    void ranges(double end, double top) {
        SetHoursRange(x_, end);
        // The top is padded by 5%, and an empty top gives a range up to 1. A top of 2.0, for
        // example, becomes 2.1 before applyNiceNumbers rounds it.
        y_->setRange(0, top > 0 ? top * 1.05 : 1);
        y_->applyNiceNumbers();
    }

  private:
    QChart* chart_;
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
};

// This counts intervals: the curve is sampled at kCurvePoints + 1 points, from 0 to end.
constexpr int kCurvePoints = 80;

// A curve over [0, end]; points that are not numbers left out.
CausesChartSeries Curve(const QString& name, const QColor& color, double end,
                        const std::function<double(double)>& f) {
    CausesChartSeries s{name, color, false, false, {}};
    for (int i = 0; i <= kCurvePoints; ++i) {
        // With an end of 4000, t runs 0, 50, 100 … 4000.
        const double t = end * i / kCurvePoints;
        const double v = f(t);
        // Values that are not finite are left out, so the line joins across such a gap.
        if (std::isfinite(v)) s.points << QPointF(t, v);
    }
    return s;
}

CausesChartSeries Marks(const std::vector<double>& times, const std::vector<double>& values,
                        const QColor& color) {
    // Marks have no name; add then hides any legend marker they would have had.
    CausesChartSeries s{QString(), color, true, false, {}};
    s.points.reserve(static_cast<qsizetype>(std::min(times.size(), values.size())));
    // Pairs are taken up to the shorter of the two vectors, and marks whose value is not finite
    // are skipped.
    for (size_t i = 0; i < times.size() && i < values.size(); ++i)
        if (std::isfinite(values[i])) s.points << QPointF(times[i], values[i]);
    return s;
}

double Top(const std::vector<CausesChartSeries>& series) {
    // The largest y over all points of all the series, and 0 when there are no points or none is
    // above 0.
    double top = 0;
    for (const CausesChartSeries& s : series)
        for (const QPointF& p : s.points)
            top = std::max(top, p.y());
    return top;
}

// The observed marks of each series thinned to what a plot can show: a mark
// per cell of about the marker's size on the largest plot of the window.
void ThinObserved(std::vector<CausesChartSeries>& series, double end, double top) {
    // The y range matches the one ChartFiller::ranges gives the axis, so the thinning cells match
    // the plot as drawn.
    const QRectF range(0, 0, end, top > 0 ? top * 1.05 : 1);
    for (CausesChartSeries& s : series)
        if (s.marks) s.points = ThinScatter(s.points, range, kCausesMarkCells);
}

} // namespace

CausesCharts BuildCausesCharts(const CausesResult& r, const AnalysisState& st) {
    CausesCharts c;
    // A result that is not done leaves end at 0, and fillChart then shows only emptied axes.
    if (!r.done) return c;
    // The end starts at 4000 and is raised to the last observed time of any cause, then capped by
    // windowEnd when that is positive. A last time of 6000 with a windowEnd of 5000 gives 5000; a
    // last time of 3000 with a windowEnd of 0 gives 4000.
    double end = 4000;
    for (const CauseFit& f : r.causes)
        if (!f.observedTimes.empty()) end = std::max(end, f.observedTimes.back());
    end = std::min(end, r.windowEnd > 0 ? r.windowEnd : end);
    c.end = end;
    for (const CauseFit& f : r.causes) {
        // Causes that were not fitted contribute neither a curve nor their observed marks.
        if (!f.fitted) continue;
        c.causes.push_back(Curve(qs(f.name), CauseColor(f.cause), end,
                                 [&](double t) { return CauseFailuresPerProduct(f, t); }));
        c.causes.push_back(Marks(f.observedTimes, f.observedPerProduct, CauseColor(f.cause)));
    }
    // The sum adds only fitted causes, so it matches the per-cause curves drawn on the other
    // chart.
    c.total.push_back(Curve(QStringLiteral("Сумма причин"), Qt::black, end, [&](double t) {
        double sum = 0;
        for (const CauseFit& f : r.causes)
            if (f.fitted) sum += CauseFailuresPerProduct(f, t);
        return sum;
    }));
    const ObservedAccumulation observed = ObservedTotalPerProduct(r);
    c.total.push_back(Marks(observed.times, observed.perProduct, QColor(0x70, 0x70, 0x70)));
    // Model 3's curve appears only when model 3 was run and fitted in the state; it is dashed to
    // set it apart from the sum.
    if (st.MPravd.Executed && st.Pravd.fitted) {
        c.total.push_back(Curve(QStringLiteral("Модель 3"), QColor(0x80, 0x00, 0x40), end,
                                [&](double t) { return PerProduct(st.Pravd.A, st.Pravd.B, st.Pravd.K, t); }));
        c.total.back().dashed = true;
    }
    // The tops are taken before thinning, over curves and marks alike, so thinning never changes
    // an axis range.
    c.causesTop = Top(c.causes);
    c.totalTop = Top(c.total);
    ThinObserved(c.causes, end, c.causesTop);
    ThinObserved(c.total, end, c.totalTop);
    return c;
}

void TCausesWindow::fillChart(const CausesCharts& charts) {
    ChartFiller causes(Causes_Chart->chart()), total(Total_Chart->chart());
    if (charts.end <= 0) return; // emptied: neutral axes
    for (const CausesChartSeries& s : charts.causes)
        causes.add(s);
    for (const CausesChartSeries& s : charts.total)
        total.add(s);
    causes.ranges(charts.end, charts.causesTop);
    total.ranges(charts.end, charts.totalTop);
}

} // namespace tovimo
