/*
 * Fills the shared entry_table from a running directory search, then filters, orders, thins and
 * sums it in place. run_state.entry_count bounds the live entries, which start at index 1; slots
 * above it may hold leftover or moved-from data. The filter, the name comparisons and the
 * duplicate check lean on the fixed 12-column display name. The scan comes first, and
 * collapse_duplicates needs sort_entries to have brought equal names together.
 */
#include "lister/entries.h"

#include <array>
#include <utility>

#include "lister/output.h"
#include "platform/dos.h"
#include "platform/lineconsole.h"

namespace lister {

namespace dos = platform::dos;

ListerOptions options;
RunState run_state;
EntryTable entry_table;

std::string format_display_name(std::string_view dos_name, bool directory,
                                std::uint8_t option_flags) {
    std::string name;
    // These two need their own branch: splitting at the first point would leave them an empty
    // base.
    if (dos_name == "." || dos_name == "..") {
        name = dos_name;
        name.resize(12, ' ');
    } else {
        // Without a point, dot is npos and the whole name becomes the base. "FOO.TXT" becomes
        // "FOO", six blanks, "TXT".
        std::size_t dot = dos_name.find('.');
        std::string_view base = dos_name.substr(0, dot);
        std::string_view ext = dot == std::string_view::npos ? "" : dos_name.substr(dot + 1, 3);
        name = base.substr(0, 8);
        name.resize(8, ' ');
        name += ' ';
        name += ext;
        name.resize(12, ' ');
    }
    if (directory && !(option_flags & flag_dirs_with_files)) {
        // The marker sorts below every printable character, so directories
        // come first in name order; the blank in column 9 makes room for it.
        name = directory_marker + name.substr(0, 8) + name.substr(9, 3);
    }
    return name;
}

// The view points into e.display_name, so it holds only while the entry is neither changed nor
// moved. A name shorter than 9 characters would make substr throw.
std::string_view extension_of(const DirEntry& e) {
    return std::string_view(e.display_name).substr(9, 3);
}

bool is_directory(const DirEntry& e) { return e.attribute & dos::attr_directory; }

namespace {

DirEntry make_entry(const dos::DirEntry& found) {
    DirEntry e;
    e.attribute = found.attr;
    // Date in the high half and time in the low half, so one comparison orders by date and then by
    // time. The cast comes before the shift to keep it unsigned.
    e.stamp = static_cast<std::uint32_t>(found.date) << 16 | found.time;
    e.size = static_cast<std::int64_t>(found.size);
    e.display_name = format_display_name(found.name, found.attr & dos::attr_directory,
                                         options.option_flags);
    return e;
}

void write_limit_stop() {
    namespace con = platform::lineconsole;
    set_colour(12);
    write_text(std::string(program_banner) + " is limited to " + std::to_string(table_size) +
               " files per directory.");
    con::end_line();
    con::restore_attribute();
    con::clear_to_end_of_line();
}

}  // namespace

// The first entry is already in search.entry, so the loop handles an entry before it calls
// find_next. entry_count is set only after the loop: on limit_stop it stays 0, although the slots
// have been filled.
ScanResult scan_directory(dos::FindData& search) {
    run_state.pas_absent = true;
    run_state.total_bytes = 0;
    run_state.entry_count = 0;
    // The probe's search allowed the volume label as well; the scan drops
    // the label, so it lists what a search without it (mask 37h) gives.
    int filled = 0;
    for (int result = dos::ok; result == dos::ok; result = dos::find_next(search)) {
        const dos::DirEntry& found = search.entry;
        if (found.attr & dos::attr_volume_label) continue;
        // Tested before storing, so exactly table_size entries still fit and one more stops the
        // scan.
        if (filled == table_size) {
            write_limit_stop();
            return ScanResult::limit_stop;
        }
        DirEntry& e = entry_table[static_cast<std::size_t>(++filled)];
        e = make_entry(found);
        if (extension_of(e) == "PAS") run_state.pas_absent = false;
    }
    run_state.entry_count = filled;
    // Only the label matched: nothing to list.
    if (filled == 0) run_state.no_files = true;
    if (options.option_flags & flag_executables_only) keep_executables();
    return ScanResult::listed;
}

void keep_executables() {
    // The filter drops PAS entries, so the flag the scan may have cleared is set again.
    run_state.pas_absent = true;
    int kept = 0;
    for (int i = 1; i <= run_state.entry_count; ++i) {
        std::string_view ext = extension_of(entry_table[static_cast<std::size_t>(i)]);
        if (ext == "EXE" || ext == "COM" || ext == "BAT" || ext == "BTM") {
            ++kept;
            // kept never passes i, so no unread entry is overwritten; the test avoids moving an
            // entry onto itself.
            if (kept != i)
                entry_table[static_cast<std::size_t>(kept)] =
                    std::move(entry_table[static_cast<std::size_t>(i)]);
        }
    }
    run_state.entry_count = kept;
}

int compare_entries(const DirEntry& a, const DirEntry& b, std::uint8_t sort_key) {
    switch (sort_key) {
        case sort_extension:
            // Equal extensions fall back to the whole name. Size and date have no such fallback:
            // ties return 0 and their order is left to sort_entries.
            if (int c = extension_of(a).compare(extension_of(b))) return c;
            return a.display_name.compare(b.display_name);
        case sort_size:
            return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
        case sort_date:
            // Unsigned, so stamps of 2044 and later stay the newest.
            return a.stamp < b.stamp ? -1 : a.stamp > b.stamp ? 1 : 0;
        default:
            return a.display_name.compare(b.display_name);
    }
}

void sort_entries() {
    EntryTable& t = entry_table;
    const std::uint8_t key = options.sort_key;
    auto at = [&](int i) -> DirEntry& { return t[static_cast<std::size_t>(i)]; };
    auto less = [&](int i, int j) { return compare_entries(at(i), at(j), key) < 0; };
    auto swap = [&](int i, int j) { std::swap(at(i), at(j)); };

    // Quicksort down to ranges of 26 or fewer; the insertion pass below
    // finishes them. Together they fix the order of equal entries.
    struct Range {
        int lo, hi;
    };
    // The larger part waits, so the stack never holds more than log2 of the
    // table's size.
    std::array<Range, 16> stack;
    int depth = 0;
    int lo = 1, hi = run_state.entry_count;
    for (;;) {
        // An empty table gives hi - lo = -1 and ends here at once, as do empty parts taken from
        // the stack.
        if (hi - lo <= 25) {
            if (depth == 0) break;
            --depth;
            lo = stack[depth].lo;
            hi = stack[depth].hi;
            continue;
        }
        // Median of three: after the swaps lo, mid and hi are in order, and the median is parked
        // at hi - 1 as the pivot. For 1..40, mid is 20, the pivot waits at 39, and the scans start
        // at 2 and 38.
        int mid = lo + (hi - lo) / 2;
        if (less(mid, lo)) swap(mid, lo);
        if (less(hi, lo)) swap(hi, lo);
        if (less(hi, mid)) swap(hi, mid);
        swap(mid, hi - 1);
        const int p0 = hi - 1;
        int i = lo, j = p0;
        for (;;) {
            // The pivot at p0 is not less than itself, so this scan stops there at the latest; the
            // downward scan needs the test j >= i instead.
            do ++i;
            while (less(i, p0));
            do --j;
            while (j >= i && less(p0, j));
            if (j < i) break;
            swap(i, j);
        }
        swap(i, p0);
        const int p = i;
        // The entries at lo and hi are in neither part, so the parts alone do not sort the range;
        // the insertion pass must run over the whole table to place them.
        Range left{lo + 1, p - 1}, right{p + 1, hi - 1};
        int left_count = p - 1 - lo, right_count = hi - 1 - p;
        if (left_count > right_count) {
            stack[depth++] = left;
            lo = right.lo;
            hi = right.hi;
        } else {
            stack[depth++] = right;
            lo = left.lo;
            hi = left.hi;
        }
    }
    for (int i = 2; i <= run_state.entry_count; ++i) {
        DirEntry moving = std::move(at(i));
        int k = i - 1;
        // Strictly greater, so this pass never moves an entry past an equal one.
        while (k >= 1 && compare_entries(at(k), moving, key) > 0) {
            at(k + 1) = std::move(at(k));
            --k;
        }
        at(k + 1) = std::move(moving);
    }
}

// Compares neighbours only. i stays put after a removal, so a run shrinks to its last entry: A A A
// B becomes A A B, then A B.
void collapse_duplicates() {
    for (int i = 2; i <= run_state.entry_count;) {
        if (entry_table[static_cast<std::size_t>(i)].display_name !=
            entry_table[static_cast<std::size_t>(i - 1)].display_name) {
            ++i;
            continue;
        }
        // The earlier of the two goes; the rest moves up.
        for (int k = i - 1; k < run_state.entry_count; ++k)
            entry_table[static_cast<std::size_t>(k)] =
                std::move(entry_table[static_cast<std::size_t>(k + 1)]);
        --run_state.entry_count;
    }
}

std::int64_t total_size() {
    std::int64_t sum = 0;
    for (int i = 1; i <= run_state.entry_count; ++i) {
        std::int64_t s = entry_table[static_cast<std::size_t>(i)].size;
        // Skips the -1 that entry_colour stores as the size of a directory.
        if (s > 0) sum += s;
    }
    return sum;
}

}  // namespace lister
