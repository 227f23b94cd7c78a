/*
 * Runs the shell's turn loop and turns keyboard and mouse input into key codes. Each turn
 * main_loop first acts on flags that commands left (reload, repaint, advance, find resume, exit,
 * quit), then draws the menu bar and scroll bar, waits in wait_for_event and hands the key to
 * dispatch_key. wait_for_event polls for resizes, the status message, the clock and abort
 * requests, returns a waiting key, and maps left-button presses to keys through left_button, which
 * reads screen cells from pixel positions 8 pixels apart. dispatch_key tries the loop's own keys,
 * then the menu bar's hot keys, then quick search.
 */
#include "shell/main_loop.h"

#include "listing/listing.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/navigation.h"
#include "shell/panel.h"
#include "shell/status_text.h"
#include "tui/help_viewer.h"
#include "tui/keyboard_mouse.h"
#include "tui/menu.h"
#include "tui/scroll_bar.h"
#include "tui/scroll_list.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

// Alt key codes as read_key returns them; dispatch_key turns Alt+G into Alt+Y, so both reach the
// Directory command.
constexpr KeyCode KEY_ALT_G = 0x2200;
constexpr KeyCode KEY_ALT_Y = 0x1500;
// Ctrl+D and Ctrl+T as their control-character codes, used below as double-click keys for panel
// columns.
constexpr KeyCode KEY_CTRL_D = 4;
constexpr KeyCode KEY_CTRL_T = 20;

// Runs one list movement in the panel window.
template <void (*move)(Tui&, ScrollList&)>
void move_in_panel(AppState& app) {
    Tui& t = *app.tui;
    // The panel window is set only for the move, so its redraw lands in the panel and the caller's
    // window and cursor come back afterwards.
    TextState saved = save_text_state(t);
    set_panel_window(t);
    move(t, app.panel.panel_list);
    restore_text_state(t, saved);
}

// Key 0: the bar is run for the user rather than for a hot key.
void menu_bar(AppState& app) { run_menu_bar(*app.tui, app.menus.menu_bar, 0); }
void main_help(AppState& app) { show_help(*app.tui, "main"); }

// All four bounds are inclusive.
bool in_cells(int column, int row, int left, int right, int top, int bottom) {
    return column >= left && column <= right && row >= top && row <= bottom;
}

// Selects the entry under a click on a panel row; false below the last entry.
bool select_clicked(AppState& app, int row) {
    PanelState& panel = app.panel;
    ScrollList& l = panel.panel_list;
    // Row is a screen row and row PANEL_TOP shows entry l.top: with top 10, a click on row
    // PANEL_TOP + 2 gives index 12.
    int index = l.top + row - PANEL_TOP;
    if (index < 0 || index > l.last || index >= panel.entry_count()) return false;
    // A click on the entry already selected redraws nothing but still counts as selecting.
    if (index != l.selected) {
        Tui& t = *app.tui;
        TextState saved = save_text_state(t);
        set_panel_window(t);
        // Removes the old highlight, moves the selection to the clicked entry by its name, then
        // highlights the new one.
        scroll_list_draw_selected(t, l, false);
        select_by_name(panel, panel.entries[index].name());
        scroll_list_draw_selected(t, l, true);
        restore_text_state(t, saved);
    }
    return true;
}

// The panel columns where a double click gives a key, after a selecting click.
struct ClickColumns {
    int left, right;
    KeyCode double_click_key;
};
// left_button takes the first range holding the column; the ranges do not overlap, and columns 25
// to 41 belong to none.
constexpr ClickColumns click_columns[] = {
    {4, 16, KEY_ENTER},    // name: open
    {47, 80, KEY_CTRL_D},  // description: Describe file
    {42, 46, KEY_CTRL_T},  // attributes: Change file attributes
    {17, 24, KEY_DEL},     // size: Delete file
};

// A click on the scroll bar: an event key, or -1 when it is not on the bar.
int scroll_bar_click(AppState& app, int x, int y) {
    Tui& t = *app.tui;
    ScrollList& l = app.panel.panel_list;
    TextState saved = save_text_state(t);
    set_panel_window(t);
    // Asked with the panel window set, as the bar is drawn in it; the answer is an item index,
    // negative off the bar.
    int item = scroll_bar_hit(t, x, y, l.last, l.top, l.page, l.selected);
    restore_text_state(t, saved);
    // -1 also for an empty list (last below 0), so left_button goes on testing other places.
    if (item < 0 || l.last < 0) return -1;
    // A hit one item away becomes an arrow key, so the usual list movement redraws it.
    if (item == l.selected - 1) return KEY_UP;
    if (item == l.selected + 1) return KEY_DOWN;
    // On the selected item or past the end: an event with nothing more to do.
    if (item == l.selected || item > l.last) return 0;
    // Any other hit jumps straight to the item and redraws the whole panel.
    scroll_list_select(l, item);
    draw_panel(app);
    return 0;
}

