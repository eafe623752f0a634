/*
 * Runs the given Work on a worker thread with the stop flag and a progress callback that emits
 * progressed. An exception's text is kept in error_, and the destructor stops and waits.
 */
#include "gui/workers/task_thread.h"

#include "core/stats/vector_math.h"

namespace tovimo {

TaskThread::TaskThread(Work work, QObject* parent) : QThread(parent), work_(std::move(work)) {
    setObjectName(QStringLiteral("TaskThread"));
}

TaskThread::~TaskThread() {
    requestStop();
    wait();
}

void TaskThread::run() {
    ClearUpperVectorState();
    const Progress progress = [this](const std::string& text) {
        // Emitted from the worker thread, so receivers in another thread get it queued.
        emit progressed(QString::fromStdString(text));
    };
    try {
        work_(stop_, progress);
    } catch (const std::exception& e) {
        error_ = e.what();
    } catch (...) {
        error_ = "?";
    }
}

} // namespace tovimo
