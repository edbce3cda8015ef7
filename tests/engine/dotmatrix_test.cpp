#include "engine/dotmatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/font8x14.h"
#include "engine/geometry.h"
#include "engine_fixture.h"

using engine::DotLayout;
using engine::PageBuffer;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes captured;
int capture(std::uint8_t b) {
    captured.push_back(b);
    return 1;
}

// Takes a given number of bytes, then refuses.
int budget = 0;
int limited(std::uint8_t b) {
    if (budget-- <= 0) return -1;
    return capture(b);
}

PageBuffer blank_page() {
    PageBuffer p;
    for (auto& row : p) row.fill(' ');
    return p;
}

void put_text(PageBuffer& page, int row, int column, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        page[row][column + i] = static_cast<std::uint8_t>(text[i]);
}

Bytes esc_j(int n) { return {0x1b, 'J', static_cast<std::uint8_t>(n)}; }

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The printer's view of a byte stream: advances and graphics lines.
struct Command {
    char kind;  // 'J' advance, 'L' 9-pin graphics, '*' 24-pin graphics
    int value;  // the advance, or the column count of a graphics line
    Bytes data;
};

std::vector<Command> parse(const Bytes& s) {
    std::vector<Command> out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == 0x0d) {
            ++i;
            continue;
        }
        if (s[i] != 0x1b || i + 2 >= s.size()) {
            ADD_FAILURE() << "stray byte at " << i;
            return out;
        }
        const std::uint8_t c = s[i + 1];
        if (c == 'J') {
            out.push_back({'J', s[i + 2], {}});
            i += 3;
        } else if (c == 'L' || (c == '*' && s[i + 2] == 33)) {
            const std::size_t at = c == 'L' ? i + 2 : i + 3;
            const int n = s[at] + 256 * s[at + 1];
            const std::size_t len = static_cast<std::size_t>(n) * (c == 'L' ? 1 : 3);
            out.push_back({static_cast<char>(c), n, Bytes(s.begin() + at + 2, s.begin() + at + 2 + len)});
            i = at + 2 + len;
        } else {
            ADD_FAILURE() << "unknown command at " << i;
            return out;
        }
    }
    return out;
}

int total_advance(const std::vector<Command>& cmds) {
    int sum = 0;
    for (const Command& c : cmds)
        if (c.kind == 'J') sum += c.value;
    return sum;
}

TEST(PaperAdvance, SplitsIntoStepsOf255) {
    struct Case {
        int n;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, esc_j(0)},
        {23, esc_j(23)},
        {255, esc_j(255)},
        {256, {0x1b, 'J', 255, 0x1b, 'J', 1}},
        {510, {0x1b, 'J', 255, 0x1b, 'J', 255}},
        {600, {0x1b, 'J', 255, 0x1b, 'J', 255, 0x1b, 'J', 90}},
    };
    for (const Case& c : cases) {
        captured.clear();
        EXPECT_EQ(engine::paper_advance(c.n, capture), 1);
        EXPECT_EQ(captured, c.bytes) << c.n;
    }
    captured.clear();
    budget = 4;
    EXPECT_EQ(engine::paper_advance(600, limited), -1);
    EXPECT_EQ(captured.size(), 4u);
}

// A font in which two glyphs show which nibble and which row went where.
struct MarkedFont {
    std::uint8_t bytes[engine::dot_char_table_size] = {};
    MarkedFont() {
        for (int k = 0; k < 14; ++k) {
            bytes[14 * 'a' + k] = static_cast<std::uint8_t>(0xf0 | k);
            bytes[14 * 'b' + k] = static_cast<std::uint8_t>(k << 4 | 5);
        }
    }
};

// Width 3, length 3, top margin 1: 'a' at row 1 column 0 and 'b' at row 2
// column 1 of the left page; on the right page only an 'a' in the top margin
// row, which is never sent but keeps its pair from counting as blank.
struct SmallSide {
    MarkedFont font;
    PageBuffer left = blank_page(), right = blank_page();
    SmallSide() {
        left[1][0] = 'a';
        left[2][1] = 'b';
        right[0][2] = 'a';
    }
    Bytes print(const DotLayout& layout) {
        captured.clear();
        EXPECT_EQ(engine::dot_print_pages(layout, left, right, font.bytes, capture), 1);
        return captured;
    }
};

