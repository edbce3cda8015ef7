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

constexpr std::uint8_t no_filter = 0;  // each row straight from the picture
constexpr unsigned longest_match = 258;
// Shorter matches cost about as many bits as their literals.
constexpr unsigned shortest_taken = 4;
constexpr std::size_t window = 32 * 1024;
// Rows are packed a block of about this many bytes at a time.
constexpr std::size_t block_bytes = 32 * 1024;
constexpr int hash_bits = 13;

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

// Deflate's bits, least significant first, appended to out.
struct BitWriter {
    std::vector<std::uint8_t>& out;
    std::uint64_t& bits;
    int& count;

    void put(std::uint32_t value, int n) {
        bits |= static_cast<std::uint64_t>(value) << count;
        count += n;
        if (count >= 32) {
            const std::uint8_t four[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                          static_cast<std::uint8_t>(bits >> 16),
                                          static_cast<std::uint8_t>(bits >> 24)};
            out.insert(out.end(), four, four + 4);
            bits >>= 32;
            count -= 32;
        }
    }
    // The last bits, padded to a whole byte.
    void finish() {
        for (; count > 0; count -= 8) {
            out.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
        }
        count = 0;
        bits = 0;
    }
};

std::uint32_t reversed(std::uint32_t code, int n) {
    std::uint32_t r = 0;
    for (int i = 0; i < n; ++i) r |= ((code >> i) & 1u) << (n - 1 - i);
    return r;
}

constexpr std::array<unsigned, 29> length_base = {3,  4,  5,  6,  7,  8,  9,  10,  11, 13,
                                                  15, 17, 19, 23, 27, 31, 35, 43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<unsigned, 30> distance_base = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> distance_extra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Deflate's fixed codes, bits reversed as they go out, with a length's or a
// distance's extra bits joined on.
struct FixedCodes {
    std::array<std::uint32_t, 288> literal{};
    std::array<std::uint8_t, 288> literal_bits{};
    std::array<std::uint32_t, longest_match + 1> length{};
    std::array<std::uint8_t, longest_match + 1> length_bits{};
    // A distance's code: for 1 to 256 at distance - 1, beyond at 256 + (distance - 1) / 128.
    std::array<std::uint8_t, 512> distance_code{};
    std::array<std::uint32_t, 30> distance{};  // each code's five bits

    FixedCodes() {
        for (unsigned s = 0; s < literal.size(); ++s) {
            const auto [code, n] = s < 144   ? std::pair{0x30 + s, 8}
                                   : s < 256 ? std::pair{0x190 + s - 144, 9}
                                   : s < 280 ? std::pair{s - 256, 7}
                                             : std::pair{0xC0 + s - 280, 8};
            literal[s] = reversed(code, n);
            literal_bits[s] = static_cast<std::uint8_t>(n);
        }
        for (unsigned len = 3; len <= longest_match; ++len) {
            std::size_t k = length_base.size() - 1;
            while (length_base[k] > len) --k;
            const std::size_t symbol = 257 + k;
            length[len] = literal[symbol] | (len - length_base[k]) << literal_bits[symbol];
            length_bits[len] = static_cast<std::uint8_t>(literal_bits[symbol] + length_extra[k]);
        }
        auto code_of = [](unsigned d) {
            std::size_t k = distance_base.size() - 1;
            while (distance_base[k] > d) --k;
            return static_cast<std::uint8_t>(k);
        };
        for (unsigned i = 0; i < 256; ++i) {
            distance_code[i] = code_of(i + 1);
            distance_code[256 + i] = code_of((i << 7) + 1);
        }
        for (unsigned k = 0; k < distance.size(); ++k) distance[k] = reversed(k, 5);
    }
};

const FixedCodes& fixed_codes() {
    static const FixedCodes codes;
    return codes;
}

void put_literal(BitWriter& w, const FixedCodes& c, unsigned symbol) {
    w.put(c.literal[symbol], c.literal_bits[symbol]);
}

void put_match(BitWriter& w, const FixedCodes& c, unsigned length, unsigned distance) {
    w.put(c.length[length], c.length_bits[length]);
    const unsigned k = distance <= 256 ? c.distance_code[distance - 1]
                                       : c.distance_code[256 + ((distance - 1) >> 7)];
    w.put(c.distance[k] | (distance - distance_base[k]) << 5, 5 + distance_extra[k]);
}

std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// How many bytes from b on repeat those from a on, at most to end and the
// longest match.
unsigned match_length(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* end) {
    const std::uint8_t* start = b;
    const std::uint8_t* limit = std::min<const std::uint8_t*>(end, b + longest_match);
    while (b + 8 <= limit) {
        std::uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (const std::uint64_t d = x ^ y)
            return static_cast<unsigned>(b - start) + static_cast<unsigned>(__builtin_ctzll(d) >> 3);
        a += 8;
        b += 8;
    }
    while (b < limit && *a == *b) ++a, ++b;
    return static_cast<unsigned>(b - start);
}

}  // namespace

