// The Find command: searches the current drive for files whose names match
// a pattern, first among the plain files of every directory, then inside the
// archives of each kind the user agrees to. Every hit is shown in the panel
// and the user works on in a nested run of the main loop; giving Find again
// resumes the search after a confirmation.
#pragma once

#include "tui/menu.h"

namespace drav {

struct AppState;

// The whole command. Returns when the search has ended, was not started, or
// the user left the program from a hit (exit_requested or quit_requested is
// then set, and the main loop ends the program).
void find_files(AppState& app);

// The search window: columns 19 to 61, rows 9 to 13.
void open_search_window(AppState& app);

// The Find item of the menu: resumes a suspended search, or starts one.
MenuResult find_command(AppState& app);

}  // namespace drav
