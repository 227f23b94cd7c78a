// The shell's own commands, as the menu items run them. Each answers as a
// menu action does: Done (the menus close), StayOpen (nothing done or
// cancelled).
#pragma once

#include "archives/find_block.h"
#include "tui/menu.h"

namespace drav {

struct AppState;
struct DirEntry;

// The entry under the panel's selection; null for an empty listing.
DirEntry* selected_entry(AppState& app);

MenuResult exit_command(AppState& app);
MenuResult quit_command(AppState& app);
MenuResult help_command(AppState& app);
MenuResult drive_command(AppState& app);
// Directory (Alt+Y, Alt+G): picks a directory in the tree window and goes there.
MenuResult directory_command(AppState& app);

MenuResult mark_file(AppState& app);
MenuResult unmark_file(AppState& app);
MenuResult toggle_mark(AppState& app);
MenuResult mark_all(AppState& app);
MenuResult wildcard_mark(AppState& app);
MenuResult toggle_verify_mode(AppState& app);
MenuResult show_dos_screen(AppState& app);

// The Force items: opens the selected file as an archive of that kind.
MenuResult open_as_archive(AppState& app, ArchiveKind kind);

// Sort menu item n: sort_method n, a change of the configuration (saved
// and reloaded when the configuration menu is left).
MenuResult choose_sort_method(AppState& app, int method);

// Exchanges the shell's screen and the user's (the terminal's normal
// screen). false when nothing could be swapped.
bool swap_user_screen(AppState& app);

}  // namespace drav
