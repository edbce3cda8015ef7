#include "pdf/png.h"

#include <zlib.h>

#include <array>
#include <vector>

namespace pdf {

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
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
    static constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(p.width));
    put32(header, static_cast<std::uint32_t>(p.height));
    // 8 bits of grey, deflate, adaptive filters, no interlace.
    header.insert(header.end(), {8, 0, 0, 0, 0});
    if (!sink(signature.data(), signature.size()) || !chunk(sink, "IHDR", header.data(), header.size())) {
        error = "output refused";
        return false;
    }
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) {
        error = "no memory for the picture";
        return false;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(p.width) + 1;
    std::vector<std::uint8_t> row(row_bytes);
    std::vector<std::uint8_t> packed(deflateBound(&z, static_cast<uLong>(row_bytes * 64)));
    bool ok = true;
    // Each row with filter type 0: the rows of a text page are runs of white
    // that deflate finds as they are.
    for (int y = 0; ok && y <= p.height; ++y) {
        const bool last = y == p.height;
        if (!last) {
            const std::uint8_t* src = p.pixels + static_cast<std::ptrdiff_t>(y) * p.stride;
            row[0] = 0;
            if (p.coverage)
                for (int x = 0; x < p.width; ++x) row[static_cast<std::size_t>(x) + 1] = static_cast<std::uint8_t>(255 - src[x]);
            else
                std::copy(src, src + p.width, row.begin() + 1);
        }
        z.next_in = row.data();
        z.avail_in = last ? 0 : static_cast<uInt>(row_bytes);
        // Until the row is taken, or at the end until the stream is closed.
        for (bool more = true; ok && more;) {
            z.next_out = packed.data();
            z.avail_out = static_cast<uInt>(packed.size());
            const int status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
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
            more = last ? status != Z_STREAM_END : z.avail_out == 0;
        }
    }
    deflateEnd(&z);
    if (ok && !chunk(sink, "IEND", nullptr, 0)) {
        error = "output refused";
        ok = false;
    }
    return ok;
}

}  // namespace pdf
