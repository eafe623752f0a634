// "Парк в эксплуатации": the table of shipments and returns by month as read,
// the Weibull law fitted to it with its bounds, the returns still to come
// month by month with their intervals, and the shipments whose returns are
// improbably high. The analysis runs on a worker thread, the window usable
// meanwhile; its results go to CSV files and the PDF report.
#pragma once

#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_table.h"
#include "gui/workers/fleet_thread.h"

#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace tovimo {

class ChartView;

class TFleetWindow : public QWidget {
    Q_OBJECT

  public:
    explicit TFleetWindow(QWidget* parent = nullptr);

    // The file dialog's filter of the tables.
    static QString TableFilter();
    // Analyses the table in `file` with the edits' settings, the shipments
    // and plan files chosen before staying.
    void openTable(const QString& file);
    const QString& tableFile() const { return tableFile_; }
    // The analysis the worker runs (tests give a stand-in).
    void setAnalyser(FleetAnalyser analyser) { analyser_ = std::move(analyser); }
    // Whether an analysis is being computed.
    bool busy() const { return task_ != nullptr; }
    // What is shown: the table read and the analysis (done is false when none).
    const FleetOutcome& shown() const { return shown_; }

    QPushButton* btnTable = nullptr;
    QLabel* TableFile = nullptr;
    QPushButton* btnShipments = nullptr; // the long form's shipped units in a file of their own
    QToolButton* btnNoShipments = nullptr;
    QLabel* ShipmentsFile = nullptr;
    QPushButton* btnPlan = nullptr; // shipments planned after the data end
    QToolButton* btnNoPlan = nullptr;
    QLabel* PlanFile = nullptr;
    QLineEdit* edWarranty = nullptr;
    QLineEdit* edHorizon = nullptr;
    QLineEdit* edUsage = nullptr;
    QComboBox* cbLevel = nullptr;
    QLineEdit* edShape = nullptr;
    QPushButton* btnCalc = nullptr;
    QPushButton* btnStop = nullptr;
    QProgressBar* Busy = nullptr;   // the share of the analysis done, shown while it runs
    QLabel* InputSummary = nullptr; // the table and plan as read
    QLabel* FitSummary = nullptr;   // how the law was fitted, or why not; the run's state
    QLabel* ForecastSummary = nullptr;
    QTableWidget* Fit_Grid = nullptr; // the law's figures with their bounds
    QTabWidget* Pages = nullptr;
    QTableWidget* Table_Grid = nullptr; // the triangle: shipment months × return months
    QTableWidget* Shipments_Grid = nullptr;
    QLabel* FlagNote = nullptr;
    QTableWidget* Forecast_Grid = nullptr;
    ChartView* Fleet_Chart = nullptr; // returns per calendar month
    QPushButton* btnSaveCsv = nullptr;
    QPushButton* btnReport = nullptr;
    QLabel* SaveStatus = nullptr;
    QPushButton* CloseButton = nullptr;

  public slots:
    void btnTableClick();
    void btnShipmentsClick();
    void btnPlanClick();
    // Reads the edits and analyses on a worker thread; an analysis started
    // before is stopped and its result never shown. A text that is not a
    // number, or out of its range, is refused in a message.
    void btnCalcClick();
    // "Отмена": stops the analysis; nothing of it is shown.
    void btnStopClick();
    void btnSaveCsvClick();
    void btnReportClick();

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    QWidget* buildFiles();
    QWidget* buildSettings();
    QWidget* buildSummary();
    QWidget* buildPages();
    std::optional<FleetSettings> readSettings();
    void start();
    void finish(FleetThread* task);
    // Drops an analysis still running: it is asked to stop, its result never shown.
    void dropTask();
    void setBusy(bool busy);
    void showOutcome(const FleetOutcome& outcome);
    void fillSummary();
    void fillFit();
    void fillTable();
    void fillShipments();
    void fillForecast();
    void showFiles();
    // The folder the file dialogs start in.
    QString dialogStart() const;
    std::optional<QString> chooseOutput(const QString& filter, const QString& extension);

    QString tableFile_, shipmentsFile_, planFile_;
    QString lastSaveFolder_;
    FleetAnalyser analyser_;
    FleetThread* task_ = nullptr;
    FleetOutcome shown_;
    char sep_ = '.';
    QSplitter* split_ = nullptr;
};

} // namespace tovimo
