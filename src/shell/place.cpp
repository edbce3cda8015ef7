#include "shell/place.h"

#include "platform/dos.h"

namespace shell {

namespace {

namespace dos = platform::dos;

// The current directory of the current drive is the host directory.
bool at_host_directory(const std::string& host_directory) {
    std::string now;
    return !host_directory.empty() &&
           dos::host_path(dos::current_full_directory(), now) == dos::ok && now == host_directory;
}

}  // namespace

Place current_place() {
    Place place;
    place.drive = dos::current_drive();
    if (dos::full_directory(place.drive, place.directory) != dos::ok) {
        place.directory.clear();
        return place;
    }
    // Short names can move meanwhile (a new sibling may take the alias), so
    // the folder itself is kept by its host path.
    dos::host_path(place.directory, place.host_directory);
    return place;
}

void return_to(const Place& place) {
    dos::set_current_drive(place.drive);
    if (!place.directory.empty() && !at_host_directory(place.host_directory))
        dos::change_directory(place.directory);
}

}  // namespace shell
