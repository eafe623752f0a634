/*
 * Shows the results of a calculation run: one grid, three charts, the header label, five buttons,
 * the warnings and save lines, plus the bounds panel and the causes and forecast windows.
 * FormCreate builds all of these once. DiaStart fills them from the live state and keeps a shared
 * snapshot in shown_; the report, the saved table, the causes and the forecast work on that
 * snapshot, not on st_. layOut places every part through LayOutResults, and it runs after every
 * resize, column drag, refresh and save. forgetStaleResults empties the window after a load that
 * leaves no executed model; closing or leaving only hides the window and shows the main window
 * again.
 */
#include "gui/windows/results_window.h"

#include "core/fit/causes_table.h"
#include "core/fit/likelihood_fit.h"
#include "core/results/chart_data.h"
#include "core/results/csv_export.h"
#include "core/results/model_warnings.h"
#include "core/results/results_refresh.h"
#include "core/results/results_table.h"
#include "core/stats/model_slot.h"
#include "gui/charts/chart_fonts.h"
#include "gui/charts/chart_separators.h"
#include "gui/platform/print_service.h"
#include "gui/platform/ui_seams.h"
#include "gui/windows/bounds_panel.h"
#include "gui/windows/causes_window.h"
#include "gui/windows/forecast_window.h"
#include "gui/windows/results_layout.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace tovimo {

namespace {

// The window was laid out for this client area; the charts at the bottom
// keep their distances to the edges when it is another size.
constexpr int kDesignWidth = 1522;
constexpr int kDesignHeight = 818;

// The first of the texts that fits in `width`, or the last cut to fit.
QString firstThatFits(const QFontMetrics& metrics, const QStringList& texts, int width) {
    // The texts are tried in their order, so the caller lists them longest first. For example,
    // forms measuring 300, 130 and 80 pixels in a width of 150 return the second.
    for (const QString& text : texts)
        if (metrics.horizontalAdvance(text) <= width) return text;
    // An empty list gives an empty string, which is the case with no warnings; when none fits, the
    // last and shortest form is elided.
    return texts.isEmpty() ? QString() : metrics.elidedText(texts.back(), Qt::ElideRight, width);
}

// The button is parented to the window, so it is deleted with it.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// Qt::Window makes this a top-level window even though it has a parent. st_ is a reference to the
// live state, so that state must outlive the window.
TForm5::TForm5(AnalysisState& st, QWidget* parent) : QWidget(parent, Qt::Window), st_(st) {
    setObjectName(QStringLiteral("Form5"));
    // This window does not count toward quitting the application when the last window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral(
        "Количественный анализ закона распределения отказов. Анализ надежности в эксплуатации."));
    setFont(UiFont(QStringLiteral("Segoe UI"), 12));
    setAutoFillBackground(true);
    // Used only while no form_ is attached. It takes the locale's decimal point as a single
    // Latin-1 char.
    ownForm_.decimalSeparator = QLocale().decimalPoint().at(0).toLatin1();
    FormCreate();
}

