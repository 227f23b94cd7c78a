// The menu engine: a bar on the top row, pull-downs and small pick lists,
// all described by tables. An item's action answers a MenuResult. Called
// with 0 it carries out the command; called with a KeyCode it may pass the
// key on to a submenu's hot-key search and answer what that search answered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tui/scroll_list.h"
#include "tui/tui.h"

namespace drav {

// What a menu item's action (every command), a menu run or a hot-key search
// answers.
enum class MenuResult {
    NotMine,   // the key is not this item's: the search goes on
    Done,      // the command ran: the menus close
    StayOpen,  // nothing done or cancelled: the menu that ran it stays open
               // (a pull-down closed by Esc or a click outside answers this)
    NoWindow,  // the menu's window could not be opened
};

using MenuAction = std::function<MenuResult(KeyCode key)>;
// Keys a pull-down did not use; an answer other than NotMine closes it with
// that answer.
using MenuFallback = std::function<MenuResult(KeyCode key)>;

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
    int columns = 1;  // pull-down: its items in this many columns of width + 1, top to bottom first
    int current = 0;
    std::vector<MenuItem> items;
};

// Copies Window border, Window normal, Window highlight and Select bar into the menu.
void set_menu_colours(const Tui& t, Menu& m);

// The number of columns a label takes ("~" takes none).
int label_width(const std::string& label);

// key 0: runs the pull-down; Done when a command ran, StayOpen when closed
// by Esc or a click outside, a fallback's answer, or NoWindow.
// key != 0: the hot-key search; Done when handled, else NotMine.
MenuResult run_menu(Tui& t, Menu& m, KeyCode key, const DrawItemFn& draw = nullptr,
                    const MenuFallback& fallback = nullptr);
MenuResult run_menu_bar(Tui& t, Menu& m, KeyCode key);
void draw_menu_bar(Tui& t, Menu& m, bool active);
// Runs item index: its action's answer; an item without an action shows
// " function unavailable" and answers StayOpen (NoWindow when it cannot).
MenuResult invoke_item(Tui& t, Menu& m, int index);
// The " function unavailable" box with its top left corner at left, top, in
// the border and inside attributes, until a key or a click; false when its
// window could not be opened.
bool show_function_unavailable(Tui& t, int left, int top, uint8_t border, uint8_t inside);
// Mouse positions in virtual pixels.
bool menu_bar_click(Tui& t, Menu& m, int x, int y);
bool menu_bar_help_click(Tui& t, Menu& m, int x, int y);
// The key the mouse gives on a screen of one scrolling list under a menu bar,
// once the left button's clicks are dealt with: the left button held on the
// list's scroll arrows repeats Down or Up, the right button is Alt+H (on an
// item of the bar, that item's help is shown: key 0), the middle button is
// Space. false when there is none of these. set_list_window makes the list's
// window the current one for the arrows; the text state is kept.
bool list_screen_mouse_key(Tui& t, Menu& bar, const std::function<void()>& set_list_window, KeyCode& key);
// The bar item under the pixel position, or -1.
int menu_bar_item_at(const Menu& m, int x, int y);

}  // namespace drav
