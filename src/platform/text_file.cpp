#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "platform/cp437.h"

namespace platform {

namespace {

constexpr std::size_t read_buffer_size = 64 * 1024;
// Room past the size seen at the open, for the read that finds the end.
constexpr std::size_t whole_file_headroom = 4 * 1024;
// The first read after a seek: a printed page or two. The page reader seeks
// to every page in booklet order, which is not the file's order.
constexpr std::size_t seek_read_size = 8 * 1024;
// The reading buffer goes on this far past its end, so that the scan for
// plain bytes may load whole blocks; what lies past the text is never taken.
constexpr std::size_t scan_slack = 16;
constexpr std::size_t scan_buffer_size = 1024 * 1024;
constexpr unsigned char byte_order_mark[3] = {0xEF, 0xBB, 0xBF};

bool begins_with_bom(const unsigned char* bytes, std::size_t size) {
    return size >= 3 && std::memcmp(bytes, byte_order_mark, 3) == 0;
}

// Bytes a UTF-8 sequence with this lead byte takes; 0 for a byte that
// cannot lead one.
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Bytes that are each one character, as those characters: ASCII as itself
// (sixteen at a time), code page 437's upper half through its table.
void widen(const unsigned char* __restrict bytes, std::size_t n, char32_t* __restrict out) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(x) != 0) {
            for (std::size_t k = i; k < i + 16; ++k) out[k] = cp437_text_chars[bytes[k]];
            continue;
        }
        const __m128i lo = _mm_unpacklo_epi8(x, zero), hi = _mm_unpackhi_epi8(x, zero);
        auto* o = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(lo, zero));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(lo, zero));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(hi, zero));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(hi, zero));
    }
#endif
    for (; i < n; ++i) out[i] = cp437_text_chars[bytes[i]];
}

// A character of two or three bytes (accents, Greek, Cyrillic, punctuation,
// box drawing) whole in the n bytes at p and followed by a byte that starts
// no accent: its length, with the character in u; else 0.
std::size_t plain_utf8(const unsigned char* p, std::size_t n, char32_t& u) {
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        if (n < 3 || (p[1] & 0xC0) != 0x80 || may_begin_accent(p[2])) return 0;
        u = static_cast<char32_t>((p[0] & 0x1F) << 6 | (p[1] & 0x3F));
        return 2;
    }
    if ((p[0] & 0xF0) != 0xE0 || n < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 ||
        may_begin_accent(p[3]))
        return 0;
    u = static_cast<char32_t>((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
    // The shortest form only, and no surrogates.
    return u >= 0x800 && (u < 0xD800 || u > 0xDFFF) ? 3 : 0;
}

// Checks text for UTF-8 piece by piece, a character cut by the end of a
// piece being carried into the next.
struct Utf8Check {
    bool valid = true;
    bool multibyte = false;

    // Returns how many bytes at the end of the piece start a character that
    // the next piece completes (never when last is set).
    std::size_t feed(const unsigned char* p, std::size_t n, bool last) {
        std::size_t i = 0;
        while (i < n) {
            // Plain ASCII runs, eight bytes at a time.
            while (i + 8 <= n) {
                std::uint64_t word;
                std::memcpy(&word, p + i, 8);
                if (word & 0x8080808080808080ull) break;
                i += 8;
            }
            if (i >= n) break;
            if (p[i] < 0x80) {
                ++i;
                continue;
            }
            char32_t u;
            const int length = decode_utf8(p + i, n - i, u);
            if (length > 0) {
                multibyte = true;
                i += static_cast<std::size_t>(length);
                continue;
            }
            if (!last && sequence_length(p[i]) > n - i) return n - i;
            valid = false;
            return 0;
        }
        return 0;
    }
};

OpenStatus status_of_errno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return OpenStatus::not_found;
    case EACCES:
    case EPERM: return OpenStatus::no_access;
    case EISDIR:
    case ENXIO:
    case ENODEV: return OpenStatus::not_a_file;
    default: return OpenStatus::read_error;
    }
}

