// The analysis of a fleet still in service: a Weibull law fitted by maximum
// likelihood to the returns (interval-censored in age) and the survivors
// (right-censored), the returns still to come by calendar month with their
// confidence and prediction intervals, and the shipments whose returns are
// improbably high under the fleet's law.
//
// Ages: a unit shipped in month s enters service at the start of s, so a
// return in calendar month p failed at an age in ((p - s) U, (p - s + 1) U]
// hours; a unit not returned by the data end T is censored at (T - s + 1) U,
// or at W U once its warranty of W months has ended. U is the usage in hours
// per month.
#pragma once

#include "core/fleet/fleet_table.h"
#include "core/state/likelihood_result.h"

#include <functional>
#include <string>
#include <vector>

namespace tovimo {

struct FleetSettings {
    int warrantyMonths = 12; // W
    double usageHours = 730; // U: hours in service per month
    int horizon = 12;        // H: months forecast after the data end
    double level = 0.95;     // of the bounds, the intervals and the shipments' test
    double assumedShape = 1; // the shape assumed when the table holds no return
};

// The returns and survivors as age intervals in hours: `count` units failed in
// (left, right]; right = infinity for `count` units censored at `left`.
struct AgeGroup {
    double left = 0, right = 0;
    double count = 0;
};
std::vector<AgeGroup> FleetAgeGroups(const FleetTable& t, const FleetSettings& s);

struct FleetFit {
    bool fitted = false;
    std::string refusal; // Russian, when no law could be fitted
    double shape = 0, scale = 0, loglik = 0;
    double b10 = 0; // hours
    LikInterval shapeCi, scaleCi, b10Ci;
    // The table holds no return: no fit (fitted false, no refusal); shape is
    // the assumed one, scaleCi and b10Ci hold the least scale and B10 the data
    // allow at the level under it (upper sides open), shareUpper the most
    // that may fail within the warranty.
    bool noReturns = false;
    double shareUpper = 0;
    long long units = 0, returns = 0;
};

// One count with its intervals: `confidence` of the expected count (the law's
// uncertainty), `prediction` of the count that will occur (that plus the
// counts' own scatter); a side the data do not close is open.
struct FleetCount {
    int month = 0; // calendar month; for the total the horizon's last
    double expected = 0;
    LikInterval confidence, prediction;
};

struct FleetForecast {
    bool done = false;
    std::string refusal;             // Russian, when there is no law to forecast with
    std::vector<FleetCount> periods; // T+1 .. T+H
    FleetCount total;                // over the horizon
};

// The expected returns E_1 .. E_H of the law (A, B) in the months after the
// data end, the total over the horizon last (H + 1 values).
std::vector<double> FleetExpectedReturns(const FleetTable& t, const std::vector<PlannedShipment>& plan,
                                         const FleetSettings& s, double A, double B);

// Past calendar months: observed returns and those the fitted law expects.
struct FleetHistoryMonth {
    int month = 0;
    long long observed = 0;
    double fitted = 0;
};

struct ShipmentCheck {
    int month = 0;
    long long shipped = 0, returned = 0;
    double expected = 0; // returns so far under the fleet's law
    double pValue = 1;   // one-sided, of so many returns or more
    bool flagged = false;
};

struct FleetAnalysis {
    bool done = false;
    bool stopped = false;
    std::string refusal;
    FleetSettings settings;
    int dataEnd = 0;
    FleetFit fit;
    std::vector<FleetHistoryMonth> history;
    FleetForecast forecast;
    std::vector<ShipmentCheck> shipments;
};

struct FleetProgress {
    std::function<void(int done, int total)> report; // may be empty
    std::function<bool()> stopRequested;             // may be empty
};

FleetFit FitFleet(const FleetTable& t, const FleetSettings& s, const FleetProgress& progress = {});
FleetForecast ForecastFleet(const FleetTable& t, const std::vector<PlannedShipment>& plan,
                            const FleetFit& fit, const FleetSettings& s, const FleetProgress& progress = {});
std::vector<ShipmentCheck> CheckShipments(const FleetTable& t, const FleetFit& fit, const FleetSettings& s);
std::vector<FleetHistoryMonth> FleetHistory(const FleetTable& t, const FleetFit& fit, const FleetSettings& s);

// All of the above in one run.
FleetAnalysis AnalyseFleet(const FleetTable& t, const std::vector<PlannedShipment>& plan,
                           const FleetSettings& s, const FleetProgress& progress = {});

} // namespace tovimo
