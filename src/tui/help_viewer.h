// Context help: the text of a help key from the help file, page by page in
// a framed window.
#pragma once

#include <string>

#include "tui/tui.h"

namespace drav {

// key null: the "No help available for this item" box.
void show_help(Tui& t, const char* key);

// Where the help file of a program lives: next to the executable in a build
// tree, else <data dir>/drav.hlp.
std::string default_help_path(const std::string& executable_path);

}  // namespace drav