// Reads the whole file once to choose its charset (no byte order mark).
OpenStatus scan_charset(int fd, std::uint64_t size, const ScanProgress& progress, Charset& charset) {
    auto buffer = std::make_unique<unsigned char[]>(scan_buffer_size);
    Utf8Check check;
    std::size_t carried = 0;
    std::uint64_t at = 0;
    std::uint64_t next_report = scan_progress_step;
    for (;;) {
        const ssize_t r = ::pread(fd, buffer.get() + carried, scan_buffer_size - carried,
                                  static_cast<off_t>(at));
        if (r < 0) {
            if (errno == EINTR) continue;
            return OpenStatus::read_error;
        }
        const bool last = r == 0;
        at += static_cast<std::uint64_t>(r);
        const std::size_t n = carried + static_cast<std::size_t>(r);
        carried = check.feed(buffer.get(), n, last);
        if (!check.valid || last) break;
        if (carried) std::memmove(buffer.get(), buffer.get() + n - carried, carried);
        if (at >= next_report) {
            next_report = at + scan_progress_step;
            if (progress && !progress(at, size)) return OpenStatus::cancelled;
        }
    }
    charset = check.valid && check.multibyte ? Charset::utf8 : Charset::cp437;
    return OpenStatus::ok;
}

}  // namespace

CharsetSetting charset_setting() {
    const char* value = std::getenv("FOLDREX_CHARSET");
    if (!value) return CharsetSetting::automatic;
    if (ascii_iequal(value, "utf-8") || ascii_iequal(value, "utf8")) return CharsetSetting::utf8;
    if (ascii_iequal(value, "cp437")) return CharsetSetting::cp437;
    return CharsetSetting::automatic;
}

bool charset_setting_known() {
    const char* value = std::getenv("FOLDREX_CHARSET");
    return !value || !*value || ascii_iequal(value, "auto") || charset_setting() != CharsetSetting::automatic;
}

Charset charset_of_text(const unsigned char* bytes, std::size_t size) {
    if (begins_with_bom(bytes, size)) return Charset::utf8;
    Utf8Check check;
    check.feed(bytes, size, true);
    return check.valid && check.multibyte ? Charset::utf8 : Charset::cp437;
}

TextFile::TextFile() = default;

TextFile::~TextFile() { close(); }

void TextFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    base_ = 0;
    pos_ = len_ = 0;
    size_ = 0;
    text_start_ = 0;
    byte_before_ = 0;
    at_eof_ = failed_ = false;
}

