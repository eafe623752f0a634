/*
 * Forecasts the expected failures over warranty for a fleet, cumulatively, from a fitted model 3
 * analysis state given by setSource, which must be called before a calculation. The edits give the
 * fleet size, the warranty time's mean and deviation, the horizon and an extension. A loaded file
 * of warranty times replaces the mean and deviation with an empirical law. Each calculation runs
 * on a TaskThread. Only the task that task_ still points to may show its result, so stopping, a
 * new calculation or a new source silently orphans a running one. The result fills a table and a
 * chart of the expected count with its confidence and prediction bands.
 */
#include "gui/windows/forecast_window.h"

#include "core/data/warranty_file.h"
#include "core/fit/causes_table.h"
#include "core/text/number_format.h"
#include "gui/charts/chart_fonts.h"
#include "gui/charts/model3_chart.h"
#include "gui/platform/ui_seams.h"
#include "gui/workers/task_thread.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <memory>

namespace tovimo {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The value of an edit; empty: `fallback`. Throws ConvertError for a text
// that is not a number.
double EditValue(const QLineEdit* e, char sep, double fallback) {
    // Surrounding spaces are ignored. Every edit in btnCalcClick passes 0 as the fallback, so an
    // empty edit gives 0.
    const std::string text = e->text().trimmed().toStdString();
    return text.empty() ? fallback : StrToFloat(text, sep);
}

// A band between two sides of the intervals; a side without a value is left out.
QAreaSeries* Band(const std::vector<ForecastFigure>& rows, bool prediction, const QColor& color,
                  const QString& name) {
    // The area fills between an upper and a lower line. A row with a non-finite side is skipped,
    // so the band joins its neighbouring finite points. The fill is drawn at alpha 70 out of 255,
    // keeping overlapping bands and the line visible.
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    upper->append(0, 0); // nothing has failed before the fleet starts
    lower->append(0, 0);
    for (const ForecastFigure& f : rows) {
        const LikInterval& in = prediction ? f.prediction : f.confidence;
        if (!std::isfinite(in.lower) || !std::isfinite(in.upper)) continue;
        upper->append(f.time, in.upper);
        lower->append(f.time, in.lower);
    }
    auto* area = new QAreaSeries(upper, lower);
    area->setName(name);
    QColor fill = color;
    fill.setAlpha(70);
    area->setBrush(fill);
    area->setPen(QPen(color, 1));
    return area;
}

} // namespace

