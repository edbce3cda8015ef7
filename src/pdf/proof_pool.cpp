/*
 * Queues sides for worker threads, which take the oldest first, paint it and report through its
 * done. One mutex guards the queue, running count and stop flag; painting and callbacks run
 * outside it.
 */
#include "pdf/proof_pool.h"

#include "pdf/proof.h"
#include "platform/signals.h"

namespace pdf {

ProofPool::ProofPool(unsigned workers) {
    if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

void ProofPool::add(const SheetGrid& grid, SideCells side, WriteBytes sink, ProofDone done) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back({grid, std::move(side), std::move(sink), std::move(done)});
    }
    wake_.notify_one();
}

void ProofPool::wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

void ProofPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // The done of a dropped side is not called.
        tasks_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    // Left empty, so the destructor's stop() after an explicit one joins nothing.
    workers_.clear();
}

void ProofPool::work() {
    platform::keep_signals_from_this_thread();
    // Outlives the tasks, so glyphs drawn for one side serve the next on the same grid.
    ProofPainter painter;
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            // Counted under the lock that took the task, or wait() could return with this side
            // undrawn.
            ++running_;
        }
        std::string error;
        const bool ok = painter.paint(task.grid, task.side, task.sink, error);
        // Runs before the count drops, so a done that calls wait() would block forever.
        task.done(ok, error);
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        idle_.notify_all();
    }
}

}  // namespace pdf