GreyPngWriter::GreyPngWriter() : hash_(std::size_t{1} << hash_bits, 0) {}

GreyPngWriter::~GreyPngWriter() = default;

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
    adler_ = 1;
    rows_.clear();
    bits_ = 0;
    bit_count_ = 0;
    // The zlib stream's head: deflate with a 32 KiB window, the fastest.
    packed_.assign({0x78, 0x01});
    return true;
}

void GreyPngWriter::send_packed(bool all) {
    if (!ok_ || (!all && packed_.size() < idat_size) || packed_.empty()) return;
    if (!chunk(*sink_, "IDAT", packed_.data(), packed_.size())) refuse("output refused");
    packed_.clear();
}

// The rows gathered as one block with deflate's fixed codes. Each place is
// matched, greedily, against the byte before it (a run, as of white), the
// same place a row up, and the last place the same four bytes were seen
// (a glyph met before on the row); matches stay within the block.
void GreyPngWriter::pack_rows() {
    if (!ok_ || rows_.empty()) return;
    const std::uint8_t* data = rows_.data();
    const std::size_t n = rows_.size();
    const std::size_t row = static_cast<std::size_t>(width_) + 1;
    adler_ = adler32_on(adler_, data, n);
    const FixedCodes& c = fixed_codes();
    BitWriter w{packed_, bits_, bit_count_};
    w.put(0, 1);  // not the last block
    w.put(1, 2);  // fixed codes
    const std::uint8_t* end = data + n;
    for (std::size_t i = 0; i < n;) {
        unsigned best = 0, distance = 0;
        if (i + 4 <= n) {
            std::uint16_t& seen = hash_[(load32(data + i) * 2654435761u) >> (32 - hash_bits)];
            // A place from an earlier block is only a guess; its bytes decide.
            const std::size_t candidates[3] = {i - 1, i - row, seen};
            seen = static_cast<std::uint16_t>(i);
            for (const std::size_t from : candidates) {
                if (from >= i || i - from > window) continue;
                const unsigned length = match_length(data + from, data + i, end);
                if (length > best) best = length, distance = static_cast<unsigned>(i - from);
            }
        }
        if (best >= shortest_taken) {
            put_match(w, c, best, distance);
            i += best;
        } else {
            put_literal(w, c, data[i]);
            ++i;
        }
    }
    put_literal(w, c, 256);  // end of block
    rows_.clear();
    send_packed(false);
}

bool GreyPngWriter::add_rows(const std::uint8_t* pixels, int rows, std::ptrdiff_t stride) {
    const std::size_t row = static_cast<std::size_t>(width_) + 1;
    for (int y = 0; ok_ && y < rows; ++y) {
        if (!rows_.empty() && rows_.size() + row > block_bytes) pack_rows();
        const std::uint8_t* pixel_row = pixels + y * stride;
        rows_.push_back(no_filter);
        rows_.insert(rows_.end(), pixel_row, pixel_row + width_);
    }
    return ok_;
}

bool GreyPngWriter::end() {
    pack_rows();
    if (!ok_) return false;
    BitWriter w{packed_, bits_, bit_count_};
    w.put(1, 1);  // the last block: empty
    w.put(1, 2);
    put_literal(w, fixed_codes(), 256);
    w.finish();
    put32(packed_, adler_);
    send_packed(true);
    if (ok_ && !chunk(*sink_, "IEND", nullptr, 0)) refuse("output refused");
    return ok_;
}

bool write_grey_png(const GreyPicture& p, const WriteBytes& sink, std::string& error) {
    GreyPngWriter writer;
    return writer.begin(p.width, p.height, sink, error) &&
           writer.add_rows(p.pixels, p.height, p.stride) && writer.end();
}

}  // namespace pdf
