// What the Find command keeps while a search runs or is suspended.
#pragma once

#include <cstdint>
#include <string>

#include "tui/screen_window.h"

namespace drav {

struct FindState {
    bool find_in_progress = false;  // from the start of a search until it ends or is given up
    std::string find_pattern;       // the user's pattern, upper case
    std::string last_shown_directory;  // the directory the search window last named
    ScreenWindow search_window;
    uint32_t last_flush_ms = 0;     // when the terminal last got the window's progress
};

}  // namespace drav
