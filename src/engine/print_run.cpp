#include "engine/print_run.h"

#include <algorithm>

#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/document.h"
#include "engine/dotmatrix.h"
#include "engine/imposition.h"
#include "engine/laser.h"
#include "engine/operator.h"
#include "engine/settings.h"
#include "engine/signature.h"

namespace engine {

namespace {

bool laser_printer() { return settings.geometry.printer_class == PrinterClass::hp_laser; }

// ESC @ both starts and ends a dot-matrix side.
constexpr const char* dot_reset = "\x1b@";

}  // namespace

int begin_side() {
    if (laser_printer()) return laser_begin_side();
    return send_string(dot_reset);
}

int end_side() {
    if (laser_printer()) return laser_end_side();
    return send_string(dot_reset);
}

int print_composed_side(int creep) {
    if (laser_printer()) return laser_print_side(creep);
    return dot_print_side();
}

namespace {

// Before every further sheet of a side when pausing is on.
int pause_before_sheet(Side side, int sheet) {
    // The sheet before the pause must come out of the printer now.
    if (deliver_taken_bytes() < 0) return -1;
    return current_operator().pause_before_sheet(side, sheet) ? 1 : -1;
}

struct SideRun {
    Side side;
    bool ascending;
    PagePair (*pages)(int sheet, int sheets, int signature_sheets);
};

// The selected sheets of one side, in the side's order (the second side runs
// backwards, the paper having been turned over).
int print_sheets(const SideRun& side) {
    const int sheets = analysis.sheet_count;
    const int first = std::max<int>(sheet_selection.first_sheet, 0);
    const int last = std::min<int>(sheet_selection.last_sheet, sheets - 1);
    bool first_printed = true;
    for (int k = 0; k <= last - first; ++k) {
        const int i = side.ascending ? first + k : last - k;
        current_operator().printing_sheet(side.side, i);
        const PagePair pair = side.pages(i, sheets, sheet_selection.signature_sheets);
        if (compose_side(pair.left, pair.right) < 0) return -1;
        if (!output_to_files() && settings.pause_between_sheets && !first_printed &&
            pause_before_sheet(side.side, i) < 0)
            return -1;
        first_printed = false;
        if (print_composed_side() < 0) return -1;
    }
    return 1;
}

// Beginning, sheets and end of one side; the output of the side is closed
// whatever happened.
int run_side(const SideRun& side) {
    current_operator().side_begins(side.side);
    bool ok = begin_side() > 0 && print_sheets(side) > 0 && end_side() > 0;
    return end_output(ok) > 0 && ok ? 1 : -1;
}

bool ready_for_side(SidePrompt prompt) { return current_operator().ready_for_side(prompt); }

}  // namespace

int print_booklet() {
    const SheetSelection& sel = sheet_selection;
    if (sel.print_first_side) {
        if (output_to_files()) {
            if (open_output_file(".one") < 0) return -1;
        } else if (!ready_for_side(SidePrompt::ready_first_side)) {
            return -1;
        }
        if (run_side({Side::first, true, first_side_pages}) < 0) return -1;
    }
    if (!sel.print_second_side) return 1;
    if (output_to_files()) {
        if (open_output_file(".two") < 0) return -1;
    } else if (!ready_for_side(sel.print_first_side ? SidePrompt::turn_stack
                                                    : SidePrompt::ready_second_side)) {
        return -1;
    }
    return run_side({Side::second, false, second_side_pages});
}

}  // namespace engine
