#include "pdf/png.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace pdf {

namespace {

constexpr std::uint8_t white = 255;
constexpr std::uint8_t no_filter = 0;  // each row straight from the picture
// Deflate's longest match, and its shortest.
constexpr std::size_t longest_match = 258;
constexpr std::size_t shortest_match = 3;
// Deflate's memory level: a hash of a quarter of the default size, which
// each full flush clears, packs these pictures as small.
constexpr int hash_memory = 6;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
bool chunk(const WriteBytes& sink, const char* type, const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> head;
    put32(head, static_cast<std::uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    std::vector<std::uint8_t> tail;
    put32(tail, static_cast<std::uint32_t>(crc));
    return sink(head.data(), head.size()) && (size == 0 || sink(data, size)) &&
           sink(tail.data(), tail.size());
}

#if defined(__SSE2__)
std::uint64_t lanes64(__m128i v) {
    std::uint64_t l[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(l), v);
    return l[0] + l[1];
}

std::uint64_t lanes32(__m128i v) {
    std::uint32_t l[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(l), v);
    return std::uint64_t{l[0]} + l[1] + l[2] + l[3];
}
#endif

// The zlib stream's sum (Adler-32) carried on over more bytes, sixteen at a
// time: the pictures' inked rows are most of what is summed.
std::uint32_t adler32_on(std::uint32_t adler, const std::uint8_t* p, std::size_t n) {
    constexpr std::uint64_t modulus = 65521;
    // The most bytes after which the sums still fit before the modulus is
    // taken (5552, whole blocks of sixteen).
    constexpr std::size_t chunk = 5552;
    std::uint64_t s1 = adler & 0xFFFF, s2 = adler >> 16;
    while (n > 0) {
        std::size_t size = std::min(n, chunk);
        n -= size;
#if defined(__SSE2__)
        if (const std::size_t blocks = size / 16) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i first_half = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
            const __m128i second_half = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
            // Each block adds 16 times the first sum before it to the
            // second, and its bytes weighted by their distance to its end.
            __m128i sum = zero, before = zero, weighted = zero;
            for (std::size_t b = 0; b < blocks; ++b, p += 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                before = _mm_add_epi64(before, sum);
                sum = _mm_add_epi64(sum, _mm_sad_epu8(x, zero));
                weighted = _mm_add_epi32(weighted,
                                         _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), first_half));
                weighted = _mm_add_epi32(weighted,
                                         _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), second_half));
            }
            s2 += 16 * (blocks * s1 + lanes64(before)) + lanes32(weighted);
            s1 += lanes64(sum);
            size -= blocks * 16;
        }
#endif
        for (; size > 0; --size) {
            s1 += *p++;
            s2 += s1;
        }
        s1 %= modulus;
        s2 %= modulus;
    }
    return static_cast<std::uint32_t>(s2 << 16 | s1);
}

bool row_is_white(const std::uint8_t* row, int width) {
    std::array<std::uint8_t, 64> whites;
    whites.fill(white);
    int x = 0;
    for (; x + 64 <= width; x += 64)
        if (std::memcmp(row + x, whites.data(), 64) != 0) return false;
    return std::memcmp(row + x, whites.data(), static_cast<std::size_t>(width - x)) == 0;
}

// Deflate's bits, least significant first, appended to out.
struct BitWriter {
    std::vector<std::uint8_t>& out;
    std::uint32_t bits = 0;
    int count = 0;

    void put(std::uint32_t value, int n) {
        bits |= value << count;
        count += n;
        while (count >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    // A Huffman code goes most significant bit first.
    void put_code(std::uint32_t code, int n) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < n; ++i) reversed |= ((code >> i) & 1u) << (n - 1 - i);
        put(reversed, n);
    }
    void align() {
        if (count > 0) put(0, 8 - count);
    }
};

// The fixed Huffman codes' literals and lengths.
void put_literal(BitWriter& w, unsigned symbol) {
    if (symbol < 144)
        w.put_code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.put_code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.put_code(symbol - 256, 7);
    else
        w.put_code(0xC0 + symbol - 280, 8);
}

// A match of length bytes at distance 1: the byte before, repeated.
void put_repeat(BitWriter& w, std::size_t length) {
    static constexpr std::array<unsigned, 29> base = {3,  4,  5,  6,  7,  8,  9,  10,  11, 13,
                                                      15, 17, 19, 23, 27, 31, 35, 43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::size_t code = base.size() - 1;
    while (base[code] > length) --code;
    put_literal(w, static_cast<unsigned>(257 + code));
    if (extra[code]) w.put(static_cast<std::uint32_t>(length - base[code]), extra[code]);
    w.put_code(0, 5);  // distance 1
}

// Rows of white as a block of their own with the fixed codes, then an
// empty stored block, so that what follows starts on a whole byte as
// deflate's own blocks do.
void put_white_rows(std::vector<std::uint8_t>& out, int rows, int width) {
    BitWriter w{out};
    w.put(0, 1);  // not the last block
    w.put(1, 2);  // fixed codes
    for (int r = 0; r < rows; ++r) {
        put_literal(w, no_filter);
        put_literal(w, white);
        for (std::size_t left = static_cast<std::size_t>(width) - 1; left > 0;) {
            if (left < shortest_match) {
                put_literal(w, white);
                --left;
                continue;
            }
            const std::size_t length = std::min(left, longest_match);
            put_repeat(w, length);
            left -= length;
        }
    }
    put_literal(w, 256);  // end of block
    w.put(0, 1);
    w.put(0, 2);  // stored
    w.align();
    out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
}

}  // namespace

