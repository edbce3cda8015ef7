#pragma once
// A private copy of a stream that can be read only once (standard input, a
// pipe), for readers that go through a document more than once. The copy has
// no name in any folder: it goes with the process however that ends.
#include <cstdint>
#include <string>

namespace platform {

class SpooledInput {
public:
    SpooledInput() = default;
    SpooledInput(const SpooledInput&) = delete;
    SpooledInput& operator=(const SpooledInput&) = delete;
    ~SpooledInput() { close(); }

    // Copies everything fd gives up to its end into the private file. False
    // with error() set when the file cannot be made, the read fails, the disk
    // is full or a termination signal comes.
    [[nodiscard]] bool open(int fd);
    // Drops the copy; harmless when there is none.
    void close();

    // A name the copy opens under (any number of times) while this lives.
    const std::string& path() const { return path_; }
    std::uint64_t size() const { return size_; }
    const std::string& error() const { return error_; }

private:
    bool fail(const char* reason);

    int fd_ = -1;
    std::string path_;
    std::string named_;  // a real name to remove, where the host cannot do without one
    std::string error_;
    std::uint64_t size_ = 0;
};

// A new read-write file without a name, in TMPDIR or /tmp; -1 when none can
// be made.
[[nodiscard]] int nameless_file();

}  // namespace platform
