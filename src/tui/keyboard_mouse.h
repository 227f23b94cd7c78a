// Keyboard and mouse input, polled: keys are read as KeyCodes, the mouse is
// asked how often each button was pressed since the last question. The
// terminal draws the pointer; the y range covers every row of the terminal. With no
// mouse (buttons 0) every mouse operation does nothing and reports nothing.
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "tui/tui.h"

namespace drav {

// Takes every waiting console event into the key queue and the mouse state.
void pump_input(Tui& t);
// Shows the screen, runs the idle hook and blocks until input arrives or the
// idle hook is due again (or a held mouse button wants polling).
void wait_for_input(Tui& t);

// A key, letters upper-cased ('q' and 'Q' give 0x51). Waits for one.
KeyCode read_key(Tui& t);
// A key as typed (letters keep their case), for the field editor.
KeyCode read_raw_key(Tui& t);
bool key_waiting(Tui& t);
bool insert_lock_on(Tui& t);
// Takes in waiting input and answers abort_requested, which Ctrl+Break
// (SIGINT from outside, or Ctrl+\ typed) sets; the shell clears it.
bool poll_abort(Tui& t);

int mouse_reset(Tui& t);  // buttons, or -1 without a mouse
void mouse_show(Tui& t);
void mouse_hide(Tui& t);
int mouse_buttons_down(Tui& t);
int mouse_x(Tui& t);
int mouse_y(Tui& t);
void mouse_move_to(Tui& t, int x, int y);
// Presses (releases) of the button since the last call; x and y get the
// position of the last one when the count is not 0.
int mouse_presses(Tui& t, int button, int& x, int& y);
int mouse_releases(Tui& t, int button, int& x, int& y);
void mouse_set_x_range(Tui& t, int min, int max);
void mouse_set_y_range(Tui& t, int min, int max);
void mouse_flush(Tui& t);
// Switches the mouse off (the configuration's mouse option).
void mouse_disable(Tui& t);
bool mouse_in_cells(int x, int y, int left, int right, int top, int bottom);
// After 250 ms: was the button pressed again at exactly (x, y)?
bool double_click(Tui& t, int button, int x, int y);

}  // namespace drav
