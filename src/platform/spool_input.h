#pragma once
// A stream that can be read only once (standard input, a pipe, a FIFO) kept
// as a private file that can be read as often as a document is: made in
// TMPDIR (or /tmp), readable by its owner alone, removed when the record
// ends, which every way out of a program passes (a caught signal included).
#include <cstdint>
#include <string>

namespace platform {

class SpooledInput {
public:
    SpooledInput() = default;
    SpooledInput(const SpooledInput&) = delete;
    SpooledInput& operator=(const SpooledInput&) = delete;
    ~SpooledInput() { remove(); }

    // Copies the stream of the descriptor (0: standard input) to its end
    // into a new file. False with the host's reason in error when the file
    // cannot be made or written, the stream fails, or a termination signal
    // comes ("interrupted"); nothing is left behind then.
    [[nodiscard]] bool spool(int descriptor, std::string& error);
    // The host path of the copy; empty before spool and after remove.
    const std::string& path() const { return path_; }
    std::uint64_t size() const { return size_; }
    // Removes the copy; harmless when there is none.
    void remove();

private:
    std::string path_;
    std::uint64_t size_ = 0;
};

}  // namespace platform
