#include "engine/dotmatrix.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "engine/channel.h"
#include "engine/font8x14.h"
#include "engine/geometry.h"
#include "engine/job.h"
#include "engine/printers.h"
#include "engine/settings.h"
#include "platform/control_chars.h"

namespace engine {

namespace {

constexpr std::uint8_t esc = platform::control::esc;
constexpr std::uint8_t cr = platform::control::carriage_return;

// The steps of ESC J n: 255 at a time, then the rest.
template <class Put>
bool put_advance(int n, Put put) {
    n = std::max(n, 0);
    for (;;) {
        const int step = std::min(n, 255);
        if (!put(esc) || !put('J') || !put(static_cast<std::uint8_t>(step))) return false;
        n -= step;
        if (n == 0) return true;
    }
}

// Gathers the bytes of a side into runs for the sink, which sees them in
// order and stops them at the first it refuses; a byte sink gets them one by
// one. The drivers write a whole head sweep at a time into room() with plain
// stores and say where it ended with used().
class Output {
public:
    explicit Output(const BytesSink& sink) : bytes_sink_(&sink) {}
    explicit Output(const ByteSink& sink) : byte_sink_(&sink) {}
    ~Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }
    // Room for n more bytes (at most the run's size), after handing on what
    // is gathered when it does not fit.
    std::uint8_t* room(std::size_t n) {
        if (size_ + n > run_.size()) hand_on();
        return run_.data() + size_;
    }
    // The bytes written into room() up to end are gathered.
    void used(const std::uint8_t* end) { size_ = static_cast<std::size_t>(end - run_.data()); }
    void put(std::uint8_t b) {
        *room(1) = b;
        ++size_;
    }
    void advance(int n) {
        put_advance(n, [this](std::uint8_t b) {
            put(b);
            return true;
        });
    }
    // The bytes gathered so far go to the sink; false once it refused one.
    bool finish() {
        hand_on();
        return ok_;
    }

    // Holds the longest head sweep (24 pins, wide spacing, every row).
    static constexpr std::size_t run_bytes = 16384;
    static_assert(run_bytes >= 6 + (3 * glyph_rows + 6) * page_buffer_rows);

private:
    void hand_on() {
        const std::size_t n = size_;
        size_ = 0;
        if (!ok_ || n == 0) return;
        if (bytes_sink_) {
            ok_ = (*bytes_sink_)(run_.data(), n) == 1;
            return;
        }
        for (std::size_t i = 0; i < n && ok_; ++i) ok_ = (*byte_sink_)(run_[i]) == 1;
    }

    const BytesSink* bytes_sink_ = nullptr;
    const ByteSink* byte_sink_ = nullptr;
    bool ok_ = true;
    std::size_t size_ = 0;
    std::array<std::uint8_t, run_bytes> run_{};
};

struct Page {
    const DotLayout& layout;
    const PageBuffer& cells;
    const std::uint8_t* font;

