#pragma once
// PNG files of grey pictures, written the quick way (inside the pdf module
// only): the proofs are white with rows of glyphs, whose repeats (runs of
// white, a row like the one above, a glyph met before) a deflate of its own
// with the fixed codes finds at a fraction of a general deflate's time and
// packs about as small; the pictures stay exact.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/sheet.h"

namespace pdf {

// An 8-bit grey picture: rows of width bytes, stride bytes apart, 0 black
// and 255 white.
struct GreyPicture {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// PNG files of grey pictures made a few rows at a time, one picture after
// another with the same packing state. The sink and the error string given
// to begin() are used until end().
class GreyPngWriter {
public:
    GreyPngWriter();
    ~GreyPngWriter();
    GreyPngWriter(const GreyPngWriter&) = delete;
    GreyPngWriter& operator=(const GreyPngWriter&) = delete;

    // Each false with the reason in error ("output refused" when the sink
    // said no); the picture is then given up.
    [[nodiscard]] bool begin(int width, int height, const WriteBytes& sink, std::string& error);
    // The next rows, top down: width bytes each, stride bytes apart.
    [[nodiscard]] bool add_rows(const std::uint8_t* pixels, int rows, std::ptrdiff_t stride);
    // After the last row.
    [[nodiscard]] bool end();

private:
    static constexpr std::size_t idat_size = 1 << 16;
    bool refuse(const char* why);
    void send_packed(bool all);
    void pack_rows();

    const WriteBytes* sink_ = nullptr;
    std::string* error_ = nullptr;
    bool ok_ = false;
    int width_ = 0;
    std::uint32_t adler_ = 1;  // the zlib stream's sum so far
    std::vector<std::uint8_t> rows_;  // rows with their filter bytes, not packed yet
    std::vector<std::uint16_t> hash_;  // where four bytes were last seen in a block
    std::vector<std::uint8_t> packed_;  // the stream so far, not sent yet
    std::uint64_t bits_ = 0;  // bits not yet whole bytes of packed_
    int bit_count_ = 0;
};

// The picture as a PNG file, handed to sink a piece at a time. False with
// the reason in error ("output refused" when the sink said no).
[[nodiscard]] bool write_grey_png(const GreyPicture& picture, const WriteBytes& sink,
                                  std::string& error);

}  // namespace pdf
