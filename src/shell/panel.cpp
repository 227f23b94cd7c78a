/*
 * Draws the shell screen onto the Tui cell by cell: row 1 with title and clock, row 2 with the
 * location, the panel rows through the scroll list, and the bottom line with the status corner.
 * Row positions come from screen_rows, so the layout follows the terminal's height. Every drawing
 * function returns at once without a Tui, and the status and location lines draw nothing while the
 * program is ending. Functions that use the panel window save the text state, set the window, draw
 * and restore, so callers keep their own window and cursor. The status corner shares
 * status_message_passing and status_message_until with expire_status_message, which the main loop
 * calls.
 */
#include "shell/panel.h"

#include <algorithm>
#include <string_view>

#include "fileops/drive_checks.h"
#include "listing/display_text.h"
#include "listing/listing.h"
#include "listing/listing_line.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/navigation.h"
#include "shell/panel_listing.h"
#include "shell/startup.h"
#include "shell/status_text.h"
#include "tui/boxes.h"
#include "tui/keyboard_mouse.h"
#include "tui/scroll_bar.h"
#include "tui/scroll_list.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

constexpr uint8_t MARK_CHAR = 0xAF;  // », the tag mark
constexpr int NAME_COLUMNS = 12;
// The most of a long name the location line shows of the selected entry.
constexpr size_t MAX_NAME_SHOWN = 48;
// How long a passing status message stays at least (it goes at the first
// tick of the clock after that).
constexpr uint32_t PASSING_MESSAGE_MS = 200;

bool leaving(const AppState& app) { return app.process.exit_requested || app.process.quit_requested; }

// Writes text on one screen row from a column, clipped at column `right`;
// returns the column after it. Drawing cell by cell keeps the cursor and the
// current window of the caller out of it.
int put_at(Tui& t, int column, int row, std::string_view text, uint8_t attr, int right = SCREEN_COLUMNS) {
    for (unsigned char ch : text) {
        // right is inclusive: from column 78 with right 79 only two characters are written, and
        // the 80 returned makes clear_from write nothing.
        if (column > right) break;
        put_cell(t, column++, row, ch, attr);
    }
    return column;
}

void clear_from(Tui& t, int column, int row, uint8_t attr, int right = SCREEN_COLUMNS) {
    for (; column <= right; ++column) put_cell(t, column, row, ' ', attr);
}

int put_line(Tui& t, int row, const StyledLine& line) {
    int column = 1;
    // Runs are laid end to end from column 1, each in its own colour; the column after the last is
    // returned for clearing the rest.
    for (const TextRun& run : line) column = put_at(t, column, row, run.text, colour(t, run.colour));
    return column;
}

}  // namespace

// The last row is the bottom line, so the panel ends one above it: row 24 at 25 rows.
int panel_bottom(const Tui& t) { return screen_rows(t) - 1; }

// At 25 rows the panel spans rows 3 to 24, and a page move is 24 - 3 = 21.
int panel_page(const Tui& t) { return panel_bottom(t) - PANEL_TOP; }

void set_panel_window(Tui& t) { set_window(t, PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, panel_bottom(t)); }

void attach_panel_painter(AppState& app) {
    // The painter holds app by reference, so app must outlive the list's use of it.
    app.panel.panel_list.draw = [&app](int index, bool highlighted) { draw_panel_row(app, index, highlighted); };
    // Without a screen the page is computed from the SCREEN_ROWS constant instead of the
    // terminal's height.
    app.panel.panel_list.page = app.tui ? panel_page(*app.tui) : SCREEN_ROWS - 1 - PANEL_TOP;
}

void relayout_screen(AppState& app) {
    if (!app.tui) return;
    Tui& t = *app.tui;
    ScrollList& l = app.panel.panel_list;
    l.page = panel_page(t);
    // top is held between selected - page and selected so the selection stays on screen; then a
    // list that ends inside the page is pulled back. With page 21, last 25, selected 12 and top
    // 10, the clamp keeps 10, and as 10 + 21 passes 25, top becomes 4.
    l.top = std::clamp(l.top, std::max(l.selected - l.page, 0), std::max(l.selected, 0));
    if (l.top > 0 && l.top + l.page > l.last) l.top = std::max(l.last - l.page, 0);
    // The whole screen is cleared and drawn again since rows moved with the new height; repaint
    // then sends all of it.
    clear_screen(t, colour(t, COLOUR_WINDOW_NORMAL));
    draw_status_lines(app);
    draw_panel(app);
    draw_panel_scroll_bar(app);
    t.console.repaint();
}

void show_status_message(AppState& app, const std::string& text) {
    if (!app.tui) return;
    Tui& t = *app.tui;
    // A plain message ends any passing one, so expire_status_message will not wipe it.
    app.status_message_passing = false;
    uint8_t attr = colour(t, COLOUR_STATUS_HIGHLIGHT);
    int column = put_at(t, STATUS_CORNER_COLUMN, screen_rows(t), status_corner_text(text), attr);
    clear_from(t, column, screen_rows(t), attr);
    t.console.flush();  // messages are shown while work goes on
}

void show_passing_status_message(AppState& app, const std::string& text) {
    if (!app.tui) return;
    // The flag is set only after show_status_message, which clears it.
    show_status_message(app, text);
    app.status_message_passing = true;
    app.status_message_until = app.tui->console.ticks_ms() + PASSING_MESSAGE_MS;
}

void expire_status_message(AppState& app) {
    if (!app.tui || !app.status_message_passing) return;
    // The difference is taken as signed, so the test stays right when the millisecond counter
    // wraps past its top.
    if (static_cast<int32_t>(app.tui->console.ticks_ms() - app.status_message_until) < 0) return;
    show_status_message(app, "");
}

