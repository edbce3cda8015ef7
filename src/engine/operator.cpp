/*
 * One Operator record serves the whole process, built on first use; set_operator replaces it
 * entirely, every field included.
 */
#include "engine/operator.h"

#include <utility>

namespace engine {

namespace {

Operator& installed() {
    static Operator record;
    return record;
}

}  // namespace

void set_operator(Operator record) { installed() = std::move(record); }

const Operator& current_operator() { return installed(); }

}  // namespace engine