void TForm5::FormCreate() {
    Label10 = new QLabel(this);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setFont(UiFont(QStringLiteral("Arial Black"), 17));
    Label10->setAlignment(Qt::AlignCenter);

    buildGrid();

    // The charts start with the design's contents, the same ones forgetStaleResults restores.
    const ResultCharts design = ResultChartsDesign();
    Chart1 = new ChartView(new PlannedChart(design.chart1), this);
    Chart2 = new ChartView(new PlannedChart(design.chart2), this);
    // Of the three charts, only Chart2 zooms with the wheel.
    Chart2->setWheelZoom(true);
    Chart3 = new ChartView(new PlannedChart(design.chart3), this);
    for (ChartView* view : {Chart1, Chart2, Chart3})
        view->plannedChart()->setFitColumnLabels(true);

    Button1 = button(QStringLiteral("Печать"), QStringLiteral("Button1"), this);
    Prodolgenie = button(QStringLiteral("Продолж."), QStringLiteral("Prodolgenie"), this);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(Prodolgenie, &QPushButton::clicked, this, &TForm5::ProdolgenieClick);
    btnReport = button(QStringLiteral("Отчёт"), QStringLiteral("btnReport"), this);
    btnSaveTable = button(QStringLiteral("Сохранить таблицу"), QStringLiteral("btnSaveTable"), this);
    connect(btnReport, &QPushButton::clicked, this, &TForm5::btnReportClick);
    connect(btnSaveTable, &QPushButton::clicked, this, &TForm5::btnSaveTableClick);
    for (QPushButton* b : {btnReport, btnSaveTable})
        b->setEnabled(false); // until a refresh has something to give
    btnBounds = button(QStringLiteral("Границы"), QStringLiteral("btnBounds"), this);
    btnBounds->setToolTip(QStringLiteral("Доверительные границы модели 3 и предупреждения о моделях"));
    connect(btnBounds, &QPushButton::clicked, this, &TForm5::btnBoundsClick);
    WarningsLine = new QLabel(this);
    WarningsLine->setObjectName(QStringLiteral("WarningsLine"));
    WarningsLine->setStyleSheet(QStringLiteral("color: #B00000;"));
    SaveStatus = new QLabel(this);
    SaveStatus->setObjectName(QStringLiteral("SaveStatus"));
    SaveStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bounds_ = new TBoundsPanel(this);
    // model 3's own windows open from its bounds panel: the results window's
    // top row has no room left beside the header and the warnings line
    btnCauses = bounds_->btnCauses;
    btnCauses->setToolTip(QStringLiteral("Модель 3 по каждой причине отказов"));
    btnForecast = bounds_->btnForecast;
    btnForecast->setToolTip(QStringLiteral("Прогноз числа отказов за гарантию по модели 3"));
    connect(btnCauses, &QPushButton::clicked, this, &TForm5::btnCausesClick);
    connect(btnForecast, &QPushButton::clicked, this, &TForm5::btnForecastClick);
    for (QPushButton* b : {btnCauses, btnForecast})
        b->setEnabled(false); // until model 3 has been fitted
    causes_ = new TCausesWindow(this);
    forecast_ = new TForecastWindow(this);
    // A forecast for one cause asked for from the causes window runs on the shown snapshot. It
    // does nothing when no results are shown.
    causes_->onForecast = [this](int cause, const std::string& name) {
        if (!shown_) return;
        const MainForm& f = shown_->form;
        forecast_->setSource(shown_->st, FittedLikelihoodSettings(*shown_->st, f), cause, name,
                             f.decimalSeparator);
        forecast_->show();
        forecast_->raise();
        forecast_->btnCalcClick();
    };

    // Sets a first minimum from an empty grid and no header, so the window starts at least at
    // kResultsMinimumSize, bounded by the screen.
    keepEverythingShown(QSize(), 0, 0);
    // The design size is set first; the geometry then covers the whole primary screen when there
    // is one.
    resize(kDesignWidth, kDesignHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
}

void TForm5::buildGrid() {
    // Row 0 is the horizontal header, so the body has one row fewer; cell() maps between the two
    // numberings.
    Result_Grid = new QTableWidget(kResultRows - 1, kResultCols, this);
    Result_Grid->setObjectName(QStringLiteral("Result_Grid"));
    Result_Grid->setFont(ResultGridFont());
    Result_Grid->setFrameShape(QFrame::NoFrame);
    Result_Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Result_Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Result_Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the twelve rows always fit
    Result_Grid->verticalHeader()->setVisible(false);
    Result_Grid->verticalHeader()->setMinimumSectionSize(20);
    Result_Grid->verticalHeader()->setDefaultSectionSize(20);
    // Row 0, the fixed row, is the grid's header: it stays, the columns are resized by dragging it.
    QHeaderView* header = Result_Grid->horizontalHeader();
    header->setFont(Result_Grid->font());
    // Columns start 170 wide until DiaStart sets the widths the table asks for.
    header->setDefaultSectionSize(170);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header is as high as a row; layOut counts its height into the grid's size.
    header->setFixedHeight(20);
    // a column the user widens moves the charts, never hides another column
    connect(header, &QHeaderView::sectionResized, this, [this] { layOut(); });
    // Every header and body item exists from the start, so cell() gives a non-null item for every
    // in-range cell that DiaStart and forgetStaleResults write to.
    for (int c = 0; c < kResultCols; ++c)
        Result_Grid->setHorizontalHeaderItem(c, new QTableWidgetItem);
    for (int r = 0; r < kResultRows - 1; ++r)
        for (int c = 0; c < kResultCols; ++c)
            Result_Grid->setItem(r, c, new QTableWidgetItem);
}

void TForm5::setMainWindow(QWidget* mainWindow, std::function<const MainForm&()> form) {
    mainWindow_ = mainWindow;
    // The getter is called at each refresh, so the main window's current values are read then.
    form_ = std::move(form);
}

QTableWidgetItem* TForm5::cell(int row, int column) const {
    // Row 0 reads the header item and any other row r reads body row r - 1; for example,
    // cellText(3, 2) reads item(2, 2).
    return row == 0 ? Result_Grid->horizontalHeaderItem(column) : Result_Grid->item(row - 1, column);
}

QString TForm5::cellText(int row, int column) const {
    const QTableWidgetItem* item = cell(row, column);
    // An absent item reads as an empty string.
    return item ? item->text() : QString();
}

void TForm5::DiaStart() {
    // Uses the main window's values when attached, else the window's own defaults.
    const MainForm& form = form_ ? form_() : ownForm_;
    const char sep = form.decimalSeparator;

    // The figures are refreshed first, so the charts and the table below are built from the
    // updated state.
    RefreshResultFigures(st_);
    const ResultCharts charts = BuildResultCharts(st_, sep, ChartGroupSeparator(sep));
    StoreChartTotals(st_, charts);
    Chart1->plannedChart()->fill(charts.chart1);
    Chart2->plannedChart()->fill(charts.chart2);
    Chart3->plannedChart()->fill(charts.chart3);

    title_ = QString::fromStdString(charts.header);

    // Text is measured in the grid's font, so the column widths FillResultTable returns fit the
    // shown text.
    const QFontMetrics metrics(Result_Grid->font());
    const ResultTable table = FillResultTable(
        st_, sep, [&](const std::string& s) { return metrics.horizontalAdvance(QString::fromStdString(s)); });
    for (int r = 0; r < kResultRows; ++r)
        for (int c = 0; c < kResultCols; ++c)
            cell(r, c)->setText(
                QString::fromStdString(table.cells[static_cast<size_t>(r)][static_cast<size_t>(c)]));
    for (int c = 0; c < kResultCols; ++c)
        Result_Grid->setColumnWidth(c, table.widths[static_cast<size_t>(c)]);
    showWarnings(sep);
    forgetSaved(); // the line belongs to the results it saved
    // Lays out after the new column widths, so the minimum size and the chart positions follow
    // them.
    layOut();

    // A copy of the state at this refresh, with the form values and report source of this moment;
    // an unset reportSource_ gives a default ReportSource.
    shown_ = std::make_unique<Shown>(Shown{std::make_shared<const AnalysisState>(st_), form,
                                           reportSource_ ? reportSource_() : ReportSource{}});
    for (QPushButton* b : {btnReport, btnSaveTable})
        b->setEnabled(true);
    // Enabled only when the snapshot's model 3 is executed and fitted.
    for (QPushButton* b : {btnCauses, btnForecast})
        b->setEnabled(model3Shown());
    // Comes after shown_ is replaced: the causes and forecast windows close and are emptied.
    forgetModel3Extras(); // computed on the results before this refresh

    // The window is shown maximised and brought to the front, and the wait cursor is turned off.
    showMaximized();
    raise();
    Ui().setWaitCursor(false);
}

void TForm5::forgetStaleResults() {
    // While any model is still executed, the shown results stay.
    if (AnyModelExecuted(st_)) return;
    shown_.reset();
    for (QPushButton* b : {btnReport, btnSaveTable, btnCauses, btnForecast})
        b->setEnabled(false);
    forgetModel3Extras();
    const ResultCharts design = ResultChartsDesign();
    Chart1->plannedChart()->fill(design.chart1);
    Chart2->plannedChart()->fill(design.chart2);
    Chart3->plannedChart()->fill(design.chart3);
    title_.clear();
    // Empties every cell, header row included.
    for (int r = 0; r < kResultRows; ++r)
        for (int c = 0; c < kResultCols; ++c)
            cell(r, c)->setText(QString());
    // Rebuilds the warnings from the state as loaded and refills the bounds panel with it.
    showWarnings((form_ ? form_() : ownForm_).decimalSeparator);
    forgetSaved();
    layOut();
}

void TForm5::forgetSaved() {
    savedWhat_.clear();
    savedFile_.clear();
    SaveStatus->setToolTip(QString());
}

void TForm5::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void TForm5::layOut() {
    const QFontMetrics titleMetrics(Label10->font());
    // The grid's full size is the header height plus every row height, with the sum of every
    // column width. NoFrame makes the frame term zero.
    QSize grid(0, Result_Grid->horizontalHeader()->height());
    for (int c = 0; c < Result_Grid->columnCount(); ++c)
        grid.rwidth() += Result_Grid->columnWidth(c);
    for (int r = 0; r < Result_Grid->rowCount(); ++r)
        grid.rheight() += Result_Grid->rowHeight(r);
    grid += QSize(2 * Result_Grid->frameWidth(), 2 * Result_Grid->frameWidth());
    const int titleWidth = titleMetrics.horizontalAdvance(title_);
    // the warnings line's shortest form and the save line down to the file's name
    const QFontMetrics saveMetrics(SaveStatus->font());
    const QString savedPath = QDir::toNativeSeparators(savedFile_);
    const QString prefix = savedWhat_ + QStringLiteral(": ");
    // warningsTexts_ is empty when there are no warnings, so value(0) gives an empty string.
    const bool warned = !warningsTexts_.value(0).isEmpty();
    // The warnings need at least their last, shortest form plus 8 pixels of padding.
    const int leastWarnings =
        warned ? QFontMetrics(WarningsLine->font()).horizontalAdvance(warningsTexts_.back()) + 8 : 0;
    // The save line can be cut down to the prefix, "…/" and the file's name, plus 8 pixels of
    // padding.
    const int leastSave = savedFile_.isEmpty()
                              ? 0
                              : saveMetrics.horizontalAdvance(prefix + QStringLiteral("…/") +
                                                              QFileInfo(savedFile_).fileName()) +
                                    8;
    // The minimum is recomputed before placing anything, so the window cannot shrink past what the
    // new contents need.
    keepEverythingShown(grid, titleWidth, leastWarnings + leastSave);
    // The scroll bar's hinted height is reserved under the table only when the layout says it
    // scrolls.
    const ResultsLayout l =
        LayOutResults(size(), grid, titleWidth, Result_Grid->horizontalScrollBar()->sizeHint().height(),
                      leastWarnings + leastSave);

    // The header is elided to 4 pixels under its room, matching the layout's kTitleSlack; the
    // tooltip always holds the whole text.
    const bool titleFits = titleWidth < l.title.width();
    Label10->setText(titleFits ? title_
                               : titleMetrics.elidedText(title_, Qt::ElideRight, l.title.width() - 4));
    Label10->setToolTip(title_);
    Label10->setGeometry(l.title);
    // The policy follows the layout's decision, so a scroll bar shows exactly when its height was
    // reserved.
    Result_Grid->setHorizontalScrollBarPolicy(l.gridScrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Result_Grid->setGeometry(l.grid);
    Chart1->setGeometry(l.chart1);
    Chart2->setGeometry(l.chart2);
    Chart3->setGeometry(l.chart3);
    Button1->setGeometry(l.print);
    Prodolgenie->setGeometry(l.leave);
    btnReport->setGeometry(l.report);
    btnSaveTable->setGeometry(l.saveTable);
    btnBounds->setGeometry(l.bounds);
    // the warnings line gives half its width to the last save's line, all of
    // it when there is no warning; the path is cut at its start, the file's
    // name kept
    const int saveWidth =
        savedFile_.isEmpty()
            ? 0
            : std::min({warned ? std::max(l.warnings.width() / 2, leastSave) : l.warnings.width(),
                        std::max(leastSave, l.warnings.width() - leastWarnings), l.warnings.width(),
                        saveMetrics.horizontalAdvance(prefix + savedPath) + 8});
    QRect warnings = l.warnings;
    // The warnings keep the left part of the area and the save line takes the rest on the right.
    warnings.setWidth(l.warnings.width() - saveWidth);
    WarningsLine->setText(
        firstThatFits(QFontMetrics(WarningsLine->font()), warningsTexts_, std::max(0, warnings.width() - 4)));
    WarningsLine->setGeometry(warnings);
    SaveStatus->setVisible(!savedFile_.isEmpty());
    // The save line starts just right of the warnings' rectangle, with the same top and height.
    SaveStatus->setGeometry(QRect(warnings.right() + 1, l.warnings.top(), saveWidth, l.warnings.height()));
    // The room for the path is what is left after 8 pixels of padding and the prefix. The path is
    // elided at its start, so the file's name stays.
    const int pathRoom = std::max(0, saveWidth - 8 - saveMetrics.horizontalAdvance(prefix));
    SaveStatus->setText(savedFile_.isEmpty()
                            ? QString()
                            : prefix + saveMetrics.elidedText(savedPath, Qt::ElideLeft, pathRoom));
}

void TForm5::keepEverythingShown(QSize grid, int titleWidth, int statusWidth) {
    // The smallest size still shows every column, the header, the buttons and
    // the warnings and save lines; a screen smaller than that still gets the
    // whole window.
    QSize least = ResultsMinimumSize(grid, titleWidth, statusWidth);
    // Bounded by the screen's available area, so a small screen still holds the whole window even
    // if parts overlap.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        least = least.boundedTo(screen->availableGeometry().size());
    // The minimum is set only when it changes, since this runs at every layout.
    if (minimumSize() != least) setMinimumSize(least);
}

void TForm5::showWarnings(char sep) {
    // With n warnings the three forms go from long to short. firstThatFits relies on this order,
    // and layOut measures the last form as the least width.
    const size_t n = st_.Warnings.size();
    QStringList lines;
    for (const ModelWarning& w : st_.Warnings)
        lines << QString::fromStdString(WarningMemoLine(w));
    // The whole line where there is room, shorter forms where there is not.
    warningsTexts_.clear();
    if (n > 0)
        warningsTexts_ << QStringLiteral("Предупреждений: %1 (подробно: кнопка «Границы»)").arg(n)
                       << QStringLiteral("Предупреждений: %1").arg(n)
                       << QStringLiteral("Предупр.: %1").arg(n);
    // Starts with the longest form; layOut replaces it with the form that fits.
    WarningsLine->setText(warningsTexts_.value(0));
    // The tooltip lists every warning, one per line.
    WarningsLine->setToolTip(lines.join(QLatin1Char('\n')));
    // The bounds panel is refilled from the same state.
    bounds_->fill(st_, sep);
}

void TForm5::btnBoundsClick() {
    bounds_->showReadable();
}

bool TForm5::model3Shown() const {
    // Needs a snapshot in which model 3 is both executed and fitted.
    return shown_ && shown_->st->MPravd.Executed && shown_->st->Pravd.fitted;
}

ReportModel3Extras TForm5::model3Extras() const {
    ReportModel3Extras e;
    // Only results marked done are taken; the rest stay empty in the extras.
    if (causes_->result().done) e.causes = causes_->result();
    if (forecast_->result().done) {
        e.forecast = forecast_->result();
        e.forecastCause = forecast_->causeName();
    }
    return e;
}

void TForm5::forgetModel3Extras() {
    // Hides both windows and drops what they computed.
    causes_->hide();
    forecast_->hide();
    causes_->clear();
    forecast_->clear();
}

void TForm5::btnCausesClick() {
    // Does nothing without a shown fitted model 3. The window shows before the computation on the
    // snapshot starts.
    if (!model3Shown()) return;
    const MainForm& f = shown_->form;
    causes_->show();
    causes_->raise();
    causes_->compute(shown_->st, FittedLikelihoodSettings(*shown_->st, f), f.decimalSeparator);
}

void TForm5::btnForecastClick() {
    if (!model3Shown()) return;
    const MainForm& f = shown_->form;
    // Cause 0 with no name, unlike the per-cause call from the causes window.
    forecast_->setSource(shown_->st, FittedLikelihoodSettings(*shown_->st, f), 0, {}, f.decimalSeparator);
    forecast_->show();
    forecast_->raise();
    forecast_->btnCalcClick();
}

void TForm5::hideEvent(QHideEvent* event) {
    // the panel belongs to the results it shows: it leaves with them (a
    // minimised window's spontaneous hide leaves it to the window manager)
    if (!event->spontaneous()) {
        bounds_->hide();
        causes_->hide();
        forecast_->hide();
    }
    QWidget::hideEvent(event);
}

void TForm5::Button1Click() {
    // Prints this window.
    Printing().print(this);
}

std::optional<QString> TForm5::chooseOutput(const QString& filter, const QString& extension) {
    // Without shown results no dialog opens.
    if (!shown_) return std::nullopt;
    // offered under the data file's name, in the folder last saved to, else beside the data file
    const QFileInfo data(QString::fromStdString(shown_->source.dataFile));
    // Takes the data file's name without its last suffix; for example, "run.v2.txt" offers
    // "run.v2.pdf".
    const QDir folder = lastSaveFolder_.isEmpty() ? data.absoluteDir() : QDir(lastSaveFolder_);
    return Ui().saveFile(this, filter, folder.filePath(data.completeBaseName() + extension));
}

void TForm5::savedTo(const QString& what, const QString& file) {
    // Remembers the folder for the next dialog and lays out again, since the save line changes the
    // least width.
    lastSaveFolder_ = QFileInfo(file).absolutePath();
    savedWhat_ = what;
    savedFile_ = file;
    SaveStatus->setToolTip(what + QStringLiteral(": ") + QDir::toNativeSeparators(file));
    layOut();
}

void TForm5::btnReportClick() {
    const auto chosen = chooseOutput(QStringLiteral("Отчёт PDF (*.pdf)"), QStringLiteral(".pdf"));
    if (!chosen) return;
    // The wait cursor is turned off on both paths. The status line changes only on success, and a
    // failure shows the exception's text.
    try {
        Ui().setWaitCursor(true);
        // The path goes to std::string in the local file-name encoding.
        WriteReportPdf(*shown_->st, shown_->form, shown_->source, QFile::encodeName(*chosen).toStdString(),
                       model3Extras());
        Ui().setWaitCursor(false);
        savedTo(QStringLiteral("Отчёт сохранён"), *chosen);
    } catch (const std::exception& e) {
        Ui().setWaitCursor(false);
        Ui().message(this, QString::fromStdString(e.what()));
    }
}

void TForm5::btnSaveTableClick() {
    const auto chosen = chooseOutput(QStringLiteral("Таблица CSV (*.csv)"), QStringLiteral(".csv"));
    if (!chosen) return;
    // A copy of the snapshot. Widths are counted in bytes here, since no font is involved.
    AnalysisState st = *shown_->st;
    const char sep = shown_->form.decimalSeparator;
    const ResultTable table = FillResultTable(
        st, sep, [](const std::string& s) { return static_cast<int>(s.size()); }, false);
    // model 3 by cause and the forecast, when computed, beside the table under its name
    const QFileInfo chosenInfo(*chosen);
    // For a chosen "out.csv" this gives "out.causes.csv" and "out.forecast.csv" in the same
    // folder.
    const auto beside = [&](const char* what) {
        return chosenInfo.dir().filePath(chosenInfo.completeBaseName() + QLatin1Char('.') +
                                         QLatin1String(what) + QStringLiteral(".csv"));
    };
    std::vector<std::pair<QString, std::string>> files{{*chosen, ResultTableCsv(table, sep)}};
    const ReportModel3Extras extras = model3Extras();
    if (extras.causes) files.emplace_back(beside("causes"), CausesCsv(*extras.causes, sep));
    if (extras.forecast) files.emplace_back(beside("forecast"), ForecastCsv(*extras.forecast, sep));
    QStringList written;
    // Files are written in order. On the first failure the message shows and the function returns,
    // so files already written stay and the status line is not updated.
    for (const auto& [path, csv] : files) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(csv.data(), static_cast<qint64>(csv.size())) != static_cast<qint64>(csv.size())) {
            Ui().message(this, QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path));
            return;
        }
        written << QDir::toNativeSeparators(path);
    }
    savedTo(QStringLiteral("Таблица сохранена"), *chosen);
    // When several files were written, the tooltip lists them all in place of the single path.
    if (written.size() > 1) SaveStatus->setToolTip(written.join(QLatin1Char('\n')));
}

void TForm5::ProdolgenieClick() {
    leave();
}

void TForm5::closeEvent(QCloseEvent* event) {
    // The window is kept for the next refresh; closing only hides it.
    event->accept();
    // mainWindow_ is a QPointer, so a destroyed main window is skipped.
    if (mainWindow_) mainWindow_->show();
}

void TForm5::leave() {
    // This is a non-spontaneous hide, so hideEvent also closes the bounds panel and the causes and
    // forecast windows.
    hide();
    if (mainWindow_) mainWindow_->show();
}

} // namespace tovimo
