// The small modal dialogs: the "Error" box, titled message boxes, yes/no
// questions, the one-line input prompt and the drive menu. Each opens a
// centred framed window, runs its own input loop and puts the screen back.
#pragma once

#include <string>
#include <string_view>

#include "tui/line_editor.h"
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
// The question titled "Verify": true for yes. Answers yes at once, showing
// nothing, when verify_mode (the shell's setting) is off.
bool verify_box(Tui& t, bool verify_mode, std::string_view message);
// The same question, always asked; title empty: no title.
bool question_box(Tui& t, std::string_view title, std::string_view message);
// true for Yes; false for No, Esc, or when the menu cannot be shown.
bool yes_no_menu(Tui& t, int column, int row, bool default_yes, const MenuFallback& fallback = nullptr);
// Edits buffer (at most length characters) in a centred box: Enter leaves
// the new text in buffer, Esc leaves it unchanged. A masked prompt (a
// password) shows a star for each character typed.
PromptResult input_prompt(Tui& t, std::string_view title, std::string& buffer, int length, bool masked = false);
// input_prompt for host text (names, paths, descriptions, command lines):
// buffer holds UTF-8, is edited as screen characters and comes back as
// UTF-8, so a typed "é" names the file the host shows as "é". Text left
// unchanged keeps its bytes, also those the screen cannot show.
PromptResult input_host_prompt(Tui& t, std::string_view title, std::string& buffer, int length, bool masked = false);
// true with the chosen drive letter ('A'...) stored; false when nothing was
// chosen.
bool select_drive(Tui& t, char& letter, const MenuFallback& fallback = nullptr);
// Waits for a key or a mouse-button press and takes it: the key, or 0 for a press.
KeyCode wait_key_or_click(Tui& t);

}  // namespace drav
