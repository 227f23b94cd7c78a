#include "fileops/file_commands.h"

#include "fileops/make_directory.h"
#include "listing/listing.h"
#include "shell/app_state.h"
#include "tree/tree.h"

namespace drav {

namespace {

std::string last_component(const std::string& path) {
    size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

int make_directory_command(AppState& app) {
    PanelState& panel = app.panel;
    if (panel.archive_kind != KIND_DIRECTORY) return 2;
    std::optional<std::string> made = make_directory(app, panel.panel_directory);
    if (!made) return 2;
    tree_invalidate_path(app, *made);
    app.flags.reload_pending = true;
    if (made->find('\\') != std::string::npos) {
        // The selection lands on the new directory: the reload starts from
        // its position and keeps it by name.
        load_listing(app);
        std::string name = last_component(*made);
        select_by_name(panel, name);
        app.saved_selection.index = panel.panel_list.selected;
        app.saved_selection.top = panel.panel_list.top;
        app.saved_selection.name = name;
    }
    return 1;
}

}  // namespace drav
