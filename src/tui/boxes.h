// The small modal dialogs: the "Error" box, titled message boxes, yes/no
// questions, the one-line input prompt and the drive menu. Each opens a
// centred framed window, runs its own input loop and puts the screen back.
#pragma once

#include <string>
#include <string_view>

#include "tui/menu.h"
#include "tui/tui.h"

namespace drav {

// printf-style formatting into a message of at most 255 characters. Callers
// format with this and pass the text on; a name containing "%" is never used
// as a format.
std::string format_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

void error_box(Tui& t, std::string_view message);
// title empty: no title.
void message_box(Tui& t, std::string_view title, std::string_view message);
// 1 yes, 0 no; 1 at once, showing nothing, when verify_mode is off.
int verify_box(Tui& t, std::string_view message);
int question_box(Tui& t, std::string_view title, std::string_view message);
// 1 for Yes, 0 for No or Esc.
int yes_no_menu(Tui& t, int column, int row, bool default_yes, const MenuFallback& fallback = nullptr);
// Edits buffer (at most length characters) in a centred box: 13 after Enter
// (buffer holds the new text), 27 after Esc (buffer unchanged). A masked
// prompt (a password) shows a star for each character typed.
int input_prompt(Tui& t, std::string_view title, std::string& buffer, int length, bool masked = false);
// 1 with the chosen drive letter ('A'...) stored, 2 when nothing was chosen.
int select_drive(Tui& t, char& letter, const MenuFallback& fallback = nullptr);
// Waits for a key or a mouse-button press and takes it: the key, or 0 for a press.
KeyCode wait_key_or_click(Tui& t);

}  // namespace drav
