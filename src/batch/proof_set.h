#pragma once
// The proof pictures of a run, as one set: drawn on every core while the
// sides are composed, written under temporary names, and named together
// with the run's other files only when every one is whole. The new set then
// takes the place of the folder's earlier one: its pictures (the names that
// proof_name makes) that the new set has not are removed; other files stay.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pdf/proof_pool.h"
#include "platform/output_file.h"

namespace batch {

class ProofSet {
public:
    // Makes the folder when it is not there yet. False with "folder: reason".
    [[nodiscard]] bool open(const std::string& folder, std::string& error);
    // Queues the picture of a side under its name in the folder.
    void add(const std::string& name, const pdf::SheetGrid& grid, pdf::SideCells side);
    // A picture has failed (the run stops making more).
    bool failed() const { return failed_; }
    // Waits for every picture; false with "path: reason" of the first that
    // failed. The files are then whole but not yet named.
    [[nodiscard]] bool finish(std::string& error);
    // The files, for the run to commit with its own.
    std::vector<platform::OutputFile*> files() const;
    // Once the set is named: removes the earlier set's pictures it has not.
    void remove_earlier_pictures() const;

private:
    std::string folder_;
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<platform::OutputFile>> files_;
    std::mutex mutex_;
    std::string error_;  // the first failure
    std::atomic<bool> failed_ = false;
    // Last: its workers end before the files they write go.
    std::unique_ptr<pdf::ProofPool> pool_;
};

// "003-sheet002-second.png" and the like: a name proof_name makes.
[[nodiscard]] bool is_proof_name(const std::string& name);

}  // namespace batch