// The Qt::Window flag makes this a top-level window even though it has a parent.
TForecastWindow::TForecastWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ForecastWindow"));
    setWindowTitle(QStringLiteral("Прогноз"));
    setFont(UiFont(QStringLiteral("Segoe UI"), 11));
    auto* v = new QVBoxLayout(this);
    Source = new QLabel(this);
    Source->setObjectName(QStringLiteral("Source"));
    v->addWidget(Source);

    auto* inputs = new QHBoxLayout;
    auto* form = new QFormLayout;
    auto edit = [&](const QString& name, const QString& label, QFormLayout* f) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaximumWidth(140);
        f->addRow(label, e);
        return e;
    };
    edFleet = edit(QStringLiteral("edFleet"), QStringLiteral("Парк, изд."), form);
    edMean = edit(QStringLiteral("edMean"), QStringLiteral("Среднее время гарантии, ч"), form);
    edSd = edit(QStringLiteral("edSd"), QStringLiteral("СКО времени гарантии, ч"), form);
    auto* form2 = new QFormLayout;
    edHorizon = edit(QStringLiteral("edHorizon"), QStringLiteral("Горизонт, ч"), form2);
    edHorizon->setPlaceholderText(QStringLiteral("среднее + 3 СКО"));
    edExtend = edit(QStringLiteral("edExtend"), QStringLiteral("Продлить гарантию на, ч"), form2);
    edExtend->setPlaceholderText(QStringLiteral("не продлевать"));
    cbLevel = new QComboBox(this);
    cbLevel->setObjectName(QStringLiteral("cbLevel"));
    // The levels are formatted with '.', and that is then swapped for the locale's decimal point
    // for display only. btnCalcClick maps the chosen index back into kLikelihoodLevels, clamped to
    // 0..2.
    for (double level : kLikelihoodLevels)
        cbLevel->addItem(qs(FloatToStr(level, '.')).replace(QLatin1Char('.'), QLocale().decimalPoint()));
    cbLevel->setCurrentIndex(1);
    form2->addRow(QStringLiteral("Уровень"), cbLevel);
    inputs->addLayout(form);
    inputs->addLayout(form2);
    auto* right = new QVBoxLayout;
    btnUnits = new QPushButton(QStringLiteral("Файл времён гарантии…"), this);
    btnUnits->setObjectName(QStringLiteral("btnUnits"));
    connect(btnUnits, &QPushButton::clicked, this, &TForecastWindow::btnUnitsClick);
    UnitsLabel = new QLabel(this);
    UnitsLabel->setObjectName(QStringLiteral("UnitsLabel"));
    btnCalc = new QPushButton(QStringLiteral("Рассчитать"), this);
    btnCalc->setObjectName(QStringLiteral("btnCalc"));
    connect(btnCalc, &QPushButton::clicked, this, &TForecastWindow::btnCalcClick);
    right->addWidget(btnUnits);
    right->addWidget(UnitsLabel);
    right->addWidget(btnCalc);
    Busy = new QProgressBar(this);
    Busy->setObjectName(QStringLiteral("Busy"));
    Busy->setRange(0, 0); // no share of the work is known: a moving bar
    Busy->setTextVisible(false);
    Busy->hide();
    right->addWidget(Busy);
    StopButton = new QPushButton(QStringLiteral("Остановить"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->hide();
    connect(StopButton, &QPushButton::clicked, this, &TForecastWindow::stop);
    right->addWidget(StopButton);
    right->addStretch(1);
    inputs->addLayout(right);
    inputs->addStretch(1);
    v->addLayout(inputs);

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    v->addWidget(Summary);

    auto* h = new QHBoxLayout;
    Forecast_Grid = new QTableWidget(0, kForecastColumns, this);
    Forecast_Grid->setObjectName(QStringLiteral("Forecast_Grid"));
    Forecast_Grid->verticalHeader()->setVisible(false);
    Forecast_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList header;
    for (const char* t : kForecastHeader)
        header << QString::fromUtf8(t);
    Forecast_Grid->setHorizontalHeaderLabels(header);
    // the rows' names as wide as they need, the figures share the rest
    Forecast_Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Forecast_Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    h->addWidget(Forecast_Grid, 0);
    Forecast_Chart = Model3ChartView(
        this, QStringLiteral("Forecast_Chart"),
        QStringLiteral("Ожидаемое число отказов за гарантию, нарастающим итогом"), Qt::AlignBottom);
    h->addWidget(Forecast_Chart, 1);
    v->addLayout(h, 1);

    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Closing only hides the window, so its source, edits and last result stay for the next
    // showing.
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::hide);
    v->addWidget(CloseButton, 0, Qt::AlignRight);
    // the table as wide as its widest rows need, fixed so that a refill never
    // moves the chart; the chart takes the rest
    const QFontMetrics metrics(Forecast_Grid->font());
    const char* const widest[kForecastColumns] = {"Продление на 5000 ч: дополнительно", "00000,0",
                                                  "00000,0–00000,0", "00000–00000"};
    // The width is the widest sample figure or caption of each column plus 16 pixels, plus both
    // frame edges and a vertical scrollbar's width. That way a scrollbar appearing on a long table
    // never forces horizontal scrolling.
    int width = 2 * Forecast_Grid->frameWidth() + Forecast_Grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < kForecastColumns; ++c)
        width += std::max(metrics.horizontalAdvance(QString::fromUtf8(widest[c])),
                          Forecast_Grid->horizontalHeader()->sectionSizeHint(c)) +
                 16;
    Forecast_Grid->setFixedWidth(width);
    // The default size is shrunk to the primary screen's available area. If there is no screen, it
    // is kept as is.
    QSize size(1560, 720);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

