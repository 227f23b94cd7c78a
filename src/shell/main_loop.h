// The main loop: acts on the requests commands left, waits for a key or a
// mouse event while the clock runs, and dispatches the event.
#pragma once

#include <vector>

#include "platform/console.h"

namespace drav {

struct AppState;

// Why the main loop returned.
enum class LoopEnd {
    Left,         // the user chose Exit or Quit
    FindResumed,  // the user gave Find again while a search was suspended
};
LoopEnd main_loop(AppState& app);

// The keys the loop handles itself; every other key goes to the menus.
struct LoopKey {
    KeyCode key;
    void (*action)(AppState& app);
};
const std::vector<LoopKey>& loop_keys();

// One event as the loop acts on it: Alt+G as Alt+Y, Enter through
// open_selected, then the loop's own keys, then the menu tree and quick search.
void dispatch_key(AppState& app, KeyCode key);

// Waits for the next event (redrawing the clock) and turns it into a key;
// 0 for an event that needs no further action.
KeyCode wait_for_event(AppState& app);

// What a left-button press at the pixel (x, y) means.
enum class ClickOutcome {
    event,     // the key is the event (possibly 0: nothing more to do)
    wait_on,   // done at once; go on waiting
    elsewhere  // not a place of the table: the other buttons are tested next
};
ClickOutcome left_button(AppState& app, int x, int y, KeyCode& key);

// Shift+Tab: a window of figures about the running program.
void debug_window(AppState& app);

}  // namespace drav
