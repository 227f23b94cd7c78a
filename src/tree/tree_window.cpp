#include "tree/tree_window.h"

#include <algorithm>
#include <cstdio>

#include "fileops/drive_checks.h"
#include "fileops/make_directory.h"
#include "fileops/rename.h"
#include "listing/descriptions.h"
#include "listing/listing_line.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "print/printer_device.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "shell/navigation.h"
#include "shell/panel.h"
#include "shell/startup.h"
#include "tree/tree.h"
#include "tui/boxes.h"
#include "tui/help_viewer.h"
#include "tui/keyboard_mouse.h"
#include "tui/menu.h"
#include "tui/path_text.h"
#include "tui/screen_window.h"
#include "tui/scroll_bar.h"
#include "tui/scroll_list.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

constexpr int LIST_LEFT = 1;
constexpr int LIST_TOP = 3;
constexpr int LIST_RIGHT = 79;
constexpr int NAME_WIDTH = 10;     // names are padded to this many columns
constexpr int DESCRIBE_LENGTH = 30;  // the description field without 4DOS
constexpr KeyCode KEY_CTRL_D = 4;

// ---- drawing -------------------------------------------------------------------------

// Writes text on one screen row from a column in one colour; returns the
// column after it.
int put_row_text(Tui& t, int column, int row, std::string_view text, uint8_t attr) {
    for (unsigned char ch : text) {
        if (column > SCREEN_COLUMNS) break;
        put_cell(t, column++, row, ch, attr);
    }
    return column;
}

void clear_row_from(Tui& t, int column, int row, uint8_t attr) {
    for (; column <= SCREEN_COLUMNS; ++column) put_cell(t, column, row, ' ', attr);
}

void draw_title_row(AppState& app) {
    Tui& t = *app.tui;
    char title[32];
    std::snprintf(title, sizeof title, "%s %s   ", PRODUCT, VERSION);
    uint8_t attr = colour(t, COLOUR_STATUS_HIGHLIGHT);
    clear_row_from(t, put_row_text(t, 1, 1, title, attr), 1, attr);
}

void draw_path_row(AppState& app) {
    Tui& t = *app.tui;
    const TreeState& tree = app.tree;
    int column = put_row_text(t, 1, 2, "  Directory: ", colour(t, COLOUR_STATUS_LINE));
    // A deep path keeps its end, where the selected directory's name is.
    std::string path = utf8_to_cp437(tree_full_path(tree, tree.list.selected), UNSHOWN_CHARACTER);
    path = shorten_from_left(path, static_cast<size_t>(std::max(SCREEN_COLUMNS + 1 - column, 8)));
    column = put_row_text(t, column, 2, path, colour(t, COLOUR_STATUS_HIGHLIGHT));
    clear_row_from(t, column, 2, colour(t, COLOUR_STATUS_LINE));
}

// The last row of the list: the one above the bottom line.
int list_bottom(const Tui& t) { return screen_rows(t) - 1; }

void draw_bottom_row(AppState& app, const std::string& question) {
    Tui& t = *app.tui;
    const int bottom = screen_rows(t);
    uint8_t line = colour(t, COLOUR_STATUS_LINE), highlight = colour(t, COLOUR_STATUS_HIGHLIGHT);
    int count = app.tree.count();
    char number[24];
    std::snprintf(number, sizeof number, "  %3u ", static_cast<unsigned>(count));
    int column = put_row_text(t, 1, bottom, number, highlight);
    column = put_row_text(t, column, bottom, count == 1 ? "directory  " : "directories", line);
    column = put_row_text(t, column, bottom, "  ", line);
    column = put_row_text(t, column, bottom, utf8_to_cp437(question, UNSHOWN_CHARACTER), highlight);
    column = put_row_text(t, column, bottom, "    space for menu", line);
    clear_row_from(t, column, bottom, line);
}

void redraw_list(AppState& app) {
    Tui& t = *app.tui;
    TextState saved = save_text_state(t);
    set_tree_list_window(app);
    scroll_list_redraw(t, app.tree.list);
    restore_text_state(t, saved);
}

