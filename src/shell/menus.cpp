/*
 * Declares every shell menu as a table of rows and builds the live Menu objects in app.menus from
 * them. make_tables lists the menu bar, the main menu and its pull-downs, the sort menu and then
 * the configuration tables, and menu_tables builds that list once. build_menus resets each menu
 * from its table and wraps each row in bind, which decides per call whether the item runs its
 * command, opens its submenu, or passes a hot key down into the submenu. Pull-downs other than the
 * main menu hand the keys they do not use to the main menu through main_menu_fallback.
 */
#include "shell/menus.h"

#include <algorithm>

#include "archives/archive_format.h"
#include "external/external_commands.h"
#include "fileops/file_commands.h"
#include "find/find_files.h"
#include "print/print_files.h"
#include "print/print_queue.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/config_menus.h"
#include "shell/navigation.h"
#include "tui/menu.h"
#include "tui/tui.h"

namespace drav {

namespace {

constexpr KeyCode alt(char letter) { return alt_letter(letter); }

constexpr KeyCode ctrl(char letter) { return ctrl_key(letter); }

// Method numbers 0 to 6 follow the sort menu's row order, which sort_menu relies on to preselect
// the method in force.
MenuResult sort_none(AppState& app) { return choose_sort_method(app, 0); }
MenuResult sort_name(AppState& app) { return choose_sort_method(app, 1); }
MenuResult sort_extension(AppState& app) { return choose_sort_method(app, 2); }
MenuResult sort_size_small(AppState& app) { return choose_sort_method(app, 3); }
MenuResult sort_size_large(AppState& app) { return choose_sort_method(app, 4); }
MenuResult sort_time_early(AppState& app) { return choose_sort_method(app, 5); }
MenuResult sort_time_late(AppState& app) { return choose_sort_method(app, 6); }

// The archive menu: a create item for each format, then a force item for
// each, in the formats' archive-menu places.
std::vector<MenuRow> archive_menu_rows() {
    std::vector<const ArchiveFormat*> formats;
    for (const ArchiveFormat& f : archive_formats()) formats.push_back(&f);
    // stable_sort keeps archive_formats order among formats that share a place.
    std::stable_sort(formats.begin(), formats.end(), [](const ArchiveFormat* a, const ArchiveFormat* b) {
        return a->archive_menu_place < b->archive_menu_place;
    });
    std::vector<MenuRow> rows;
    // Two passes over the same order: all create rows first, then all force rows, so with three
    // formats the force rows are items 3 to 5.
    for (const ArchiveFormat* f : formats) {
        const FormatMenuItem& item = f->create_item;
        rows.push_back({item.label, static_cast<KeyCode>(item.letter), f->create_key, item.help_key,
                        [kind = f->kind](AppState& app) { return create_archive_command(app, kind); }, nullptr});
    }
    for (const ArchiveFormat* f : formats) {
        const FormatMenuItem& item = f->force_item;
        // The action captures the format's kind by value, so it does not hold a pointer into the
        // sorted vector.
        rows.push_back({item.label, static_cast<KeyCode>(item.letter), f->force_key, item.help_key,
                        [kind = f->kind](AppState& app) { return open_as_archive(app, kind); }, nullptr});
    }
    return rows;
}

std::vector<MenuTable> make_tables() {
    using M = ShellMenus;
    std::vector<MenuTable> tables;
    // Menu has no command and opens the main menu; Config has both, so a selection runs
    // config_menu_command while a hot key is passed into the configuration menu by bind.
    tables.push_back({&M::menu_bar, {"vmenu", 15, 1, 60}, {
        {"Director~y", 'Y', alt('Y'), "goto dir", directory_command, nullptr},
        {"~Drive", 'D', alt('D'), "change drive", drive_command, nullptr},
        {"C~onfig", 'O', alt('O'), "config_menu", config_menu_command, &M::config_menu},
        {"Men~u", 'U', alt('U'), "main", nullptr, &M::main_menu},
        {"~Help", 'H', alt('H'), "main", help_command, nullptr},
        {"E~xit", 'X', alt('X'), "exit", exit_command, nullptr},
        {"~Quit", 'Q', alt('Q'), "quit", quit_command, nullptr},
    }});
    // Execute user commands has both a command and a submenu: a selection runs user_commands_menu,
    // a hot key goes into the user menu.
    tables.push_back({&M::main_menu, {"main menu", 45, 3, 25}, {
        {" ~View file             ~@~V", 'V', alt('V'), "view file", view_file_command, nullptr},
        {" ~Archive create/view     ", 'A', 0, "create archive", nullptr, &M::archive_menu},
        {" ~Copy/unarc file(s)    ~@~C", 'C', alt('C'), "copy", copy_command, nullptr},
        {" Ex~tract all files     ~^~X", 'T', ctrl('X'), "extract", extract_all_command, nullptr},
        {" Ma~ke directory        ~@~K", 'K', alt('K'), "make dir", make_directory_command, nullptr},
        {" ~Move file(s)          ~@~M", 'M', alt('M'), "move", move_command, nullptr},
        {" Re~name file           ~@~N", 'N', alt('N'), "rename", rename_command, nullptr},
        {" ~Printer menu            ", 'P', 0, "print menu", nullptr, &M::printer_menu},
        {" ~D~e~lete file(s)       ~D~e~l", KEY_DEL, KEY_DEL, "delete", delete_command, nullptr},
        {" ~Find a file           ~@~F", 'F', alt('F'), "find", find_command, nullptr},
        {" Other men~u              ", 'U', 0, "other menu", nullptr, &M::other_menu},
        {" Execute u~ser commands   ", 'S', 0, "user commands", user_commands_menu, &M::user_menu},
        {" ~Edit user commands    ~@~E", 'E', alt('E'), "edit user", edit_user_commands_menu, nullptr},
        {" ~Run selected program  ~@~R", 'R', alt('R'), "run", run_selected_program, nullptr},
        {" Command ~line           ~*", 'L', '*', "command line", run_command_line, nullptr},
    }});
    // Its rows come from the formats, in their archive-menu places.
    tables.push_back({&M::archive_menu, {"archive", 47, 4, 25}, archive_menu_rows()});
    tables.push_back({&M::printer_menu, {"printer managment", 47, 4, 25}, {
        {" ~Print file(s)         ~@~P", 'P', alt('P'), "print file", print_files, nullptr},
        {" Edit print ~queue      ~^~Q", 'Q', ctrl('Q'), "print queue", print_queue_command, nullptr},
        {" ~Cancel printing       ~^~C", 'C', ctrl('C'), "cancel print", cancel_printing_command, nullptr},
    }});
    tables.push_back({&M::other_menu, {"other menu", 47, 4, 25}, {
        {" ~Toggle verify mode    ~@~T", 'T', alt('T'), "verify mode", toggle_verify_mode, nullptr},
        {" View dos ~screen       ~@~S", 'S', alt('S'), "screen", show_dos_screen, nullptr},
        {" ~Mark file              ~+", 'M', '+', "mark", mark_file, nullptr},
        {" ~Unmark file            ~-", 'U', '-', "unmark", unmark_file, nullptr},
        {" Mark ~all               ~=", 'A', '=', "mark all", mark_all, nullptr},
        {" ~Wildcard mark         ~@~W", 'W', alt('W'), "wild mark", wildcard_mark, nullptr},
        {" Togg~le mark          ~T~a~b", 'L', KEY_TAB, "toggle mark", toggle_mark, nullptr},
        {" Change file ~attibutes ~^~T", 'A', ctrl('T'), "attrib", attributes_command, nullptr},
        {" ~Describe file         ~^~D", 'D', ctrl('D'), "describe", describe_command, nullptr},
        {" Create ~volume label   ~^~V", 'V', ctrl('V'), "label", volume_label_command, nullptr},
    }});
    tables.push_back({&M::sort_menu, {"directory sort options", 13, 8, 38}, {
        {" ~No sort                            ~@~0", 'N', alt_digit(0), "no sort", sort_none, nullptr},
        {" Sort ~alphabetically by name        ~@~1", 'A', alt_digit(1), "name sort", sort_name, nullptr},
        {" Sort alphabetically by e~xtension   ~@~2", 'X', alt_digit(2), "ext sort", sort_extension, nullptr},
        {" Sort by size, ~smallest first       ~@~3", 'S', alt_digit(3), "size sort small", sort_size_small, nullptr},
        {" Sort by size, ~largest first        ~@~4", 'L', alt_digit(4), "size sort large", sort_size_large, nullptr},
        {" Sort by time/date, ~earliest first  ~@~5", 'E', alt_digit(5), "time sort early", sort_time_early, nullptr},
        {" Sort by ~time/date, latest first    ~@~6", 'T', alt_digit(6), "time sort late", sort_time_late, nullptr},
    }});
    // The configuration tables come last, after the sort menu that the configuration menu opens.
    add_config_menu_tables(tables);
    return tables;
}

// The pull-downs below the main menu send the keys they do not use to the
// main menu's hot keys; the main menu itself has no fallback.
bool falls_back_to_main_menu(Menu ShellMenus::*menu) { return menu != &ShellMenus::main_menu; }

MenuResult open_submenu(AppState& app, Menu ShellMenus::*submenu, KeyCode key) {
    Menu& m = app.menus.*submenu;
    // Forming the reference above only names the member, so checking the terminal here is early
    // enough.
    if (!app.tui) return MenuResult::NotMine;
    Tui& t = *app.tui;
    // A hot key goes straight to the submenu, with no colours set and no fallback, and its result
    // is returned unchanged, NotMine included, so bind can pass it up.
    if (key != 0) return run_menu(t, m, key);
    set_menu_colours(t, m);
    MenuFallback fallback;
    // Left empty for the main menu itself, so it has no fallback.
    if (falls_back_to_main_menu(submenu)) fallback = [&app](KeyCode k) { return main_menu_fallback(app, k); };
    MenuResult r = run_menu(t, m, 0, nullptr, fallback);
    // Only Done closes the menus above; anything else keeps them open.
    return r == MenuResult::Done ? MenuResult::Done : MenuResult::StayOpen;
}

MenuAction bind(AppState& app, const MenuRow& row) {
    // Copied out of the row and captured by value along with the app reference.
    Command command = row.command;
    Menu ShellMenus::*submenu = row.submenu;
    return [&app, command, submenu](KeyCode key) {
        if (key != 0) {
            // A row without a submenu refuses every hot key with NotMine.
            if (!submenu) return MenuResult::NotMine;
            // A hot key that reached into the configuration menu (the sort
            // keys) leaves it at once: its change is saved now.
            MenuResult r = open_submenu(app, submenu, key);
            // A sort key reaching through Config changes the configuration and closes at once, so
            // the change is finished here rather than when the configuration menu is left.
            if (r == MenuResult::Done) finish_config_changes(app);
            return r;
        }
        // On selection a command wins over a submenu; a row with neither reports the function as
        // unavailable.
        if (command) return command(app);
        if (submenu) return open_submenu(app, submenu, 0);
        return function_unavailable(app);
    };
}

}  // namespace

const std::vector<MenuTable>& menu_tables() {
    // Built on the first call and kept; the rows hold no reference to app, which bind adds later.
    static const std::vector<MenuTable> tables = make_tables();
    return tables;
}

void build_menus(AppState& app) {
    for (const MenuTable& table : menu_tables()) {
        Menu& m = app.menus.*table.menu;
        // Each menu is reset before its items are appended, so calling build_menus again rebuilds
        // rather than doubles the rows.
        m = Menu{};
        m.title = table.shape.title;
        m.column = table.shape.column;
        m.row = table.shape.row;
        m.width = table.shape.width;
        for (const MenuRow& row : table.rows)
            m.items.push_back(MenuItem{row.label, row.letter, row.hot_key, bind(app, row), row.help_key});
    }
    // The user menu has no table of its own and is built separately.
    build_user_menu(app, app.menus.user_menu);
    if (app.tui) {
        // Only the bar and the main menu get their colours here; sub-menus set theirs each time
        // they are opened.
        set_menu_colours(*app.tui, app.menus.menu_bar);
        set_menu_colours(*app.tui, app.menus.main_menu);
    }
}

MenuResult main_menu_fallback(AppState& app, KeyCode key) {
    // Key 0 is refused, so a fallback never opens the main menu for the user.
    if (!app.tui || key == 0) return MenuResult::NotMine;
    return run_menu(*app.tui, app.menus.main_menu, key);
}

}  // namespace drav
