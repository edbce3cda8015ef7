#pragma once
// The program dozedad: lists the stored forms of one kind, reads the one the
// user names and shows it.
#include <string>
#include <vector>

#include "lottery/form_file.h"

namespace lottery {

void run_dozedad();

// The viewer's current folder: the 666 or 888 folder while a form is chosen,
// the base folder after one is read. Starts as the working directory.
const std::string& viewer_directory();

// Names of the form files of a kind in dir, sorted, without their extension.
std::vector<std::string> list_form_names(const std::string& dir, FormKind kind);

// The screens that show a form read from file_name.
void show_lotto6(const LottoForm& form, const std::string& file_name);
void show_lotto8(const LottoForm& form, const std::string& file_name);

}  // namespace lottery
