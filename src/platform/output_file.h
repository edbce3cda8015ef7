#pragma once
// The one way the suite replaces a file: the bytes go to a temporary file in
// the same folder, which is flushed to the disk and renamed over the name at
// commit, so the name shows either the old file or the whole new one. The
// old file's permissions (and, where the host allows, its owner) carry over;
// a new file gets the modes an ordinary create gives. A symbolic link is
// followed and its target replaced, the link staying as it is. A file the
// user may not write is not replaced. A run that fails or is interrupted
// removes the temporary file and leaves whatever stood under the name.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Why a file was not replaced.
enum class WriteFault {
    none,
    denied,          // the file stands and may not be written (or is a folder)
    cannot_create,   // no temporary file in its folder (missing, not writable)
    write_error,     // the disk refused bytes, or the flush to it
    cannot_replace,  // the whole new file could not take the name
};

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { abandon(); }

    // Creates the temporary file beside the file path names (beside a
    // link's target). False with fault() and error() set when the old file
    // may not be written or the temporary file cannot be made.
    [[nodiscard]] bool open(std::string_view path);
    // Writes to standard output instead, named name in messages: commit
    // then only writes what is buffered, and abandon leaves the stream open
    // (what it took is gone).
    void open_standard_output(std::string_view name);
    // Buffers and writes; false with fault() and error() set when the disk
    // refuses.
    [[nodiscard]] bool write(const std::uint8_t* data, std::size_t size);
    [[nodiscard]] bool write(std::string_view text) {
        return write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    // Writes what is buffered, flushes it to the disk, closes and renames the
    // file to its name. A failure abandons the file.
    [[nodiscard]] bool commit();
    // Writes what is buffered, flushes it to the disk and closes the file,
    // which keeps its temporary name: a file of a set can be finished as
    // soon as it is made (by the thread that made it), and commit or
    // commit_together then only names it. A failure abandons the file.
    [[nodiscard]] bool finish();
    // Closes and removes the temporary file; harmless when none is open.
    void abandon();

    bool is_open() const { return fd_ >= 0; }
    // The name as given to open.
    const std::string& path() const { return path_; }
    WriteFault fault() const { return fault_; }
    // The reason of the last failure, as the host words it.
    const std::string& error() const { return error_; }
    // Bytes accepted so far.
    std::uint64_t size() const { return size_; }

private:
    friend OutputFile* commit_together(std::span<OutputFile* const> files);
    bool install(bool sync_folder);  // the finished file takes the name
    bool send(const std::uint8_t* data, std::size_t size);
    bool flush();
    bool fail(WriteFault fault);

    int fd_ = -1;
    bool stream_ = false;  // standard output, which is not ours to close
    bool finished_ = false;
    std::string path_;
    std::string target_;  // path_ with its links followed
    std::string temporary_;
    WriteFault fault_ = WriteFault::none;
    std::string error_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;  // bytes of buffer_ not yet written
    std::uint64_t size_ = 0;
};

// Commits files made together (a book's two halves, a folder of pictures):
// each is finished first, and the names are given only when every one is
// whole; else all are abandoned and every old file stays. nullptr when done,
// else the file that failed, with its fault and reason.
[[nodiscard]] OutputFile* commit_together(std::span<OutputFile* const> files);

// Replaces the file at path with bytes, as OutputFile does.
[[nodiscard]] WriteFault replace_whole_file(std::string_view path, std::span<const std::uint8_t> bytes);
[[nodiscard]] WriteFault replace_whole_file(std::string_view path, std::string_view text);

// Makes the folder when it is not there yet (its parent must exist). False
// with the host's reason in error when that fails or a file has the name.
[[nodiscard]] bool make_folder(std::string_view path, std::string& error);

}  // namespace platform
