/*
 * Starts a laser job by sending the side set-up, then the duplex command, stopping at a failure.
 */
#include "engine/duplex.h"

#include "engine/channel.h"
#include "engine/laser.h"

namespace engine {

namespace {

constexpr const char* duplex_short_edge = "\x1b&l2S";

}  // namespace

int laser_begin_duplex_job() {
    if (laser_begin_side() < 0) return -1;
    return send_string(duplex_short_edge);
}

}  // namespace engine
