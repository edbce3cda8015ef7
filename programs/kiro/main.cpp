// kiro: lists one directory as a coloured table and ends with a summary.
#include <string>
#include <vector>

#include "lister/run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return lister::run(args);
}
