// Shows the PC code of every key read through the terminal backend, one per
// line inside a framed window, as "#<count> <code in hex>". Ctrl+X ends it.
// F5 switches to the user's screen and back, F6 runs a child command, F7
// hides and shows the cursor. With --poll it waits for keys by polling.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "terminal/terminal.h"

using namespace platform;

namespace {

constexpr int left = 2, top = 2, right = 41, bottom = 20;
constexpr std::uint16_t ctrl_x = 24;

void draw_frame() {
    // Code page 437 single-line box characters.
    constexpr std::uint8_t tl = 0xDA, tr = 0xBF, bl = 0xC0, br = 0xD9, h = 0xC4, v = 0xB3;
    constexpr std::uint8_t attr = 0x1F;
    for (int col = left; col <= right; ++col) {
        set_cell(col, top, {h, attr});
        set_cell(col, bottom, {h, attr});
    }
    for (int row = top; row <= bottom; ++row) {
        set_cell(left, row, {v, attr});
        set_cell(right, row, {v, attr});
    }
    set_cell(left, top, {tl, attr});
    set_cell(right, top, {tr, attr});
    set_cell(left, bottom, {bl, attr});
    set_cell(right, bottom, {br, attr});
    const char* mode_name[] = {"colour80", "mono80", "cols40"};
    std::string title = std::string(" keys, mode ") + mode_name[static_cast<int>(display_mode())] + " ";
    for (std::size_t i = 0; i < title.size(); ++i)
        set_cell(left + 2 + static_cast<int>(i), top, {static_cast<std::uint8_t>(title[i]), attr});
}

std::uint16_t next_key(bool poll) {
    if (poll)
        while (!key_waiting()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return read_key();
}

void act_on(std::uint16_t key) {
    if (key == keys::f5) {
        show_user_screen(!user_screen_shown());
    } else if (key == keys::f6) {
        suspend_for_child();
        if (std::system("echo child ran") != 0) std::fputs("child failed\n", stderr);
        resume_after_child();
    } else if (key == keys::f7) {
        CursorShape shape = cursor_shape();
        shape.start ^= 0x20;
        set_cursor_shape(shape);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool poll = argc > 1 && std::strcmp(argv[1], "--poll") == 0;
    start_terminal();
    set_clip(left + 1, top + 1, right - 1, bottom - 1);
    set_attr(0x1F);
    clear_clip();
    for (int count = 1;; ++count) {
        draw_frame();  // the title shows the mode, which a resize changes
        std::uint16_t key = next_key(poll);
        char line[32];
        std::snprintf(line, sizeof line, "#%d %04X\r\n", count, key);
        put_string(line);
        if (key == ctrl_x) break;
        act_on(key);
    }
    return 0;
}
