#include "lottery/viewer.h"
#include "platform/console.h"

int main() {
    platform::start_terminal();
    lottery::run_dozedad();
    return 0;
}
