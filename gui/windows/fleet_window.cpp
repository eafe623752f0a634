/*
 * Builds the window that reads a monthly table of shipments and returns, with an optional separate
 * shipments file and a plan of later shipments, runs the fleet analysis on a FleetThread and shows
 * the fit, the forecast, the tables and a chart. Choosing or dropping a file, or pressing
 * "Рассчитать", leads to start, which reads the settings, builds a FleetJob of encoded paths,
 * drops any running task and launches a new one. finish shows an outcome only for the task still
 * held in task_. setBusy enables saving and the report from shown_, and a hide made by the program
 * stops the run.
 */
#include "gui/windows/fleet_window.h"

#include "core/fleet/fleet_chart.h"
#include "core/results/likelihood_bounds_table.h"
#include "core/text/number_format.h"
#include "gui/charts/chart_fonts.h"
#include "gui/charts/chart_view.h"
#include "gui/platform/ui_seams.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tovimo {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The job takes std::string paths, so the name is converted with QFile::encodeName, the file
// system's encoding.
std::string localPath(const QString& file) {
    return QFile::encodeName(file).toStdString();
}

// The default QLocale decides the separator: ',' when its decimal point is a comma, '.' otherwise.
char LocaleSeparator() {
    return QLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

QLineEdit* NamedEdit(QWidget* parent, const char* name, const QString& text, int width) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(width);
    return e;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* FileLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // File labels may shrink to 60 pixels; the full path stays in their tooltip, which showFiles
    // sets.
    l->setMinimumWidth(60);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Rows as high as the font needs, so that a long table shows more of itself.
void CompactRows(QTableWidget* grid) {
    // Fixed rows of font height plus 8 pixels; buildSummary's fixed height for Fit_Grid relies on
    // this size.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
}

// A field's value refused: the message names the field and what it takes.
struct FieldError {
    // readSettings shows this text with Ui().error and gives up on the run.
    QString text;
};

QString FieldCaption(const QLineEdit* e) {
    // The caption property is set by buildSettings' field lambda, so the message names the field
    // as its label shows it.
    return e->property("caption").toString();
}

// The trimmed text goes through StrToInt. A conversion error gives a message with the converter's
// own text; a whole number outside the bounds falls through to the second message. With bounds 1
// to 600, "0" parses and is then refused with the range.
long long WholeField(const QLineEdit* e, long long lowest, long long highest) {
    const std::string text = e->text().trimmed().toStdString();
    try {
        const long long v = StrToInt(text);
        if (v >= lowest && v <= highest) return v;
    } catch (const ConvertError& error) {
        throw FieldError{
            QStringLiteral("Поле «%1»: введите целое число\n%2").arg(FieldCaption(e), qs(error.what()))};
    }
    throw FieldError{QStringLiteral("Поле «%1»: введите целое число от %2 до %3")
                         .arg(FieldCaption(e))
                         .arg(lowest)
                         .arg(highest)};
}

// A number above 0 and at most `highest`.
double PositiveField(const QLineEdit* e, char sep, double highest) {
    const std::string text = e->text().trimmed().toStdString();
    try {
        const double v = StrToFloat(text, sep);
        if (v > 0 && v <= highest) return v;
    } catch (const ConvertError& error) {
        throw FieldError{
            QStringLiteral("Поле «%1»: введите число\n%2").arg(FieldCaption(e), qs(error.what()))};
    }
    throw FieldError{QStringLiteral("Поле «%1»: введите число больше 0 и не больше %2")
                         .arg(FieldCaption(e), qs(FloatToStr(highest, sep)))};
}

} // namespace

// Used by all three file choosers, so any of the files may be csv, tsv or txt.
QString TFleetWindow::TableFilter() {
    return QStringLiteral("Таблицы отгрузок и возвратов (csv, tsv, txt) (*.csv *.tsv *.txt);;Все файлы (*)");
}

