/*
 * Runs a menu loop that hands control to form entry or to the frequency list and takes it back
 * when they finish. Both run inside one try block within the loop, so a LottoError from either
 * ends that pass alone and leads through the error screen to the menu. Choosing the end is the one
 * normal way out of the loop.
 */
#include "lottery/rezo.h"

#include <string>

#include "lottery/elements.h"
#include "lottery/form_entry.h"
#include "lottery/form_file.h"
#include "lottery/frequency.h"

namespace lottery {

namespace {

enum class MenuChoice { form_entry, frequency_list, end };

MenuChoice main_menu() {
    set_colours(base_pair);
    clear_screen();
    draw(FrameBox{2, 3, {12, 5}, {14, 5}, "   LOTTO-FORMULIEREN REZO INVULLEN "});
    const ColourPair item{0, 7};
    draw(BarLine{10, 20, item, item, "  1   <I>NVULLEN VAN FORMULIER              "});
    draw(BarLine{12, 20, item, item, "  2   <F>REKWENTIE LIJST DER GETALLEN       "});
    draw(BarLine{14, 20, item, item, "  3   <E>INDE VAN PROGRAMMA                 "});
    set_colours(base_pair);
    // A digit and its letter lead to the same choice; '3' and 'E' fall to the default.
    switch (wait_choice("123IFE")) {
    case '1':
    case 'I': return MenuChoice::form_entry;
    case '2':
    case 'F': return MenuChoice::frequency_list;
    default: return MenuChoice::end;
    }
}

}  // namespace

void rezo_error_screen() {
    set_colours(base_pair);
    clear_screen();
    const ColourPair bar{0, 7};
    const ColourPair alarm{16, 7};
    draw(BarLine{4, 20, bar, bar, " ER IS IETS FOUT !!!    "});
    line_end();
    draw(BarLine{10, 20, bar, alarm, " FOUTIEVE FILE-NAAM !!!  "});
    line_end();
    draw(BarLine{12, 20, {4, 7}, {4, 7}, "         OF             "});
    line_end();
    draw(BarLine{14, 20, bar, alarm, " FILE NIET TE VINDEN !! "});
    line_end();
    draw(BarLine{22, 50, {6, 7}, {6, 7}, " DUW OP EEN TOETS ! "});
    line_end();
    set_colours(base_pair);
    wait_key();
}

void run_rezo() {
    // This stands outside the try block, so a LottoError raised here would leave run_rezo instead
    // of reaching the error screen.
    join_lotto_base();
    set_colours(base_pair);
    clear_screen();
    for (;;) {
        try {
            switch (main_menu()) {
            case MenuChoice::form_entry: run_form_entry(); break;
            case MenuChoice::frequency_list: show_frequency_screen(); break;
            case MenuChoice::end:
                clear_screen();
                set_colours(base_pair);
                return;
            }
        } catch (const LottoError&) {
            // The form being typed, if any, is lost; the menu comes back.
            rezo_error_screen();
        }
    }
}

}  // namespace lottery
