// The texts of the location line (row 2) and the bottom line (row 25), as
// runs of text with their colour slots, for the screen and for dravls.
#pragma once

#include <string>
#include <vector>

#include "config/config_block.h"
#include "listing/dir_entry.h"

namespace drav {

struct TextRun {
    std::string text;  // code page 437 cells
    ColourSlot colour;
};
using StyledLine = std::vector<TextRun>;

constexpr int STATUS_CORNER_COLUMN = 56;  // where show_status_message writes
constexpr int STATUS_CORNER_WIDTH = 23;

// Row 2, at most `width` columns. The colour of the cleared rest of the row
// is the last run's. A path too long for the row is shortened from the
// left, keeping the drive ("C:\...\deep\dir\*.*"), so the current
// directory and the mask always show.
StyledLine location_line(const PanelState& panel, int width = 80);
// The whole name of the selected entry, as cells, when its panel row has to
// shorten it; "" when the row shows it whole.
std::string shortened_selected_name(const PanelState& panel);
// Row 25 up to the status corner; the rest of the row is cleared in the
// status-line colour.
StyledLine bottom_line(const PanelState& panel, long long free_space);
// The status corner text: the first 23 characters, or "space for menu".
std::string status_corner_text(const std::string& message);

// The concatenated text of a styled line.
std::string plain_text(const StyledLine& line);

}  // namespace drav
