#include "tui/keyboard_mouse.h"

#include <algorithm>

#include "platform/ascii.h"
#include "tui/screen_window.h"

namespace drav {

namespace {

void take_event(Tui& t, const ConsoleEvent& e) {
    MouseState& m = t.mouse;
    switch (e.kind) {
    case EventKind::key:
        if (e.key == KEY_INS) t.insert_lock = !t.insert_lock;  // the BIOS flips it on every Ins
        t.keys.push_back(e.key);
        return;
    case EventKind::mouse_press:
    case EventKind::mouse_release:
    case EventKind::mouse_move:
        break;
    case EventKind::resize:
        t.screen_resized = true;
        t.mouse.max_y = 8 * screen_rows(t) - 1;
        return;
    case EventKind::none:
        return;
    }
    if (m.buttons == 0) return;
    m.x = std::clamp(e.column * 8, m.min_x, m.max_x);
    m.y = std::clamp(e.row * 8, m.min_y, m.max_y);
    // A larger terminal shows the screen at its top left: a press beyond it
    // is on nothing (clamped, it would land on the last column or row).
    bool on_screen = e.column >= 0 && e.column < SCREEN_COLUMNS && e.row >= 0 && e.row < screen_rows(t);
    if (e.button >= 0 && e.button < 3) {
        if (e.kind == EventKind::mouse_press && on_screen) {
            m.presses.add(e.button, m.x, m.y);
            m.held |= 1 << e.button;
        } else if (e.kind == EventKind::mouse_release) {
            m.releases.add(e.button, m.x, m.y);
            m.held &= ~(1 << e.button);
        }
    }
}

}  // namespace

void pump_input(Tui& t) {
    ConsoleEvent e;
    while (t.console.next_event(e)) take_event(t, e);
    if (t.console.take_break()) t.abort_requested = true;
}

void wait_for_input(Tui& t) {
    // A box, menu or window waiting on a terminal that changed its height:
    // the screen beneath is laid out afresh at once, not when it closes.
    if (t.screen_resized && t.relayout && !t.open_windows.empty()) relayout_under_windows(t);
    if (t.idle) t.idle();
    t.console.flush();
    int timeout = -1;
    if (t.idle) {
        int interval = std::max(1, t.idle_interval_ms);
        timeout = interval - static_cast<int>(t.console.ticks_ms() % static_cast<uint32_t>(interval));
    }
    if (t.mouse.held != 0) timeout = timeout < 0 ? 55 : std::min(timeout, 55);  // one BIOS tick
    t.console.wait_event(timeout);
    pump_input(t);
}

KeyCode read_raw_key(Tui& t) {
    pump_input(t);
    while (t.keys.empty()) wait_for_input(t);
    KeyCode k = t.keys.front();
    t.keys.pop_front();
    return k;
}

KeyCode read_key(Tui& t) {
    KeyCode k = read_raw_key(t);
    return k < 0x80 ? static_cast<KeyCode>(ascii_upper(static_cast<char>(k))) : k;
}

bool key_waiting(Tui& t) {
    pump_input(t);
    return !t.keys.empty();
}

bool insert_lock_on(Tui& t) {
    pump_input(t);
    return t.insert_lock;
}

bool poll_abort(Tui& t) {
    pump_input(t);
    return t.abort_requested;
}

int mouse_reset(Tui& t) {
    int buttons = t.console.mouse_start();
    if (buttons <= 0) return -1;
    MouseState fresh;
    fresh.buttons = buttons;
    fresh.max_y = 8 * screen_rows(t) - 1;
    t.mouse = fresh;
    return buttons;
}

void mouse_disable(Tui& t) {
    mouse_hide(t);
    t.console.mouse_stop();
    t.mouse.buttons = 0;
}

// The terminal draws its own pointer: showing and hiding only keep the
// driver's flag, and no cell is ever covered.
void mouse_show(Tui& t) {
    if (t.mouse.buttons != 0) t.mouse.pointer_shown = true;
}

void mouse_hide(Tui& t) {
    if (t.mouse.buttons != 0) t.mouse.pointer_shown = false;
}

int mouse_buttons_down(Tui& t) {
    if (t.mouse.buttons == 0) return 0;
    pump_input(t);
    return t.mouse.held;
}

int mouse_x(Tui& t) {
    if (t.mouse.buttons == 0) return 0;
    pump_input(t);
    return t.mouse.x;
}

int mouse_y(Tui& t) {
    if (t.mouse.buttons == 0) return 0;
    pump_input(t);
    return t.mouse.y;
}

void mouse_move_to(Tui& t, int x, int y) {
    if (t.mouse.buttons == 0) return;
    t.mouse.x = std::clamp(x, t.mouse.min_x, t.mouse.max_x);
    t.mouse.y = std::clamp(y, t.mouse.min_y, t.mouse.max_y);
}

namespace {

// Takes the count of one button's presses or releases (which) after the
// input waiting is read; x and y get where the last was, when there was one.
int take_button_events(Tui& t, ButtonEvents MouseState::*which, int button, int& x, int& y) {
    if (t.mouse.buttons == 0 || button < 0 || button > 2) return 0;
    pump_input(t);
    ButtonEvents& events = t.mouse.*which;
    int n = events.count[button];
    events.count[button] = 0;
    if (n != 0) {
        x = events.x[button];
        y = events.y[button];
    }
    return n;
}

}  // namespace

int mouse_presses(Tui& t, int button, int& x, int& y) {
    return take_button_events(t, &MouseState::presses, button, x, y);
}

int mouse_releases(Tui& t, int button, int& x, int& y) {
    return take_button_events(t, &MouseState::releases, button, x, y);
}

void mouse_set_x_range(Tui& t, int min, int max) {
    if (t.mouse.buttons == 0) return;
    t.mouse.min_x = min;
    t.mouse.max_x = max;
}

void mouse_set_y_range(Tui& t, int min, int max) {
    if (t.mouse.buttons == 0) return;
    t.mouse.min_y = min;
    t.mouse.max_y = max;
}

void mouse_flush(Tui& t) {
    int x = 0, y = 0;
    for (int b = 0; b < t.mouse.buttons && b < 3; ++b) {
        mouse_presses(t, b, x, y);
        mouse_releases(t, b, x, y);
    }
}

bool mouse_in_cells(int x, int y, int left, int right, int top, int bottom) {
    int c = x / 8, r = y / 8;
    return left <= c && c <= right && top <= r && r <= bottom;
}

bool double_click(Tui& t, int button, int x, int y) {
    if (t.mouse.buttons == 0) return false;
    // Wait 250 ms, gathering input (a key typed meanwhile stays queued).
    uint32_t start = t.console.ticks_ms();
    t.console.flush();
    for (;;) {
        uint32_t spent = t.console.ticks_ms() - start;
        if (spent >= 250) break;
        t.console.wait_event(static_cast<int>(250 - spent));
        pump_input(t);
    }
    int px = -1, py = -1;
    int n = mouse_presses(t, button, px, py);
    return n != 0 && px == x && py == y;
}

}  // namespace drav