// analyser_ is handed to every FleetThread that start creates.
TFleetWindow::TFleetWindow(QWidget* parent) : QWidget(parent, Qt::Window), analyser_(AnalyseFleet) {
    setObjectName(QStringLiteral("FleetWindow"));
    setWindowTitle(QStringLiteral("Парк в эксплуатации"));
    setFont(UiFont(QStringLiteral("Segoe UI"), 11));
    auto* v = new QVBoxLayout(this);
    v->addWidget(buildFiles());
    v->addWidget(buildSettings());
    v->addWidget(buildSummary());

    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setChildrenCollapsible(false);
    split_->addWidget(buildPages());
    Fleet_Chart = new ChartView(new PlannedChart(FleetReturnsChartDesign()), this);
    Fleet_Chart->setObjectName(QStringLiteral("Fleet_Chart"));
    // The chart lays its column labels out to fit the columns.
    Fleet_Chart->plannedChart()->setFitColumnLabels(true);
    Fleet_Chart->setMinimumWidth(360);
    split_->addWidget(Fleet_Chart);
    split_->setStretchFactor(0, 4);
    split_->setStretchFactor(1, 5);
    split_->setSizes({4000, 5000}); // in proportion, whatever the window's width
    v->addWidget(split_, 1);

    auto* buttons = new QHBoxLayout;
    Busy = new QProgressBar(this);
    Busy->setObjectName(QStringLiteral("Busy"));
    // A percentage bar, unlike a moving bar: the task's progressed signal sets its value.
    Busy->setRange(0, 100);
    Busy->setFixedWidth(200);
    // the bar keeps its place while hidden, so that nothing moves when a run starts
    QSizePolicy keep = Busy->sizePolicy();
    // The bar's space is kept while it is hidden, so nothing in the row moves when a run starts.
    keep.setRetainSizeWhenHidden(true);
    Busy->setSizePolicy(keep);
    btnStop = NamedButton(this, "btnStop", QStringLiteral("Отмена"));
    connect(btnStop, &QPushButton::clicked, this, &TFleetWindow::btnStopClick);
    buttons->addWidget(Busy);
    buttons->addWidget(btnStop);
    buttons->addSpacing(12);
    btnSaveCsv = NamedButton(this, "btnSaveCsv", QStringLiteral("Сохранить прогноз (CSV)…"));
    btnSaveCsv->setToolTip(QStringLiteral("Прогноз и отгрузки в файлах CSV для электронной таблицы"));
    connect(btnSaveCsv, &QPushButton::clicked, this, &TFleetWindow::btnSaveCsvClick);
    btnReport = NamedButton(this, "btnReport", QStringLiteral("Отчёт"));
    connect(btnReport, &QPushButton::clicked, this, &TFleetWindow::btnReportClick);
    SaveStatus = new QLabel(this);
    SaveStatus->setObjectName(QStringLiteral("SaveStatus"));
    CloseButton = NamedButton(this, "CloseButton", QStringLiteral("Закрыть"));
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::hide);
    buttons->addWidget(btnSaveCsv);
    buttons->addWidget(btnReport);
    buttons->addWidget(SaveStatus, 1);
    buttons->addWidget(CloseButton);
    v->addLayout(buttons);

    // The window opens with empty tables, no bar, saving and the report set from shown_, and the
    // file labels showing that nothing is chosen.
    showOutcome(FleetOutcome{});
    setBusy(false);
    showFiles();
    QSize size(1560, 900);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

QWidget* TFleetWindow::buildFiles() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    btnTable = NamedButton(row, "btnTable", QStringLiteral("Таблица…"));
    btnTable->setToolTip(
        QStringLiteral("Отгрузки и возвраты по месяцам: широкая форма (строка на месяц отгрузки, "
                       "столбец на месяц возврата) или длинная (строка на отгрузку, месяц "
                       "возврата и число возвратов)"));
    connect(btnTable, &QPushButton::clicked, this, &TFleetWindow::btnTableClick);
    TableFile = FileLabel(row, "TableFile");
    btnShipments = NamedButton(row, "btnShipments", QStringLiteral("Файл отгрузок…"));
    btnShipments->setToolTip(
        QStringLiteral("Для длинной формы: отгруженные количества в отдельном файле (месяц;количество)"));
    connect(btnShipments, &QPushButton::clicked, this, &TFleetWindow::btnShipmentsClick);
    btnNoShipments = new QToolButton(row);
    btnNoShipments->setObjectName(QStringLiteral("btnNoShipments"));
    btnNoShipments->setText(QStringLiteral("✕"));
    btnNoShipments->setToolTip(QStringLiteral("Без файла отгрузок"));
    connect(btnNoShipments, &QToolButton::clicked, this, [this] {
        // Dropping the shipments file reruns the analysis at once, but only when a table has been
        // chosen.
        shipmentsFile_.clear();
        showFiles();
        if (!tableFile_.isEmpty()) start();
    });
    ShipmentsFile = FileLabel(row, "ShipmentsFile");
    btnPlan = NamedButton(row, "btnPlan", QStringLiteral("План отгрузок…"));
    btnPlan->setToolTip(
        QStringLiteral("Отгрузки после конца данных (месяц;количество): их возвраты входят в прогноз"));
    connect(btnPlan, &QPushButton::clicked, this, &TFleetWindow::btnPlanClick);
    btnNoPlan = new QToolButton(row);
    btnNoPlan->setObjectName(QStringLiteral("btnNoPlan"));
    btnNoPlan->setText(QStringLiteral("✕"));
    btnNoPlan->setToolTip(QStringLiteral("Без плана отгрузок"));
    connect(btnNoPlan, &QToolButton::clicked, this, [this] {
        planFile_.clear();
        showFiles();
        if (!tableFile_.isEmpty()) start();
    });
    PlanFile = FileLabel(row, "PlanFile");
    h->addWidget(btnTable);
    h->addWidget(TableFile, 2);
    h->addSpacing(12);
    h->addWidget(btnShipments);
    h->addWidget(btnNoShipments);
    h->addWidget(ShipmentsFile, 1);
    h->addSpacing(12);
    h->addWidget(btnPlan);
    h->addWidget(btnNoPlan);
    h->addWidget(PlanFile, 1);
    return row;
}

