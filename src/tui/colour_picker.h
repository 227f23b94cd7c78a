// The colour picker: all 256 text attributes as samples in a framed window,
// one chosen with the arrow keys or the mouse.
#pragma once

#include <cstdint>
#include <string_view>

#include "tui/tui.h"

namespace drav {

// Shows the samples under `title` (a menu label; its "~" marks are dropped)
// with `current` selected. Enter or a click on the selected sample answers
// the selection; Esc or a click outside the samples answers `current`.
uint8_t pick_colour(Tui& t, std::string_view title, uint8_t current);

// The selection after one arrow key: rows and columns wrap around.
int colour_picker_move(int selection, KeyCode key);

// The sample at an absolute 1-based screen cell, or -1.
int colour_sample_at(int column, int row);

}  // namespace drav
