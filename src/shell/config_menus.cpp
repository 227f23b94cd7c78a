/*
 * Builds the configuration menu and its sub-menus as menu tables and supplies the actions their
 * rows run. Each action edits one field of app.config in place and sets app.config_store.changed
 * when it keeps an edit; none of them saves by itself. config_menu_command runs the menu and then
 * finish_config_changes, which acts only when something changed: it flags a panel reload and
 * writes the configuration once. The archiver editor is one shared menu whose title and row
 * painter are chosen per format from the configuration menu's current item, so the format rows
 * must begin at FIRST_ARCHIVER_ITEM.
 */
#include "shell/config_menus.h"

#include <string>

#include "archives/archive_format.h"
#include "config/config_file.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "tui/boxes.h"
#include "tui/colour_picker.h"
#include "tui/keyboard_mouse.h"
#include "tui/line_editor.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

// Column, inside the archiver menu's inner window, where each row's slot text starts;
// draw_archiver_row paints there and edit_archiver_row edits there, so an edit lies exactly over
// the painted text.
constexpr int ARCHIVER_TEXT_COLUMN = 18;
// Input length handed to edit_field when a slot is edited.
constexpr int ARCHIVER_FIELD_LENGTH = 44;
// Six fixed rows (Colors through Floppy formatting program) are pushed before the format loop in
// add_config_menu_tables, so format k sits at item 6 + k; a fixed row added before that loop must
// raise this value.
constexpr int FIRST_ARCHIVER_ITEM = 6;  // the first format's options item of the configuration menu

// The archiver menu shows the slots in this order.
constexpr int archiver_row_slot[ARCHIVER_SLOTS] = {
    SLOT_UNARCHIVE_FILE, SLOT_ARCHIVE_FILE,    SLOT_DELETE_FILE,   SLOT_VIEW_FILE,
    SLOT_PRINT_FILE,     SLOT_DESCRIBE_FILE,   SLOT_UNARCHIVE_LIST, SLOT_ARCHIVE_LIST,
    SLOT_DELETE_LIST,    SLOT_UNARCHIVE_PASSWORD, SLOT_ALIASES,
};

// Runs one of the configuration sub-menus in the configured colours; the
// menu that opened it stays open.
MenuResult run_sub_menu(AppState& app, Menu& m, const DrawItemFn& draw = nullptr) {
    // Without a terminal nothing can be shown; StayOpen leaves the calling menu as it was.
    if (!app.tui) return MenuResult::StayOpen;
    set_menu_colours(*app.tui, m);
    // The sub-menu's own result is dropped, so whatever it answers, the menu that opened it stays
    // open.
    run_menu(*app.tui, m, 0, draw);
    return MenuResult::StayOpen;
}

// A yes/no question at (column, row) with the current value as its default;
// Esc answers No.
template <uint8_t Bit, int Column, int Row>
MenuResult toggle_option(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    // Bit names the option in config; Column and Row place the question on the screen.
    bool old = app.config.option(Bit);
    bool now = yes_no_menu(*app.tui, Column, Row, old);
    // An unchanged answer, such as Yes for an option already on, leaves config_store.changed
    // alone, so leaving the menu writes nothing.
    if (now == old) return MenuResult::StayOpen;
    app.config.set_option(Bit, now);
    app.config_store.changed = true;
    return MenuResult::StayOpen;
}

// Asks at column 12, row 18, then brings the mouse in line with the stored option: a non-zero
// button count is taken as an active mouse, so it is disabled only when active and reset only when
// not.
MenuResult toggle_mouse(AppState& app) {
    // The result is ignored; toggle_option answers StayOpen on every path.
    toggle_option<OPT_MOUSE_ENABLED, 12, 18>(app);
    // Checked again before the terminal is dereferenced, since toggle_option's own check only
    // returns from it.
    if (!app.tui) return MenuResult::StayOpen;
    Tui& t = *app.tui;
    bool wanted = app.config.option(OPT_MOUSE_ENABLED);
    if (t.mouse.buttons != 0 && !wanted) mouse_disable(t);
    if (t.mouse.buttons == 0 && wanted) mouse_reset(t);
    return MenuResult::StayOpen;
}