void draw_list_scroll_bar(AppState& app) {
    Tui& t = *app.tui;
    const ScrollList& l = app.tree.list;
    set_tree_list_window(app);
    draw_scroll_bar(t, l.last, l.top, l.page, l.selected);
}

// ---- moving --------------------------------------------------------------------------

template <void (*move)(Tui&, ScrollList&)>
void move_in_list(AppState& app) {
    Tui& t = *app.tui;
    TextState saved = save_text_state(t);
    set_tree_list_window(app);
    move(t, app.tree.list);
    restore_text_state(t, saved);
}

// The first character of a name as a screen cell, ASCII letters upper-cased.
uint8_t first_cell(const std::string& name) {
    size_t pos = 0;
    char32_t c = 0;
    if (name.empty() || !decode_utf8(name, pos, c)) return name.empty() ? 0 : static_cast<uint8_t>(name[0]);
    uint8_t cell = unicode_to_cp437(c, UNSHOWN_CHARACTER);
    return cell >= 'a' && cell <= 'z' ? static_cast<uint8_t>(cell - 'a' + 'A') : cell;
}

// The next node (wrapping) whose name begins with the key's character. Host
// names keep their case, so letters are compared without it, as the DOS
// tree of upper-case names was found by either case of the key.
void letter_search(AppState& app, KeyCode key) {
    TreeState& tree = app.tree;
    int count = tree.count();
    if (key == 0 || key > 0xFF || count < 2) return;
    uint8_t wanted = static_cast<uint8_t>(key);
    if (wanted >= 'a' && wanted <= 'z') wanted = static_cast<uint8_t>(wanted - 'a' + 'A');
    int start = tree.list.selected;
    int i = start;
    do {
        i = i + 1 < count ? i + 1 : 0;
    } while (i != start && first_cell(tree.nodes[i].name) != wanted);
    if (i == start) return;
    tree_select_node(tree, i);
    redraw_list(app);
}

void go_to_parent(AppState& app) {
    TreeState& tree = app.tree;
    int s = tree.list.selected;
    if (s <= 0 || s >= tree.count() || tree.nodes[s].level == 0) return;
    int want = tree.nodes[s].level - 1;
    int i = s;
    while (i > 0 && tree.nodes[i].level != want) --i;
    tree_select_node(tree, i);
    redraw_list(app);
}

// A directory made or described in the window is an entry of its parent: a
// panel showing that parent is read again once the window has closed, so it
// does not go on without the new directory or with the old description.
void reload_panel_holding(AppState& app, const std::string& path) {
    size_t cut = path.find_last_of('\\');
    if (cut == std::string::npos) return;
    std::string parent = path.substr(0, cut == 2 ? 3 : cut);  // "C:\" is the top
    if (app.panel.archive_kind == KIND_DIRECTORY && app.platform.same_file(parent, app.panel.panel_directory))
        app.flags.reload_pending = true;
}

void describe_selected(AppState& app) {
    TreeState& tree = app.tree;
    int s = tree.list.selected;
    // The drive root is no entry of any directory: it has no description line.
    if (s <= 0 || s >= tree.count()) return;
    Platform& p = app.platform;
    std::string path = tree_full_path(tree, s);
    std::string from_dos;
    std::string text(dos_text_as_utf8(get_description(p, path), from_dos));  // a DOS tool's text too
    std::string shown = path;
    if (path.size() > 50) {
        size_t from = path.size() - 47;
        while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;  // whole characters
        shown = "..." + path.substr(from);
    }
    std::string prompt = "Describe \"" + shown + "\" :";
    if (input_host_prompt(*app.tui, prompt, text, DESCRIBE_LENGTH) != PromptResult::Enter) return;
    if (set_description(p, path, text) != 0) {
        if (app.ui.error_box) app.ui.error_box(DESCRIPTION_NOT_SAVED);
        return;
    }
    reload_panel_holding(app, path);
}

// ---- the menu actions --------------------------------------------------------------

// Reloads the tree of a drive and selects path; the list is redrawn.
void show_tree(AppState& app, char letter, const std::string& path) {
    tree_load(app, letter);
    tree_select_path(app.tree, path);
    redraw_list(app);
    app.tui->menu_background_stale = true;
}