void prepare_turn(AppState& app) {
    Tui& t = *app.tui;
    set_menu_colours(t, app.menus.menu_bar);
    set_menu_colours(t, app.menus.main_menu);
    mouse_flush(t);
    // Mouse ranges in pixels with 8-pixel cells: 639 is 80 cells less one pixel, and the rows
    // likewise span 8 pixels each, which left_button divides back into cells.
    mouse_set_x_range(t, 0, 639);
    mouse_set_y_range(t, 0, 8 * screen_rows(t) - 1);
}

}  // namespace

const std::vector<LoopKey>& loop_keys() {
    // Built once, on the first call, and shared by every later call.
    static const std::vector<LoopKey> keys = {
        {KEY_ESC, go_up},
        {KEY_SPACE, menu_bar},
        {'\\', go_root},
        {KEY_SHIFT_TAB, debug_window},
        {KEY_ALT_H, main_help},
        {KEY_HOME, move_in_panel<scroll_list_home>},
        {KEY_UP, move_in_panel<scroll_list_up>},
        {KEY_PGUP, move_in_panel<scroll_list_page_up>},
        {KEY_END, move_in_panel<scroll_list_end>},
        {KEY_DOWN, move_in_panel<scroll_list_down>},
        {KEY_PGDN, move_in_panel<scroll_list_page_down>},
    };
    return keys;
}

void dispatch_key(AppState& app, KeyCode key) {
    if (key == KEY_ALT_G) key = KEY_ALT_Y;
    // The result of open_selected replaces Enter and is dispatched in its place; 0 ends dispatch
    // here.
    if (key == KEY_ENTER) key = open_selected(app);
    if (key == 0) return;
    // The first matching key wins and nothing else sees it.
    for (const LoopKey& k : loop_keys()) {
        if (k.key == key) {
            k.action(app);
            return;
        }
    }
    // A key that neither the loop nor any menu hot key takes goes to quick search, but only with
    // at least two entries.
    if (run_menu_bar(*app.tui, app.menus.menu_bar, key) == MenuResult::NotMine && app.panel.entry_count() >= 2)
        quick_search(app, key);
}

ClickOutcome left_button(AppState& app, int x, int y, KeyCode& key) {
    Tui& t = *app.tui;
    // Pixels to 1-based cells: x 0 to 7 is column 1, so x 100 gives column 13.
    int column = x / 8 + 1, row = y / 8 + 1;
    key = 0;
    // A press in the last column of the panel rows that misses the bar falls through to the tests
    // below.
    if (column == SCREEN_COLUMNS && row >= PANEL_TOP && row <= panel_bottom(t)) {
        int k = scroll_bar_click(app, x, y);
        if (k >= 0) {
            key = static_cast<KeyCode>(k);
            return ClickOutcome::event;
        }
    }
    if (menu_bar_item_at(app.menus.menu_bar, x, y) >= 0) {
        menu_bar_click(t, app.menus.menu_bar, x, y);
        return ClickOutcome::event;
    }
    // A click on the title in row 1 acts as Esc, which loop_keys maps to going up a directory.
    if (in_cells(column, row, 1, TITLE_WIDTH, 1, 1)) {
        key = KEY_ESC;
        return ClickOutcome::event;
    }
    // A click at columns 52 to 67 of the bottom row acts as Space, which opens the menu bar.
    if (in_cells(column, row, 52, 67, screen_rows(t), screen_rows(t))) {
        key = KEY_SPACE;
        return ClickOutcome::event;
    }
    // A click anywhere from column 4 on in row 2 acts as Alt+Y, the Directory command.
    if (in_cells(column, row, 4, 80, 2, 2)) {
        key = KEY_ALT_Y;
        return ClickOutcome::event;
    }
    if (row < PANEL_TOP || row > panel_bottom(t)) return ClickOutcome::elsewhere;

    PanelState& panel = app.panel;
    int index = panel.panel_list.top + row - PANEL_TOP;
    bool on_entry = index >= 0 && index <= panel.panel_list.last && index < panel.entry_count();
    // Columns 1 to 3 toggle a file's mark at once; a directory or a row past the entries counts as
    // elsewhere. wait_on keeps wait_for_event polling with no key.
    if (column <= 3) {
        if (!on_entry || is_directory(panel.entries[index])) return ClickOutcome::elsewhere;
        DirEntry& e = panel.entries[index];
        e.marked = e.marked ? 0 : 1;
        draw_panel(app);
        draw_location_line(app);
        return ClickOutcome::wait_on;
    }
    for (const ClickColumns& c : click_columns) {
        if (column < c.left || column > c.right) continue;
        // A click past the last entry is elsewhere, even inside a table column.
        if (!select_clicked(app, row)) return ClickOutcome::elsewhere;
        // A single click only selects, leaving key 0; a double click also gives the column's key,
        // so a double click in columns 17 to 24 gives Del.
        if (double_click(t, 0, x, y)) key = c.double_click_key;
        return ClickOutcome::event;
    }
    return ClickOutcome::elsewhere;
}

