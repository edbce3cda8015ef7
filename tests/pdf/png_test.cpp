/*
 * Makes grey pictures from a fixed random seed, writes them as PNG into a string and checks the
 * result in two independent ways. unpacked_rows walks the chunks itself and leaves the unpacking
 * to zlib, so the rows can be compared byte for byte; cairo then has to accept the same file. A
 * last test gives the one-call function a sink that refuses part way.
 */
#include "pdf/png.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// PNG numbers have the high byte first: 00 00 01 03 is 259. Going through unsigned char keeps
// bytes from 80h up from turning negative and spoiling the bytes above them.
std::uint32_t be32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// The rows the file holds, each with its filter byte, unpacked by the
// deflate library (which checks the stream's own sum); every chunk's CRC
// checked on the way.
std::string unpacked_rows(const std::string& png, int& width, int& height) {
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    std::string idat;
    // Starts after the 8-byte signature. A chunk is a 4-byte size, a 4-byte type, the data and a
    // 4-byte CRC, so even an empty one takes 12 bytes.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t size = be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        const auto* body = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        // The CRC covers the type and the data but not the size, hence the start at at + 4 and the
        // length of size + 4.
        EXPECT_EQ(crc32(0, body, size + 4), be32(png, at + 8 + size)) << type;
        if (type == "IHDR") width = static_cast<int>(be32(png, at + 8)), height = static_cast<int>(be32(png, at + 12));
        // The pieces form a single deflate stream however it was cut, so they are joined before
        // unpacking.
        if (type == "IDAT") idat += png.substr(at + 8, size);
        at += 12 + size;
    }
    // Each row has a filter byte in front: 261 by 9 pixels unpack to 262 * 9 = 2358 bytes. With
    // the spare byte at the end, a stream one byte too long gives a longer result instead of
    // failing to unpack.
    std::string rows(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height) + 1, '\0');
    uLongf size = rows.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                         reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
              Z_OK);
    rows.resize(size);
    return rows;
}

struct Picture {
    const char* name;
    int width, height;
    std::vector<std::uint8_t> pixels;
};

// White, with rows of ink where ink(y) says so.
template <class Ink>
Picture picture(const char* name, int width, int height, Ink ink) {
    Picture p{name, width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 255)};
    // The fixed seed gives the same pixels on every run. In an inked row about one pixel in three
    // gets a value from 0 to 254, so ink is never plain white.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        if (ink(y))
            for (int x = 0; x < width; ++x)
                if (random() % 3 == 0) p.pixels[static_cast<std::size_t>(y) * width + x] = random() % 255;
    return p;
}

}  // namespace

// Pictures of white rows and inked ones in every order, of widths around
// deflate's longest match and beyond its window, come back exactly, also
// from one writer used picture after picture and given a few rows at a time.
TEST(Png, PicturesComeBackExactly) {
    // Deflate's longest match is 258 bytes: 259 is one literal and one match, 260 a byte more,
    // 1036 four matches and 4 bytes. A width of 40000 puts the row above out of reach of the
    // 32768-byte window.
    const Picture pictures[] = {
        picture("one white pixel", 1, 1, [](int) { return false; }),
        picture("one inked pixel", 1, 1, [](int) { return true; }),
        picture("white, a match wide and one more", 259, 3, [](int) { return false; }),
        picture("white, two more", 260, 5, [](int) { return false; }),
        picture("white, four matches and a little", 1036, 2, [](int) { return false; }),
        picture("ink between white", 261, 9, [](int y) { return y % 4 == 2; }),
        picture("ink at the top and the bottom", 300, 6, [](int y) { return y == 0 || y == 5; }),
        picture("ink across several bands", 100, 700, [](int y) { return y % 350 != 7; }),
        picture("ink only", 1169, 30, [](int) { return true; }),
        picture("rows wider than deflate's reach", 40000, 3, [](int y) { return y != 1; }),
    };
    // Shared by all the pictures, so anything begin() failed to reset would show in the next one.
    pdf::GreyPngWriter writer;
    for (const Picture& p : pictures) {
        std::string png, error;
        const pdf::WriteBytes sink = [&](const std::uint8_t* d, std::size_t n) {
            png.append(reinterpret_cast<const char*>(d), n);
            return true;
        };
        ASSERT_TRUE(writer.begin(p.width, p.height, sink, error)) << p.name;
        // The last call gets what is left: 9 rows go in as 7 and 2.
        for (int y = 0; y < p.height; y += 7)
            ASSERT_TRUE(writer.add_rows(p.pixels.data() + static_cast<std::size_t>(y) * p.width,
                                        std::min(7, p.height - y), p.width))
                << p.name;
        ASSERT_TRUE(writer.end()) << p.name;

        int width = 0, height = 0;
        const std::string rows = unpacked_rows(png, width, height);
        EXPECT_EQ(width, p.width) << p.name;
        EXPECT_EQ(height, p.height) << p.name;
        std::string expected;
        for (int y = 0; y < p.height; ++y) {
            // Filter type 0 leaves the row as it is, so the test also requires the writer to
            // filter no row.
            expected += '\0';
            expected.append(reinterpret_cast<const char*>(p.pixels.data()) + static_cast<std::size_t>(y) * p.width,
                            static_cast<std::size_t>(p.width));
        }
        // Compared as a bool, so that a failure names the picture instead of printing all its
        // bytes.
        EXPECT_TRUE(rows == expected) << p.name;

        // And the PNG library takes it (as wide as its pictures go).
        if (p.width > 32767) continue;
        std::size_t at = 0;
        // Captures nothing, since cairo takes a plain function pointer; the string and the
        // position come through the closure.
        auto read = [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<std::pair<const std::string*, std::size_t*>*>(closure);
            // The callback cannot report a short read, so too few bytes left has to be an error.
            if (*r->second + length > r->first->size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->first->data() + *r->second, length);
            *r->second += length;
            return CAIRO_STATUS_SUCCESS;
        };
        std::pair<const std::string*, std::size_t*> reader{&png, &at};
        cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read, &reader);
        EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS) << p.name;
        cairo_surface_destroy(surface);
    }
}

TEST(Png, ASinkThatRefusesEndsThePicture) {
    const Picture p = picture("ink between white", 261, 9, [](int y) { return y % 4 == 2; });
    std::string error;
    const pdf::GreyPicture grey{p.pixels.data(), p.width, p.height, p.width};
    int calls = 0;
    // Takes three pieces and refuses from the fourth on, so the picture must need at least four
    // writes for this to fail.
    EXPECT_FALSE(pdf::write_grey_png(grey, [&](const std::uint8_t*, std::size_t) { return ++calls < 4; }, error));
    EXPECT_EQ(error, "output refused");
}
