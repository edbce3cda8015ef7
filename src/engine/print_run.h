#pragma once
// The Print command: first sides of the selected sheets upward, the stack
// turned, second sides downward; to a printer port or to two files.
namespace engine {

// Menu action "Print". Returns true.
bool print_command();
// The print window and both sides for an opened, analysed document.
void print_window();

}  // namespace engine