KeyCode wait_for_event(AppState& app) {
    Tui& t = *app.tui;
    for (;;) {
        // The heap check: the host's allocator offers no heap walk, and a
        // damaged heap shows up through the sanitizers and the allocator's
        // own checks instead, so there is nothing to check here.
        if (t.screen_resized) {
            // A resize is dealt with before anything else is drawn this pass.
            t.screen_resized = false;
            relayout_screen(app);
            draw_menu_bar(t, app.menus.menu_bar, false);
        }
        expire_status_message(app);
        draw_clock(app);
        if (t.abort_requested) {
            // The terminal's abort flag is moved to the process state and cleared, so each request
            // is passed on once.
            app.process.abort_requested = true;
            t.abort_requested = false;
        }
        // A waiting key is taken before any mouse press.
        if (key_waiting(t)) return read_key(t);
        int x = 0, y = 0;
        if (mouse_presses(t, 0, x, y)) {
            KeyCode key = 0;
            ClickOutcome outcome = left_button(app, x, y, key);
            if (outcome == ClickOutcome::event) return key;
            // Otherwise, elsewhere falls through to the other buttons below.
            if (outcome == ClickOutcome::wait_on) continue;
        }
        KeyCode key = 0;
        // Other buttons and places go to list_screen_mouse_key, with the panel window set for the
        // list.
        if (list_screen_mouse_key(t, app.menus.menu_bar, [&] { set_panel_window(t); }, key)) return key;
        wait_for_input(t);
    }
}

LoopEnd main_loop(AppState& app) {
    Tui& t = *app.tui;
    for (;;) {
        prepare_turn(app);
        // The reload comes before the repaint, so the repaint shows the reloaded listing.
        if (app.flags.reload_pending) reload_keeping_position(app);
        if (app.flags.repaint_pending) {
            draw_panel(app);
            draw_location_line(app);
            app.flags.repaint_pending = false;
        }
        t.menu_background_stale = false;
        if (app.flags.advance_pending) {
            // Moves down one entry, as after a command that acted on the selected one.
            move_in_panel<scroll_list_down>(app);
            app.flags.advance_pending = false;
        }
        if (app.flags.find_resume_requested) {
            // Cleared before returning, so the next call to main_loop does not leave at once.
            app.flags.find_resume_requested = false;
            return LoopEnd::FindResumed;
        }
        if (app.process.exit_requested) {
            // Exit goes back to the drive and directory the program started in; Quit, below,
            // leaves them as they are.
            app.platform.set_current_drive(app.process.start_drive);
            app.platform.change_directory(app.process.start_directory);
            return LoopEnd::Left;
        }
        if (app.process.quit_requested) return LoopEnd::Left;

        draw_menu_bar(t, app.menus.menu_bar, false);
        draw_panel_scroll_bar(app);

        mouse_show(t);
        // The selection before the event, compared after dispatch to tell whether it moved.
        int selected = app.panel.panel_list.selected;
        KeyCode key = wait_for_event(app);
        mouse_hide(t);
        remember_selection(app);
        dispatch_key(app, key);
        // The location line shows the whole name of a selected long name.
        if (app.panel.panel_list.selected != selected) draw_location_row(app);
    }
}

}  // namespace drav
