// The tree window: the directory tree of one drive on the whole screen, with
// its own menu bar (Drive, Make, Reread, Print, Quit, Exit). It browses, and
// it is the directory picker of every command that needs a target.
#pragma once

#include <optional>
#include <string>

namespace drav {

struct AppState;

// Shows the tree of start_path's drive with start_path selected (when the
// tree has it) and question on the bottom line. Enter gives the selected
// directory's full path ("C:\", "C:\TOOLS\BIN"); Esc, a click on the title,
// Quit and Exit give nothing.
std::optional<std::string> tree_window(AppState& app, const std::string& start_path, const std::string& question);

// The row painter of the tree list: the line of node index at the cursor's
// row (connectors, the name in Directory or Select bar colour, padded to ten
// columns, the description), or a blank row past the last node.
void tree_draw_line(AppState& app, int index, bool highlighted);

// The list window of the tree: columns 1 to 79, from row 3 to the row above
// the bottom line (24 on the classic screen).
void set_tree_list_window(AppState& app);
// Its rows - 1, the page of the tree list.
int tree_list_page(const AppState& app);

}  // namespace drav
