// The analysis of a fleet in service on a table of 36 monthly shipments of
// 5,000 units seen for 48 months (warranty 12 months, shape 1.5, about 3 %
// failing within the warranty): the whole analysis (fit, bounds, forecast of
// 12 months with both intervals, the shipments' test, history), and its
// parts.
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
        sim.scale = 89800; // about 3 % within 12 months
        sim.warrantyMonths = 12;
        sim.seed = 3;
        return SimulateFleetTable(sim);
    }();
    return t;
}

void BM_AnalyseFleet(benchmark::State& state) {
    const FleetSettings s;
    for (auto _ : state) {
        const FleetAnalysis a = AnalyseFleet(Table(), {}, s);
        benchmark::DoNotOptimize(a.forecast.total.expected);
    }
}
BENCHMARK(BM_AnalyseFleet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FitFleet(benchmark::State& state) {
    const FleetSettings s;
    for (auto _ : state) {
        const FleetFit f = FitFleet(Table(), s);
        benchmark::DoNotOptimize(f.shape);
    }
}
BENCHMARK(BM_FitFleet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ForecastFleet(benchmark::State& state) {
    const FleetSettings s;
    const FleetFit f = FitFleet(Table(), s);
    for (auto _ : state) {
        const FleetForecast r = ForecastFleet(Table(), {}, f, s);
        benchmark::DoNotOptimize(r.total.expected);
    }
}
BENCHMARK(BM_ForecastFleet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_CheckShipments(benchmark::State& state) {
    const FleetSettings s;
    const FleetFit f = FitFleet(Table(), s);
    for (auto _ : state) {
        const std::vector<ShipmentCheck> c = CheckShipments(Table(), f, s);
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_CheckShipments)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
