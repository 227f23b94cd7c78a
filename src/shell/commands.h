// The shell's own commands, as the menu items run them. Each answers as a
// menu action does: 1 done (the menus close), 2 nothing done or cancelled.
#pragma once

#include "archives/find_block.h"

namespace drav {

struct AppState;

int exit_command(AppState& app);
int quit_command(AppState& app);
int help_command(AppState& app);
int drive_command(AppState& app);
// Directory (Alt+Y, Alt+G): picks a directory in the tree window and goes there.
int directory_command(AppState& app);

int mark_file(AppState& app);
int unmark_file(AppState& app);
int toggle_mark(AppState& app);
int mark_all(AppState& app);
int wildcard_mark(AppState& app);
int toggle_verify_mode(AppState& app);
int show_dos_screen(AppState& app);

// The Force items: opens the selected file as an archive of that kind.
int open_as_archive(AppState& app, ArchiveKind kind);
int force_zip(AppState& app);
int force_lzh(AppState& app);
int force_arc(AppState& app);
int force_arj(AppState& app);

// Sort menu item n: sort_method n, saved and reloaded when it changed.
int choose_sort_method(AppState& app, int method);

// Exchanges the shell's screen and the user's (the terminal's normal
// screen). 0, or -1 when nothing could be swapped.
int swap_user_screen(AppState& app);

}  // namespace drav