TEST(DotPrint, NinePinSmallSideByteForByte) {
    SmallSide side;
    Bytes want = esc_j(24);
    // Left page, columns 0 and 1: first pass, high nibbles, bottom row first.
    append(want, {0x0d, 0x1b, 'L', 28, 0});
    for (int k = 0; k < 14; ++k) want.push_back(static_cast<std::uint8_t>(k));  // row 2: ' ', 'b'
    for (int k = 0; k < 14; ++k) want.push_back(0xf0);                          // row 1: 'a', ' '
    append(want, esc_j(1));
    // Second pass, low nibbles.
    append(want, {0x0d, 0x1b, 'L', 28, 0});
    for (int k = 0; k < 14; ++k) want.push_back(0x05);
    for (int k = 0; k < 14; ++k) want.push_back(static_cast<std::uint8_t>(k << 4));
    append(want, esc_j(23));
    // Column 2 with the blank column 3: half the advance.
    append(want, esc_j(1));
    append(want, esc_j(11));
    append(want, esc_j(48));
    // Right page: a blank pair, then the pair kept by its top margin.
    append(want, esc_j(1));
    append(want, esc_j(23));
    for (int pass = 0; pass < 2; ++pass) {
        append(want, {0x0d, 0x1b, 'L', 28, 0});
        want.insert(want.end(), 28, 0);
        append(want, esc_j(pass == 0 ? 1 : 11));
    }
    append(want, esc_j(24));

    EXPECT_EQ(side.print({9, 3, 3, 1, false}), want);
}

TEST(DotPrint, TwentyFourPinWideSmallSideByteForByte) {
    SmallSide side;
    Bytes want = esc_j(20);
    append(want, {0x0d, 0x1b, '*', 33, 32, 0});
    for (int k = 0; k < 14; ++k)  // row 2: ' ' on pins 1-8, 'b' on pins 11-18
        append(want, {0, static_cast<std::uint8_t>(k << 2 | 1), 0x40});
    want.insert(want.end(), 6, 0);
    for (int k = 0; k < 14; ++k) append(want, {static_cast<std::uint8_t>(0xf0 | k), 0, 0});
    want.insert(want.end(), 6, 0);
    append(want, esc_j(20));
    append(want, esc_j(10));  // blank last column: no graphics
    append(want, esc_j(40));
    append(want, esc_j(20));  // right page's blank pair
    append(want, {0x0d, 0x1b, '*', 33, 32, 0});
    want.insert(want.end(), 2 * 48, 0);
    append(want, esc_j(10));
    append(want, esc_j(20));

    EXPECT_EQ(side.print({24, 3, 3, 1, true}), want);
}

TEST(DotPrint, StopsAtTheFirstRefusedByte) {
    SmallSide side;
    for (int allowed : {0, 3, 40, 100}) {
        captured.clear();
        budget = allowed;
        EXPECT_EQ(engine::dot_print_pages({9, 3, 3, 1, false}, side.left, side.right,
                                          side.font.bytes, limited),
                  -1);
        EXPECT_EQ(captured.size(), static_cast<std::size_t>(allowed));
    }
}

// Full-size sides on A4 with the real font, the layout taken from the settings.
class DotSideTest : public engine_test::EngineTest {
protected:
    void use_printer(int printer_class, int spacing) {
        ASSERT_TRUE(engine::set_printer(job, static_cast<std::uint8_t>(printer_class), 0));
        ASSERT_TRUE(engine::set_paper(job, 0));
        ASSERT_TRUE(engine::set_spacing(job, static_cast<std::uint8_t>(spacing)));
        ASSERT_TRUE(engine::set_lines(job, spacing ? 60 : 68, 0, 0));
        ASSERT_TRUE(engine::set_columns(job, 80, 9, 9));
    }
    std::vector<Command> print(const PageBuffer& left, const PageBuffer& right) {
        captured.clear();
        const engine::DotLayout layout = engine::current_dot_layout(job.settings.geometry);
        EXPECT_EQ(engine::dot_print_pages(layout, left, right, engine::dot_font(layout.pins).data(),
                                          capture),
                  1);
        return parse(captured);
    }
};

TEST_F(DotSideTest, NinePinCloseSpacingCountsAndAdvances) {
    use_printer(1, 0);
    PageBuffer left = blank_page(), right = blank_page();
    put_text(left, 0, 9, "Page 1");     // columns 9 to 14: pairs 8, 10, 12, 14
    put_text(right, 67, 0, "x");        // the last row counts too
    const auto cmds = print(left, right);

    int lines = 0;
    for (const Command& c : cmds) {
        if (c.kind != 'J') {
            EXPECT_EQ(c.kind, 'L');
            EXPECT_EQ(c.value, 952);
            EXPECT_EQ(c.data.size(), 952u);
            ++lines;
        }
    }
    EXPECT_EQ(lines, 2 * (4 + 1));
    // Each pair moves the paper 24/216 inch, the odd last column 12/216.
    EXPECT_EQ(total_advance(cmds), 24 + 48 + 24 + 2 * (50 * 24 + 12));
    // The left page pair by pair: the blank ones, margins and the rest of
    // the lines, cost ESC J 1 and ESC J 23 alone.
    std::string want = "J24 ";
    for (int i = 0; i < 100; i += 2) want += i >= 8 && i <= 14 ? "L J1 L J23 " : "J1 J23 ";
    want += "J1 J11 J48";
    std::string got;
    for (const Command& c : cmds) {
        got += c.kind == 'J' ? "J" + std::to_string(c.value) : std::string(1, c.kind);
        if (c.kind == 'J' && c.value == 48) break;
        got += ' ';
    }
    EXPECT_EQ(got, want);
}