namespace {

// Opens a regular file for reading without ever blocking; -1 with the reason
// in status otherwise.
int open_regular(const std::string& host_path, struct stat& st, OpenStatus& status) {
    // Look before opening: opening a device can act on it (a tape rewinds).
    status = OpenStatus::not_a_file;
    if (::stat(host_path.c_str(), &st) != 0) {
        status = status_of_errno(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) return -1;
    // Non-blocking, so that a path swapped for a FIFO meanwhile cannot hang us.
    const int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        status = status_of_errno(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    status = OpenStatus::ok;
    return fd;
}

}  // namespace

OpenStatus document_status(const std::string& host_path) {
    struct stat st;
    OpenStatus status;
    const int fd = open_regular(host_path, st, status);
    if (fd >= 0) ::close(fd);
    return status;
}

OpenStatus TextFile::open(const std::string& host_path, CharsetDecision& decision,
                          const ScanProgress& progress) {
    close();
    struct stat st;
    OpenStatus status;
    const int fd = open_regular(host_path, st, status);
    if (fd < 0) return status;
    size_ = static_cast<std::uint64_t>(st.st_size);
    whole_ = size_ <= read_whole_up_to;
    const std::size_t capacity =
        whole_ ? std::max(static_cast<std::size_t>(size_) + whole_file_headroom, seek_read_size)
               : read_buffer_size;
    if (!buffer_ || capacity > capacity_ || capacity < capacity_ / 4) {
        buffer_ = std::make_unique<unsigned char[]>(capacity + scan_slack);
        capacity_ = capacity;
    }
    fd_ = fd;
    if (!load_at(0)) {
        close();
        return OpenStatus::read_error;
    }

    const CharsetSetting setting = charset_setting();
    const auto modified_ns =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    const bool same = decision.known && decision.setting == setting &&
                      decision.device == static_cast<std::uint64_t>(st.st_dev) &&
                      decision.inode == static_cast<std::uint64_t>(st.st_ino) &&
                      decision.size == size_ && decision.modified_ns == modified_ns;
    const bool bom = begins_with_bom(buffer_.get(), len_);
    if (!same) {
        Charset chosen = Charset::cp437;
        if (setting == CharsetSetting::utf8 || (setting == CharsetSetting::automatic && bom)) {
            chosen = Charset::utf8;
        } else if (setting == CharsetSetting::automatic && whole_ && at_eof_) {
            // Read whole already: no second pass over the file.
            chosen = charset_of_text(buffer_.get(), len_);
        } else if (setting == CharsetSetting::automatic) {
            const OpenStatus scanned = scan_charset(fd_, size_, progress, chosen);
            if (scanned != OpenStatus::ok) {
                close();
                return scanned;
            }
        }
        decision = CharsetDecision{true, chosen, setting, static_cast<std::uint64_t>(st.st_dev),
                                   static_cast<std::uint64_t>(st.st_ino), size_, modified_ns};
    }
    charset_ = decision.charset;
    passed_below_ = charset_ == Charset::utf8 ? 0x80 : 0x100;
    if (charset_ == Charset::utf8 && bom) {
        text_start_ = 3;
        pos_ = 3;
    }
    return OpenStatus::ok;
}

std::size_t TextFile::plain_bytes(std::size_t max) const {
    const unsigned char* p = buffer_.get() + pos_;
    const std::size_t n = std::min(max, len_ - pos_);
    const bool utf8 = charset_ == Charset::utf8;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time. Signed, bytes below 20h and (in UTF-8) from
    // 80h up are less than 20h; plus one, FFh and the bytes below 20h are
    // at most 20h.
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i one = _mm_set1_epi8(1);
    for (; i < n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i special;
        if (utf8) {
            special = _mm_cmplt_epi8(x, space);
        } else {
            const __m128i t = _mm_add_epi8(x, one);
            special = _mm_cmpeq_epi8(_mm_min_epu8(t, space), t);
        }
        if (const int mask = _mm_movemask_epi8(special))
            return std::min(n, i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))));
    }
    return n;
#else
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    // Eight bytes at a time while none of them can be special; a word that
    // may hold one is left to the byte loop. (x - 20h) & ~x has the high bit
    // of some byte set exactly when some byte is below 20h; the same with ~x
    // and 1 finds FFh.
    while (i + 8 <= n) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        std::uint64_t special = (x - 0x20 * ones) & ~x;
        special |= utf8 ? x : (~x - ones) & x;
        if (special & highs) break;
        i += 8;
    }
    for (; i < n; ++i) {
        const unsigned char b = p[i];
        if (b < 0x20 || b == 0xff || (utf8 && b >= 0x80)) break;
    }
    return i;
#endif
}

std::size_t TextFile::read_plain_on(char32_t* out, std::size_t max) {
    const bool utf8 = charset_ == Charset::utf8;
    std::size_t count = 0;
    while (count < max && pos_ < len_) {
        const unsigned char* p = buffer_.get() + pos_;
        if (p[0] < passed_below_) {
            std::size_t n = plain_bytes(max - count);
            // In UTF-8 the last letter of a run waits for the accents that
            // may follow it, also in bytes not read yet.
            if (utf8 && n > 0 && (pos_ + n < len_ ? may_begin_accent(p[n]) : !at_eof_)) --n;
            if (n > 0) {
                if (out) widen(p, n, out + count);
                pos_ += n;
                count += n;
                continue;
            }
            // A control byte, FFh, a line end: next()'s.
            if (!utf8 || p[0] < 0x20) break;
        }
        char32_t u;
        // Most often two or three bytes that no accent follows.
        if (const std::size_t n = plain_utf8(p, len_ - pos_, u)) {
            if (out) out[count] = u == 0xA0 ? U' ' : u;
            ++count;
            pos_ += n;
            continue;
        }
        const std::size_t length = utf8_at(u);
        if (length == 0) break;
        if (out) out[count] = u;
        ++count;
        pos_ += length;
    }
    return count;
}