// Enter keeps the edited text (and counts as a change even when the text is
// the same); Esc leaves the setting alone.
template <size_t N>
MenuResult edit_text_setting(AppState& app, const char* title, char (&field)[N], int length) {
    if (!app.tui) return MenuResult::StayOpen;
    std::string text = field_text(field);
    // Any result but Enter, Esc included, returns before the field or the changed flag is touched.
    if (input_prompt(*app.tui, title, text, length) != PromptResult::Enter) return MenuResult::StayOpen;
    // The field is a fixed char array; field_text and set_field convert between it and the string
    // being edited.
    set_field(field, text);
    app.config_store.changed = true;
    return MenuResult::StayOpen;
}

// The viewer and formatter commands are prompted with an input length of 35, the overlay path
// below with 60.
MenuResult edit_viewer(AppState& app) { return edit_text_setting(app, "view program", app.config.viewer_command, 35); }
MenuResult edit_formatter(AppState& app) {
    return edit_text_setting(app, "format program", app.config.format_command, 35);
}
MenuResult edit_swap_path(AppState& app) { return edit_text_setting(app, "overlay path", app.config.swap_path, 60); }

// Slot indexes both config.colours and the colours menu's items, so the picker is titled with that
// row's label; this holds only while the colours table lists its rows in COLOUR_ slot order.
template <int Slot>
MenuResult pick_slot_colour(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    const Menu& m = app.menus.colours_menu;
    uint8_t old = app.config.colours[Slot];
    uint8_t now = pick_colour(*app.tui, m.items[Slot].label, old);
    // Only a different colour is stored and counted as a change.
    if (now != old) {
        app.config.colours[Slot] = now;
        app.config_store.changed = true;
    }
    return MenuResult::StayOpen;
}

MenuResult colours_menu(AppState& app) { return run_sub_menu(app, app.menus.colours_menu); }
MenuResult swapping_menu(AppState& app) { return run_sub_menu(app, app.menus.swapping_menu); }

// The sort menu opens on the order in force; a choice closes it and leaves
// the configuration menu open.
MenuResult sort_menu(AppState& app) {
    // Preselects the current method: config.sort_method doubles as the item index because the sort
    // table lists methods 0 to 6 in that order.
    app.menus.sort_menu.current = app.config.sort_method;
    return run_sub_menu(app, app.menus.sort_menu);
}

// The format whose options item of the configuration menu is current (the
// first one when none is).
const ArchiveFormat& options_format(const AppState& app) {
    std::span<const ArchiveFormat> formats = archive_formats();
    // Turns the current item into a format index: current 6 gives k 0. A current item below 6
    // makes the difference negative, and the cast to size_t makes it huge, so the test below also
    // falls back to formats[0].
    size_t k = static_cast<size_t>(app.menus.config_menu.current - FIRST_ARCHIVER_ITEM);
    return k < formats.size() ? formats[k] : formats[0];
}

MenuResult archiver_menu(AppState& app) {
    const ArchiveFormat& format = options_format(app);
    Menu& m = app.menus.archiver_menu;
    // The one archiver menu serves every format, so its title is reset before each run.
    m.title = format.options_title;
    // The painter captures the format's config_record by value, so every row drawn during this run
    // reads that format's slots.
    return run_sub_menu(app, m, [&app, record = format.config_record](int index, bool highlighted) {
        draw_archiver_row(app, record, index, highlighted);
    });
}

// Edits the row's slot in place, in the menu's inner area at column 18.
template <int Row>
MenuResult edit_archiver_row(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    Tui& t = *app.tui;
    const Menu& m = app.menus.archiver_menu;
    int record = options_format(app).config_record;
    // Row picks its slot through archiver_row_slot: menu row 0 edits SLOT_UNARCHIVE_FILE, row 9
    // SLOT_UNARCHIVE_PASSWORD.
    char (&slot)[TEMPLATE_SIZE] = app.config.archivers[record].slots[archiver_row_slot[Row]];
    // Narrows output to the menu's inner area, one cell inside its frame, so the goto_xy below
    // counts from the menu rather than the screen.
    set_window(t, m.column + 1, m.row + 1, m.column + m.width + 1, m.row + static_cast<int>(m.items.size()));
    // Row + 1 because window rows count from 1 and menu row 0 is its first line; draw_archiver_row
    // paints at the same place.
    goto_xy(t, ARCHIVER_TEXT_COLUMN, Row + 1);
    set_attribute(t, colour(t, COLOUR_SELECT_BAR));
    // Makes the cursor visible for the edit; it is hidden again once the edit ends.
    restore_cursor_shape(t);
    std::string edited;
    // The edit starts from the slot's current text; only Enter stores the result and marks a
    // change.
    if (edit_field(t, &edited, field_text(slot), ARCHIVER_FIELD_LENGTH) == PromptResult::Enter) {
        set_field(slot, edited);
        app.config_store.changed = true;
    }
    swap_cursor_shape(t, CURSOR_HIDDEN);
    // Repaints the row highlighted, since the bar is still on it, showing the stored text whether
    // or not the edit was kept.
    draw_archiver_row(app, record, Row, true);
    return MenuResult::StayOpen;
}

}  // namespace

