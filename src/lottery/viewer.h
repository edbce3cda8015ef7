#pragma once
// The program dozedad: lists the stored forms of one kind, reads the one the
// user names and shows it.
#include <string>
#include <vector>

#include "lottery/form_file.h"

namespace lottery {

void run_dozedad();

// The current directory of the current drive, where the viewer works: the
// 666 or 888 folder while a form is chosen, the base folder after one is read.
std::string viewer_directory();

// Names of the form files of a kind in the current directory, in the order
// the directory lists them, as code page 437 text without their extension.
std::vector<std::string> list_form_names(FormKind kind);

// The screens that show a form read from file_name.
void show_lotto6(const LottoForm& form, const std::string& file_name);
void show_lotto8(const LottoForm& form, const std::string& file_name);

}  // namespace lottery