TEST_F(DotSideTest, TwentyFourPinWideSpacingRowsOf48Bytes) {
    use_printer(2, 1);
    PageBuffer left = blank_page(), right = blank_page();
    put_text(left, 10, 20, "\xdb\xdb");
    const auto cmds = print(left, right);

    int lines = 0;
    for (const Command& c : cmds) {
        if (c.kind == 'J') continue;
        ++lines;
        EXPECT_EQ(c.kind, '*');
        EXPECT_EQ(c.value, 960);
        ASSERT_EQ(c.data.size(), 2880u);
        for (std::size_t row = 0; row < 60; ++row) {
            const auto at = c.data.begin() + 48 * row;
            EXPECT_TRUE(std::all_of(at + 42, at + 48, [](std::uint8_t b) { return b == 0; })) << row;
        }
        // Row 10 from the top is sent 50th; the full blocks fill pins 1-8 and 11-18.
        const auto block = c.data.begin() + 48 * 49;
        for (int k = 0; k < 14; ++k) {
            EXPECT_EQ(block[3 * k], 0xff);
            EXPECT_EQ(block[3 * k + 1], 0x3f);
            EXPECT_EQ(block[3 * k + 2], 0xc0);
        }
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(total_advance(cmds), 20 + 40 + 20 + 2 * (50 * 20 + 10));
}

// Column 100 goes out with the blank column 101 of the buffer and the half
// advance; a byte FF prints as blank dots on both heads.
TEST_F(DotSideTest, LastSingleColumnAndBlankFF) {
    for (int printer_class : {1, 2}) {
        SCOPED_TRACE(printer_class);
        use_printer(printer_class, 0);
        PageBuffer left = blank_page(), right = blank_page();
        left[5][100] = 'H';
        right[5][0] = 0xff;
        const auto cmds = print(left, right);
        ASSERT_FALSE(cmds.empty());

        const char kind = printer_class == 1 ? 'L' : '*';
        std::vector<const Command*> graphics;
        for (const Command& c : cmds)
            if (c.kind == kind) graphics.push_back(&c);
        ASSERT_EQ(graphics.size(), printer_class == 1 ? 4u : 2u);
        // The left page's last pair: 'H' has dots, the blank column none.
        const Bytes& h = graphics[0]->data;
        EXPECT_TRUE(std::any_of(h.begin(), h.end(), [](std::uint8_t b) { return b != 0; }));
        if (printer_class == 1) {
            for (int pass = 0; pass < 2; ++pass)
                for (std::uint8_t b : graphics[pass]->data) EXPECT_EQ(b & 0x0f, 0);
        } else {
            for (std::size_t i = 0; i < h.size(); i += 3) EXPECT_EQ(h[i + 1] | h[i + 2], 0);
        }
        // The FF pair on the right page is drawn, but all blank.
        for (std::size_t g = graphics.size() / 2; g < graphics.size(); ++g)
            for (std::uint8_t b : graphics[g]->data) EXPECT_EQ(b, 0);
        // The half advance ends the left page, just before the fold.
        const int half = printer_class == 1 ? 11 : 10;
        const int fold = printer_class == 1 ? 48 : 40;
        for (std::size_t i = 1; i < cmds.size(); ++i) {
            if (cmds[i].kind == 'J' && cmds[i].value == fold) {
                EXPECT_EQ(cmds[i - 1].kind, 'J');
                EXPECT_EQ(cmds[i - 1].value, half);
                break;
            }
        }
    }
}

// The composed buffers, the settings' printer and the working font reach
// send_byte: the side written to a file is the side drawn above.
TEST_F(DotSideTest, SideGoesThroughTheChannel) {
    use_printer(2, 0);
    job.composed.left = blank_page();
    job.composed.right = blank_page();
    put_text(job.composed.left, 3, 9, "Page 2");
    put_text(job.composed.right, 3, 80, "\xc4\xc4\xc2");
    job.settings.output_file_name = dir + "/out";
    job.settings.output_port = engine::OutputPort::files;
    ASSERT_EQ(engine::open_output_file(job, ".one"), 1);
    EXPECT_EQ(engine::dot_print_side(job), 1);
    ASSERT_EQ(engine::end_output(job, true), 1);
    ASSERT_EQ(engine::commit_output_files(job), 1);

    print(job.composed.left, job.composed.right);
    const std::string file = engine_test::read_file(dir + "/out.one");
    EXPECT_EQ(Bytes(file.begin(), file.end()), captured);
    // In 24-pin order the horizontal line is FE on pins 1 to 8.
    EXPECT_NE(std::find(captured.begin(), captured.end(), 0xfe), captured.end());
}

}  // namespace
