// The shell screen: title and clock on row 1, the location line on row 2,
// the file panel from row 3 down to the row above the last, with its scroll
// bar in column 80, and the bottom line with the status corner on the last
// row (row 25 of the classic screen, 24 on an 80 x 24 terminal, more on a
// taller one).
#pragma once

#include <string>

namespace drav {

struct AppState;
struct Tui;

// The panel window: every row between the location line and the bottom
// line (22 at 25 rows), one entry per row; the scroll bar is the column
// right of it.
constexpr int PANEL_LEFT = 1;
constexpr int PANEL_TOP = 3;
constexpr int PANEL_RIGHT = 79;
int panel_bottom(const Tui& t);
// A page move: the panel's rows - 1.
int panel_page(const Tui& t);
constexpr int CLOCK_COLUMN = 65;
constexpr int TITLE_WIDTH = 10;  // "DRAV v1.60" and the blanks after it

// Rows 1, 2 and the bottom line. Checks the current drive first (asking for another one
// when it is gone) and refreshes panel_directory. Nothing on the way out.
void draw_status_lines(AppState& app);
// Row 2, then the status corner hint.
void draw_location_line(AppState& app);
// Row 2 alone, as after the selection moved (the whole name of a selected
// long name shows at its right end).
void draw_location_row(AppState& app);
// All panel rows.
void draw_panel(AppState& app);
// One panel row (the list's row painter), at the row the cursor is on.
void draw_panel_row(AppState& app, int index, bool highlighted);
// Row 1 from column 65: date and time; also the host's idle moment.
void draw_clock(AppState& app);
// The status corner: the first 23 characters, or "space for menu" when empty.
void show_status_message(AppState& app, const std::string& text);
// A message that goes by itself: shown at once, and the main loop puts the
// hint back a moment later (expire_status_message), without holding up the
// command that showed it.
void show_passing_status_message(AppState& app, const std::string& text);
// Puts the hint back when a passing message has been shown long enough.
void expire_status_message(AppState& app);
// The scroll bar of the panel list in column 80.
void draw_panel_scroll_bar(AppState& app);
// Makes the panel rectangle the text window.
void set_panel_window(Tui& t);

// Installs the panel's row painter on panel_list.
void attach_panel_painter(AppState& app);
// After the terminal's height changed: the panel takes the new rows (the
// selection stays and stays visible) and the whole screen is drawn again.
void relayout_screen(AppState& app);

}  // namespace drav
