// The menu commands that run programs and archivers: view, extract all,
// create an archive of each kind, the user commands (run and
// edit), run the selected program, the command line; and what Enter does on
// a program, on a file with an extension command, and on an archive or
// program member inside an archive. Each answers as a menu action does:
// Done (the menus close) or StayOpen (nothing done or cancelled).
#pragma once

#include <string>

#include "archives/find_block.h"
#include "tui/menu.h"

namespace drav {

struct AppState;

MenuResult view_file_command(AppState& app);
MenuResult extract_all_command(AppState& app);
MenuResult create_archive_command(AppState& app, ArchiveKind kind);

// Function-key command n (0 = F1): "Nothing assigned to F%d" when empty (2),
// else expanded and run (1).
MenuResult run_user_command(AppState& app, int n);
// Edits command n in place in the edit menu (always 2: the menu stays).
MenuResult edit_user_command(AppState& app, int n);
// The two function-key menus, drawn with their row painter; leaving the
// edit menu after a change saves the configuration once.
MenuResult user_commands_menu(AppState& app);
MenuResult edit_user_commands_menu(AppState& app);
// Fills the user-commands menu's items (F1 to F10, keys 1 to 0).
void build_user_menu(AppState& app, Menu& m);

MenuResult run_selected_program(AppState& app);
MenuResult run_command_line(AppState& app);

// Enter on a program file: runs it, by its path.
void run_program_file(AppState& app, const std::string& name);
// Enter on a file whose extension names an environment variable ".EXT".
void run_extension_command(AppState& app, const std::string& name);
// Enter inside an archive on an archive or program member: extracts it to a
// directory the user picks.
void extract_member_dialog(AppState& app);

}  // namespace drav
