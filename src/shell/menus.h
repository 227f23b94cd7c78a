// The command menus: the menu bar and its pull-downs, built from one table
// per menu. An item without a command shows " function unavailable".
#pragma once

#include <functional>
#include <vector>

#include "shell/shell_menus.h"
#include "platform/console.h"
#include "tui/menu.h"

namespace drav {

struct AppState;

// A command answers Done (the menus close) or StayOpen (nothing done or
// cancelled).
using Command = std::function<MenuResult(AppState& app)>;

// One row of a menu table. An item either runs a command or opens a submenu.
struct MenuRow {
    const char* label;
    KeyCode letter;
    KeyCode hot_key;
    const char* help_key;
    Command command;              // null: not built yet (" function unavailable")
    Menu ShellMenus::*submenu;    // set for the items that open a pull-down
};

// The geometry and title of one menu.
struct MenuShape {
    const char* title;
    int column, row, width;
};

struct MenuTable {
    Menu ShellMenus::*menu;
    MenuShape shape;
    std::vector<MenuRow> rows;
};

// Every menu of the shell, the bar first.
const std::vector<MenuTable>& menu_tables();

// Fills app.menus from the tables, with actions bound to app.
void build_menus(AppState& app);

// Keys a pull-down does not use, tried as hot keys of the whole main menu.
MenuResult main_menu_fallback(AppState& app, KeyCode key);

}  // namespace drav