void draw_archiver_row(AppState& app, int record, int index, bool highlighted) {
    // An index outside 0 to ARCHIVER_SLOTS - 1 would read past archiver_row_slot, so nothing is
    // drawn for it.
    if (!app.tui || index < 0 || index >= ARCHIVER_SLOTS) return;
    Tui& t = *app.tui;
    const Menu& m = app.menus.archiver_menu;
    goto_xy(t, 1, index + 1);
    uint8_t base = highlighted ? m.bar : m.normal;
    bool hot = false;
    // A '~' is not drawn; it gives the next character, and only that one, the hot colour, so "
    // ~Unarchive file" shows U as the hot letter.
    for (unsigned char c : m.items[index].label) {
        if (c == '~') {
            hot = true;
            continue;
        }
        set_attribute(t, hot ? m.hot : base);
        put_char(t, c);
        hot = false;
    }
    // The slot text is always in the normal colour, even on the highlighted row; clear_to_eol
    // first wipes any longer text left from before.
    goto_xy(t, ARCHIVER_TEXT_COLUMN, index + 1);
    set_attribute(t, m.normal);
    clear_to_eol(t);
    put_clipped(t, field_text(app.config.archivers[record].slots[archiver_row_slot[index]]));
}

void finish_config_changes(AppState& app) {
    // Nothing changed: no reload and no write.
    if (!app.config_store.changed) return;
    // main_loop sees this flag at the start of its next turn and reloads the panel keeping its
    // position.
    app.flags.reload_pending = true;
    // A non-zero result from save_config is taken as failure; the message appears only when an
    // error box is installed.
    if (save_config(app.platform, app.config_store) != 0 && app.ui.error_box) app.ui.error_box("Unable to write configuration file");
}

MenuResult config_menu_command(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    Menu& m = app.menus.config_menu;
    set_menu_colours(*app.tui, m);
    // The save waits until the whole menu is left, so several edits in one visit are written once.
    MenuResult r = run_menu(*app.tui, m, 0);
    finish_config_changes(app);
    // Only Done passes up so the menu bar closes; every other result, NotMine included, becomes
    // StayOpen.
    return r == MenuResult::Done ? MenuResult::Done : MenuResult::StayOpen;
}

