// A small program on the real terminal: a framed box, a menu and a prompt,
// and a line that reports every key (as its KeyCode) and every mouse press
// (button and virtual-pixel position). F10 ends it.
#include <cstdio>
#include <string>

#include "config/config_block.h"
#include "platform/posix/terminal_console.h"
#include "tui/boxes.h"
#include "tui/keyboard_mouse.h"
#include "tui/menu.h"
#include "tui/screen_window.h"

using namespace drav;

namespace {

// Writes the text on row 22 of the full screen in the status colour and blanks the rest of that
// row. It saves and restores the text state, so whatever window, cursor and attribute the caller
// had stay in place. The tmux test polls the pane for these texts.
void report(Tui& t, const std::string& text) {
    TextState s = save_text_state(t);
    full_screen_window(t);
    goto_xy(t, 1, 22);
    set_attribute(t, colour(t, COLOUR_STATUS_HIGHLIGHT));
    put_clipped(t, text);
    clear_to_eol(t);
    restore_text_state(t, s);
}

void draw_background(Tui& t) {
    // Clears the whole screen, puts the key legend on the top row, then draws the framed "Box"
    // window.
    full_screen_window(t);
    set_attribute(t, colour(t, COLOUR_OTHER));
    clear_window(t);
    set_attribute(t, colour(t, COLOUR_STATUS_HIGHLIGHT));
    put_clipped(t, "DRAV tui demo   M menu   P prompt   E error box   S user screen   F10 quit");
    clear_to_eol(t);

    ScreenWindow w;  // left open: the demo's backdrop
    open_window(t, 5, 4, 40, 9, w);
    set_attribute(t, colour(t, COLOUR_WINDOW_BORDER));
    draw_frame(t, single_frame);
    draw_title(t, "Box", single_frame, 3);
    set_attribute(t, colour(t, COLOUR_WINDOW_NORMAL));
    clear_window(t);
    // The bytes above 0x7F are code page 437 characters. The test expects them on the terminal as
    // box-drawing and shade characters.
    put_text(t, " single frame \xB3\xC4\xDA\xBF\r\n shades \xB0\xB1\xB2\xDB diamond \x04");
    // Back to the full screen so that later output, such as report(), is not clipped to the box.
    // The box itself stays open as the backdrop.
    full_screen_window(t);
}

// The numbers the reports give: the menu's 1 done, 2 closed, and the
// prompt's ending key.
int report_code(MenuResult r) {
    // A value outside the cases, and NoWindow, gives -1.
    switch (r) {
    case MenuResult::NotMine: return 0;
    case MenuResult::Done: return 1;
    case MenuResult::StayOpen: return 2;
    case MenuResult::NoWindow: break;
    }
    return -1;
}

int report_code(PromptResult r) {
    switch (r) {
    // Enter reports as KEY_ENTER, which the test reads as 13.
    case PromptResult::Enter: return KEY_ENTER;
    case PromptResult::Esc: return KEY_ESC;
    case PromptResult::NoBuffer: break;
    }
    return -1;
}

}  // namespace

int main() {
    auto console = make_terminal_console();
    if (!console) {
        std::fprintf(stderr, "tui_demo: cannot open the terminal\n");
        return 1;
    }
    ConfigBlock config = default_config();
    Tui t(*console, config);
    swap_cursor_shape(t, CURSOR_HIDDEN);
    mouse_reset(t);
    draw_background(t);

    Menu menu;
    menu.title = "demo";
    menu.column = 45;
    menu.row = 4;
    menu.width = 14;
    // Shared by every item's action through its reference capture. It is reset before each run, so
    // "item=-1" means that no action fired.
    int chosen = -1;
    for (int i = 0; i < 3; ++i) {
        std::string label = std::string(" Item ~") + static_cast<char>('1' + i);
        // The hotkey is the digit, and the action acts only on KeyCode 0, storing its zero-based
        // index. Pressing "2" therefore reports item=1.
        menu.items.push_back({label, static_cast<KeyCode>('1' + i), 0,
                              [&chosen, i](KeyCode k) { return k == 0 ? (chosen = i, MenuResult::Done) : MenuResult::NotMine; }, nullptr});
    }
    // The test's SetUp waits for this before it sends anything.
    report(t, "READY");

    for (;;) {
        mouse_show(t);
        int x = 0, y = 0;
        // Positions are virtual pixels, 8 per cell. For example, x=160 gives column 160/8+1 = 21.
        if (mouse_presses(t, 0, x, y) || mouse_presses(t, 1, x, y) || mouse_presses(t, 2, x, y)) {
            report(t, format_message("PRESS x=%d y=%d column=%d row=%d", x, y, x / 8 + 1, y / 8 + 1));
            continue;
        }
        // Clearing the flag gives one BREAK per request.
        if (t.abort_requested) {  // SIGINT from outside or Ctrl+\ typed
            t.abort_requested = false;
            report(t, "BREAK");
        }
        if (!key_waiting(t)) {
            // Blocks until input arrives. The loop then checks the mouse again before it reads
            // keys.
            wait_for_input(t);
            continue;
        }
        KeyCode k = read_key(t);
        mouse_hide(t);
        if (k == KEY_F10) break;
        if (k == 'M') {
            set_menu_colours(t, menu);
            chosen = -1;
            MenuResult r = run_menu(t, menu, 0);
            report(t, format_message("MENU result=%d item=%d", report_code(r), chosen));
        } else if (k == 'P') {
            std::string text = "abc";
            PromptResult r = input_prompt(t, "name", text, 20);
            report(t, format_message("PROMPT result=%d text=[%s]", report_code(r), text.c_str()));
        } else if (k == 'S') {
            // The user's screen (the terminal's normal screen) until a key.
            console->show_user_screen(true);
            // The key that closes the user screen is discarded.
            read_key(t);
            console->show_user_screen(false);
            report(t, "USER SCREEN CLOSED");
        } else if (k == 'E') {
            error_box(t, "Invalid Directory");
            report(t, "ERROR BOX CLOSED");
        } else {
            report(t, format_message("KEY 0x%04X", k));
        }
    }
    mouse_disable(t);
    return 0;
}
