#pragma once
// The document reader: a host text file read as the PC reads its own text,
// as characters with carriage-return line ends. Line ends and the character
// set of this system are met here:
// - a line feed that does not follow a carriage return comes as a carriage
//   return (13); a line feed right after a carriage return is dropped;
// - a code page 437 document gives each byte as its character (its glyph),
//   but the control bytes (00h-1Fh, 7Fh) as themselves;
// - a UTF-8 document gives each character as itself, a letter followed by
//   accents that compose with it as the one composed character, a no-break
//   space as a space; it skips a byte order mark at its start, and a byte
//   that is no UTF-8 comes as '?'. Bytes below 80h come unchanged, so a
//   character below 20h is always a byte of the file.
// Offsets are raw byte offsets into the file, 64-bit.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class Charset : std::uint8_t { cp437, utf8 };

// FOLDREX_CHARSET: "auto" (or unset, or anything else), "utf-8", "cp437".
enum class CharsetSetting : std::uint8_t { automatic, utf8, cp437 };
[[nodiscard]] CharsetSetting charset_setting();
// FOLDREX_CHARSET is unset, empty or one of its words ("utf8" too); a
// program that may refuse it looks here, the others read anything else as
// auto.
[[nodiscard]] bool charset_setting_known();

// The charset chosen for one document, with what it was chosen from. The
// caller keeps it for its document and hands it back on every open: while
// the file is the same (device, inode, size, modification time) and the
// setting has not changed, the choice is reused without reading the file;
// otherwise it is made again and stored here.
struct CharsetDecision {
    bool known = false;
    Charset charset = Charset::cp437;
    CharsetSetting setting = CharsetSetting::automatic;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
};

// Called every few megabytes while a whole document is read to choose its
// charset, with the bytes read so far and the file's size; returning false
// stops the open (cancelled), so Esc and signals can end it.
using ScanProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Bytes between two calls of the scan progress.
constexpr std::uint64_t scan_progress_step = 4u << 20;

enum class OpenStatus : std::uint8_t {
    ok,
    not_found,   // no such file, or a directory on the way is missing
    not_a_file,  // a directory, pipe, device, socket: not a document
    no_access,   // not readable by this user
    cancelled,   // the scan progress said stop
    read_error,  // the system failed to open or read it
};

// Whether a host path can be opened as a document, looked at as
// TextFile::open does (only a regular file this user may read), without
// reading it and never blocking.
[[nodiscard]] OpenStatus document_status(const std::string& host_path);

// Decides a charset from whole content, as open does: UTF-8 when the bytes
// begin with the byte order mark, or are valid UTF-8 holding at least one
// multi-byte character; else code page 437.
[[nodiscard]] Charset charset_of_text(const unsigned char* bytes, std::size_t size);

class TextFile {
public:
    // What next() gives besides characters.
    static constexpr int end_of_text = -1;
    static constexpr int read_failed = -2;
    // The character of code page 437's FFh, the no-break space: a UTF-8
    // no-break space comes as a space, so this is always that byte.
    static constexpr char32_t cp437_ff = 0xA0;

    TextFile();
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens a host path read-only. Only a regular file is a document; any
    // other kind is refused at once, never blocking (a FIFO with no writer
    // included). A file already open is closed first. The reader stands at
    // the first character (after a byte order mark).
    [[nodiscard]] OpenStatus open(const std::string& host_path, CharsetDecision& decision,
                                  const ScanProgress& progress = {});
    void close();
    [[nodiscard]] bool is_open() const { return fd_ >= 0; }

    // A file up to this size is read whole at the open, so that seeks (the
    // page reader's, in booklet order) read nothing again; a larger one is
    // read through a window of 64 KiB.
    static constexpr std::uint64_t whole_file_limit = 4 * 1024 * 1024;
    std::uint64_t read_whole_up_to = whole_file_limit;

    // Size at open, in bytes.
    [[nodiscard]] std::uint64_t size() const { return size_; }
    [[nodiscard]] Charset charset() const { return charset_; }

    // The next character, end_of_text, or read_failed (also on every later
    // call until a seek).
    int next() {
        // ASCII followed by ASCII: no accent can join it.
        if (pos_ + 1 < len_) {
            const unsigned char b = buffer_[pos_];
            if (b < 0x80 && b != '\n' && buffer_[pos_ + 1] < 0x80) {
                ++pos_;
                return b;
            }
        }
        return next_slow();
    }

    // Reads on in bulk while the characters are ordinary, at most max of
    // them, into out (which may be null when only their count matters):
    // what next() would give, stopping before any control byte (below 20h),
    // code page 437's FFh or line end. Only what is buffered already is
    // taken, so 0 means the next character must come from next().
    std::size_t read_plain(char32_t* out, std::size_t max) {
        // Most special characters are seen here, without a call.
        if (pos_ >= len_) return 0;
        const unsigned char b = buffer_[pos_];
        return b < 0x20 || b == 0xff ? 0 : read_plain_on(out, max);
    }

    // Raw byte offset of the next character.
    [[nodiscard]] std::uint64_t offset() const { return base_ + pos_; }

    // Goes to an offset that offset() gave; the text goes on from there
    // exactly as it did then. Offsets inside a byte order mark mean the start
    // of the text; an offset at or past the end gives end_of_text. False only
    // when the file cannot be read there (or none is open).
    [[nodiscard]] bool seek(std::uint64_t offset);

private:
    int next_slow();
    std::size_t read_plain_on(char32_t* out, std::size_t max);
    // The UTF-8 character at the next byte with the accents that compose
    // with it, and the bytes it takes; 0 when the buffer ends before that is
    // sure and more of the file is to come.
    std::size_t utf8_at(char32_t& u) const;
    // The buffered bytes from the next one on that stand for themselves and
    // are ordinary, at most max.
    [[nodiscard]] std::size_t plain_bytes(std::size_t max) const;
    bool refill();
    bool load_at(std::uint64_t offset);
    // The raw byte before the next one is a carriage return.
    [[nodiscard]] bool follows_cr() const { return (pos_ > 0 ? buffer_[pos_ - 1] : byte_before_) == '\r'; }

    int fd_ = -1;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t capacity_ = 0;  // bytes buffer_ holds, past them only slack
    bool whole_ = false;        // the file fits buffer_ whole
    std::uint64_t base_ = 0;  // file offset of buffer_[0]
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    // Bytes the next refill asks for: a seek reads a page's worth first, a
    // pass going on reads more each time up to the whole buffer.
    std::size_t read_ahead_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t text_start_ = 0;  // 3 after a byte order mark, else 0
    Charset charset_ = Charset::cp437;
    // Bytes below this are each one character (all of them in code page
    // 437, ASCII in UTF-8), so that plain runs of them are taken in bulk.
    unsigned passed_below_ = 0x100;
    unsigned char byte_before_ = 0;  // the raw byte before buffer_[0]
    bool at_eof_ = false;
    bool failed_ = false;
};

}  // namespace platform
