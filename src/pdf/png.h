#pragma once
// PNG files of grey pictures, written the quick way (inside the pdf module
// only): the proofs are mostly white, which the fastest deflate level packs
// nearly as well as the slow ones, and the pictures stay exact.
#include <cstddef>
#include <cstdint>
#include <string>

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

// The picture as a PNG file, handed to sink a piece at a time. False with
// the reason in error ("output refused" when the sink said no).
[[nodiscard]] bool write_grey_png(const GreyPicture& picture, const WriteBytes& sink,
                                  std::string& error);

}  // namespace pdf