void add_config_menu_tables(std::vector<MenuTable>& tables) {
    using M = ShellMenus;
    // The sort row is the only one here with a submenu: bind passes hot keys only to rows that
    // have one, so the Alt+digit sort keys reach the sort menu through it, while a plain selection
    // runs sort_menu.
    std::vector<MenuRow> config_rows = {
        {" ~Colors", 'C', 0, "colors", colours_menu, nullptr},
        {" Display lower case file ~names?", 'N', 0, "lower names", toggle_option<OPT_LOWER_CASE_NAMES, 12, 9>, nullptr},
        {" Include ~hidden files?", 'H', 0, "hidden files", toggle_option<OPT_SHOW_HIDDEN, 12, 10>, nullptr},
        {" Directory ~sort method", 'S', 0, "sort method", sort_menu, &M::sort_menu},
        {" File ~viewing program", 'V', 0, "view program", edit_viewer, nullptr},
        {" ~Floppy formatting program", 'F', 0, "format program", edit_formatter, nullptr},
    };
    // Each format row runs archiver_menu, which learns its format from the current item's
    // position.
    for (const ArchiveFormat& f : archive_formats())  // from FIRST_ARCHIVER_ITEM on
        config_rows.push_back({f.options_item.label, static_cast<KeyCode>(f.options_item.letter), 0,
                               f.options_item.help_key, archiver_menu, nullptr});
    config_rows.push_back({" S~wapping options", 'W', 0, "swapping", swapping_menu, nullptr});
    config_rows.push_back({" Enable ~mouse?", 'M', 0, "mouse", toggle_mouse, nullptr});
    // The shape gives the title, the column, the row and the width of the menu.
    tables.push_back({&M::config_menu, {"configuration", 10, 6, 31}, std::move(config_rows)});
    // These rows must stay in COLOUR_ slot order, because pick_slot_colour takes its title from
    // the item at its Slot index.
    tables.push_back({&M::colours_menu, {"colors", 13, 8, 25}, {
        {" Status ~lines ", 'L', 0, "stat line", pick_slot_colour<COLOUR_STATUS_LINE>, nullptr},
        {" S~tatus line highlight ", 'T', 0, "stat line", pick_slot_colour<COLOUR_STATUS_HIGHLIGHT>, nullptr},
        {" ~Marker ", 'M', 0, "marker", pick_slot_colour<COLOUR_MARKER>, nullptr},
        {" ~Select bar ", 'S', 0, "select bar", pick_slot_colour<COLOUR_SELECT_BAR>, nullptr},
        {" ~Directory ", 'V', 0, " directory", pick_slot_colour<COLOUR_DIRECTORY>, nullptr},
        {" ~Archives ", 'A', 0, "archives", pick_slot_colour<COLOUR_ARCHIVE>, nullptr},
        {" ~Programs ", 'P', 0, "programs", pick_slot_colour<COLOUR_PROGRAM>, nullptr},
        {" ~Other files ", 'O', 0, "other files", pick_slot_colour<COLOUR_OTHER>, nullptr},
        {" Window ~border ", 'B', 0, "window border", pick_slot_colour<COLOUR_WINDOW_BORDER>, nullptr},
        {" ~Window normal ", 'W', 0, "window normal", pick_slot_colour<COLOUR_WINDOW_NORMAL>, nullptr},
        {" Window ~highlight ", 'H', 0, "window highlight", pick_slot_colour<COLOUR_WINDOW_HIGHLIGHT>, nullptr},
    }});
    tables.push_back({&M::swapping_menu, {"swapping options", 12, 8, 31}, {
        {" Enable ~swapping?", 'E', 0, "swapping", toggle_option<OPT_SWAP_ENABLED, 14, 10>, nullptr},
        {" Use ~XMS memory if available?", 'X', 0, "use xms", toggle_option<OPT_SWAP_TO_XMS, 14, 11>, nullptr},
        {" Use ~EMS memory if available?", 'E', 0, "use ems", toggle_option<OPT_SWAP_TO_EMS, 14, 12>, nullptr},
        {" ~Disk overlay path", 'D', 0, "overlay path", edit_swap_path, nullptr},
    }});
    // The title here is only the first format's; archiver_menu replaces it before each run. Row n
    // runs edit_archiver_row<n>, which maps n to a slot through archiver_row_slot.
    tables.push_back({&M::archiver_menu, {archive_formats().front().options_title, 8, 5, 64}, {
        {" ~Unarchive file", 'U', 0, "unarchive file", edit_archiver_row<0>, nullptr},
        {" ~Archive file  ", 'A', 0, "archive file", edit_archiver_row<1>, nullptr},
        {" ~Delete file   ", 'D', 0, "delete file", edit_archiver_row<2>, nullptr},
        {" ~View file     ", 'V', 0, "view arc file", edit_archiver_row<3>, nullptr},
        {" ~Print file    ", 'P', 0, "print arc file", edit_archiver_row<4>, nullptr},
        {" Des~cribe file ", 'C', 0, "describe file", edit_archiver_row<5>, nullptr},
        {" U~narchive list", 'N', 0, "unarchive list", edit_archiver_row<6>, nullptr},
        {" A~rchive list  ", 'R', 0, "archive list", edit_archiver_row<7>, nullptr},
        {" D~elete list   ", 'E', 0, "delete list", edit_archiver_row<8>, nullptr},
        {" Unarch. w/p~wd ", 'W', 0, "unarchive password", edit_archiver_row<9>, nullptr},
        {" A~liases       ", 'L', 0, "aliases", edit_archiver_row<10>, nullptr},
    }});
}

}  // namespace drav
