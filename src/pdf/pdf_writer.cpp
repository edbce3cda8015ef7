/*
 * Writes a PDF from front to back without seeking. Each object's byte offset is noted as it starts
 * and pages go out as sides are added, while what depends on all pages, such as the page tree, the
 * text map and the cross-reference table, waits for the end. The shared objects have reserved
 * numbers, so that pages can refer to them before they are written. The order of calls is open,
 * add_side for each side, then close, after which open can start another file. A refused write
 * shuts the file, and later calls fail without reaching the sink.
 */
#include "pdf/pdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "pdf/draw.h"
#include "pdf/fold.h"
#include "pdf/font.h"

namespace pdf {

namespace {

// The objects every file has, before the pages.
constexpr int catalog_object = 1;
// These numbers also stand as plain digits in the dictionaries below, as in Parent 2 0 R or
// FontFile2 7 0 R, so a change here has to be made there too.
constexpr int pages_object = 2;
constexpr int font_object = 3;
constexpr int cid_font_object = 4;
constexpr int to_unicode_object = 5;
constexpr int descriptor_object = 6;
constexpr int font_file_object = 7;
constexpr int info_object = 8;
constexpr int first_page_object = 9;
constexpr const char* font_name = "DejaVuSansMono";

// A number as PDF writes it: at most three decimals, no trailing zeros.
std::string number(double v) {
    char text[32];
    // Three decimals are always printed, so stripping zeros cannot eat into the whole part:
    // 100.000 becomes 100 and 12.500 becomes 12.5. A tiny negative such as -0.0002 prints as
    // -0.000, shrinks to -0 and ends as 0.
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// Only the low 16 bits go out, always as four digits, so 2Eh gives 002E; larger code points must
// be split first.
void hex4(std::string& out, unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 15];
}

// The code points of UTF-8 text; a byte that starts no character stands
// for U+FFFD.
std::vector<std::uint32_t> code_points(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80         ? 1
                           : (b >> 5) == 6  ? 2
                           : (b >> 4) == 14 ? 3
                           : (b >> 3) == 30 ? 4
                                            : 0;
        // The lead byte gives its low bits and each following byte six more. For E2 94 80, E2h >>
        // 4 is 14, so three bytes: 2h, then 94h, then 2500h.
        std::uint32_t cp = length == 1   ? b
                           : length == 2 ? b & 0x1F
                           : length == 3 ? b & 0x0F
                                         : b & 0x07;
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = cp << 6 | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence only one byte is skipped, so that a good character right behind it
        // is kept: C3 41 gives U+FFFD and then A.
        i += ok ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

// UTF-16 big-endian hex digits of the code points.
std::string utf16_hex(const std::vector<std::uint32_t>& points) {
    std::string out;
    for (std::uint32_t cp : points) {
        if (cp >= 0x10000) {
            // Beyond 16 bits a code point becomes a surrogate pair. U+1F600 less 10000h is F600h;
            // its upper ten bits, 3Dh, give D83D and its lower ten, 200h, give DE00.
            cp -= 0x10000;
            hex4(out, 0xD800 + (cp >> 10));
            hex4(out, 0xDC00 + (cp & 0x3FF));
        } else {
            hex4(out, cp);
        }
    }
    return out;
}

// The fold marks as strokes of a thin line, turned with the side.
std::string fold_mark_strokes(const SheetGrid& grid, const SideCells& side, bool turned) {
    // The longer page decides where the text ends, so the bottom mark stays clear of both.
    const int rows = static_cast<int>(std::max(side.left.size(), side.right.size()));
    std::string strokes = "0.5 w\n";
    for (const FoldMark& m : fold_marks(grid, rows)) {
        if (m.y1 <= m.y0) continue;
        // From the top left corner, as the text; turned half round, each
        // point stands opposite itself through the sheet's middle.
        const double x = turned ? grid.sheet_width - m.x : m.x;
        // PDF counts y upwards from the bottom edge, so a distance from the top is taken from the
        // sheet's height. Turning half round flips it once more, which leaves the distance as it
        // is.
        strokes += number(x) + " " + number(turned ? m.y0 : grid.sheet_height - m.y0) + " m\n";
        strokes += number(x) + " " + number(turned ? m.y1 : grid.sheet_height - m.y1) + " l\n";
    }
    return strokes + "S\n";
}

}  // namespace

bool PdfWriter::refuse() {
    if (error_.empty()) error_ = "output refused";
    open_ = false;
    return false;
}

// All output must pass through here: written_ has to equal the position in the file, because the
// object offsets and the start of the cross-reference table are taken from it.
bool PdfWriter::put(const std::string& text) {
    if (!open_) return false;
    if (!sink_(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) return refuse();
    written_ += text.size();
    return true;
}

PdfWriter::PdfWriter() : packer_(std::make_unique<z_stream>()) {}

PdfWriter::~PdfWriter() {
    if (packer_ready_) deflateEnd(packer_.get());
}

// The first call sets up the packing state and later ones only reset it, which keeps its memory
// for the next stream.
std::string PdfWriter::deflated(const std::string& data) {
    z_stream& z = *packer_;
    if (!packer_ready_) {
        if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return {};
        packer_ready_ = true;
    } else if (deflateReset(&z) != Z_OK) {
        return {};
    }
    // The bound is the worst case for this much data, so a single finishing call has room for the
    // whole result; total_out then cuts the string to the bytes used.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) return {};
    out.resize(z.total_out);
    return out;
}

// Call this right before the object's first byte is put, as it records the current position.
// Numbers may come in any order: the first page, object 9, grows the list to nine entries, and the
// slots of 1 to 8 stay 0 until close() fills them.
int PdfWriter::begin_object(int object) {
    if (offsets_.size() < static_cast<std::size_t>(object))
        offsets_.resize(static_cast<std::size_t>(object));
    offsets_[static_cast<std::size_t>(object - 1)] = written_;
    return object;
}

bool PdfWriter::put_stream(int object, const std::string& dictionary, const std::string& data,
                           bool packed) {
    // Packing comes first because the length stands in front of the data. It counts the packed
    // bytes alone, without the line break before endstream.
    const std::string body = packed ? deflated(data) : data;
    begin_object(object);
    return put(std::to_string(object) + " 0 obj\n<<" + dictionary +
               (packed ? "/Filter/FlateDecode" : "") + "/Length " + std::to_string(body.size()) +
               ">>\nstream\n") &&
           put(body) && put("\nendstream\nendobj\n");
}

bool PdfWriter::open(const SheetGrid& grid, WriteBytes sink, const std::string& title) {
    error_.clear();
    pages_ = 0;
    written_ = 0;
    offsets_.clear();
    page_objects_.clear();
    used_ = {};
    open_ = false;
    // The writer counts as open only once the font is there, so after a failure here add_side()
    // and close() refuse at once and the sink gets nothing.
    font_ = sheet_font(error_);
    if (!font_) return false;
    grid_ = grid;
    sink_ = std::move(sink);
    title_ = title;
    open_ = true;
    // The binary comment tells a reader that the file is not plain text.
    return put("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
}

bool PdfWriter::add_side(const SideCells& side, bool turned) {
    if (!open_) return false;
    const SheetFont& f = *font_;
    const SideLayout layout = side_layout(grid_, f);
    // Each run's glyphs as two-byte glyph numbers; every advance is one
    // cell, so a run needs only its start.
    std::string text = "BT\n/F1 " + number(layout.font_size) + " Tf\n0 g\n";
    for_each_run(grid_, layout, side, [&](const TextRun& run) {
        // Turned half round, a run starts at the point opposite its own
        // through the sheet's middle and runs leftwards, upside down.
        if (turned)
            text += "-1 0 0 -1 " + number(grid_.sheet_width - run.x) + " " + number(run.baseline) +
                    " Tm\n<";
        else
            text += "1 0 0 1 " + number(run.x) + " " + number(grid_.sheet_height - run.baseline) +
                    " Tm\n<";
        for (std::size_t c = run.first; c < run.end; ++c) {
            const CellGlyph g = cell_glyph(f, (*run.row)[c]);
            // The first character seen for a glyph stays: should two characters share one, both
            // are copied as the first.
            used_.emplace(g.glyph, g.text);
            // The glyph number itself serves as the character code, which works because the font
            // objects in close() use the identity encoding and the identity glyph map.
            hex4(text, g.glyph);
        }
        text += ">Tj\n";
    });
    // Lines may not be drawn inside a text object, so it ends before the fold marks.
    text += "ET\n";
    if (side.fold_marks) text += fold_mark_strokes(grid_, side, turned);
    // Each page takes two numbers, its own and its contents': the fourth page, with pages_ at 3,
    // is object 15 and its contents 16.
    const int page = first_page_object + 2 * pages_;
    const int contents = page + 1;
    begin_object(page);
    const bool ok = put(std::to_string(page) + " 0 obj\n<</Type/Page/Parent 2 0 R/MediaBox[0 0 " +
                        number(grid_.sheet_width) + " " + number(grid_.sheet_height) +
                        "]/Resources<</Font<</F1 3 0 R>>>>/Contents " + std::to_string(contents) +
                        " 0 R>>\nendobj\n") &&
                    put_stream(contents, "", text, true);
    if (!ok) return false;
    page_objects_.push_back(page);
    ++pages_;
    return true;
}

bool PdfWriter::close() {
    // A file shut by a refusal gets no trailer, and the reason already noted is kept.
    if (!open_) {
        if (error_.empty()) error_ = "output refused";
        return false;
    }
    const SheetFont& f = *font_;
    // PDF wants font measures in thousandths of the em: with 2048 units to the em, 1024 becomes
    // 500.
    const double unit = 1000.0 / f.units_per_em;
    // What each glyph shown stands for, for searching and copying.
    std::string map =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    const std::vector<std::pair<unsigned, char32_t>> shown(used_.begin(), used_.end());
    // A bfchar section may hold at most 100 entries, so 250 glyphs go out as 100, 100 and 50.
    for (std::size_t i = 0; i < shown.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, shown.size() - i);
        map += std::to_string(n) + " beginbfchar\n";
        for (std::size_t k = i; k < i + n; ++k) {
            std::string code;
            hex4(code, shown[k].first);
            map += "<" + code + "><" + utf16_hex({shown[k].second}) + ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    std::string kids;
    for (int p : page_objects_) kids += std::to_string(p) + " 0 R ";
    const std::string bbox = std::to_string(static_cast<int>(f.bbox[0] * unit)) + " " +
                             std::to_string(static_cast<int>(f.bbox[1] * unit)) + " " +
                             std::to_string(static_cast<int>(f.bbox[2] * unit)) + " " +
                             std::to_string(static_cast<int>(f.bbox[3] * unit));
    auto object = [&](int n, const std::string& body) {
        begin_object(n);
        return put(std::to_string(n) + " 0 obj\n" + body + "\nendobj\n");
    };
    // These must follow the last page, as the page list, the count and the glyph map are complete
    // only then. The chain stops at the first object refused.
    bool ok =
        object(catalog_object, "<</Type/Catalog/Pages 2 0 R>>") &&
        object(pages_object,
               "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages_) + ">>") &&
        object(font_object, std::string("<</Type/Font/Subtype/Type0/BaseFont/") + font_name +
                                "/Encoding/Identity-H/DescendantFonts[4 0 R]/ToUnicode 5 0 R>>") &&
        object(cid_font_object,
               std::string("<</Type/Font/Subtype/CIDFontType2/BaseFont/") + font_name +
                   "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                   "/FontDescriptor 6 0 R/CIDToGIDMap/Identity/DW " +
                   std::to_string(static_cast<int>(f.advance * 1000.0 + 0.5)) +
                   // Every glyph one cell: its exact width, which DW may not hold.
                   "/W[0 65535 " + number(f.advance * 1000.0) + "]>>") &&
        put_stream(to_unicode_object, "", map, true) &&
        object(descriptor_object,
               std::string("<</Type/FontDescriptor/FontName/") + font_name + "/Flags 33/FontBBox[" +
                   bbox + "]/ItalicAngle 0/Ascent " +
                   std::to_string(static_cast<int>(f.ascender * unit)) + "/Descent " +
                   std::to_string(static_cast<int>(f.descender * unit)) + "/CapHeight " +
                   std::to_string(static_cast<int>(f.ascender * unit)) +
                   "/StemV 80/FontFile2 7 0 R>>") &&
        put_stream(font_file_object, "/Length1 " + std::to_string(f.file.size()), f.file, true) &&
        object(info_object, "<</Title<FEFF" + utf16_hex(code_points(title_)) +
                                ">/Creator(foldrex-print)/Producer(foldrex-print)>>");
    if (!ok) return false;
    // Taken before the table is put, so that startxref points at the word xref itself.
    const std::uint64_t xref = written_;
    // One more than the objects written, for entry 0, the head of the free list. Three pages end
    // at object 14, so the size is 15.
    std::string table =
        "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (std::uint64_t at : offsets_) {
        char line[24];
        // Readers find an entry by its index, so each must be exactly 20 bytes: ten digits, a
        // space, five digits, a space, n, a space and the line feed.
        std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(at));
        table += line;
    }
    table += "trailer\n<</Size " + std::to_string(offsets_.size() + 1) +
             "/Root 1 0 R/Info 8 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    ok = put(table);
    open_ = false;
    return ok;
}

}  // namespace pdf
