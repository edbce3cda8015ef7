#pragma once
// File-type colours and the marks of packed executables.
#include <cstdint>
#include <string>
#include <string_view>

#include "lister/state.h"

namespace lister {

// The colour of an entry by its attribute, extension and name; a directory
// (and an entry with exactly archive, directory and hidden) gets size -1.
// The display name must be in its normal layout.
int entry_colour(DirEntry& e, bool pas_absent);
// entry_colour, then makes it the current colour.
void classify_entry(DirEntry& e);

// The six-character mark of the packer whose signature is in the bytes.
std::string packer_mark(std::string_view bytes, bool is_exe);
// Writes the mark of an EXE or COM entry (read from the current directory),
// else six blanks.
void compression_mark(const DirEntry& e);
// "NAME.EXT" of a display name in its normal layout.
std::string dos_name_of(const DirEntry& e);

}  // namespace lister
