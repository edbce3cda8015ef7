#include "pdf/png.h"

#include <zlib.h>

#include <array>
#include <vector>

namespace pdf {

namespace {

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

}  // namespace

bool write_grey_png(const GreyPicture& p, const WriteBytes& sink, std::string& error) {
    static constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P',  'N',  'G',
                                                              '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(p.width));
    put32(header, static_cast<std::uint32_t>(p.height));
    // 8 bits of grey, deflate, adaptive filters, no interlace.
    header.insert(header.end(), {8, 0, 0, 0, 0});
    if (!sink(signature.data(), signature.size()) ||
        !chunk(sink, "IHDR", header.data(), header.size())) {
        error = "output refused";
        return false;
    }
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) {
        error = "no memory for the picture";
        return false;
    }
    std::vector<std::uint8_t> packed(1 << 16);
    bool ok = true;
    // Hands deflate one piece of the rows; flush Z_FINISH at the end.
    auto feed = [&](const std::uint8_t* data, std::size_t size, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(size);
        for (bool more = true; ok && more;) {
            z.next_out = packed.data();
            z.avail_out = static_cast<uInt>(packed.size());
            const int status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) {
                error = "the picture could not be packed";
                ok = false;
                break;
            }
            const std::size_t made = packed.size() - z.avail_out;
            if (made && !chunk(sink, "IDAT", packed.data(), made)) {
                error = "output refused";
                ok = false;
            }
            more = flush == Z_FINISH ? status != Z_STREAM_END : z.avail_out == 0;
        }
    };
    // Each row with filter type 0, straight from the picture.
    static constexpr std::uint8_t no_filter = 0;
    for (int y = 0; ok && y < p.height; ++y) {
        feed(&no_filter, 1, Z_NO_FLUSH);
        feed(p.pixels + static_cast<std::ptrdiff_t>(y) * p.stride,
             static_cast<std::size_t>(p.width), Z_NO_FLUSH);
    }
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    if (ok && !chunk(sink, "IEND", nullptr, 0)) {
        error = "output refused";
        ok = false;
    }
    return ok;
}

}  // namespace pdf