QWidget* TFleetWindow::buildSettings() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // Each field gets a label that is its buddy, and a caption property that the field checks
    // quote in their error messages.
    auto field = [&](QWidget* w, const QString& caption) {
        auto* l = new QLabel(caption, row);
        l->setBuddy(w);
        w->setProperty("caption", caption);
        h->addWidget(l);
        h->addWidget(w);
        h->addSpacing(10);
    };
    const QString sep = QLocale().decimalPoint();
    edWarranty = NamedEdit(row, "edWarranty", QStringLiteral("12"), 48);
    field(edWarranty, QStringLiteral("Гарантия, мес."));
    edHorizon = NamedEdit(row, "edHorizon", QStringLiteral("12"), 48);
    field(edHorizon, QStringLiteral("Горизонт прогноза, мес."));
    edUsage = NamedEdit(row, "edUsage", QStringLiteral("730"), 64);
    field(edUsage, QStringLiteral("Наработка за месяц, ч"));
    cbLevel = new QComboBox(row);
    cbLevel->setObjectName(QStringLiteral("cbLevel"));
    for (double level : kLikelihoodLevels)
        cbLevel->addItem(qs(FloatToStr(level, '.')).replace(QLatin1Char('.'), sep));
    // readSettings clamps the chosen index into 0…2 when it picks from kLikelihoodLevels.
    cbLevel->setCurrentIndex(1);
    field(cbLevel, QStringLiteral("Уровень"));
    edShape = NamedEdit(row, "edShape", QStringLiteral("1"), 48);
    edShape->setToolTip(
        QStringLiteral("Параметр формы A, принимаемый для оценки доли отказов, когда в таблице "
                       "нет ни одного возврата"));
    field(edShape, QStringLiteral("Форма, если возвратов нет"));
    h->addStretch(1);
    btnCalc = NamedButton(row, "btnCalc", QStringLiteral("Рассчитать"));
    connect(btnCalc, &QPushButton::clicked, this, &TFleetWindow::btnCalcClick);
    h->addWidget(btnCalc);
    return row;
}

QWidget* TFleetWindow::buildSummary() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* lines = new QVBoxLayout;
    auto label = [&](const char* name) {
        auto* l = new QLabel(row);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(l);
        return l;
    };
    InputSummary = label("InputSummary");
    FitSummary = label("FitSummary");
    ForecastSummary = label("ForecastSummary");
    lines->addStretch(1);
    h->addLayout(lines, 1);
    Fit_Grid = new QTableWidget(0, kBoundsColumns, row);
    Fit_Grid->setObjectName(QStringLiteral("Fit_Grid"));
    Fit_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Fit_Grid->setWordWrap(false);
    Fit_Grid->verticalHeader()->setVisible(false);
    Fit_Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Fit_Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList header;
    for (const char* t : kBoundsHeader)
        header << QString::fromUtf8(t);
    Fit_Grid->setHorizontalHeaderLabels(header);
    CompactRows(Fit_Grid);
    // three figures' rows, always whole
    Fit_Grid->setFixedHeight(Fit_Grid->horizontalHeader()->sizeHint().height() +
                             3 * Fit_Grid->verticalHeader()->defaultSectionSize() +
                             2 * Fit_Grid->frameWidth());
    h->addWidget(Fit_Grid, 0, Qt::AlignTop);
    return row;
}

