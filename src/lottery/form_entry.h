#pragma once
// Typing forms in by hand: the form-kind menu, the joker, the numbers of a
// Lotto6 or Lotto8 form with their checks, naming, review and storing.
#include "lottery/form_file.h"

namespace lottery {

// Where an entry screen leaves to.
enum class EntryExit { main_menu, kind_menu, joker6, joker8 };

// Runs from the form-kind menu until a screen leaves to the main menu.
// Throws LottoError when the form file cannot be created.
void run_form_entry();

// The steps, each running until it leaves; the form is built in place.
EntryExit form_kind_menu();
EntryExit enter_form(FormKind kind);

}  // namespace lottery