std::size_t TextFile::utf8_at(char32_t& u) const {
    const unsigned char* p = buffer_.get() + pos_;
    const std::size_t n = len_ - pos_;
    int length;
    // Two bytes (accents, Greek, Cyrillic) are decoded here at once.
    if (p[0] >= 0xC2 && p[0] <= 0xDF && n >= 2 && (p[1] & 0xC0) == 0x80) {
        u = static_cast<char32_t>((p[0] & 0x1F) << 6 | (p[1] & 0x3F));
        length = 2;
    } else {
        length = decode_utf8(p, n, u);
    }
    if (length == 0) {
        if (!at_eof_ && sequence_length(p[0]) > n) return 0;
        u = '?';
        return 1;
    }
    auto used = static_cast<std::size_t>(length);
    for (;;) {
        if (used == n) {
            if (!at_eof_) return 0;
            break;
        }
        if (!may_begin_accent(p[used])) break;
        char32_t mark;
        length = decode_utf8(p + used, n - used, mark);
        if (length == 0) {
            if (!at_eof_ && sequence_length(p[used]) > n - used) return 0;
            break;
        }
        const char32_t composed = compose_accent(u, mark);
        if (composed == 0) break;
        u = composed;
        used += static_cast<std::size_t>(length);
    }
    if (u == 0xA0) u = ' ';
    return used;
}

bool TextFile::load_at(std::uint64_t offset) {
    const bool whole = whole_ && offset == 0;
    read_ahead_ = whole ? capacity_ : seek_read_size;
    base_ = offset;
    pos_ = len_ = 0;
    byte_before_ = 0;
    at_eof_ = failed_ = false;
    if (!refill()) return false;
    // The whole file is in when a second read finds its end.
    return !whole || at_eof_ || len_ == capacity_ || refill();
}

bool TextFile::refill() {
    if (pos_ > 0) {
        byte_before_ = buffer_[pos_ - 1];
        std::memmove(buffer_.get(), buffer_.get() + pos_, len_ - pos_);
        base_ += pos_;
        len_ -= pos_;
        pos_ = 0;
    }
    const std::size_t want = std::min(read_ahead_, capacity_ - len_);
    read_ahead_ = std::min(2 * read_ahead_, capacity_);
    for (;;) {
        const ssize_t r = ::pread(fd_, buffer_.get() + len_, want, static_cast<off_t>(base_ + len_));
        if (r < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        if (r == 0)
            at_eof_ = true;
        else
            len_ += static_cast<std::size_t>(r);
        return true;
    }
}

int TextFile::next_slow() {
    if (fd_ < 0) return end_of_text;
    for (;;) {
        if (failed_) return read_failed;
        // A whole UTF-8 character is in the buffer before it is decoded.
        if (len_ - pos_ < 4 && !at_eof_) {
            if (!refill()) return read_failed;
            continue;
        }
        if (pos_ >= len_) return end_of_text;
        const unsigned char b = buffer_[pos_];
        if (b == '\n') {
            const bool pair = follows_cr();
            ++pos_;
            if (pair) continue;
            return '\r';
        }
        if (charset_ == Charset::cp437) {
            ++pos_;
            return static_cast<int>(cp437_text_chars[b]);
        }
        if (b < 0x20) {
            ++pos_;
            return b;
        }
        char32_t u;
        const std::size_t length = utf8_at(u);
        if (length == 0) {
            // Accents may go on past the buffer: read on, then look again.
            if (!refill()) return read_failed;
            continue;
        }
        pos_ += length;
        return static_cast<int>(u);
    }
}

bool TextFile::seek(std::uint64_t offset) {
    if (fd_ < 0) return false;
    if (offset < text_start_) offset = text_start_;
    // The byte before decides whether a line feed here ends a CR LF pair,
    // so it is read along.
    // Before the first byte of the file there is nothing to look at.
    if ((offset > base_ || base_ == 0) && offset <= base_ + len_) {
        pos_ = static_cast<std::size_t>(offset - base_);
        failed_ = false;
        return true;
    }
    if (offset == 0) return load_at(0);
    if (!load_at(offset - 1)) return false;
    if (len_ == 0) {
        // At or past the end: nothing before to look at, nothing to read.
        base_ = offset;
        return true;
    }
    pos_ = 1;
    return true;
}

}  // namespace platform
