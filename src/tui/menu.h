// The menu engine: a bar on the top row, pull-downs and small pick lists,
// all described by tables. An item's action answers 0 (not mine), 1 (done,
// the menus close) or 2 (stay open). Called with 0 it carries out the
// command; called with a KeyCode it may pass the key on to a submenu's
// hot-key search and answer what that search answered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tui/keys.h"
#include "tui/scroll_list.h"
#include "tui/tui.h"

namespace drav {

using MenuAction = std::function<int(KeyCode key)>;
// Keys a pull-down did not use; a non-zero answer closes it with that answer.
using MenuFallback = std::function<int(KeyCode key)>;

struct MenuItem {
    std::string label;      // with "~" before each hot character
    KeyCode letter_key = 0;  // runs the item while its menu is open
    KeyCode hot_key = 0;     // runs it through the hot-key search; 0 for none
    MenuAction action;       // none: " function unavailable"
    const char* help_key = nullptr;  // none: "No help available for this item"
};

struct Menu {
    std::string title;  // on a pull-down's top frame line; empty for none
    uint8_t border = 0x37, normal = 0x37, hot = 0x37, bar = 0x78;
    int column = 1;  // 1-based left column of the outer frame, or of the bar
    int row = 1;
    int width = 0;   // pull-down: interior width - 1; bar: bar width - 1
    int current = 0;
    std::vector<MenuItem> items;
};

// Copies Window border, Window normal, Window highlight and Select bar into the menu.
void set_menu_colours(const Tui& t, Menu& m);

// The number of columns a label takes ("~" takes none).
int label_width(const std::string& label);

// key 0: runs the pull-down; 1 command done, 2 closed by Esc or a click
// outside, a fallback's answer, or -1 when its window cannot be opened.
// key != 0: the hot-key search; 1 handled, else 0.
int run_menu(Tui& t, Menu& m, KeyCode key, const DrawItemFn& draw = nullptr, const MenuFallback& fallback = nullptr);
int run_menu_bar(Tui& t, Menu& m, KeyCode key);
void draw_menu_bar(Tui& t, Menu& m, bool active);
int invoke_item(Tui& t, Menu& m, int index);
// Mouse positions in virtual pixels.
bool menu_bar_click(Tui& t, Menu& m, int x, int y);
bool menu_bar_help_click(Tui& t, Menu& m, int x, int y);
// The bar item under the pixel position, or -1.
int menu_bar_item_at(const Menu& m, int x, int y);

}  // namespace drav
