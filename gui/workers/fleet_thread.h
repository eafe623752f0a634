// The analysis of a fleet in service off the user-interface thread: reads the
// table (with the long form's shipments file and the plan, when given), then
// fits, forecasts and checks the shipments. Its share of the work done is
// carried to the window as a signal; the window takes the outcome once
// finished() has arrived. A stop is asked through requestStop() and reaches
// the analysis at its next look at the flag.
#pragma once

#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_table.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace tovimo {

// The files and settings of one analysis; empty paths are files not given.
struct FleetJob {
    std::string table, shipments, plan;             // local file names
    std::string tableName, shipmentsName, planName; // as the messages name them
    FleetSettings settings;
};

struct FleetOutcome {
    // Reading a file failed: its Russian message with the line and column;
    // nothing else is valid then.
    std::string readError;
    FleetTable table;
    std::vector<PlannedShipment> plan;
    FleetAnalysis analysis;
};

// The analysis the thread runs: AnalyseFleet, or a stand-in of a test.
using FleetAnalyser = std::function<FleetAnalysis(const FleetTable&, const std::vector<PlannedShipment>&,
                                                  const FleetSettings&, const FleetProgress&)>;

class FleetThread : public QThread {
    Q_OBJECT

  public:
    FleetThread(FleetJob job, FleetAnalyser analyser, QObject* parent = nullptr);
    // Asks the analysis to stop and waits for it: a window going away takes
    // its computation with it.
    ~FleetThread() override;

    void requestStop() { stop_ = true; }
    // Valid once finished.
    const FleetOutcome& outcome() const { return outcome_; }
    // Valid once finished: the text of what the analysis raised, empty when nothing.
    const std::string& error() const { return error_; }

  signals:
    // Whole per cent of the analysis done, each value once.
    void progressed(int percent);

  protected:
    void run() override;

  private:
    void read();
    FleetJob job_;
    FleetAnalyser analyser_;
    std::atomic<bool> stop_{false};
    FleetOutcome outcome_;
    std::string error_;
};

} // namespace tovimo