GreyPngWriter::GreyPngWriter() : stream_(std::make_unique<z_stream>()) {}

GreyPngWriter::~GreyPngWriter() {
    if (ready_) deflateEnd(stream_.get());
}

bool GreyPngWriter::refuse(const char* why) {
    if (ok_) *error_ = why;
    ok_ = false;
    return false;
}

bool GreyPngWriter::begin(int width, int height, const WriteBytes& sink, std::string& error) {
    sink_ = &sink;
    error_ = &error;
    ok_ = true;
    width_ = width;
    height_ = height;
    static constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P',  'N',  'G',
                                                              '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // 8 bits of grey, deflate, adaptive filters, no interlace.
    header.insert(header.end(), {8, 0, 0, 0, 0});
    if (!sink(signature.data(), signature.size()) ||
        !chunk(sink, "IHDR", header.data(), header.size()))
        return refuse("output refused");
    z_stream& z = *stream_;
    if (!ready_) {
        if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, hash_memory, Z_DEFAULT_STRATEGY) != Z_OK)
            return refuse("no memory for the picture");
        ready_ = true;
    } else if (deflateReset(&z) != Z_OK) {
        return refuse("the picture could not be packed");
    }
    const auto row_bytes = static_cast<std::size_t>(width) + 1;
    white_row_.assign(row_bytes, white);
    white_row_[0] = no_filter;
    white_adler_ = adler32(adler32(0, nullptr, 0), white_row_.data(), static_cast<uInt>(row_bytes));
    adler_ = adler32(0, nullptr, 0);
    band_rows_ = std::max<std::size_t>(1, (32 * 1024) / row_bytes);
    band_.clear();
    white_rows_ = 0;
    flushed_ = true;
    // The zlib stream's head: deflate with a 32 KiB window, the fastest.
    packed_.assign({0x78, 0x01});
    return true;
}

void GreyPngWriter::send_packed(bool all) {
    if (!ok_ || (!all && packed_.size() < idat_size) || packed_.empty()) return;
    if (!chunk(*sink_, "IDAT", packed_.data(), packed_.size())) refuse("output refused");
    packed_.clear();
}

void GreyPngWriter::deflate_more(const std::uint8_t* data, std::size_t size, int flush) {
    z_stream& z = *stream_;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    out_.resize(idat_size);
    do {
        z.next_out = out_.data();
        z.avail_out = static_cast<uInt>(out_.size());
        if (deflate(&z, flush) == Z_STREAM_ERROR) {
            refuse("the picture could not be packed");
            return;
        }
        packed_.insert(packed_.end(), out_.data(), out_.data() + (out_.size() - z.avail_out));
        send_packed(false);
    } while (ok_ && z.avail_out == 0);
}

void GreyPngWriter::pack_band() {
    if (band_.empty()) return;
    adler_ = adler32_on(static_cast<std::uint32_t>(adler_), band_.data(), band_.size());
    deflate_more(band_.data(), band_.size(), Z_NO_FLUSH);
    flushed_ = false;
    band_.clear();
}

// A run of white rows (the space between lines of text) is written here in
// a few bytes a row: deflate would spend as long on it as on text. Deflate
// first ends its block afresh (a full flush), so that no later match
// reaches back over rows it has not seen.
void GreyPngWriter::pack_white_rows() {
    if (white_rows_ == 0) return;
    if (!flushed_) deflate_more(nullptr, 0, Z_FULL_FLUSH);
    flushed_ = true;
    put_white_rows(packed_, white_rows_, width_);
    for (int r = 0; r < white_rows_; ++r)
        adler_ = adler32_combine(adler_, white_adler_, static_cast<z_off_t>(white_row_.size()));
    white_rows_ = 0;
    send_packed(false);
}

bool GreyPngWriter::add_rows(const std::uint8_t* pixels, int rows, std::ptrdiff_t stride) {
    for (int y = 0; ok_ && y < rows; ++y) {
        const std::uint8_t* row = pixels + y * stride;
        if (row_is_white(row, width_)) {
            pack_band();
            ++white_rows_;
            continue;
        }
        pack_white_rows();
        band_.push_back(no_filter);
        band_.insert(band_.end(), row, row + width_);
        if (band_.size() >= band_rows_ * white_row_.size()) pack_band();
    }
    return ok_;
}

bool GreyPngWriter::end() {
    pack_band();
    pack_white_rows();
    if (ok_) deflate_more(nullptr, 0, Z_FINISH);
    if (ok_) {
        put32(packed_, static_cast<std::uint32_t>(adler_));
        send_packed(true);
    }
    if (ok_ && !chunk(*sink_, "IEND", nullptr, 0)) refuse("output refused");
    return ok_;
}

bool write_grey_png(const GreyPicture& p, const WriteBytes& sink, std::string& error) {
    GreyPngWriter writer;
    return writer.begin(p.width, p.height, sink, error) &&
           writer.add_rows(p.pixels, p.height, p.stride) && writer.end();
}

}  // namespace pdf
