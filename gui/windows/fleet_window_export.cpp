// "Парк в эксплуатации": the forecast and the shipments as the command line's
// CSV files, and the report.
#include "gui/windows/fleet_window.h"

#include "core/fleet/fleet_tables.h"
#include "core/results/csv_export.h"
#include "gui/platform/ui_seams.h"
#include "gui/report/report_fleet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace tovimo {

namespace {

const QString kForecastCsv = QStringLiteral("fleet_forecast.csv");
const QString kShipmentsCsv = QStringLiteral("fleet_shipments.csv");

// Converts a path to the local file system's 8-bit encoding, because the CSV and PDF writers take
// std::string paths.
std::string localName(const QString& file) {
    return QFile::encodeName(file).toStdString();
}

// The shipments' file beside the forecast's: named as the command line names
// it when the forecast keeps its name, else after the name chosen.
QString ShipmentsBeside(const QFileInfo& forecast) {
    // Only the last "forecast" in the name is replaced, ignoring case, and 8 is its length:
    // "fleet_forecast.csv" becomes "fleet_shipments.csv", and "May_Forecast_v2.csv" becomes
    // "May_shipments_v2.csv". A name without it, such as "results.csv", gets
    // "results_shipments.csv", since completeBaseName drops only the last suffix.
    QString name = forecast.fileName();
    const int at = name.lastIndexOf(QStringLiteral("forecast"), -1, Qt::CaseInsensitive);
    if (at >= 0) return name.replace(at, 8, QStringLiteral("shipments"));
    return forecast.completeBaseName() + QStringLiteral("_shipments.csv");
}

} // namespace

void TFleetWindow::btnSaveCsvClick() {
    // Without a finished analysis there is nothing to write; showOutcome also keeps the button
    // disabled then.
    if (!shown_.analysis.done) return;
    const QFileInfo table(tableFile_);
    // The dialog opens in the folder of the last successful save, or beside the table for the
    // first save.
    const QDir folder = lastSaveFolder_.isEmpty() ? table.absoluteDir() : QDir(lastSaveFolder_);
    const auto chosen =
        Ui().saveFile(this, QStringLiteral("Таблица CSV (*.csv)"), folder.filePath(kForecastCsv));
    if (!chosen) return;
    const QFileInfo forecast(*chosen);
    const FleetAnalysis& a = shown_.analysis;
    // Both files' contents are built before anything is written. Each is given as a bare name, and
    // WriteCsvFiles joins it to the chosen folder and returns the paths it wrote.
    const std::vector<CsvFile> files{
        {localName(forecast.fileName()), FleetForecastCsv(a.forecast, a.settings, sep_)},
        {localName(ShipmentsBeside(forecast)), FleetShipmentsCsv(a.shipments, sep_)}};
    try {
        QStringList written;
        for (const std::string& path : WriteCsvFiles(files, localName(forecast.absolutePath())))
            written << QDir::toNativeSeparators(QFile::decodeName(path.c_str()));
        // The folder is remembered only after both files were written without an exception.
        lastSaveFolder_ = forecast.absolutePath();
        SaveStatus->setText(QStringLiteral("Прогноз сохранён"));
        SaveStatus->setToolTip(written.join(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        // On failure the status label keeps its previous text, and the error goes to a message.
        Ui().message(this, QString::fromStdString(e.what()));
    }
}

void TFleetWindow::btnReportClick() {
    if (!shown_.analysis.done) return;
    const auto chosen = chooseOutput(QStringLiteral("Отчёт PDF (*.pdf)"), QStringLiteral(".pdf"));
    if (!chosen) return;
    FleetReportInput in;
    in.table = shown_.table;
    in.plan = shown_.plan;
    in.analysis = shown_.analysis;
    in.tableFile = localName(tableFile_);
    in.shipmentsFile = localName(shipmentsFile_);
    in.planFile = localName(planFile_);
    in.decimalSeparator = sep_;
    try {
        // The PDF is written synchronously, so the wait cursor is set around it and reset on both
        // the success and the exception path.
        Ui().setWaitCursor(true);
        WriteFleetReportPdf(in, localName(*chosen));
        Ui().setWaitCursor(false);
        lastSaveFolder_ = QFileInfo(*chosen).absolutePath();
        SaveStatus->setText(QStringLiteral("Отчёт сохранён"));
        SaveStatus->setToolTip(QDir::toNativeSeparators(*chosen));
    } catch (const std::exception& e) {
        Ui().setWaitCursor(false);
        Ui().message(this, QString::fromStdString(e.what()));
    }
}

} // namespace tovimo
