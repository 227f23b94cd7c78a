// The shell's menus: the bar on the top row and its pull-downs. The tables
// that fill them are in menus.cpp.
#pragma once

#include "tui/menu.h"

namespace drav {

struct ShellMenus {
    Menu menu_bar;
    Menu main_menu;
    Menu archive_menu;
    Menu printer_menu;
    Menu other_menu;
    Menu sort_menu;
    Menu user_menu;  // the function-key commands (F1 to F10 reach them from anywhere)
    Menu edit_menu;
    Menu config_menu;
    Menu colours_menu;
    Menu swapping_menu;
    Menu archiver_menu;  // one record for the four archivers' menus
};

}  // namespace drav
