#pragma once
// Proof pictures drawn on every core: each worker draws on a cairo surface
// of its own and hands the PNG bytes of a side to the side's sink, on the
// worker's thread, so that the caller composes the next sides meanwhile.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pdf/sheet.h"

namespace pdf {

// Called on the worker once a side's picture has gone to its sink, or has
// failed (error says why).
using ProofDone = std::function<void(bool ok, const std::string& error)>;

class ProofPool {
public:
    // workers 0: one for each core.
    explicit ProofPool(unsigned workers = 0);
    ProofPool(const ProofPool&) = delete;
    ProofPool& operator=(const ProofPool&) = delete;
    ~ProofPool() { stop(); }

    void add(const SheetGrid& grid, SideCells side, WriteBytes sink, ProofDone done);
    // Returns once every side added has been drawn.
    void wait();
    // Drops the sides not begun, waits for those being drawn, ends the
    // workers.
    void stop();

private:
    struct Task {
        SheetGrid grid;
        SideCells side;
        WriteBytes sink;
        ProofDone done;
    };
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;  // a task came, or the pool stops
    std::condition_variable idle_;  // a task ended
    std::deque<Task> tasks_;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace pdf
