#include "tui/boxes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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

// The longest messages that keep a box on the 80-column screen; longer ones
// are cut rather than drawn off the screen.
constexpr size_t MESSAGE_BOX_LIMIT = 73;
constexpr size_t QUESTION_BOX_LIMIT = 75;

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
    set_attribute(t, colour(t, COLOUR_WINDOW_BORDER));
    draw_frame(t, single_frame);
    if (!title.empty()) draw_title(t, title, single_frame, title_column);
    set_attribute(t, colour(t, COLOUR_WINDOW_NORMAL));
    clear_window(t);
    return true;
}

void close_box(Tui& t, ScreenWindow& w, bool opened) {
    if (!opened) return;
    unframe_window(t);
    close_window(t, w);
}

// The "Error" and message boxes: returns false when the window could not be opened.
bool show_message(Tui& t, std::string_view title, std::string_view message) {
    message = message.substr(0, MESSAGE_BOX_LIMIT);
    int length = static_cast<int>(message.size());
    int m = std::max(length, 13);
    int h = (m + 4) / 2;
    ScreenWindow w;
    bool opened = open_box(t, 39 - h, 9, 41 + h, 14, title, 5, w);
    goto_xy(t, (m + 4 - length) / 2 + 1, 2);
    set_attribute(t, colour(t, COLOUR_WINDOW_HIGHLIGHT));
    put_text(t, message);
    goto_xy(t, (m + 4 - 13) / 2 + 1, 3);
    set_attribute(t, colour(t, COLOUR_WINDOW_NORMAL));
    put_text(t, "Press Any Key");
    wait_key_or_click(t);
    close_box(t, w, opened);
    return opened;
}

int ask(Tui& t, std::string_view title, std::string_view message) {
    message = message.substr(0, QUESTION_BOX_LIMIT);
    int length = static_cast<int>(message.size());
    int h = (length + 2) / 2;
    ScreenWindow w;
    bool opened = open_box(t, 39 - h, 9, 41 + h, 13, title, 2, w);
    goto_xy(t, 2, 2);
    set_attribute(t, colour(t, COLOUR_WINDOW_HIGHLIGHT));
    put_text(t, message);
    put_text(t, "?");
    int answer = yes_no_menu(t, 40, 12, false);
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

int verify_box(Tui& t, std::string_view message) {
    if (!t.verify_mode) return 1;
    return ask(t, "Verify", message);
}

int question_box(Tui& t, std::string_view title, std::string_view message) { return ask(t, title, message); }

int yes_no_menu(Tui& t, int column, int row, bool default_yes, const MenuFallback& fallback) {
    Menu m;
    set_menu_colours(t, m);
    m.column = column;
    m.row = row;
    m.width = 5;
    m.current = default_yes ? 0 : 1;
    m.items = {
        {" ~Yes", 'Y', 0, [&t](KeyCode k) { return k == 0 ? (t.yes_no_answer = 1, 1) : 0; }, nullptr},
        {"  ~No", 'N', 0, [&t](KeyCode k) { return k == 0 ? (t.yes_no_answer = 0, 1) : 0; }, nullptr},
    };
    int result = run_menu(t, m, 0, nullptr, fallback);
    if (result == 2) return 0;
    return t.yes_no_answer;
}

int input_prompt(Tui& t, std::string_view title, std::string& buffer, int length, bool masked) {
    ScreenWindow w;
    bool opened = open_box(t, 38 - length / 2, 10, 42 + length / 2, 12, title, 3, w);
    set_attribute(t, colour(t, COLOUR_WINDOW_HIGHLIGHT));
    restore_cursor_shape(t);
    goto_xy(t, 2, 1);
    std::string source = buffer;
    std::string edited;
    int result = edit_field(t, &edited, source, length, masked);
    if (result == 13) buffer = edited;
    swap_cursor_shape(t, CURSOR_HIDDEN);
    close_box(t, w, opened);
    return result;
}

int select_drive(Tui& t, char& letter, const MenuFallback& fallback) {
    int current = 2;
    int drives = 3;
    if (t.platform != nullptr) {
        current = t.platform->current_drive();
        for (int d = 2; d < 26; ++d)
            if (t.platform->drive_exists(d)) drives = d + 1;
    }
    int offered = std::min(drives, 23);
    if (offered > 18) t.drive_menu_row = 1;

    Menu m;
    set_menu_colours(t, m);
    m.title = "drive";
    m.column = 47;
    m.row = t.drive_menu_row;
    m.width = 7;
    char chosen = 0;
    for (int d = 0; d < offered; ++d) {
        char l = static_cast<char>('A' + d);
        m.items.push_back({std::string("   ~") + l + ":", static_cast<KeyCode>(l), 0,
                           [&chosen, &m](KeyCode k) {
                               if (k != 0) return 0;
                               chosen = static_cast<char>('A' + m.current);
                               return 1;
                           },
                           nullptr});
    }
    m.current = current >= 0 && current < offered ? current : 0;
    run_menu(t, m, 0, nullptr, fallback);
    if (chosen == 0) return 2;
    letter = chosen;
    return 1;
}

void wait_key_or_click(Tui& t) {
    for (;;) {
        if (key_waiting(t)) {
            read_key(t);
            return;
        }
        for (int b = 0; b < t.mouse.buttons && b < 3; ++b) {
            int x = 0, y = 0;
            if (mouse_presses(t, b, x, y) != 0) {
                mouse_flush(t);
                return;
            }
        }
        wait_for_input(t);
    }
}

}  // namespace drav
