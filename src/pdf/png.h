#pragma once
// PNG files of grey pictures, written the quick way (inside the pdf module
// only): the proofs are mostly white, which the fastest deflate level packs
// nearly as well as the slow ones, and whole white rows are packed without
// it; the pictures stay exact.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf/sheet.h"

struct z_stream_s;  // the deflate library's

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
    void deflate_more(const std::uint8_t* data, std::size_t size, int flush);
    void pack_band();
    void pack_white_rows();

    std::unique_ptr<::z_stream_s> stream_;
    bool ready_ = false;  // the stream is set up
    const WriteBytes* sink_ = nullptr;
    std::string* error_ = nullptr;
    bool ok_ = false;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> white_row_;  // a white row with its filter byte
    unsigned long white_adler_ = 0, adler_ = 0;
    std::vector<std::uint8_t> band_;  // inked rows with filter bytes, not packed yet
    std::size_t band_rows_ = 0;
    int white_rows_ = 0;  // white rows not packed yet
    bool flushed_ = true;  // deflate holds nothing of its own
    std::vector<std::uint8_t> packed_;  // the stream so far, not sent yet
    std::vector<std::uint8_t> out_;
};

// The picture as a PNG file, handed to sink a piece at a time. False with
// the reason in error ("output refused" when the sink said no).
[[nodiscard]] bool write_grey_png(const GreyPicture& picture, const WriteBytes& sink,
                                  std::string& error);

}  // namespace pdf
