#include "lottery/frequency.h"
#include "platform/console.h"

int main() {
    platform::start_terminal();
    lottery::run_divodiru();
    return 0;
}
