#include "lottery/rezo.h"
#include "platform/console.h"

int main() {
    platform::start_terminal();
    lottery::run_rezo();
    return 0;
}
