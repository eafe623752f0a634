// tovimo-cli fleet: a fleet still in service from its table of shipments and
// returns: the Weibull law fitted to it, the returns still to come month by
// month, and the shipments whose returns are improbably high.
#include "cli/commands.h"
#include "cli/data_input.h"
#include "cli/fleet_output.h"
#include "cli/output_status.h"
#include "core/data/data_file.h"
#include "core/fleet/fleet_table_read.h"
#include "core/fleet/fleet_tables.h"
#include "core/results/csv_export.h"

#include <iostream>

namespace tovimo::cli {

namespace {

// The file's bytes, or a message on the error stream.
std::optional<std::string> FileBytes(const std::string& path) {
    // Reads the whole file. On failure it writes the path to the error stream and returns an empty
    // optional, so callers only need to return kFileError.
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) std::cerr << "Не удалось прочитать файл " << path << "\n";
    return bytes;
}

} // namespace

// Reads the table, the optional shipments file and the optional plan, analyses the fleet, prints
// text or JSON, then writes the CSV files and the report if asked. Each failure returns at once:
// an unreadable file gives kFileError, a table or plan that cannot be parsed gives kUsage, and a
// refused analysis gives kRunFailed.
int RunFleet(const FleetOptions& o, const FleetReportWriter& report) {
    const char sep = LocaleDecimalSeparator();
    const std::optional<std::string> tableBytes = FileBytes(o.table);
    if (!tableBytes) return kFileError;
    // Stays empty when no shipments file is given, and ReadFleetTable then receives the empty
    // string.
    std::string shipmentsBytes;
    if (o.shipmentsFile) {
        const std::optional<std::string> bytes = FileBytes(*o.shipmentsFile);
        if (!bytes) return kFileError;
        shipmentsBytes = *bytes;
    }
    const FleetReadResult read = ReadFleetTable(*tableBytes, o.warranty, shipmentsBytes);
    if (!read.ok) {
        std::cerr << read.error << "\n";
        return kUsage;
    }
    std::vector<PlannedShipment> plan;
    if (o.planFile) {
        const std::optional<std::string> bytes = FileBytes(*o.planFile);
        if (!bytes) return kFileError;
        // The plan is read against the data end that ReadFleetTable set on the table.
        const PlanReadResult p = ReadFleetPlan(*bytes, read.table.dataEnd);
        if (!p.ok) {
            std::cerr << "План отгрузок " << *o.planFile << ": " << p.error << "\n";
            return kUsage;
        }
        plan = p.plan;
    }

    FleetSettings s;
    s.warrantyMonths = o.warranty;
    s.horizon = o.horizon;
    s.usageHours = o.usage;
    s.level = o.level;
    s.assumedShape = o.shape;
    FleetAnalysis a;
    // An exception thrown by the analysis becomes a refusal, so it takes the same exit path as a
    // refused analysis.
    try {
        a = AnalyseFleet(read.table, plan, s);
    } catch (const std::exception& e) {
        a.done = false;
        a.refusal = std::string("Анализ парка не выполнен: ") + e.what();
    }
    if (!a.done) {
        // With --json the refusal is also printed on standard output as JSON, as well as on the
        // error stream.
        if (o.json) std::cout << nlohmann::json{{"refusal", a.refusal}}.dump(1) << "\n";
        std::cerr << a.refusal << "\n";
        return kRunFailed;
    }
    if (o.json)
        std::cout << FleetJson(read.table, plan, a).dump(1) << "\n";
    else
        PrintFleet(std::cout, read.table, plan, a, sep);
    // Flushes standard output so the analysis text is out before the CSV file names go to the
    // error stream.
    std::cout.flush();

    if (o.csvDir) {
        // Each file that WriteCsvFiles names is listed on the error stream. A status other than
        // kDone ends the command before the report is written.
        const int rc = WriteStatus([&] {
            for (const std::string& file :
                 WriteCsvFiles({{"fleet_forecast.csv", FleetForecastCsv(a.forecast, s, sep)},
                                {"fleet_shipments.csv", FleetShipmentsCsv(a.shipments, sep)}},
                               *o.csvDir))
                std::cerr << file << "\n";
        });
        if (rc != kDone) return rc;
    }
    // The report writer's status becomes the command's exit status.
    if (o.reportFile)
        return report(read.table, plan, a, {o.table, o.shipmentsFile, o.planFile}, sep, *o.reportFile);
    return kDone;
}

} // namespace tovimo::cli
