#include "tui/boxes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "tui/keyboard_mouse.h"
#include "tui/line_editor.h"
#include "tui/screen_window.h"

namespace drav {

std::string format_message(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

namespace {

// The widest message rows that keep a box on the 80-column screen; a longer
// message wraps onto more rows, up to the most that fit above the bottom line.
constexpr size_t MESSAGE_BOX_LIMIT = 73;
constexpr size_t QUESTION_BOX_LIMIT = 75;
constexpr size_t MAX_MESSAGE_ROWS = 9;
constexpr uint8_t UNSHOWN = 0xA8;  // ¿, for a character code page 437 lacks

// A message as screen cells: UTF-8 text (host paths, say) is converted
// character by character like names; other bytes are code page 437 already.
std::string message_cells(std::string_view text) {
    return is_valid_utf8(text) ? utf8_to_cp437(text, UNSHOWN) : std::string(text);
}

// Splits a message into rows of at most `width` cells, at blanks where it
// can and inside a word (a long path) where it must.
std::vector<std::string> wrap_message(std::string_view text, size_t width) {
    std::string cells = message_cells(text);
    std::vector<std::string> rows;
    size_t at = 0;
    while (at < cells.size() && rows.size() < MAX_MESSAGE_ROWS) {
        size_t left = cells.size() - at;
        size_t take = std::min(left, width);
        if (take < left) {
            size_t blank = cells.rfind(' ', at + take);
            if (blank != std::string::npos && blank > at) take = blank - at;
        }
        rows.push_back(cells.substr(at, take));
        at += take;
        while (at < cells.size() && cells[at] == ' ' && take != left) ++at;
    }
    if (rows.empty()) rows.emplace_back();
    return rows;
}

size_t widest(const std::vector<std::string>& rows) {
    size_t w = 0;
    for (const std::string& r : rows) w = std::max(w, r.size());
    return w;
}

void out_of_memory(Tui& t) {
    if (t.report_out_of_memory) t.report_out_of_memory();
}

// Opens and frames a box; false when its window could not be opened (then
// the out-of-memory report has run and drawing goes on in the current window).
bool open_box(Tui& t, int left, int top, int right, int bottom, std::string_view title, int title_column,
              ScreenWindow& w) {
    if (open_window(t, left, top, right, bottom, w) != 0) {
        out_of_memory(t);
        return false;
    }
    frame_box(t, message_cells(title), title_column);
    return true;
}

void close_box(Tui& t, ScreenWindow& w, bool opened) {
    if (!opened) return;
    unframe_window(t);
    close_window(t, w);
}

// The "Error" and message boxes: returns false when the window could not be opened.
bool show_message(Tui& t, std::string_view title, std::string_view message) {
    std::vector<std::string> rows = wrap_message(message, MESSAGE_BOX_LIMIT);
    int extra = static_cast<int>(rows.size()) - 1;
    int length = static_cast<int>(widest(rows));
    int m = std::max(length, 13);
    int h = (m + 4) / 2;
    ScreenWindow w;
    bool opened = open_box(t, 39 - h, 9, 41 + h, 14 + extra, title, 5, w);
    set_attribute(t, colour(t, COLOUR_WINDOW_HIGHLIGHT));
    for (size_t i = 0; i < rows.size(); ++i) {
        int row_length = static_cast<int>(rows[i].size());
        goto_xy(t, (m + 4 - row_length) / 2 + 1, 2 + static_cast<int>(i));
        put_clipped(t, rows[i]);
    }
    goto_xy(t, (m + 4 - 13) / 2 + 1, 3 + extra);
    set_attribute(t, colour(t, COLOUR_WINDOW_NORMAL));
    put_text(t, "Press Any Key");
    wait_key_or_click(t);
    close_box(t, w, opened);
    return opened;
}

bool ask(Tui& t, std::string_view title, std::string_view message) {
    std::vector<std::string> rows = wrap_message(std::string(message) + "?", QUESTION_BOX_LIMIT);
    int extra = static_cast<int>(rows.size()) - 1;
    int length = static_cast<int>(widest(rows)) - 1;  // the "?" sits in the right margin, as before
    int h = (length + 2) / 2;
    ScreenWindow w;
    bool opened = open_box(t, 39 - h, 9, 41 + h, 13 + extra, title, 2, w);
    set_attribute(t, colour(t, COLOUR_WINDOW_HIGHLIGHT));
    for (size_t i = 0; i < rows.size(); ++i) {
        goto_xy(t, 2, 2 + static_cast<int>(i));
        put_clipped(t, rows[i]);
    }
    bool answer = yes_no_menu(t, 40, 12 + extra, false);
    close_box(t, w, opened);
    return answer;
}

}  // namespace

void error_box(Tui& t, std::string_view message) { show_message(t, "Error", message); }

void message_box(Tui& t, std::string_view title, std::string_view message) {
    if (!show_message(t, title, message)) {
        if (t.end_program)
            t.end_program(1);
        else
            std::exit(1);
    }
}

bool verify_box(Tui& t, bool verify_mode, std::string_view message) {
    if (!verify_mode) return true;
    return ask(t, "Verify", message);
}

bool question_box(Tui& t, std::string_view title, std::string_view message) { return ask(t, title, message); }

bool yes_no_menu(Tui& t, int column, int row, bool default_yes, const MenuFallback& fallback) {
    Menu m;
    set_menu_colours(t, m);
    m.column = column;
    m.row = row;
    m.width = 5;
    m.current = default_yes ? 0 : 1;
    // A menu that cannot be shown asks nothing: the answer stays No.
    bool answer = false;
    auto answer_with = [&answer](bool yes) {
        return [&answer, yes](KeyCode k) {
            if (k != 0) return MenuResult::NotMine;
            answer = yes;
            return MenuResult::Done;
        };
    };
    m.items = {
        {" ~Yes", 'Y', 0, answer_with(true), nullptr},
        {"  ~No", 'N', 0, answer_with(false), nullptr},
    };
    if (run_menu(t, m, 0, nullptr, fallback) == MenuResult::StayOpen) return false;
    return answer;
}

PromptResult input_prompt(Tui& t, std::string_view title, std::string& buffer, int length, bool masked) {
    ScreenWindow w;
    bool opened = open_box(t, 38 - length / 2, 10, 42 + length / 2, 12, title, 3, w);
    set_attribute(t, colour(t, COLOUR_WINDOW_HIGHLIGHT));
    restore_cursor_shape(t);
    goto_xy(t, 2, 1);
    std::string source = buffer;
    std::string edited;
    PromptResult result = edit_field(t, &edited, source, length, masked);
    if (result == PromptResult::Enter) buffer = edited;
    swap_cursor_shape(t, CURSOR_HIDDEN);
    close_box(t, w, opened);
    return result;
}

PromptResult input_host_prompt(Tui& t, std::string_view title, std::string& buffer, int length, bool masked) {
    std::string cells = utf8_to_cp437(buffer, UNSHOWN);
    std::string edited = cells;
    PromptResult result = input_prompt(t, title, edited, length, masked);
    // Text the user left as it was keeps its bytes, even those the screen
    // could only show as a replacement, and even beyond the field's length
    // (a long name is never cut by pressing Enter on it).
    if (result == PromptResult::Enter && edited != cells.substr(0, static_cast<size_t>(std::max(length, 0))))
        buffer = cp437_to_utf8(edited);
    return result;
}

bool select_drive(Tui& t, char& letter, const MenuFallback& fallback) {
    // The mapped drives, in letter order: on the host an unmapped letter can
    // never be valid, so none is offered.
    std::string letters;
    int current = 2;
    if (t.platform != nullptr) {
        current = t.platform->current_drive();
        for (int d = 0; d < 26; ++d)
            if (t.platform->drive_exists(d)) letters += static_cast<char>('A' + d);
    }
    if (letters.empty()) letters.push_back('C');
    int offered = static_cast<int>(letters.size());
    if (offered > 18) t.drive_menu_row = 1;

    Menu m;
    set_menu_colours(t, m);
    m.title = "drive";
    m.column = 47;
    m.row = t.drive_menu_row;
    m.width = 7;
    // One column while the drives fit between the menu's top and the
    // screen's last row, else as many columns as they need.
    int fit = std::max(screen_rows(t) - m.row - 1, 1);
    m.columns = (offered + fit - 1) / fit;
    char chosen = 0;
    for (char l : letters) {
        m.items.push_back({std::string("   ~") + l + ":", static_cast<KeyCode>(l), 0,
                           [&chosen, &m, &letters](KeyCode k) {
                               if (k != 0) return MenuResult::NotMine;
                               chosen = letters[static_cast<size_t>(m.current)];
                               return MenuResult::Done;
                           },
                           nullptr});
    }
    size_t at = letters.find(static_cast<char>('A' + current));
    m.current = at == std::string::npos ? 0 : static_cast<int>(at);
    run_menu(t, m, 0, nullptr, fallback);
    if (chosen == 0) return false;
    letter = chosen;
    return true;
}

KeyCode wait_key_or_click(Tui& t) {
    for (;;) {
        if (key_waiting(t)) return read_key(t);
        for (int b = 0; b < t.mouse.buttons && b < 3; ++b) {
            int x = 0, y = 0;
            if (mouse_presses(t, b, x, y) != 0) {
                mouse_flush(t);
                return 0;
            }
        }
        wait_for_input(t);
    }
}

}  // namespace drav