MenuResult drive_action(AppState& app) {
    Tui& t = *app.tui;
    char letter = 0;
    Menu& bar = app.tree.menu;
    if (!select_drive(t, letter, [&t, &bar](KeyCode k) { return run_menu_bar(t, bar, k); })) return MenuResult::StayOpen;
    set_tree_list_window(app);
    if (check_drive(app, letter - 'A' + 1) != 0) return MenuResult::Done;  // it has said why
    std::string current;
    if (app.platform.current_directory(letter - 'A' + 1, current) != DOS_OK) current.clear();
    show_tree(app, letter, current);
    return MenuResult::Done;
}

MenuResult make_action(AppState& app) {
    TreeState& tree = app.tree;
    std::optional<std::string> made = make_directory(app, tree_full_path(tree, tree.list.selected));
    if (!made) return MenuResult::StayOpen;
    reload_panel_holding(app, *made);
    char letter = static_cast<char>((*made)[0] & ~0x20);
    tree_invalidate(app, letter);
    set_tree_list_window(app);
    show_tree(app, letter, *made);
    return MenuResult::Done;
}

MenuResult reread_action(AppState& app) {
    TreeState& tree = app.tree;
    char letter = tree.drive();
    if (letter == 0) return MenuResult::StayOpen;
    std::string path = tree_full_path(tree, tree.list.selected);
    tree_invalidate(app, letter);
    show_tree(app, letter, path);
    return MenuResult::Done;
}

MenuResult print_action(AppState& app) {
    Tui& t = *app.tui;
    ScreenWindow w;
    if (open_window(t, 20, 10, 61, 14, w) != 0) {
        if (app.ui.report_out_of_memory) app.ui.report_out_of_memory();
        return MenuResult::StayOpen;
    }
    frame_box(t, {}, 2, COLOUR_WINDOW_HIGHLIGHT);
    put_text(t, "\n     wait - printing directory tree");
    t.console.flush();

    PrinterDevice printer;
    bool ok = printer_open(printer, app.platform.get_env("DRAV_PRN")) == 0;
    for (const std::string& line : app.tree.lines) {
        if (!ok) break;
        draw_clock(app);
        // The printer is written raw: each line ends as a DOS text line does.
        ok = printer_write(printer, line + "\r\n");
        if (poll_abort(t)) {  // Ctrl+Break
            t.abort_requested = false;
            break;
        }
        if (key_waiting(t) && read_key(t) == KEY_ESC) break;  // other keys are dropped
    }
    if (printer_close(printer) != 0) ok = false;
    unframe_window(t);
    close_window(t, w);
    // A printout that never reached the printer is said so, not passed off
    // as done.
    if (!ok) error_box(t, "Error in Printing");
    return MenuResult::Done;
}

void build_tree_menu(AppState& app) {
    Menu& m = app.tree.menu;
    if (!m.items.empty()) return;
    m.title = "dir tree menu";
    m.column = 15;
    m.row = 1;
    m.width = 60;
    struct Row {
        const char* label;
        char letter;
        const char* help;
        MenuResult (*action)(AppState&);
    };
    static const Row rows[] = {
        {"~Drive", 'D', "change drive", drive_action}, {"Ma~ke", 'K', "make dir", make_action},
        {"~Reread", 'R', "reread tree", reread_action}, {"~Print", 'P', "print tree", print_action},
        {"~Quit", 'Q', "quit", quit_command},           {"E~xit", 'X', "exit", exit_command},
    };
    for (const Row& r : rows) {
        auto action = r.action;
        m.items.push_back(MenuItem{r.label, static_cast<KeyCode>(r.letter), alt_letter(r.letter),
                                   [&app, action](KeyCode key) { return key != 0 ? MenuResult::NotMine : action(app); }, r.help});
    }
}

// ---- input ---------------------------------------------------------------------------