void draw_clock(AppState& app) {
    if (!app.tui) return;
    Tui& t = *app.tui;
    // The host has no resident programs waiting for an idle call.
    ClockText clock = format_clock(app.process.country_info, app.platform.now());
    uint8_t attr = colour(t, COLOUR_STATUS_LINE);
    // Date and time are written back to back from CLOCK_COLUMN, and the rest of row 1 is cleared.
    int column = put_at(t, CLOCK_COLUMN, 1, clock.date + clock.time, attr);
    clear_from(t, column, 1, attr);
    // The pointer is drawn over the cells when the screen is shown, so it
    // needs no hiding here.
}

void draw_location_row(AppState& app) {
    if (!app.tui || leaving(app)) return;
    Tui& t = *app.tui;
    // The whole name of a selected entry that its row shortens goes at the
    // right end of the row; the location gives way to it.
    std::string name = shortened_selected_name(app.panel);
    // A longer name keeps its first 39 and last 8 characters around the marker, 48 in all.
    if (name.size() > MAX_NAME_SHOWN)
        name = name.substr(0, MAX_NAME_SHOWN - 9) + static_cast<char>(LONG_NAME_MARKER) + name.substr(name.size() - 8);
    // The location gets what the name leaves, less two columns of gap: a 20-character name leaves
    // SCREEN_COLUMNS - 22.
    int room = SCREEN_COLUMNS - (name.empty() ? 0 : static_cast<int>(name.size()) + 2);
    StyledLine line = location_line(app.panel, room);
    int column = put_line(t, 2, line);
    // The rest of the row takes the colour of the last run.
    clear_from(t, column, 2, colour(t, line.back().colour));
    // Right-aligned: the name's last character lands in column SCREEN_COLUMNS.
    if (!name.empty()) put_at(t, SCREEN_COLUMNS + 1 - static_cast<int>(name.size()), 2, name, colour(t, COLOUR_STATUS_HIGHLIGHT));
}

void draw_location_line(AppState& app) {
    if (!app.tui || leaving(app)) return;
    draw_location_row(app);
    show_status_message(app, "");
}

void draw_status_lines(AppState& app) {
    if (!app.tui || leaving(app)) return;
    Tui& t = *app.tui;
    Platform& p = app.platform;
    // A drive that is no longer usable sends the user to the drive choice, and nothing more is
    // drawn here.
    if (check_drive(app, 0) != 0) {
        error_box(t, "Drive is no longer valid, please select new drive");
        choose_drive(app);
        return;
    }
    // A vanished directory is left first, so panel_directory below names where the panel now is.
    if (leave_vanished_directory(app)) {
        load_listing(app);
        draw_panel(app);
    }
    p.current_directory(0, app.panel.panel_directory);

    char title[32];
    // snprintf cuts the text at the 32-byte buffer.
    std::snprintf(title, sizeof title, "%s %s    ", PRODUCT, VERSION);
    put_at(t, 1, 1, title, colour(t, COLOUR_STATUS_HIGHLIGHT));
    draw_clock(app);
    draw_location_line(app);

    // Free space is that of drive 0, the current drive.
    int column = put_line(t, screen_rows(t), bottom_line(app.panel, free_bytes(p, 0)));
    clear_from(t, column, screen_rows(t), colour(t, COLOUR_STATUS_LINE));
    show_status_message(app, "");
}

void draw_panel_row(AppState& app, int index, bool highlighted) {
    if (!app.tui) return;
    Tui& t = *app.tui;
    const PanelState& panel = app.panel;
    // The painter draws at the cursor's row, turned from a window-relative row into a screen row.
    int row = t.text.top + t.text.cursor_row - 1;
    uint8_t other = colour(t, COLOUR_OTHER);
    // Rows past the entries are blanked in the panel's other colour.
    if (index < 0 || index >= panel.entry_count()) {
        clear_from(t, PANEL_LEFT, row, other, PANEL_RIGHT);
        return;
    }
    const DirEntry& e = panel.entries[index];
    const ListingLine line = listing_line(panel, index);
    put_cell(t, PANEL_LEFT, row, e.marked ? MARK_CHAR : ' ', colour(t, COLOUR_MARKER));
    uint8_t attr = static_cast<uint8_t>(e.display_attribute);
    int column = PANEL_LEFT + 1;
    std::string_view text(line);
    // Only the first 12 columns take the select bar colour; the rest of a highlighted row keeps
    // the entry's own attribute.
    if (highlighted) {
        column = put_at(t, column, row, text.substr(0, NAME_COLUMNS), colour(t, COLOUR_SELECT_BAR), PANEL_RIGHT);
        if (text.size() > NAME_COLUMNS) column = put_at(t, column, row, text.substr(NAME_COLUMNS), attr, PANEL_RIGHT);
    } else {
        column = put_at(t, column, row, text, attr, PANEL_RIGHT);
    }
    clear_from(t, column, row, other, PANEL_RIGHT);
}

void draw_panel(AppState& app) {
    if (!app.tui) return;
    Tui& t = *app.tui;
    TextState saved = save_text_state(t);
    set_panel_window(t);
    scroll_list_redraw(t, app.panel.panel_list);
    restore_text_state(t, saved);
}

void draw_panel_scroll_bar(AppState& app) {
    if (!app.tui) return;
    Tui& t = *app.tui;
    TextState saved = save_text_state(t);
    set_panel_window(t);
    const ScrollList& l = app.panel.panel_list;
    draw_scroll_bar(t, l.last, l.top, l.page, l.selected);
    restore_text_state(t, saved);
}

}  // namespace drav
