#pragma once
// A file that appears under its name only when it is whole: the bytes go to a
// temporary file beside it, which is renamed over the name at commit. A run
// that fails or is interrupted removes the temporary file and leaves whatever
// stood under the name before untouched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { abandon(); }

    // Creates the temporary file in the folder of path. False with error()
    // set when it cannot be made (missing folder, no permission).
    [[nodiscard]] bool open(std::string_view path);
    // Writes to standard output instead, named name in messages: commit
    // then only writes what is buffered, and abandon leaves the stream open
    // (what it took is gone).
    void open_standard_output(std::string_view name);
    // Buffers and writes; false with error() set when the disk refuses.
    [[nodiscard]] bool write(const std::uint8_t* data, std::size_t size);
    // Writes what is buffered, closes and renames the file to its name.
    [[nodiscard]] bool commit();
    // Closes and removes the temporary file; harmless when none is open.
    void abandon();

    bool is_open() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The reason of the last failure, as the host words it.
    const std::string& error() const { return error_; }
    // Bytes accepted so far.
    std::uint64_t size() const { return size_; }

private:
    bool send(const std::uint8_t* data, std::size_t size);
    bool flush();
    bool fail();

    int fd_ = -1;
    bool stream_ = false;  // standard output, which is not ours to close
    std::string path_;
    std::string temporary_;
    std::string error_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;  // bytes of buffer_ not yet written
    std::uint64_t size_ = 0;
};

// Makes the folder when it is not there yet (its parent must exist). False
// with the host's reason in error when that fails or a file has the name.
[[nodiscard]] bool make_folder(std::string_view path, std::string& error);

}  // namespace platform
