// The configuration menu and its sub-menus (colours, sort method, swapping,
// one editor menu per archiver): every setting of the configuration record
// except the function-key commands. Changes take effect at once and are
// saved, once, when the configuration menu is left.
#pragma once

#include <vector>

#include "shell/menus.h"

namespace drav {

struct AppState;

// The tables of the configuration menu and its sub-menus (the sort menu is
// built with the shell's menus).
void add_config_menu_tables(std::vector<MenuTable>& tables);

// Config on the menu bar: runs the configuration menu, then finishes the
// changes made in it.
MenuResult config_menu_command(AppState& app);

// After the configuration menu (or a hot key reaching into it) changed
// something: reload the panel at the next turn and write the file once.
void finish_config_changes(AppState& app);

// The row painter of the archiver menus: the label from column 1, the
// slot's text from column 18 in the window's normal colour.
void draw_archiver_row(AppState& app, int record, int index, bool highlighted);

}  // namespace drav
