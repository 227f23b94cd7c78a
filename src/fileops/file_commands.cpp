/*
 * The menu's file commands check the panel first (directory or archive, the selected entry, how
 * many entries are marked), hand the work to the copy, delete, rename, attribute and tree helpers,
 * and mostly end by setting reload_pending so the panel is read again. Their result tells the
 * menus whether to close (Done) or stay open (StayOpen). Copy and Move share app.copy_target,
 * which starts as the panel's directory and keeps the last target picked for a file copy or move.
 * Commands over marked files draw the panel, then pass one operation to run_on_marked, with a
 * DescriptionBatch alive only for a directory panel.
 */
#include "fileops/file_commands.h"

#include "external/archive_operations.h"
#include "external/run_on_marked.h"
#include "fileops/copy.h"
#include "fileops/delete.h"
#include "fileops/fileops_ui.h"
#include "fileops/make_directory.h"
#include "fileops/rename.h"
#include "fileops/volume_label.h"
#include "fileops/paths.h"
#include "listing/descriptions.h"
#include "listing/listing.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/panel.h"
#include "shell/panel_listing.h"
#include "tree/tree.h"
#include "tree/tree_window.h"
#include "tui/boxes.h"
#include "tui/tui.h"

namespace drav {

namespace {

constexpr int LABEL_FIELD = 15;

}  // namespace

MenuResult make_directory_command(AppState& app) {
    PanelState& panel = app.panel;
    // Directories are only made in a directory panel; in an archive the menu stays open.
    if (panel.archive_kind != KIND_DIRECTORY) return MenuResult::StayOpen;
    std::optional<std::string> made = make_directory(app, panel.panel_directory);
    if (!made) return MenuResult::StayOpen;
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
    return MenuResult::Done;
}

MenuResult rename_command(AppState& app) {
    DirEntry* e = selected_entry(app);
    // Only a file of a directory panel can be renamed; a directory, an archive member or no
    // selection keeps the menu open.
    if (app.panel.archive_kind != KIND_DIRECTORY || !e || is_directory(*e)) return MenuResult::StayOpen;
    return rename_entry(app, std::string(e->name())) ? MenuResult::Done : MenuResult::StayOpen;
}

MenuResult volume_label_command(AppState& app) {
    if (app.panel.archive_kind != KIND_DIRECTORY) return MenuResult::StayOpen;
    // Drive 0 reads the current drive's label; a drive without one starts the prompt empty.
    std::string label = read_volume_label(app, 0).value_or("");
    if (ask_text(app, "new label?", label, LABEL_FIELD) == PromptResult::Enter) {
        // The platform's drive index counts from A: as 0, so index 2 gives 'C'.
        char letter = static_cast<char>('A' + app.platform.current_drive());
        if (set_volume_label(app, label, letter) != 0) report_error(app, "unable to create volume label");
    }
    // Also reached when the prompt is cancelled: the menu closes and the panel reloads either way.
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult delete_command(AppState& app) {
    PanelState& panel = app.panel;
    int marked = count_marked(panel);
    // Marked entries win over the selection: with 3 marked, the question is "Delete 3 marked
    // files" and the selected entry is not looked at.
    if (marked > 0) {
        if (!ask_verify(app, format_message("Delete %d marked files", marked))) return MenuResult::StayOpen;
        draw_panel(app);
        std::optional<DescriptionBatch> descriptions;  // read once for all the files, not once a file
        if (panel.archive_kind == KIND_DIRECTORY) descriptions.emplace();
        run_on_marked(app, delete_operation(), "Deleting Files");
        if (app.tui) app.tui->menu_background_stale = true;
        return MenuResult::Done;
    }
    DirEntry* e = selected_entry(app);
    if (!e) return MenuResult::Done;
    std::string name(e->name());
    // A directory in a directory panel is removed with its tree without a verify box here, and the
    // tree is invalidated for the current drive's letter.
    if (panel.archive_kind == KIND_DIRECTORY && is_directory(*e)) {
        if (name == "..") {  // "A.B" is a name like any other
            report_error(app, "can't delete this directory");
            return MenuResult::Done;
        }
        remove_tree(app, name);
        tree_invalidate(app, static_cast<char>('A' + app.platform.current_drive()));
        app.flags.reload_pending = true;
        return MenuResult::Done;
    }
    // A single file or archive member is deleted only after the verify box; a no keeps the menu
    // open.
    if (!ask_verify(app, format_message("Delete %s", name.c_str()))) return MenuResult::StayOpen;
    // A member is named to its archiver as stored, directory included: its
    // bare name could be another member at the top of the archive.
    delete_entry(app, entry_command_name(panel, *e));
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult copy_command(AppState& app) {
    PanelState& panel = app.panel;
    if (app.copy_target.empty()) app.copy_target = panel.panel_directory;
    DirEntry* e = selected_entry(app);
    int marked = count_marked(panel);
    // A selected directory is copied as a whole tree even when entries are marked, since this test
    // comes before the marked count is used.
    if (panel.archive_kind == KIND_DIRECTORY && e && is_directory(*e)) {
        std::string source = usable_entry_path(app, std::string(e->name()));
        if (source.empty()) return MenuResult::Done;
        std::optional<std::string> picked = tree_window(app, app.copy_target, "xcopy files to?");
        // Cancelling the tree window here still closes the menu and reloads the panel, unlike the
        // file copy below.
        if (!picked) {
            app.flags.reload_pending = true;
            return MenuResult::Done;
        }
        copy_tree(app, *picked, source);
        // The first character of the picked path is its drive letter, whose tree is invalidated.
        tree_invalidate(app, (*picked)[0]);
        // The command is over: the pull-down it came from closes, and the
        // panel shows what the copy may have added to its own directory.
        app.flags.reload_pending = true;
        return MenuResult::Done;
    }
    std::optional<std::string> picked =
        tree_window(app, app.copy_target, marked > 0 ? "Copy Files To ?" : "Copy File To ?");
    if (!picked) return MenuResult::StayOpen;
    // The picked path is kept as the next default even when it proves not to be a directory.
    app.copy_target = *picked;
    if (!is_valid_directory(app, app.copy_target)) {
        report_error(app, "Invalid Directory");
        return MenuResult::StayOpen;
    }
    if (marked > 0) {
        draw_panel(app);
        std::optional<DescriptionBatch> descriptions;
        if (panel.archive_kind == KIND_DIRECTORY) descriptions.emplace();
        run_on_marked(app, copy_operation(), "Copying Files");
    } else if (e) {
        // For an archive member, bit 0 of encrypted sends it through extract_encrypted instead of
        // copy_entry.
        if (panel.archive_kind != KIND_DIRECTORY && (e->encrypted & 1))
            extract_encrypted(app, entry_command_name(panel, *e));
        else
            copy_entry(app, entry_command_name(panel, *e));
    }
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult move_command(AppState& app) {
    PanelState& panel = app.panel;
    DirEntry* e = selected_entry(app);
    int marked = count_marked(panel);
    // With nothing marked, a missing or directory selection ends the command before the tree
    // window opens.
    if (marked == 0 && (!e || is_directory(*e))) return MenuResult::Done;
    if (app.copy_target.empty()) app.copy_target = panel.panel_directory;
    std::optional<std::string> picked =
        tree_window(app, app.copy_target, marked > 0 ? "Move Files To ?" : "Move File To ?");
    if (picked) {
        app.copy_target = *picked;
        if (!is_valid_directory(app, app.copy_target)) {
            report_error(app, "Invalid Directory");
        } else if (marked > 0) {
            draw_panel(app);
            std::optional<DescriptionBatch> descriptions;
            if (panel.archive_kind == KIND_DIRECTORY) descriptions.emplace();
            run_on_marked(app, {EntryOperationKind::other, KIND_DIRECTORY, move_entry}, "Moving Files");
        } else {
            // e is non-null here: with no marks, the check at the top already returned for a
            // missing selection.
            move_entry(app, entry_command_name(panel, *e));
        }
    }
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult attributes_command(AppState& app) {
    if (app.panel.archive_kind != KIND_DIRECTORY) return MenuResult::StayOpen;
    // Esc in the dialog leaves every file untouched and the menu open.
    if (!attribute_dialog(app)) return MenuResult::StayOpen;
    if (count_marked(app.panel) > 0) {
        draw_panel(app);
        run_on_marked(app, {EntryOperationKind::other, KIND_DIRECTORY, apply_attributes}, "attributing files");
        if (app.tui) app.tui->menu_background_stale = true;
    } else if (DirEntry* e = selected_entry(app)) {
        apply_attributes(app, std::string(e->name()));
    }
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult describe_command(AppState& app) {
    DirEntry* e = selected_entry(app);
    // No selection describes nothing, yet the panel is still reloaded.
    if (e) describe_entry(app, entry_command_name(app.panel, *e));
    app.flags.reload_pending = true;
    return MenuResult::Done;
}
}  // namespace drav