void TForecastWindow::setSource(std::shared_ptr<const AnalysisState> source,
                                const LikelihoodSettings& settings, int cause, const std::string& causeName,
                                char sep) {
    // The state is shared as const, so a worker can read it while the caller keeps it. Any running
    // task is dropped so that its result for the old source is never shown. A cause ≤ 0 means the
    // whole series, and the cause name is then emptied.
    st_ = std::move(source);
    const AnalysisState& st = *st_;
    settings_ = settings;
    dropTask();
    cause_ = cause;
    causeName_ = cause > 0 ? causeName : std::string();
    sep_ = sep;
    units_.clear();
    UnitsLabel->clear();
    Source->setText(
        cause > 0
            ? QStringLiteral("По причине «%1» (модель 3 по этой причине, K подбирается)").arg(qs(causeName))
            : QStringLiteral("По модели 3 всего ряда"));
    // the fitted fleet as the data give it, to a tenth of a product
    edFleet->setText(qs(FloatToStr(std::round(st.Izd_Prived * 10) / 10, sep)));
    edMean->setText(qs(FloatToStr(st.Sred, sep)));
    edSd->setText(qs(FloatToStr(st.SKO, sep)));
    edHorizon->clear();
    edExtend->clear();
    result_ = ForecastResult{};
    fill();
}

void TForecastWindow::dropTask() {
    // The handler for the task's end sees that task != task_ and ignores its result.
    if (task_) task_->requestStop(); // it ends at its next check and deletes itself
    task_ = nullptr;
    setBusy(false);
}