// A left press at (x, y): the key it stands for (0: nothing more to do), or
// -1 when it was on nothing of the window.
int left_press(AppState& app, int x, int y) {
    Tui& t = *app.tui;
    TreeState& tree = app.tree;
    ScrollList& l = tree.list;
    TextState saved = save_text_state(t);
    set_tree_list_window(app);
    int item = scroll_bar_hit(t, x, y, l.last, l.top, l.page, l.selected);
    restore_text_state(t, saved);
    if (item >= 0) {
        if (item == l.selected - 1) return KEY_UP;
        if (item == l.selected + 1) return KEY_DOWN;
        if (item != l.selected && item <= l.last) {
            tree_select_node(tree, item);
            redraw_list(app);
        }
        return 0;
    }
    if (menu_bar_click(t, tree.menu, x, y)) return 0;
    int column = x / 8, row = y / 8;
    if (row == 0 && column < TITLE_WIDTH) return KEY_ESC;
    if (column >= LIST_LEFT - 1 && column <= LIST_RIGHT && row >= LIST_TOP - 1 && row <= list_bottom(t) - 1) {
        int index = row - (LIST_TOP - 1) + l.top;
        if (index > l.last) return 0;
        if (index != l.selected) {
            tree_select_node(tree, index);
            redraw_list(app);
        }
        return double_click(t, 0, x, y) ? KEY_ENTER : 0;
    }
    return -1;
}

// A new terminal height: the list takes the rows there are now.
void relayout(AppState& app) {
    Tui& t = *app.tui;
    ScrollList& l = app.tree.list;
    l.page = tree_list_page(app);
    tree_select_node(app.tree, l.selected);
    if (l.top > 0 && l.top + l.page > l.last) l.top = std::max(l.last - l.page, 0);
    clear_screen(t, colour(t, COLOUR_OTHER));
    draw_title_row(app);
    redraw_list(app);
    t.console.repaint();
}

// Waits for the next event and turns it into a key (0: nothing more to do).
// A resize is taken here; resized remembers it for the screen beneath.
KeyCode wait_for_tree_event(AppState& app, bool& resized) {
    Tui& t = *app.tui;
    for (;;) {
        if (t.screen_resized) {
            if (t.relayout) {
                // The shell's screen beneath and any window over it are laid
                // out again too, so closing the tree leaves the new height.
                relayout_under_windows(t);
            } else {
                t.screen_resized = false;
                resized = true;
                relayout(app);
            }
            return 0;
        }
        draw_clock(app);
        if (key_waiting(t)) return read_key(t);
        int x = 0, y = 0;
        if (mouse_presses(t, 0, x, y)) {
            int key = left_press(app, x, y);
            if (key >= 0) return static_cast<KeyCode>(key);
        }
        KeyCode key = 0;
        if (list_screen_mouse_key(t, app.tree.menu, [&] { set_tree_list_window(app); }, key)) return key;
        wait_for_input(t);
    }
}

void discard_keys(Tui& t) {
    while (key_waiting(t)) read_key(t);
}

bool leaving(const AppState& app) { return app.process.exit_requested || app.process.quit_requested; }

}  // namespace

void set_tree_list_window(AppState& app) {
    Tui& t = *app.tui;
    set_window(t, LIST_LEFT, LIST_TOP, LIST_RIGHT, list_bottom(t));
}

int tree_list_page(const AppState& app) { return app.tui ? list_bottom(*app.tui) - LIST_TOP : 21; }

void tree_draw_line(AppState& app, int index, bool highlighted) {
    Tui& t = *app.tui;
    const TreeState& tree = app.tree;
    int row = t.text.top + t.text.cursor_row - 1;
    int right = t.text.right;
    uint8_t other = colour(t, COLOUR_OTHER);
    auto put = [&](int column, std::string_view text, uint8_t attr) {
        for (unsigned char ch : text) {
            if (column > right) break;
            put_cell(t, column++, row, ch, attr);
        }
        return column;
    };
    int column = t.text.left;
    if (index >= 0 && index < tree.count() && index < static_cast<int>(tree.lines.size())) {
        const TreeNode& node = tree.nodes[index];
        std::string_view line = tree.lines[index];
        size_t prefix = node.level > 0 ? 3 * static_cast<size_t>(node.level) : 0;
        std::string name = utf8_to_cp437(node.name, UNSHOWN_CHARACTER);
        column = put(column, line.substr(0, prefix), other);
        column = put(column, name, colour(t, highlighted ? COLOUR_SELECT_BAR : COLOUR_DIRECTORY));
        for (size_t n = name.size(); n < NAME_WIDTH; ++n) column = put(column, " ", other);
        // The description keeps the blank before it, so a name of ten or
        // more columns never runs into it.
        size_t after = prefix + name.size();
        if (after < line.size()) column = put(column, line.substr(after), other);
    }
    for (; column <= right; ++column) put_cell(t, column, row, ' ', other);
}