    int dots_per_character() const { return layout.wide ? 16 : 14; }
    int rows() const { return layout.length - layout.top; }
    // Every row of the buffer counts, the unsent top margin included.
    bool blank_pair(int i) const {
        for (int r = 0; r < layout.length; ++r)
            if (cells[r][i] != ' ' || cells[r][i + 1] != ' ') return false;
        return true;
    }
    const std::uint8_t* glyph(int r, int c) const { return font + glyph_rows * cells[r][c]; }
};

// The start of a head sweep: CR, the graphics command and its column count.
std::uint8_t* sweep_head(std::uint8_t* p, std::initializer_list<std::uint8_t> command, int columns) {
    *p++ = cr;
    for (std::uint8_t b : command) *p++ = b;
    *p++ = static_cast<std::uint8_t>(columns & 0xff);
    *p++ = static_cast<std::uint8_t>((columns >> 8) & 0xff);
    return p;
}

// One head sweep of a 9-pin pair: for each character row from the page's
// bottom, the high or low nibbles of column i's glyph on the top four pins and
// of column i + 1's glyph on the lower four.
void nine_pin_pass(Output& out, const Page& page, int i, bool high) {
    const DotLayout& l = page.layout;
    const std::size_t row_bytes = glyph_rows + (l.wide ? 2 : 0);
    std::uint8_t* p = out.room(5 + row_bytes * static_cast<std::size_t>(page.rows()));
    p = sweep_head(p, {esc, 'L'}, page.dots_per_character() * page.rows());
    for (int r = l.length - 1; r >= l.top; --r) {
        const std::uint8_t* a = page.glyph(r, i);
        const std::uint8_t* b = page.glyph(r, i + 1);
        if (high) {
            for (int k = 0; k < glyph_rows; ++k) p[k] = static_cast<std::uint8_t>((a[k] & 0xf0) | (b[k] >> 4));
        } else {
            for (int k = 0; k < glyph_rows; ++k) p[k] = static_cast<std::uint8_t>((a[k] << 4) | (b[k] & 0x0f));
        }
        p += glyph_rows;
        if (l.wide) {
            p[0] = p[1] = 0;
            p += 2;
        }
    }
    out.used(p);
}

// One sweep of a 24-pin pair: column i's glyph on pins 1 to 8, column i + 1's
// on pins 11 to 18.
void twenty_four_pin_pass(Output& out, const Page& page, int i) {
    const DotLayout& l = page.layout;
    const std::size_t row_bytes = 3 * glyph_rows + (l.wide ? 6 : 0);
    std::uint8_t* p = out.room(6 + row_bytes * static_cast<std::size_t>(page.rows()));
    p = sweep_head(p, {esc, '*', 33}, page.dots_per_character() * page.rows());
    for (int r = l.length - 1; r >= l.top; --r) {
        const std::uint8_t* a = page.glyph(r, i);
        const std::uint8_t* b = page.glyph(r, i + 1);
        for (int k = 0; k < glyph_rows; ++k) {
            p[3 * k] = a[k];
            p[3 * k + 1] = static_cast<std::uint8_t>(b[k] >> 2);
            p[3 * k + 2] = static_cast<std::uint8_t>(b[k] << 6);
        }
        p += 3 * glyph_rows;
        if (l.wide) {
            std::fill_n(p, 6, std::uint8_t{0});
            p += 6;
        }
    }
    out.used(p);
}

// Column pairs from the page's left edge; a pair of blank columns costs a
// paper advance alone. With an odd width the last pair is the last column and
// the blank column after it, and takes half the advance.
void print_page(Output& out, const Page& page) {
    const DotLayout& l = page.layout;
    for (int i = 0; i < l.width && out.ok(); i += 2) {
        const bool last_single = i == l.width - 1;
        const bool blank = page.blank_pair(i);
        if (l.pins == 24) {
            if (!blank) twenty_four_pin_pass(out, page, i);
            out.advance(last_single ? 10 : 20);
        } else {
            if (blank) {
                out.advance(1);
            } else {
                nine_pin_pass(out, page, i, true);
                out.advance(1);
                nine_pin_pass(out, page, i, false);
            }
            out.advance(last_single ? 11 : 23);
        }
    }
}

int print_pages(const DotLayout& layout, const PageBuffer& left, const PageBuffer& right,
                const std::uint8_t* font, Output& out) {
    // Keep every cell read inside the buffers, the blank column after an odd
    // width included.
    DotLayout l = layout;
    l.width = std::clamp(l.width, 0, page_buffer_columns - 1);
    l.length = std::clamp(l.length, 0, page_buffer_rows);
    l.top = std::clamp(l.top, 0, l.length);
    const int edge = l.pins == 24 ? 20 : 24;  // 1/9 inch before, between and after the pages

    out.advance(edge);
    print_page(out, Page{l, left, font});
    out.advance(2 * edge);
    print_page(out, Page{l, right, font});
    out.advance(edge);
    return out.finish() ? 1 : -1;
}

}  // namespace

DotLayout current_dot_layout(const PageGeometry& geometry) {
    const PageLimits& limits = current_limits(geometry);
    DotLayout l;
    // A text printer's geometry drawn as graphics takes the 9-pin head.
    const int pins = settings_printer(geometry).pins;
    l.pins = pins == 24 ? 24 : 9;
    l.width = limits.page_width;
    l.length = limits.page_length;
    l.top = geometry.top_margin;
    l.wide = geometry.line_spacing == 1;
    return l;
}

int paper_advance(int n, const ByteSink& sink) {
    return put_advance(n, [&sink](std::uint8_t b) { return sink(b) == 1; }) ? 1 : -1;
}

int dot_print_pages(const DotLayout& layout, const PageBuffer& left, const PageBuffer& right,
                    const std::uint8_t* font, const ByteSink& sink) {
    Output out(sink);
    return print_pages(layout, left, right, font, out);
}

int dot_print_pages(const DotLayout& layout, const PageBuffer& left, const PageBuffer& right,
                    const std::uint8_t* font, const BytesSink& sink) {
    Output out(sink);
    return print_pages(layout, left, right, font, out);
}

int dot_reset(Job& job) { return send_string(job, "\x1b@"); }

int dot_print_side(Job& job) {
    const DotLayout layout = current_dot_layout(job.settings.geometry);
    return dot_print_pages(layout, job.composed.left, job.composed.right,
                           dot_font(layout.pins).data(),
                           [&job](const std::uint8_t* bytes, std::size_t n) {
                               return send_bytes(job, bytes, n);
                           });
}

}  // namespace engine
