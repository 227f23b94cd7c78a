/*
 * Runs table-driven menus: a pull-down drawn in its own framed window, and a one-row bar. run_menu
 * and run_menu_bar follow the same pattern. A nonzero key goes straight to hot_key_search.
 * Otherwise they clamp current, draw, and loop on a key or mouse press until the result leaves
 * NotMine. A key is tried against navigation first, then item letters, then the hot-key search,
 * then (pull-down only) the fallback. invoke_item runs every action in a full-screen window with
 * the text state saved around it. t.menu_background_stale decides whether a pull-down's saved
 * cells are put back or dropped.
 */
#include "tui/menu.h"

#include <algorithm>

#include "tui/boxes.h"
#include "tui/help_viewer.h"
#include "tui/keyboard_mouse.h"
#include "tui/screen_window.h"
#include "tui/scroll_bar.h"

namespace drav {

// Reads the four attributes from the Tui's colour slots once, so a later change to those slots
// needs another call.
void set_menu_colours(const Tui& t, Menu& m) {
    m.border = colour(t, COLOUR_WINDOW_BORDER);
    m.normal = colour(t, COLOUR_WINDOW_NORMAL);
    m.hot = colour(t, COLOUR_WINDOW_HIGHLIGHT);
    m.bar = colour(t, COLOUR_SELECT_BAR);
}

// Every "~" is skipped, so "~File" measures 4 and "E~x~it" measures 4.
int label_width(const std::string& label) {
    int n = 0;
    for (size_t i = 0; i < label.size(); ++i)
        if (label[i] != '~') ++n;
    return n;
}

namespace {

int item_count(const Menu& m) { return static_cast<int>(m.items.size()); }

// The rows of a pull-down: its items fill each column from the top.
int menu_rows(const Menu& m) {
    // A columns value under 1 counts as one column, so the division below never divides by zero.
    int columns = std::max(m.columns, 1);
    // Ceiling division: 7 items in 3 columns give 3 rows, filled top to bottom.
    return (item_count(m) + columns - 1) / columns;
}

// Writes a label: a "~" makes the next character hot (when hot_allowed).
void write_label(Tui& t, const Menu& m, const std::string& label, uint8_t base, bool hot_allowed) {
    bool hot = false;
    for (unsigned char c : label) {
        if (c == '~') {
            hot = true;
            continue;
        }
        set_attribute(t, hot && hot_allowed ? m.hot : base);
        put_char(t, c);
        // Only the single character after a "~" is hot, so in "~Open" only the O takes m.hot.
        hot = false;
    }
    // Ends on the base attribute even when the label's last character was hot, so padding written
    // after it matches the item.
    set_attribute(t, base);
}

// A caller's draw function replaces the whole built-in layout, padding included; an index out of
// range draws nothing.
void draw_item(Tui& t, Menu& m, int index, bool highlighted, const DrawItemFn& draw) {
    if (index < 0 || index >= item_count(m)) return;
    if (draw) {
        draw(index, highlighted);
        return;
    }
    int rows = menu_rows(m);
    // Interior coordinates: with 3 rows and width 9, index 4 is in column 1 (4 / 3) and row 2 (4 %
    // 3), so it lands at x = 1 + 1 * 10 = 11, y = 2.
    goto_xy(t, 1 + index / rows * (m.width + 1), index % rows + 1);
    uint8_t base = highlighted ? m.bar : m.normal;
    write_label(t, m, m.items[index].label, base, true);
    // The bar fills the item's column: to the frame in the last column (a
    // character written in the window's last cell would scroll it).
    if (index / rows + 1 >= m.columns) {
        clear_to_eol(t);
        return;
    }
    // Pads to width + 1 cells so the bar also covers the gap before the next column; a label
    // already that wide gets no padding.
    for (int used = label_width(m.items[index].label); used < m.width + 1; ++used) put_char(t, ' ');
}

// The hot-key search: first the item owning the key, then every action
// offered the key (submenus pass it on).
MenuResult hot_key_search(Menu& m, KeyCode key) {
    for (int i = 0; i < item_count(m); ++i) {
        // The first item owning the key wins and the search answers Done whatever its action
        // answers, even when it has no action.
        if (m.items[i].hot_key == key) {
            m.current = i;
            if (m.items[i].action) m.items[i].action(0);
            return MenuResult::Done;
        }
    }
    for (int i = 0; i < item_count(m); ++i) {
        if (!m.items[i].action) continue;
        // Offering the key to each action lets a submenu action search its own items; the first
        // answer other than NotMine stops the search and makes that item current.
        if (m.items[i].action(key) != MenuResult::NotMine) {
            m.current = i;
            return MenuResult::Done;
        }
    }
    return MenuResult::NotMine;
}

bool on_item(const Menu& m, int x, int y, int& index) {
    int rows = menu_rows(m), columns = std::max(m.columns, 1);
    if (!mouse_in_cells(x, y, m.column, m.column + columns * (m.width + 1) - 1, m.row, m.row + rows - 1)) return false;
    // The pixel position is 8 pixels per cell. With m.column 5, m.row 3, width 9 and 4 rows, x =
    // 160, y = 40 gives (20 - 5) / 10 * 4 + 5 - 3 = 6.
    index = (x / 8 - m.column) / (m.width + 1) * rows + y / 8 - m.row;
    return index >= 0 && index < item_count(m);
}

void show_item_help(Tui& t, const Menu& m) {
    // A current index out of range shows no help.
    if (m.current >= 0 && m.current < item_count(m)) show_help(t, m.items[m.current].help_key);
}

}  // namespace

MenuResult invoke_item(Tui& t, Menu& m, int index) {
    if (index < 0 || index >= item_count(m)) return MenuResult::NotMine;
    MenuItem& item = m.items[index];
    if (item.action) {
        // The action may draw anywhere: it gets the whole screen as its window with the pointer
        // hidden, and the caller's window, cursor and attribute come back afterwards.
        TextState s = save_text_state(t);
        full_screen_window(t);
        mouse_hide(t);
        MenuResult r = item.action(0);
        restore_text_state(t, s);
        return r;
    }
    mouse_hide(t);
    // The box opens at the menu's own top left corner in the menu's colours.
    return show_function_unavailable(t, m.column, m.row, m.border, m.normal) ? MenuResult::StayOpen
                                                                               : MenuResult::NoWindow;
}

bool show_function_unavailable(Tui& t, int left, int top, uint8_t border, uint8_t inside) {
    ScreenWindow w;
    // The outer box is 26 columns by 3 rows, counted from left, top.
    if (open_window(t, left, top, left + 25, top + 2, w) != 0) return false;
    set_attribute(t, border);
    draw_frame(t, double_frame);
    set_attribute(t, inside);
    clear_window(t);
    put_text(t, " function unavailable");
    wait_key_or_click(t);
    unframe_window(t);
    close_window(t, w);
    return true;
}

MenuResult run_menu(Tui& t, Menu& m, KeyCode key, const DrawItemFn& draw, const MenuFallback& fallback) {
    // A hot-key search opens no window and draws nothing.
    if (key != 0) return hot_key_search(m, key);
    int count = item_count(m);
    // An out-of-range current is reset to 0, which also happens for a menu with no items.
    if (m.current < 0 || m.current >= count) m.current = 0;

    mouse_hide(t);
    ScreenWindow w;
    const int rows = menu_rows(m);
    // The frame adds two cells each way: width 9, 2 columns and 5 items give 3 rows, so the right
    // edge is m.column + 21 and the bottom edge is m.row + 4.
    if (open_window(t, m.column, m.row, m.column + std::max(m.columns, 1) * (m.width + 1) + 1, m.row + rows + 1, w) != 0)
        return MenuResult::NoWindow;
    set_attribute(t, m.border);
    draw_frame(t, single_frame);
    if (!m.title.empty()) draw_title(t, m.title, single_frame, 2);
    set_attribute(t, m.normal);
    clear_window(t);
    mouse_flush(t);
    // Every item is drawn plain first; the loop then highlights only the current one.
    for (int i = 0; i < count; ++i) draw_item(t, m, i, false, draw);

    MenuResult result = MenuResult::NotMine;
    while (result == MenuResult::NotMine) {
        mouse_flush(t);
        draw_item(t, m, m.current, true, draw);
        mouse_show(t);

        KeyCode k = 0;
        MenuResult clicked = MenuResult::NotMine;  // the invocation's answer after a left click on an item
        for (;;) {
            int x = 0, y = 0, index = 0;
            if (key_waiting(t)) {
                k = read_key(t);
                break;
            }
            if (mouse_presses(t, 0, x, y)) {
                if (on_item(m, x, y, index)) {
                    mouse_hide(t);
                    // The old highlight is removed before current moves, or two items would show
                    // the bar.
                    draw_item(t, m, m.current, false, draw);
                    m.current = index;
                    clicked = invoke_item(t, m, index);
                    mouse_show(t);
                    k = 0;
                } else {
                    // A left click outside the items acts as Esc, so the pull-down closes with
                    // StayOpen.
                    k = KEY_ESC;
                }
                break;
            }
            // A right click on an item selects it and asks for its help through the Alt+H branch
            // below.
            if (mouse_presses(t, 1, x, y) && on_item(m, x, y, index)) {
                mouse_hide(t);
                draw_item(t, m, m.current, false, draw);
                m.current = index;
                k = KEY_ALT_H;
                mouse_show(t);
                break;
            }
            wait_for_input(t);
        }

        mouse_hide(t);
        // While t.menu_background_stale is set, the current item is not redrawn plain.
        if (!t.menu_background_stale) draw_item(t, m, m.current, false, draw);

        // Only Done from a clicked item closes the menu. Any other answer leaves k at 0, which
        // skips every search below, so the loop runs again.
        if (clicked == MenuResult::Done) {
            result = MenuResult::Done;
        } else if (k == KEY_ESC) {
            result = MenuResult::StayOpen;
        } else if (k == KEY_ENTER) {
            // Enter closes only on Done; StayOpen or NoWindow from the item keeps the pull-down
            // open.
            if (invoke_item(t, m, m.current) == MenuResult::Done) result = MenuResult::Done;
        } else if (k == KEY_DOWN) {
            m.current = m.current + 1 < count ? m.current + 1 : 0;
            // A movement key skips the letter and hot-key searches below.
            continue;
        } else if (k == KEY_UP) {
            m.current = m.current > 0 ? m.current - 1 : count - 1;
            continue;
        } else if (m.columns > 1 && (k == KEY_LEFT || k == KEY_RIGHT)) {
            // Across the columns, to the item on the same row where there is one.
            int next = m.current + (k == KEY_RIGHT ? rows : -rows);
            // With 3 rows, Right from item 4 goes to item 7 only when there are at least 8 items;
            // otherwise current stays where it is.
            if (next >= 0 && next < count) m.current = next;
            continue;
        } else if (k == KEY_ALT_H) {
            // k is still Alt+H after the help, so it also goes through the searches below.
            show_item_help(t, m);
        }

        if (k != 0) {
            // Every item whose letter is the key runs, in item order.
            for (int i = 0; i < count; ++i) {
                // Each matching item runs, and any answer but NotMine closes the menu; unlike
                // Enter, StayOpen counts here.
                if (m.items[i].letter_key != k) continue;
                m.current = i;
                if (invoke_item(t, m, i) != MenuResult::NotMine) result = MenuResult::Done;
            }
        }
        if (result == MenuResult::NotMine && k != 0) result = hot_key_search(m, k);
        // The fallback's answer becomes the run's result; NotMine keeps the loop going.
        if (result == MenuResult::NotMine && k != 0 && fallback) result = fallback(k);
    }

    // With a stale background, the saved cells are dropped instead of put back over the repainted
    // screen.
    if (t.menu_background_stale) {
        unframe_window(t);
        drop_window(t, w);
    } else {
        unframe_window(t);
        close_window(t, w);
    }
    return result;
}

void draw_menu_bar(Tui& t, Menu& m, bool active) {
    TextState s = save_text_state(t);
    // The pointer is shown again only when it was shown on entry.
    bool pointer = t.mouse.pointer_shown;
    mouse_hide(t);
    set_window(t, m.column, m.row, m.column + m.width, m.row);
    set_attribute(t, m.normal);
    for (int i = 0; i < item_count(m); ++i) {
        bool highlighted = active && i == m.current;
        // The highlighted label is written without hot characters, so the whole label takes m.bar.
        write_label(t, m, m.items[i].label, highlighted ? m.bar : m.normal, !highlighted);
        set_attribute(t, m.normal);
        put_clipped(t, "  ");
    }
    if (pointer) mouse_show(t);
    restore_text_state(t, s);
}

int menu_bar_item_at(const Menu& m, int x, int y) {
    // y / 8 + 1 is the 1-based screen row; any other row than the bar's gives -1.
    if (y / 8 + 1 != m.row) return -1;
    int column = x / 8 + 1;
    int start = m.column;
    for (int i = 0; i < item_count(m); ++i) {
        int w = label_width(m.items[i].label);
        // This follows draw_menu_bar's layout of each label plus two spaces. With m.column 1 and
        // "~File" then "~Edit", Edit covers columns 7 to 10, so x = 56 (column 8) gives 1; the
        // gaps between labels give -1.
        if (column >= start && column < start + w) return i;
        start += w + 2;
    }
    return -1;
}

bool menu_bar_click(Tui& t, Menu& m, int x, int y) {
    int i = menu_bar_item_at(m, x, y);
    if (i < 0) return false;
    m.current = i;
    // The action's answer is dropped; true only says an item was hit.
    invoke_item(t, m, i);
    return true;
}

bool menu_bar_help_click(Tui& t, Menu& m, int x, int y) {
    int i = menu_bar_item_at(m, x, y);
    if (i < 0) return false;
    m.current = i;
    show_help(t, m.items[i].help_key);
    return true;
}

bool list_screen_mouse_key(Tui& t, Menu& bar, const std::function<void()>& set_list_window, KeyCode& key) {
    TextState saved = save_text_state(t);
    // The list's window must be current while scroll_arrow_repeat looks for the arrows in the
    // column after its right edge; the caller's state returns right after.
    set_list_window();
    int repeat = scroll_arrow_repeat(t);
    restore_text_state(t, saved);
    int x = 0, y = 0;
    if (repeat != 0) {
        // A repeat of 1 is the bottom arrow, so it maps to Down; -1 maps to Up.
        key = repeat == 1 ? KEY_DOWN : KEY_UP;
    } else if (mouse_presses(t, 1, x, y)) {
        // A right click on a bar item shows that item's help and gives key 0; anywhere else it
        // gives Alt+H.
        key = menu_bar_help_click(t, bar, x, y) ? 0 : KEY_ALT_H;
    } else if (mouse_presses(t, 2, x, y)) {
        key = KEY_SPACE;
    } else {
        return false;
    }
    return true;
}

MenuResult run_menu_bar(Tui& t, Menu& m, KeyCode key) {
    if (key != 0) return hot_key_search(m, key);
    int count = item_count(m);
    if (m.current < 0 || m.current >= count) m.current = 0;
    draw_menu_bar(t, m, true);
    MenuResult result = MenuResult::NotMine;
    while (result == MenuResult::NotMine) {
        mouse_flush(t);
        draw_menu_bar(t, m, true);
        mouse_show(t);

        KeyCode k = 0;
        MenuResult clicked = MenuResult::NotMine;
        for (;;) {
            int x = 0, y = 0;
            if (key_waiting(t)) {
                k = read_key(t);
                break;
            }
            if (mouse_presses(t, 0, x, y)) {
                // A left click in the first ten columns of the top screen row closes the bar as
                // Esc.
                if (y / 8 == 0 && x / 8 < 10) {
                    k = KEY_ESC;
                    break;
                }
                // A left click on neither an item nor that corner is ignored and the wait goes on.
                int i = menu_bar_item_at(m, x, y);
                if (i >= 0) {
                    m.current = i;
                    clicked = invoke_item(t, m, i);
                    k = 0;
                    break;
                }
            }
            wait_for_input(t);
        }

        mouse_hide(t);
        if (!t.menu_background_stale) draw_menu_bar(t, m, true);

        if (clicked == MenuResult::Done) {
            result = MenuResult::Done;
        } else if (k == KEY_ESC) {
            result = MenuResult::StayOpen;
        } else if (k == KEY_ENTER) {
            if (invoke_item(t, m, m.current) == MenuResult::Done) result = MenuResult::Done;
        } else if (k == KEY_SPACE) {
            // Space closes on any answer but NotMine, while Enter closes only on Done.
            if (invoke_item(t, m, m.current) != MenuResult::NotMine) result = MenuResult::Done;
        } else if (k == KEY_RIGHT) {
            m.current = m.current + 1 < count ? m.current + 1 : 0;
            continue;
        } else if (k == KEY_LEFT) {
            m.current = m.current > 0 ? m.current - 1 : count - 1;
            continue;
        } else if (k == KEY_ALT_H) {
            show_item_help(t, m);
        }

        if (k != 0) {
            for (int i = 0; i < count; ++i) {
                // On the bar, an item's hot key runs it in the same way as its letter.
                if (m.items[i].letter_key != k && m.items[i].hot_key != k) continue;
                m.current = i;
                if (invoke_item(t, m, i) != MenuResult::NotMine) result = MenuResult::Done;
            }
        }
        if (result == MenuResult::NotMine && k != 0) result = hot_key_search(m, k);
    }
    // The bar is left drawn with no highlight.
    draw_menu_bar(t, m, false);
    return result;
}

}  // namespace drav
