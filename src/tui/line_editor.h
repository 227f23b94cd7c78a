// The one-line field editor used by every prompt.
#pragma once

#include <string>
#include <string_view>

#include "tui/tui.h"

namespace drav {

// How a field or a prompt was left.
enum class PromptResult { Enter, Esc, NoBuffer };

constexpr unsigned char FIELD_FILL = 0xB1;  // shown in the empty positions of a field

// Edits a field of `length` characters at the cursor of the current window,
// starting from `source`. Enter: buffer holds the text without trailing
// fill; Esc: buffer holds the source again. A masked field (a password)
// shows a star for each character typed.
PromptResult edit_field(Tui& t, std::string* buffer, std::string_view source, int length, bool masked = false);

}  // namespace drav
