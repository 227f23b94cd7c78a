// How the file operations talk to the user: the boxes of the text user
// interface when the shell runs, the application's report hooks otherwise
// (then every question is answered yes, as with verify mode off, except the
// warnings that always ask, which are answered no).
#pragma once

#include <string>

#include "tui/line_editor.h"

namespace drav {

struct AppState;

void report_error(AppState& app, const std::string& text);
// "Verify" box: asked only while verify mode is on. true for yes.
bool ask_verify(AppState& app, const std::string& text);
// Untitled yes/no box, asked whatever the verify mode. true for yes.
bool ask_always(AppState& app, const std::string& text);
// Untitled box that waits for a key ("Press Any Key").
void tell(AppState& app, const std::string& text);
// Enter leaves the edited text in buffer (host text, UTF-8); anything else:
// cancelled.
PromptResult ask_text(AppState& app, const std::string& title, std::string& buffer, int length);
void status_message(AppState& app, const std::string& text);
// The path of an entry of the panel's directory (entry_path), or "" after an
// error box saying that no path can name it.
std::string usable_entry_path(AppState& app, const std::string& name);
// Esc typed or Ctrl+Break given since the last look: sets abort_requested
// and answers true. Other keys typed meanwhile are dropped.
bool stop_wanted(AppState& app);
// Brings the terminal up to date while a long operation shows progress.
void show_progress_now(AppState& app);

}  // namespace drav
