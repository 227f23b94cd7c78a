// The file commands of the menus, as the menu items run them: each answers
// 1 (done, the menus close) or 2 (nothing done or cancelled).
#pragma once

namespace drav {

struct AppState;

int make_directory_command(AppState& app);
int rename_command(AppState& app);
int volume_label_command(AppState& app);
// Delete: the marked files, the selected file, or the selected directory's tree.
int delete_command(AppState& app);
int attributes_command(AppState& app);
int describe_command(AppState& app);

}  // namespace drav
