#pragma once
// The program rezo: its main menu, form entry, the frequency list and the
// error screen that catches every failure of the program.
namespace lottery {

void run_rezo();
// Shown for any failure; returns after a key.
void rezo_error_screen();

}  // namespace lottery
