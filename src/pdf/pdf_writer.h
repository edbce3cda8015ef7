#pragma once
// A PDF file of sheet sides, one landscape page a side, made as the sides
// come and handed to a byte sink as it grows. The pages hold the rows as
// text in the sheet font, embedded whole, each glyph on its cell, with the
// Unicode text of every glyph, so that a reader can search and copy it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdf/sheet.h"

struct z_stream_s;  // the deflate library's

namespace pdf {

struct SheetFont;

class PdfWriter {
public:
    PdfWriter();
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Starts a file whose pages all have the sheet of grid; title goes into
    // the document information (UTF-8). False with error() set when the font
    // is missing or the sink refused.
    [[nodiscard]] bool open(const SheetGrid& grid, WriteBytes sink, const std::string& title);
    // One page: the side drawn on the grid, turned half round when asked
    // (the back of a sheet that a printer turns on its long edge).
    [[nodiscard]] bool add_side(const SideCells& side, bool turned = false);
    // Ends the file: the last bytes reach the sink. False when the sink
    // refused bytes on the way.
    [[nodiscard]] bool close();

    const std::string& error() const { return error_; }
    int pages() const { return pages_; }

private:
    bool put(const std::string& text);
    bool put_stream(int object, const std::string& dictionary, const std::string& data, bool packed);
    int begin_object(int object);
    bool refuse();
    std::string deflated(const std::string& data);

    SheetGrid grid_;
    WriteBytes sink_;
    const SheetFont* font_ = nullptr;
    bool open_ = false;
    std::string error_;
    std::string title_;
    int pages_ = 0;
    std::uint64_t written_ = 0;
    std::vector<std::uint64_t> offsets_;  // of each object, 1-based numbers
    std::vector<int> page_objects_;
    // The glyphs shown and the character each stands for, for the text map.
    std::map<unsigned, char32_t> used_;
    // One packing state for every stream of every file.
    std::unique_ptr<::z_stream_s> packer_;
    bool packer_ready_ = false;
};

}  // namespace pdf
