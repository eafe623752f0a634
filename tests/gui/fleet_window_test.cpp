// "Парк в эксплуатации": opened from the main window's button on a table of
// shipments and returns, its fit, chart and flagged shipment; a table the
// reader refuses; the stop and the supersession of a running analysis; the
// CSV files and the report.
#include "tests/gui/layout_check.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/gui/pdf_text.h"

#include "core/fleet/fleet_table_read.h"
#include "core/fleet/fleet_tables.h"
#include "gui/charts/chart_view.h"
#include "gui/windows/app_windows.h"
#include "gui/windows/fleet_window.h"

#include <QAbstractSeries>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <cmath>
#include <thread>

using namespace tovimo;
using namespace tovimo::test;

namespace {

const QString kFlagged = QStringLiteral(TOVIMO_TEST_DATA "/fleet_flagged.csv");
const QString kNegative = QStringLiteral(TOVIMO_TEST_DATA "/fleet_negative.csv");

// The window the main window's button opens on `table`.
struct Opened {
    explicit Opened(const QString& table) : windows(dir.filePath(QStringLiteral("rel.txt"))) {
        scope.ui.answers.push_back(table);
        windows.Form1.show();
        Child<QPushButton>(windows.Form1, "btnFleet")->click();
        fleet = windows.Form1.findChild<TFleetWindow*>(QStringLiteral("FleetWindow"));
    }
    QTemporaryDir dir;
    UiScope scope;
    AppWindows windows;
    TFleetWindow* fleet = nullptr;
};

// The points of the chart's series `name` (its component name).
int Points(const TFleetWindow* w, const char* name) {
    return static_cast<int>(w->Fleet_Chart->plannedChart()->pointsOf(QString::fromLatin1(name)).size());
}

// No figure in the other decimal format, none that is not a number.
void checkNumbers(const QString& text) {
    const QString other = sep() == QStringLiteral(",") ? QStringLiteral(".") : QStringLiteral(",");
    const QRegularExpression foreign(QStringLiteral("\\d") + QRegularExpression::escape(other) +
                                     QStringLiteral("\\d"));
    const QRegularExpression notANumber(QStringLiteral("\\b(inf|nan)\\b|e\\+"),
                                        QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!foreign.match(text).hasMatch() && !notANumber.match(text).hasMatch(), qPrintable(text));
}

QString gridText(const QTableWidget* g) {
    QStringList cells;
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
            cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return cells.join(QLatin1Char(' '));
}

// A stand-in analysis that says it is half done, then waits for its stop.
FleetAnalysis WaitForStop(const FleetTable&, const std::vector<PlannedShipment>&, const FleetSettings&,
                          const FleetProgress& progress) {
    progress.report(1, 2);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!progress.stopRequested() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FleetAnalysis a;
    a.stopped = true;
    return a;
}

} // namespace

class FleetWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The button asks for the table through the file dialog and opens the
    // window on it: the triangle as read, the fit with its bounds, the chart's
    // observed, fitted and forecast months, and the bad shipment marked.
    void goodTableFromTheMainWindowsButton() {
        Opened o(kFlagged);
        QCOMPARE(o.scope.ui.dialogs.size(), size_t(1));
        QVERIFY(o.scope.ui.dialogs.front().filter.contains(QStringLiteral("*.csv")));
        QVERIFY(o.fleet);
        QVERIFY(o.fleet->isVisible());
        QCOMPARE(o.fleet->windowTitle(), QStringLiteral("Парк в эксплуатации"));
        QTRY_VERIFY_WITH_TIMEOUT(!o.fleet->busy(), 20000);
        QVERIFY2(o.scope.ui.messages.isEmpty(), qPrintable(o.scope.ui.messages.join('\n')));
        QVERIFY(o.fleet->shown().analysis.done);

        // the triangle: 12 shipment months × (shipped + 12 return months)
        const auto* table = Child<QTableWidget>(*o.fleet, "Table_Grid");
        QCOMPARE(table->rowCount(), 12);
        QCOMPARE(table->columnCount(), 13);
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("2024-01"));
        QCOMPARE(table->verticalHeaderItem(2)->text(), QStringLiteral("2024-03"));
        QCOMPARE(table->item(2, 0)->text(), QStringLiteral("1000"));
        QCOMPARE(table->item(2, 2)->text(), QString());            // 2024-03's shipment in 2024-02
        QCOMPARE(table->item(2, 3)->text(), QStringLiteral("10")); // and in its own month
        QCOMPARE(table->item(11, 12)->text(), QStringLiteral("2"));

        // the fit with its bounds in the locale's format, closed on this table
        const auto* fit = Child<QTableWidget>(*o.fleet, "Fit_Grid");
        QCOMPARE(fit->rowCount(), 3);
        QCOMPARE(fit->item(0, 0)->text(), QStringLiteral("Параметр формы A"));
        const QRegularExpression shape(QStringLiteral("^\\d") + QRegularExpression::escape(sep()) +
                                       QStringLiteral("\\d{3}$"));
        for (int c = 1; c <= 3; ++c)
            QVERIFY2(shape.match(fit->item(0, c)->text()).hasMatch(), qPrintable(fit->item(0, c)->text()));
        const double a = o.fleet->shown().analysis.fit.shape;
        QVERIFY(o.fleet->shown().analysis.fit.shapeCi.lower < a &&
                a < o.fleet->shown().analysis.fit.shapeCi.upper);
        QCOMPARE(fit->item(1, 0)->text(), QStringLiteral("Параметр масштаба B, ч"));
        QCOMPARE(fit->item(2, 0)->text(), QStringLiteral("B10, ч"));
        checkNumbers(gridText(fit));
        const QString lines = Child<QLabel>(*o.fleet, "FitSummary")->text();
        QVERIFY2(
            lines.startsWith(QStringLiteral("Закон Вейбулла")) &&
                lines.contains(QStringLiteral("возвратов %1").arg(o.fleet->shown().analysis.fit.returns)),
            qPrintable(lines));
        checkNumbers(lines);
        QVERIFY(
            Child<QLabel>(*o.fleet, "InputSummary")->text().contains(QStringLiteral("2024-01 – 2024-12")));
        const QString forecast = Child<QLabel>(*o.fleet, "ForecastSummary")->text();
        QVERIFY2(
            forecast.startsWith(QStringLiteral("Прогноз возвратов, всего за 12 мес. (2025-01 – 2025-12): "
                                               "ожидаемое число ")),
            qPrintable(forecast));
        checkNumbers(forecast);

        // the chart: a point per month observed, the law over the same months,
        // the forecast from the law's last month on, the band over the horizon
        QCOMPARE(Points(o.fleet, "Observed"), 12);
        QCOMPARE(Points(o.fleet, "Fitted"), 12);
        QCOMPARE(Points(o.fleet, "Forecast"), 13);
        QCOMPARE(Points(o.fleet, "PredictionLower"), 12);
        QCOMPARE(Points(o.fleet, "PredictionUpper"), 12);
        const QList<QPointF> observed =
            o.fleet->Fleet_Chart->plannedChart()->pointsOf(QStringLiteral("Observed"));
        QCOMPARE(observed.front(), QPointF(0, 3)); // 2024-01: the first shipment's 3
        QCOMPARE(observed.back(), QPointF(11, 6 + 6 + 17 + 4 + 6 + 4 + 4 + 3 + 4 + 4 + 4 + 2));
        const QStringList months = o.fleet->Fleet_Chart->plannedChart()->categories();
        QCOMPARE(months.size(), 24);
        QCOMPARE(months.front(), QStringLiteral("2024-01"));
        QCOMPARE(months.back(), QStringLiteral("2025-12"));

        // the bad shipment, and no other, marked in colour and with the mark
        const auto* ships = Child<QTableWidget>(*o.fleet, "Shipments_Grid");
        QCOMPARE(ships->rowCount(), 12);
        const int mark = ships->columnCount() - 1;
        for (int r = 0; r < ships->rowCount(); ++r) {
            const bool bad = r == 2;
            QCOMPARE(ships->item(r, mark)->text(), bad ? QStringLiteral("▲") : QString());
            QCOMPARE(ships->item(r, mark)->toolTip(), bad ? QString::fromUtf8(kFleetFlagText) : QString());
            QCOMPARE(ships->item(r, 1)->background() != QBrush(), bad);
        }
        QCOMPARE(ships->item(2, 0)->text(), QStringLiteral("2024-03"));
        const QString note = Child<QLabel>(*o.fleet, "FlagNote")->text();
        QVERIFY2(note.startsWith(QStringLiteral("▲")) && note.contains(QStringLiteral(") / 12")) &&
                     note.contains(QStringLiteral("у отгрузки 2024-03")),
                 qPrintable(note));
        checkNumbers(note);
        checkNumbers(gridText(ships));
        const auto* rows = Child<QTableWidget>(*o.fleet, "Forecast_Grid");
        QCOMPARE(rows->rowCount(), 13);
        QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("2025-01"));
        QCOMPARE(rows->item(12, 0)->text(), QStringLiteral("Всего за 12 мес."));
        checkNumbers(gridText(rows));
        QVERIFY(Child<QPushButton>(*o.fleet, "btnSaveCsv")->isEnabled());
        QVERIFY(Child<QPushButton>(*o.fleet, "btnReport")->isEnabled());
    }

    // A table the reader refuses: its message with the line and column in a
    // box, and no figure anywhere in the window.
    void badTableShowsTheReadersMessageAndNoFigures() {
        Opened o(kNegative);
        QTRY_VERIFY_WITH_TIMEOUT(!o.fleet->busy(), 20000);
        QFile f(kNegative);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const FleetReadResult read = ReadFleetTable(f.readAll().toStdString(), 12);
        QVERIFY(!read.ok);
        QCOMPARE(o.scope.ui.messages.size(), 1);
        const QString message = o.scope.ui.messages.front();
        // the reader's own words under the file's name, the cell of the negative count named
        QCOMPARE(message, QStringLiteral("Таблица «fleet_negative.csv» не прочитана:\n") +
                              QString::fromStdString(read.error));
        QVERIFY2(message.contains(QStringLiteral("Строка 4, столбец 5: ")), qPrintable(message));
        QVERIFY(!o.fleet->shown().analysis.done);
        for (const char* grid : {"Fit_Grid", "Table_Grid", "Shipments_Grid", "Forecast_Grid"})
            QCOMPARE(Child<QTableWidget>(*o.fleet, grid)->rowCount(), 0);
        for (const char* series : {"Observed", "Fitted", "Forecast", "PredictionLower", "PredictionUpper"})
            QCOMPARE(Points(o.fleet, series), 0);
        QCOMPARE(Child<QLabel>(*o.fleet, "FitSummary")->text(), QStringLiteral("Таблица не прочитана"));
        for (const char* label : {"InputSummary", "ForecastSummary", "FlagNote"})
            QVERIFY(Child<QLabel>(*o.fleet, label)->text().isEmpty());
        QVERIFY(!Child<QPushButton>(*o.fleet, "btnSaveCsv")->isEnabled());
        QVERIFY(!Child<QPushButton>(*o.fleet, "btnReport")->isEnabled());
    }

    // A field that is not a number, or out of its range, is refused before
    // any analysis, naming the field.
    void badFieldsAreRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("warranty 0") << "edWarranty"
                                    << "0"
                                    << "Гарантия, мес.";
        QTest::newRow("warranty not whole") << "edWarranty" << num("1.5") << "Гарантия, мес.";
        QTest::newRow("horizon text") << "edHorizon"
                                      << "год"
                                      << "Горизонт прогноза, мес.";
        QTest::newRow("usage negative") << "edUsage"
                                        << "-730"
                                        << "Наработка за месяц, ч";
        QTest::newRow("usage beyond a month") << "edUsage"
                                              << "800"
                                              << "Наработка за месяц, ч";
        QTest::newRow("shape 0") << "edShape"
                                 << "0"
                                 << "Форма, если возвратов нет";
    }

    void badFieldsAreRefused() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        UiScope scope;
        TFleetWindow w;
        w.findChild<QLineEdit*>(field)->setText(text);
        w.openTable(kFlagged);
        QVERIFY(!w.busy());
        QCOMPARE(scope.ui.errors.size(), 1);
        QVERIFY2(scope.ui.errors.front().startsWith(QStringLiteral("Поле «%1»").arg(caption)),
                 qPrintable(scope.ui.errors.front()));
        QVERIFY(!w.shown().analysis.done);
    }

    // "Отмена" during a run: the window is idle at once, the analysis ends
    // within a second and nothing of it is shown; meanwhile the window was usable.
    void stopDuringARun() {
        UiScope scope;
        TFleetWindow w;
        w.setAnalyser(WaitForStop);
        w.show();
        w.openTable(kFlagged);
        QVERIFY(w.busy());
        QTRY_COMPARE(Child<QProgressBar>(w, "Busy")->value(), 50);
        QVERIFY(Child<QProgressBar>(w, "Busy")->isVisible());
        for (const char* edit : {"edWarranty", "edHorizon", "edUsage", "edShape"})
            QVERIFY(Child<QLineEdit>(w, edit)->isEnabled());
        QVERIFY(Child<QPushButton>(w, "btnCalc")->isEnabled());
        QPointer<FleetThread> thread = w.findChild<FleetThread*>();
        QVERIFY(thread);
        Child<QPushButton>(w, "btnStop")->click();
        QVERIFY(!w.busy());
        QVERIFY(!Child<QProgressBar>(w, "Busy")->isVisible());
        QVERIFY(!Child<QPushButton>(w, "btnStop")->isEnabled());
        QCOMPARE(Child<QLabel>(w, "FitSummary")->text(), QStringLiteral("Расчёт остановлен"));
        QTRY_VERIFY_WITH_TIMEOUT(!thread || thread->isFinished(), 1000);
        QTest::qWait(50); // the finished run's end handled: still nothing shown
        QVERIFY(!w.shown().analysis.done);
        QCOMPARE(Child<QTableWidget>(w, "Table_Grid")->rowCount(), 0);
        QCOMPARE(Child<QLabel>(w, "FitSummary")->text(), QStringLiteral("Расчёт остановлен"));
        QVERIFY(scope.ui.messages.isEmpty());
    }

    // The analysis itself answers the stop within a second on a large fleet.
    void stopReachesTheAnalysis() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QStringList header{QStringLiteral("Месяц"), QStringLiteral("Поставлено")};
        for (int m = 0; m < 48; ++m)
            header << QStringLiteral("%1-%2").arg(2021 + m / 12).arg(m % 12 + 1, 2, 10, QLatin1Char('0'));
        f.write(header.join(';').toUtf8() + '\n');
        for (int s = 0; s < 36; ++s) {
            QStringList row{header[2 + s], QStringLiteral("5000")};
            for (int m = 0; m < 48; ++m)
                row << (m < s || m - s >= 12 ? QString() : QString::number(5 + (s + m) % 7));
            f.write(row.join(';').toUtf8() + '\n');
        }
        f.close();
        UiScope scope;
        TFleetWindow w;
        w.show();
        w.openTable(path);
        QPointer<FleetThread> thread = w.findChild<FleetThread*>();
        QVERIFY(thread);
        Child<QPushButton>(w, "btnStop")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!thread || thread->isFinished(), 1000);
        QVERIFY(!w.shown().analysis.done);
        QVERIFY(scope.ui.messages.isEmpty());
    }

    // A new run supersedes a running one: the first is stopped, only the
    // second's result is shown.
    void aNewRunSupersedesARunningOne() {
        UiScope scope;
        TFleetWindow w;
        w.setAnalyser(WaitForStop);
        w.show();
        w.openTable(kFlagged);
        QPointer<FleetThread> first = w.findChild<FleetThread*>();
        QVERIFY(first);
        w.setAnalyser(AnalyseFleet);
        Child<QLineEdit>(w, "edHorizon")->setText(QStringLiteral("6"));
        Child<QPushButton>(w, "btnCalc")->click();
        QVERIFY(w.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!first || first->isFinished(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy(), 20000);
        QVERIFY(w.shown().analysis.done);
        QCOMPARE(Child<QTableWidget>(w, "Forecast_Grid")->rowCount(), 7);
        QVERIFY(scope.ui.messages.isEmpty());
    }

    // "Сохранить прогноз (CSV)…": the command line's two files, beside each
    // other, their figures numbers a spreadsheet reads in the locale's format.
    void csvExportWritesTheFiles() {
        Opened o(kFlagged);
        QTRY_VERIFY_WITH_TIMEOUT(!o.fleet->busy(), 20000);
        const QString forecastFile = o.dir.filePath(QStringLiteral("fleet_forecast.csv"));
        o.scope.ui.saveAnswers.push_back(forecastFile);
        Child<QPushButton>(*o.fleet, "btnSaveCsv")->click();
        QVERIFY2(o.scope.ui.messages.isEmpty(), qPrintable(o.scope.ui.messages.join('\n')));
        QCOMPARE(o.scope.ui.saveDialogs.size(), size_t(1));
        QCOMPARE(QFileInfo(o.scope.ui.saveDialogs.front().start).fileName(),
                 QStringLiteral("fleet_forecast.csv"));
        const FleetAnalysis& a = o.fleet->shown().analysis;
        const QString field = sep() == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
        auto lines = [](const QString& path) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) return QStringList();
            const QByteArray bytes = f.readAll();
            if (!bytes.startsWith("\xEF\xBB\xBF")) return QStringList();
            return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        };
        const QStringList forecast = lines(forecastFile);
        QCOMPARE(forecast.size(), 1 + 12 + 1);
        const QStringList first = forecast[1].split(field);
        QCOMPARE(first.size(), 6);
        QCOMPARE(first[0], QStringLiteral("2025-01"));
        bool ok = false;
        const double expected = QLocale().toDouble(first[1], &ok);
        QVERIFY2(ok, qPrintable(first[1]));
        QVERIFY(std::fabs(expected - a.forecast.periods[0].expected) <=
                1e-9 * a.forecast.periods[0].expected);
        QVERIFY(forecast.back().startsWith(QStringLiteral("Всего за 12 мес.") + field));
        const QStringList shipments = lines(o.dir.filePath(QStringLiteral("fleet_shipments.csv")));
        QCOMPARE(shipments.size(), 1 + 12);
        QVERIFY2(shipments[3].startsWith(QStringLiteral("2024-03") + field) &&
                     shipments[3].endsWith(field + QStringLiteral("да")),
                 qPrintable(shipments[3]));
        QCOMPARE(Child<QLabel>(*o.fleet, "SaveStatus")->text(), QStringLiteral("Прогноз сохранён"));
    }

    // "Отчёт": the report of the analysis shown, under the table's name.
    void reportIsWritten() {
        Opened o(kFlagged);
        QTRY_VERIFY_WITH_TIMEOUT(!o.fleet->busy(), 20000);
        const QString pdf = o.dir.filePath(QStringLiteral("отчёт.pdf"));
        o.scope.ui.saveAnswers.push_back(pdf);
        Child<QPushButton>(*o.fleet, "btnReport")->click();
        QVERIFY2(o.scope.ui.messages.isEmpty(), qPrintable(o.scope.ui.messages.join('\n')));
        QCOMPARE(QFileInfo(o.scope.ui.saveDialogs.front().start).fileName(),
                 QStringLiteral("fleet_flagged.pdf"));
        // the PDF's fonts join "fl" into one glyph
        const QString text = pdfText(pdf).replace(QStringLiteral("ﬂ"), QStringLiteral("fl"));
        QVERIFY2(text.contains(QStringLiteral("fleet_flagged.csv")) &&
                     text.contains(QStringLiteral("2024-03")) &&
                     text.contains(QString::fromUtf8(kFleetFlagText)),
                 qPrintable(text.left(2000)));
        QCOMPARE(Child<QLabel>(*o.fleet, "SaveStatus")->text(), QStringLiteral("Отчёт сохранён"));
    }

    // The window at 1280 × 800 on the table: every control whole, none on another.
    void everyControlWholeAt1280x800() {
        Opened o(kFlagged);
        QTRY_VERIFY_WITH_TIMEOUT(!o.fleet->busy(), 20000);
        o.fleet->resize(1280, 800);
        for (int page = 0; page < 3; ++page) {
            Child<QTabWidget>(*o.fleet, "Pages")->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QStringList faults = layoutFaults(o.fleet);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
        // the shipments and the forecast whole in their page's width, the law's figures whole
        for (const char* name : {"Shipments_Grid", "Forecast_Grid", "Fit_Grid"}) {
            const auto* grid = Child<QTableWidget>(*o.fleet, name);
            QVERIFY2(grid->horizontalScrollBar()->maximum() == 0, name);
        }
    }
};

QTEST_MAIN(FleetWindowTest)
#include "fleet_window_test.moc"