std::optional<std::string> tree_window(AppState& app, const std::string& start_path, const std::string& question) {
    if (!app.tui) return std::nullopt;
    Tui& t = *app.tui;
    TextState entry = save_text_state(t);
    ScreenWindow w;
    if (open_window(t, 1, 1, SCREEN_COLUMNS, screen_rows(t), w) != 0) {
        if (app.ui.report_out_of_memory) app.ui.report_out_of_memory();
        return std::nullopt;
    }
    w.relayout = [&app] { relayout(app); };
    build_tree_menu(app);
    TreeState& tree = app.tree;
    std::string start = start_path;
    if (!start.empty() && start[0] == '/' && app.platform.dos_path_of_host(start_path, start) != DOS_OK) start.clear();
    // As the tree names it: whole, in the host's case, without a closing
    // backslash (a remembered target ends in one).
    std::string full;
    if (!start.empty() && app.platform.full_path(start, full) == DOS_OK) start = full;
    char letter = start.size() >= 2 && start[1] == ':' ? static_cast<char>(start[0] & ~0x20)
                                                       : static_cast<char>('A' + app.platform.current_drive());
    draw_title_row(app);
    tree_load(app, letter);
    tree_select_path(tree, start);
    redraw_list(app);

    bool resized = false;
    auto close = [&](std::optional<std::string> result) {
        full_screen_window(t);
        if (resized) {
            // The cells saved beneath are of the old height and nothing laid
            // them out again: the shell lays its screen out afresh instead.
            drop_window(t, w);
            t.screen_resized = true;
        } else {
            close_window(t, w);
        }
        restore_text_state(t, entry);
        return result;
    };
    for (;;) {
        if (leaving(app)) {
            // The program ends: the screen beneath need not come back.
            drop_window(t, w);
            restore_text_state(t, entry);
            return std::nullopt;
        }
        t.menu_background_stale = false;
        set_menu_colours(t, tree.menu);
        draw_title_row(app);
        draw_path_row(app);
        draw_bottom_row(app, question);
        draw_clock(app);
        draw_menu_bar(t, tree.menu, false);
        draw_list_scroll_bar(app);
        mouse_show(t);
        KeyCode key = wait_for_tree_event(app, resized);
        mouse_hide(t);

        switch (key) {
        case 0:
            break;
        case KEY_CTRL_D:
            describe_selected(app);
            break;
        case KEY_ENTER:
            return close(tree_full_path(tree, tree.list.selected));
        case KEY_ESC:
            return close(std::nullopt);
        case KEY_SPACE:
            run_menu_bar(t, tree.menu, 0);
            break;
        case KEY_SHIFT_TAB:
            debug_window(app);
            break;
        case KEY_ALT_H:
            show_help(t, "dir tree");
            discard_keys(t);
            break;
        case KEY_UP:
            move_in_list<scroll_list_up>(app);
            break;
        case KEY_PGUP:
            move_in_list<scroll_list_page_up>(app);
            break;
        case KEY_LEFT:
            go_to_parent(app);
            break;
        case KEY_RIGHT:
        case KEY_DOWN:
            move_in_list<scroll_list_down>(app);
            break;
        case KEY_PGDN:
            move_in_list<scroll_list_page_down>(app);
            break;
        default:
            if (run_menu_bar(t, tree.menu, key) == MenuResult::NotMine) letter_search(app, key);
            break;
        }
    }
}

}  // namespace drav
