#pragma once
// The current drive and directory, kept so that a command which let the
// operator move (the DOS shell, the file name entry) can come back to them.
#include <string>

namespace shell {

struct Place {
    int drive = 0;
    std::string directory;       // full DOS path; empty when it could not be read
    std::string host_directory;  // the same folder on the host
};

Place current_place();
// Makes the place current again: its drive, and its directory when it was
// known and is not current already.
void return_to(const Place& place);

}  // namespace shell
