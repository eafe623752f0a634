/*
 * Reads the table file and, when given, the shipments and plan files into memory, then runs the
 * analyser on the parsed table and plan. A failed read leaves only outcome_.readError set, and the
 * analysis is skipped. Progress reaches the window as whole per cents, one signal per change. The
 * stop flag is checked once after reading and is then offered to the analysis through
 * stopRequested. Exceptions become error_, and the destructor stops and waits so no run outlives
 * the object.
 */
#include "gui/workers/fleet_thread.h"

#include "core/data/data_file.h"
#include "core/fleet/fleet_table_read.h"
#include "core/stats/vector_math.h"

#include <algorithm>

namespace tovimo {

namespace {

// The file's bytes, or the message that it could not be read.
bool ReadWhole(const std::string& path, const std::string& name, std::string& bytes, std::string& error) {
    auto read = ReadFileBytes(path);
    if (!read) {
        error = "Файл «" + name + "» не открывается или не читается";
        return false;
    }
    bytes = std::move(*read);
    return true;
}

} // namespace

FleetThread::FleetThread(FleetJob job, FleetAnalyser analyser, QObject* parent)
    : QThread(parent), job_(std::move(job)), analyser_(std::move(analyser)) {
    setObjectName(QStringLiteral("FleetThread"));
}

FleetThread::~FleetThread() {
    requestStop();
    // wait blocks until run has returned.
    wait();
}

void FleetThread::read() {
    std::string table, shipments, plan;
    std::string& error = outcome_.readError;
    if (!ReadWhole(job_.table, job_.tableName, table, error)) return;
    // The shipments and plan files are read only when their paths are non-empty.
    if (!job_.shipments.empty() && !ReadWhole(job_.shipments, job_.shipmentsName, shipments, error)) return;
    if (!job_.plan.empty() && !ReadWhole(job_.plan, job_.planName, plan, error)) return;
    FleetReadResult t = ReadFleetTable(table, job_.settings.warrantyMonths, shipments);
    if (!t.ok) {
        error = "Таблица «" + job_.tableName + "» не прочитана:\n" + t.error;
        return;
    }
    outcome_.table = std::move(t.table);
    if (job_.plan.empty()) return;
    // The plan is parsed against the table's dataEnd, which is why the table is read first.
    PlanReadResult p = ReadFleetPlan(plan, outcome_.table.dataEnd);
    if (!p.ok) {
        error = "План отгрузок «" + job_.planName + "» не прочитан:\n" + p.error;
        return;
    }
    outcome_.plan = std::move(p.plan);
}

void FleetThread::run() {
    ClearUpperVectorState();
    try {
        read();
        // After a read error or an early stop, outcome_.analysis keeps its default value.
        if (!outcome_.readError.empty() || stop_) return;
        int shown = -1;
        FleetProgress progress;
        // shown lives on run's stack; the lambda is used only during the analyser call below,
        // inside run.
        progress.report = [this, &shown](int done, int total) {
            if (total <= 0) return;
            // 100LL keeps done × 100 from overflowing int. For example done 7 of total 9 gives 77,
            // and the clamp keeps out-of-range counts within 0–100.
            const int percent = std::clamp(static_cast<int>(100LL * done / total), 0, 100);
            if (percent == shown) return; // one signal per step of the bar, not per call
            shown = percent;
            emit progressed(percent);
        };
        progress.stopRequested = [this] { return stop_.load(std::memory_order_relaxed); };
        outcome_.analysis = analyser_(outcome_.table, outcome_.plan, job_.settings, progress);
    } catch (const std::exception& e) {
        error_ = e.what();
    } catch (...) {
        error_ = "?";
    }
}

} // namespace tovimo
