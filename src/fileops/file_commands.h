// The file commands of the menus, as the menu items run them: each answers
// Done (the menus close) or StayOpen (nothing done or cancelled).
#pragma once

#include "tui/menu.h"

namespace drav {

struct AppState;

MenuResult make_directory_command(AppState& app);
// Copy and Move: the target is picked in the tree window.
MenuResult copy_command(AppState& app);
MenuResult move_command(AppState& app);
MenuResult rename_command(AppState& app);
MenuResult volume_label_command(AppState& app);
// Delete: the marked files, the selected file, or the selected directory's tree.
MenuResult delete_command(AppState& app);
MenuResult attributes_command(AppState& app);
MenuResult describe_command(AppState& app);

}  // namespace drav