void TForecastWindow::setBusy(bool busy) {
    Busy->setVisible(busy);
    StopButton->setVisible(busy);
    btnCalc->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TForecastWindow::stop() {
    // This does nothing when idle; otherwise the summary states that the run was stopped.
    if (!task_) return;
    dropTask();
    Summary->setText(QString::fromUtf8(kForecastStopped));
}

void TForecastWindow::clear() {
    dropTask();
    result_ = ForecastResult{};
    fill();
}

void TForecastWindow::btnUnitsClick() {
    const auto path =
        Ui().openFile(this, QStringLiteral("Файл времен гарантии (gar*.txt);;Все файлы (*)"), {});
    if (!path) return;
    // The file is read into a scratch state, and only its warranty times are kept. Reader messages
    // are collected, and the first one is shown on failure. A file that reads but holds no times
    // also counts as failed.
    AnalysisState units;
    MainForm form;
    std::vector<std::string> messages;
    if (!LoadWarrantyFile(units, form, path->toStdString(),
                          [&](const std::string& m) { messages.push_back(m); }) ||
        units.MasTGarant.empty()) {
        Ui().message(this, messages.empty() ? QStringLiteral("Файл времён гарантии не прочитан")
                                            : qs(messages.front()));
        return;
    }
    units_ = units.MasTGarant;
    UnitsLabel->setText(QStringLiteral("по файлу: %1 времён").arg(units_.size()));
    // With times from a file, the mean and deviation edits no longer feed the law, so they are
    // disabled.
    edMean->setEnabled(false);
    edSd->setEnabled(false);
}

void TForecastWindow::btnCalcClick() {
    ForecastSettings f;
    // All edits are parsed before any task is made. The first text that fails to parse aborts with
    // an error and starts nothing.
    try {
        f.fleet = EditValue(edFleet, sep_, 0);
        f.mean = EditValue(edMean, sep_, 0);
        f.sd = EditValue(edSd, sep_, 0);
        f.horizon = EditValue(edHorizon, sep_, 0);
        f.extend = EditValue(edExtend, sep_, 0);
    } catch (const ConvertError& e) {
        Ui().error(this, qs(e.what()));
        return;
    }
    if (!units_.empty()) {
        f.law = WarrantyLawKind::Empirical;
        f.exitTimes = units_;
    }
    f.level = kLikelihoodLevels[std::clamp(cbLevel->currentIndex(), 0, 2)];
    // The worker captures only the shared state, the result pointer and copies of the settings, so
    // it never touches window members. The result lives until both the worker and the end handler
    // release it.
    const std::shared_ptr<const AnalysisState> input = st_;
    auto result = std::make_shared<ForecastResult>();
    auto* task = new TaskThread(
        [input, result, settings = settings_, cause = cause_, f,
         sep = sep_](const std::atomic<bool>& stop, const TaskThread::Progress& progress) {
            LikelihoodHooks hooks;
            // The likelihood code polls this flag to end early once requestStop has set it.
            hooks.stop = [&stop] { return stop.load(std::memory_order_relaxed); };
            hooks.progress = progress;
            *result = ForecastFromState(*input, settings, cause, f, sep, hooks);
        },
        this);
    // The previous task is asked to stop. Its end handler will find task != task_ and discard its
    // result.
    if (task_) task_->requestStop(); // superseded
    task_ = task;
    // Progress text is shown only while this task is still the current one.
    connect(task, &TaskThread::progressed, this, [this, task](const QString& text) {
        if (task == task_) Summary->setText(text + QStringLiteral("…"));
    });
    connect(task, &QThread::finished, this, [this, task, result] {
        // Every task, including orphaned ones, is deleted once its thread has finished.
        task->deleteLater();
        if (task != task_) return; // stopped, superseded, or the source changed
        task_ = nullptr;
        setBusy(false);
        result_ = *result;
        // A non-empty error from the worker replaces whatever it produced with a refusal carrying
        // that error.
        if (!task->error().empty()) {
            result_ = ForecastResult{};
            result_.refusal = "Прогноз не рассчитан: " + task->error();
        }
        // Any refusal is also raised in a message before the empty table and chart are shown.
        if (!result_.done) Ui().message(this, qs(result_.refusal));
        fill();
    });
    // The old result is cleared first so that nothing stale stays visible during the run. The task
    // starts only after its signals are connected.
    result_ = ForecastResult{};
    fill();
    Summary->setText(QStringLiteral("Прогноз: расчёт…"));
    setBusy(true);
    task->start();
}

void TForecastWindow::fill() {
    // clearContents keeps the captions set in the constructor. Without a finished result, the rows
    // are empty and only the refusal text shows.
    Summary->setText(result_.done ? qs(ForecastSummaryLine(result_, sep_)) : qs(result_.refusal));
    const std::vector<ForecastRow> rows =
        result_.done ? ForecastRows(result_, sep_) : std::vector<ForecastRow>{};
    Forecast_Grid->clearContents();
    Forecast_Grid->setRowCount(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t k = 0; k < kForecastColumns; ++k)
            Forecast_Grid->setItem(static_cast<int>(i), static_cast<int>(k),
                                   new QTableWidgetItem(qs(rows[i][k])));
    fillChart();
}

void TForecastWindow::fillChart() {
    QChart* chart = Forecast_Chart->chart();
    // The chart is emptied first, so a refused or empty result leaves bare axes.
    const auto axes = EmptiedHoursChart(chart, QStringLiteral("Отказов"));
    QValueAxis* const x = axes.first; // plain values: lambdas below capture them
    QValueAxis* const y = axes.second;
    if (!result_.done || result_.rows.empty()) return;
    // The top of the y axis is the largest finite value among the expected counts and both upper
    // bounds.
    double top = 0;
    for (const ForecastFigure& f : result_.rows)
        for (double v : {f.expected, f.confidence.upper, f.prediction.upper})
            if (std::isfinite(v)) top = std::max(top, v);
    auto add = [&](QAbstractSeries* s) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    };
    // The wider prediction band is added first, then the confidence band over it, and the expected
    // line last so it draws on top.
    add(Band(result_.rows, true, QColor(0x64, 0x95, 0xED), QStringLiteral("Интервал предсказания")));
    add(Band(result_.rows, false, QColor(0x80, 0x00, 0x40), QStringLiteral("Доверительный интервал")));
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("Ожидаемое число отказов"));
    line->setPen(QPen(QColor(0x80, 0x00, 0x40), 2));
    line->append(0, 0);
    for (const ForecastFigure& f : result_.rows)
        if (std::isfinite(f.expected)) line->append(f.time, f.expected);
    add(line);
    // The x axis ends at the last row's time.
    const double end = result_.rows.back().time;
    SetHoursRange(x, end);
    // There is 5% headroom above the top, or a range of 0..1 when every value is zero. For
    // example, a top of 38 gives 39.9 before nice numbers, with whole-number labels since the
    // maximum is ≥ 20, while a top of 4 gives 4.2 with one decimal.
    y->setRange(0, top > 0 ? top * 1.05 : 1);
    y->applyNiceNumbers();
    y->setLabelFormat(y->max() >= 20 ? QStringLiteral("%.0f")
                                     : QStringLiteral("%.1f")); // whole failures on a tall axis
}

} // namespace tovimo