QWidget* TFleetWindow::buildPages() {
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    auto grid = [&](const char* name) {
        auto* g = new QTableWidget(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setWordWrap(false);
        CompactRows(g);
        return g;
    };
    Table_Grid = grid("Table_Grid");
    Pages->addTab(Table_Grid, QStringLiteral("Таблица возвратов"));

    auto* shipments = new QWidget(this);
    auto* sv = new QVBoxLayout(shipments);
    sv->setContentsMargins(0, 0, 0, 0);
    Shipments_Grid = grid("Shipments_Grid");
    sv->addWidget(Shipments_Grid, 1);
    FlagNote = new QLabel(shipments);
    FlagNote->setObjectName(QStringLiteral("FlagNote"));
    FlagNote->setWordWrap(true);
    sv->addWidget(FlagNote);
    Pages->addTab(shipments, QStringLiteral("Отгрузки"));

    Forecast_Grid = grid("Forecast_Grid");
    Pages->addTab(Forecast_Grid, QStringLiteral("Прогноз"));
    return Pages;
}

void TFleetWindow::showFiles() {
    auto name = [](const QString& file, const QString& none) {
        // A chosen file shows only its name, and no file shows the given word instead.
        return file.isEmpty() ? none : QFileInfo(file).fileName();
    };
    TableFile->setText(name(tableFile_, QStringLiteral("не выбрана")));
    TableFile->setToolTip(QDir::toNativeSeparators(tableFile_));
    ShipmentsFile->setText(name(shipmentsFile_, QStringLiteral("нет")));
    ShipmentsFile->setToolTip(QDir::toNativeSeparators(shipmentsFile_));
    btnNoShipments->setEnabled(!shipmentsFile_.isEmpty());
    PlanFile->setText(name(planFile_, QStringLiteral("нет")));
    PlanFile->setToolTip(QDir::toNativeSeparators(planFile_));
    btnNoPlan->setEnabled(!planFile_.isEmpty());
}

QString TFleetWindow::dialogStart() const {
    // The other two file dialogs open in the table's folder when they have no file of their own.
    return tableFile_.isEmpty() ? QString() : QFileInfo(tableFile_).absolutePath();
}

void TFleetWindow::openTable(const QString& file) {
    tableFile_ = file;
    showFiles();
    start();
}

void TFleetWindow::btnTableClick() {
    const auto chosen = Ui().openFile(this, TableFilter(), tableFile_);
    if (chosen) openTable(*chosen);
}

void TFleetWindow::btnShipmentsClick() {
    // The dialog starts at the current shipments file, or at the table's folder when there is
    // none.
    const auto chosen =
        Ui().openFile(this, TableFilter(), shipmentsFile_.isEmpty() ? dialogStart() : shipmentsFile_);
    if (!chosen) return;
    shipmentsFile_ = *chosen;
    showFiles();
    if (!tableFile_.isEmpty()) start();
}

void TFleetWindow::btnPlanClick() {
    const auto chosen = Ui().openFile(this, TableFilter(), planFile_.isEmpty() ? dialogStart() : planFile_);
    if (!chosen) return;
    planFile_ = *chosen;
    showFiles();
    if (!tableFile_.isEmpty()) start();
}

void TFleetWindow::btnCalcClick() {
    // With no table chosen, "Рассчитать" opens the table dialog instead, and choosing a file
    // starts the run through openTable.
    if (tableFile_.isEmpty()) {
        btnTableClick();
        return;
    }
    start();
}

// The fields are read in order, and the first one refused is reported. start then returns before
// dropTask, so a run already going is left running.
std::optional<FleetSettings> TFleetWindow::readSettings() {
    const char sep = LocaleSeparator();
    FleetSettings s;
    try {
        s.warrantyMonths = static_cast<int>(WholeField(edWarranty, 1, 600));
        s.horizon = static_cast<int>(WholeField(edHorizon, 1, 600));
        s.usageHours = PositiveField(edUsage, sep, 744); // 31 days around the clock
        s.assumedShape = PositiveField(edShape, sep, 20);
    } catch (const FieldError& e) {
        Ui().error(this, e.text);
        return std::nullopt;
    }
    s.level = kLikelihoodLevels[std::clamp(cbLevel->currentIndex(), 0, 2)];
    return s;
}

void TFleetWindow::start() {
    const auto settings = readSettings();
    if (!settings) return;
    FleetJob job;
    job.settings = *settings;
    // The paths are encoded for the file system, and the plain names are kept beside them for the
    // outcome's texts.
    job.table = localPath(tableFile_);
    job.tableName = QFileInfo(tableFile_).fileName().toStdString();
    if (!shipmentsFile_.isEmpty()) {
        job.shipments = localPath(shipmentsFile_);
        job.shipmentsName = QFileInfo(shipmentsFile_).fileName().toStdString();
    }
    if (!planFile_.isEmpty()) {
        job.plan = localPath(planFile_);
        job.planName = QFileInfo(planFile_).fileName().toStdString();
    }
    // Any earlier run is stopped before the new one becomes task_.
    dropTask();
    // The separator is taken when the run starts and kept for this run.
    sep_ = LocaleSeparator();
    auto* task = new FleetThread(std::move(job), analyser_, this);
    task_ = task;
    connect(task, &FleetThread::progressed, this, [this, task](int percent) {
        // Progress moves the bar only for the current task.
        if (task == task_) Busy->setValue(percent);
    });
    connect(task, &QThread::finished, this, [this, task] {
        task->deleteLater();
        // Deleted whether or not its outcome is shown.
        if (task == task_) finish(task); // else superseded or stopped: never shown
    });
    // the last result stays out of reach until the new one replaces it
    showOutcome(FleetOutcome{});
    FitSummary->setText(QStringLiteral("Расчёт…"));
    setBusy(true);
    task->start();
}

// Checks go in order: the thread's own error, then a table that could not be read, then a stopped
// analysis; in each case the tables start emptied are left empty.
void TFleetWindow::finish(FleetThread* task) {
    task_ = nullptr;
    setBusy(false);
    const FleetOutcome& o = task->outcome();
    if (!task->error().empty()) {
        FitSummary->setText(QStringLiteral("Расчёт не выполнен"));
        Ui().message(this, QStringLiteral("Расчёт не выполнен: ") + qs(task->error()));
        return;
    }
    if (!o.readError.empty()) {
        FitSummary->setText(QStringLiteral("Таблица не прочитана"));
        Ui().message(this, qs(o.readError));
        return;
    }
    if (o.analysis.stopped) {
        FitSummary->setText(QStringLiteral("Расчёт остановлен"));
        return;
    }
    showOutcome(o);
    // An analysis that is not done is still shown, and its refusal, when there is one, comes in a
    // message.
    if (!o.analysis.done && !o.analysis.refusal.empty()) Ui().message(this, qs(o.analysis.refusal));
}

void TFleetWindow::btnStopClick() {
    if (!task_) return;
    dropTask();
    FitSummary->setText(QStringLiteral("Расчёт остановлен"));
}

void TFleetWindow::dropTask() {
    if (task_) task_->requestStop(); // the thread deletes itself when it has finished
    task_ = nullptr;
    // setBusy(false) hides the bar and sets the save and report buttons from the outcome shown.
    setBusy(false);
}

void TFleetWindow::setBusy(bool busy) {
    // The bar goes back to 0 on every change, so a new run starts from an empty bar.
    Busy->setValue(0);
    Busy->setVisible(busy);
    btnStop->setEnabled(busy);
    // Saving and the report need an analysis that is done and no run in progress.
    const bool shown = !busy && shown_.analysis.done;
    btnSaveCsv->setEnabled(shown);
    btnReport->setEnabled(shown);
}

void TFleetWindow::hideEvent(QHideEvent* event) {
    // an analysis nobody will see is not worth finishing
    if (!event->spontaneous()) dropTask();
    QWidget::hideEvent(event);
}

std::optional<QString> TFleetWindow::chooseOutput(const QString& filter, const QString& extension) {
    const QFileInfo table(tableFile_);
    const QDir folder = lastSaveFolder_.isEmpty() ? table.absoluteDir() : QDir(lastSaveFolder_);
    // The proposed name is the table's name without its last suffix plus extension, so "a.b.csv"
    // gives "a.b" + extension. It goes in lastSaveFolder_ when that is set, else in the table's
    // own folder.
    return Ui().saveFile(this, filter, folder.filePath(table.completeBaseName() + extension));
}

} // namespace tovimo
