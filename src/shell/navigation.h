// Moving around: directories, drives, the parent and the root, opening the
// selected entry, quick search by first letter, and the reload that keeps
// the selection.
#pragma once

#include <string>

#include "platform/console.h"
#include "tui/menu.h"

namespace drav {

struct AppState;

// 0, or -1 after "Invalid directory" (or for an empty path).
int change_directory(AppState& app, const std::string& path);
// Makes the drive current (a letter, any case); an invalid one brings
// "Invalid drive, please select new drive" and the drive choice.
void change_drive(AppState& app, char letter);
// Asks for a drive until a valid one is chosen, or Exit or Quit is given.
void choose_drive(AppState& app);
// A current directory that vanished (removed, or a path the host can no
// longer resolve) is left for its nearest existing parent, with a message;
// true when the panel moved.
bool leave_vanished_directory(AppState& app);

// Esc: out of an archive, or up one directory, selecting where we came from.
void go_up(AppState& app);
// "\": the root of the current drive.
void go_root(AppState& app);

// Enter. Returns the key the turn goes on with (0 when the turn is done).
KeyCode open_selected(AppState& app);

// The next entry (wrapping) whose name begins with the key's character.
void quick_search(AppState& app, KeyCode key);

// Reloads the listing and puts the selection back by name, or near where it was.
void reload_keeping_position(AppState& app);
// Remembers the selection (index, top, name) before an event is acted on.
void remember_selection(AppState& app);
// Forgets the remembered position: the next reload starts at the top.
void reset_saved_position(AppState& app);

// Commands whose work is not built yet: " function unavailable". StayOpen.
MenuResult function_unavailable(AppState& app);

}  // namespace drav
