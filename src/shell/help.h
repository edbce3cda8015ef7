#pragma once
// The Help menu: the paged help viewer and the note on printing the
// documentation. Both are menu actions and return true.

namespace shell {

bool show_help();
bool show_documentation_note();

}  // namespace shell
