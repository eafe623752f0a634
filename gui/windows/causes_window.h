// "Причины отказов": model 3 fitted for each failure cause, with the bounds of
// its figures, the test of one shape for all causes and a chart of each
// cause's expected accumulation per product beside the observed one.
#pragma once

#include "core/fit/likelihood_causes.h"
#include "core/state/analysis_state.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QChartView;
class QLabel;
class QProgressBar;
class QSplitter;
class QPushButton;
class QTableWidget;

namespace tovimo {

class TaskThread;

// What the summary says once a computation was stopped.
inline constexpr const char* kCausesStopped =
    "Модель 3 по причинам: расчёт остановлен, результаты не показаны";

// The marks across and up the window's largest plot: about one per marker.
inline constexpr QSize kCausesMarkCells{400, 200};

// One series of the causes window's charts, its points ready to draw.
struct CausesChartSeries {
    QString name;
    QColor color;
    bool marks = false; // observed marks (thinned), else a curve
    bool dashed = false;
    QList<QPointF> points;
};

// Both charts of the window: each cause's curve and observed marks, and the
// causes' sum with its marks and model 3's curve; no end: empty charts.
struct CausesCharts {
    double end = 0; // of the time axis
    double causesTop = 0, totalTop = 0;
    std::vector<CausesChartSeries> causes, total;
};

// The charts of a result, the observed marks thinned to a mark per cell of
// kCausesMarkCells; no Qt widget is touched, so it runs on any thread.
CausesCharts BuildCausesCharts(const CausesResult& r, const AnalysisState& st);

class TCausesWindow : public QWidget {
    Q_OBJECT

  public:
    explicit TCausesWindow(QWidget* parent = nullptr);

    // Fits every cause of the state on a worker thread, the window busy and
    // usable meanwhile, and shows the result when it comes (a failure is
    // refused in a message); a computation still running is stopped and its
    // result never shown. Model 3's own curve comes from st.Pravd when it was
    // fitted.
    void compute(std::shared_ptr<const AnalysisState> st, const LikelihoodSettings& settings,
                 char decimalSeparator);
    void compute(const AnalysisState& st, const LikelihoodSettings& settings, char decimalSeparator) {
        compute(std::make_shared<const AnalysisState>(st), settings, decimalSeparator);
    }
    // Whether a computation is running.
    bool busy() const { return task_ != nullptr; }
    // Shows a result already computed.
    void fill(const CausesResult& r, const AnalysisState& st, char decimalSeparator);
    // "Остановить": the computation running ends, its result never shown.
    void stop();
    const CausesResult& result() const { return result_; }
    // Forgets the shown result (a new results refresh makes it stale).
    void clear();
    // The cause of the selected row (index in the ranked table), 0 when none.
    int selectedCause() const;

    // "Прогноз по причине": asks for the forecast of the selected cause.
    std::function<void(int cause, const std::string& name)> onForecast;

    QLabel* Summary = nullptr;
    QTableWidget* Causes_Grid = nullptr;
    QChartView* Causes_Chart = nullptr; // each cause's curve and observed marks
    QChartView* Total_Chart = nullptr;  // the causes' sum, its observed marks and model 3's curve
    QProgressBar* Busy = nullptr;       // shown while the causes are being fitted
    QPushButton* StopButton = nullptr;  // shown while the causes are being fitted
    QPushButton* btnForecastCause = nullptr;
    QPushButton* CloseButton = nullptr;

  private:
    void showResult(const CausesResult& r, const CausesCharts& charts, char decimalSeparator);
    void fillChart(const CausesCharts& charts);
    void setBusy(bool busy);
    CausesResult result_;
    TaskThread* task_ = nullptr;
    QSplitter* split_ = nullptr;
};

} // namespace tovimo
