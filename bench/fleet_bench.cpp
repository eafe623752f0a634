// The analysis of a fleet in service on a table of 36 monthly shipments of
// 5,000 units seen for 48 months, with a warranty of 36 months so that most
// shipments are still under it (shape 1.5, about 3 % failing within the
// warranty) and six shipments planned: the whole analysis (fit, bounds,
// forecast of 12 months with both intervals, the shipments' test, history),
// and its parts.
#include "core/fleet/fleet_analysis.h"
#include "core/fleet/fleet_simulator.h"

#include <benchmark/benchmark.h>

using namespace tovimo;

namespace {

const FleetTable& Table() {
    static const FleetTable t = [] {
        FleetSimulation sim;
        sim.firstMonth = 2023 * 12;
        sim.shipped.assign(36, 5000);
        sim.dataEnd = sim.firstMonth + 47;
        sim.shape = 1.5;
        sim.scale = 269000; // about 3 % within 36 months
        sim.warrantyMonths = 36;
        sim.seed = 3;
        return SimulateFleetTable(sim);
    }();
    return t;
}

FleetSettings Settings() {
    FleetSettings s;
    s.warrantyMonths = 36;
    return s;
}

std::vector<PlannedShipment> Plan() {
    std::vector<PlannedShipment> p;
    for (int k = 1; k <= 6; ++k)
        p.push_back({Table().dataEnd + k, 5000});
    return p;
}

void BM_AnalyseFleet(benchmark::State& state) {
    const FleetSettings s = Settings();
    for (auto _ : state) {
        const FleetAnalysis a = AnalyseFleet(Table(), Plan(), s);
        benchmark::DoNotOptimize(a.forecast.total.expected);
    }
}
BENCHMARK(BM_AnalyseFleet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FitFleet(benchmark::State& state) {
    const FleetSettings s = Settings();
    for (auto _ : state) {
        const FleetFit f = FitFleet(Table(), s);
        benchmark::DoNotOptimize(f.shape);
    }
}
BENCHMARK(BM_FitFleet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ForecastFleet(benchmark::State& state) {
    const FleetSettings s = Settings();
    const FleetFit f = FitFleet(Table(), s);
    for (auto _ : state) {
        const FleetForecast r = ForecastFleet(Table(), Plan(), f, s);
        benchmark::DoNotOptimize(r.total.expected);
    }
}
BENCHMARK(BM_ForecastFleet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_CheckShipments(benchmark::State& state) {
    const FleetSettings s = Settings();
    const FleetFit f = FitFleet(Table(), s);
    for (auto _ : state) {
        const std::vector<ShipmentCheck> c = CheckShipments(Table(), f, s);
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_CheckShipments)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
