/*
 * Applies one EntryOperation to the marked entries of the panel. run_on_marked looks up a
 * list-file template for the operation and the panel. If there is one and no marked name holds a
 * line break, list_file_path writes every name into one list file and runs the archiver once.
 * Otherwise per_entry_path takes the marked entries one by one, clearing each mark, selecting the
 * entry and checking for Esc in between. The selection saved at the start is adjusted as entries
 * leave and put back after the listing is reloaded.
 */
#include "external/run_on_marked.h"

#include <vector>

#include "archives/archive_format.h"
#include "external/archive_operations.h"
#include "external/template_expansion.h"
#include "fileops/fileops_ui.h"
#include "listing/listing.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/panel.h"
#include "shell/panel_listing.h"
#include "tui/boxes.h"
#include "tui/keyboard_mouse.h"
#include "tui/scroll_list.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

// The list-file command standing in for the loop, or "" for none.
std::string list_template(const AppState& app, const EntryOperation& op) {
    const PanelState& panel = app.panel;
    int slot = -1;
    ArchiveKind kind = panel.archive_kind;
    // Copy inside an archive panel of kind k uses k's unarchive-list command, and adding from a
    // directory panel uses the kind being created. Any other pair gives "", and run_on_marked
    // treats an empty configured template the same way: one run per entry.
    if (op.kind == EntryOperationKind::add_to_archive && panel.archive_kind == KIND_DIRECTORY) {
        slot = SLOT_ARCHIVE_LIST;
        kind = op.archive_kind;
    } else if (op.kind == EntryOperationKind::copy && panel.archive_kind != KIND_DIRECTORY) {
        slot = SLOT_UNARCHIVE_LIST;
    } else if (op.kind == EntryOperationKind::delete_entry && panel.archive_kind != KIND_DIRECTORY) {
        slot = SLOT_DELETE_LIST;
    }
    return slot < 0 ? "" : archiver_template(app.config, kind, static_cast<ArchiverSlot>(slot));
}

// A name holding a line break cannot be one line of a list file: written
// there, it would hand the archiver two names it never asked for.
bool names_fit_a_list(const PanelState& panel) {
    for (const DirEntry& e : panel.entries)
        if (e.marked && entry_command_name(panel, e).find_first_of("\r\n") != std::string::npos) return false;
    return true;
}

// Moves the selection to entry i, redrawing what changed.
void select_entry(AppState& app, int i) {
    ScrollList& l = app.panel.panel_list;
    if (!app.tui) {
        l.selected = i;
        // The selection is kept between top and top + page: with page 20 and top 0, selecting 25
        // sets top to 5. Without a screen only the fields change.
        if (l.selected > l.top + l.page) l.top = l.selected - l.page;
        if (l.selected < l.top) l.top = l.selected;
        return;
    }
    Tui& t = *app.tui;
    int top = l.top;
    TextState saved = save_text_state(t);
    set_panel_window(t);
    scroll_list_draw_selected(t, l, false);
    l.selected = i;
    if (l.selected > l.top + l.page) l.top = l.selected - l.page;
    if (l.selected < l.top) l.top = l.selected;
    if (l.top == top) scroll_list_draw_selected(t, l, true);
    restore_text_state(t, saved);
    if (l.top != top) draw_panel(app);
}

int first_marked(const PanelState& panel, int from) {
    for (int i = from; i < panel.entry_count(); ++i)
        if (panel.entries[i].marked) return i;
    return -1;
}

void list_file_path(AppState& app, const EntryOperation& op, const std::string& tmpl) {
    PanelState& panel = app.panel;
    bool copy = op.kind == EntryOperationKind::copy;
    std::string& target = app.copy_target;
    // A target needs a closing separator unless it ends in '\' or ':': "C:\OUT" becomes "C:\OUT\",
    // and "A:" stays as it is. For copy the work runs inside that directory, and the old place is
    // restored afterwards or when entering fails.
    if (!target.empty() && target.back() != '\\' && target.back() != ':') target += '\\';
    SavedPlace place;
    if (copy && !enter_target_directory(app, target, place)) {
        report_error(app, "invalid directory");
        restore_place(app, place);
        return;
    }

    // The names as the archiver takes them: members, or files to add.
    bool adding = panel.archive_kind == KIND_DIRECTORY;
    ArchiveKind kind = adding ? op.archive_kind : panel.archive_kind;
    std::vector<std::string> names;
    bool all_taken = true;
    for (const DirEntry& e : panel.entries) {
        if (!e.marked) continue;
        std::string name = entry_command_name(panel, e);
        // The first name the archiver cannot take stops the collection, and then nothing runs.
        if (!(adding ? archiver_takes_file(app, kind, name) : archiver_takes_name(app, kind, name))) {
            all_taken = false;
            break;
        }
        names.push_back(adding ? file_argument(kind, name) : member_argument(kind, name));
    }
    // Adding and deleting rewrite the archive.
    std::string archive = adding ? app.new_archive_name : panel.archive_path;
    if (all_taken) all_taken = archive_name_fits(app, kind, archive);
    // A free backup name is required for add and delete, not for copy.
    if (all_taken && op.kind != EntryOperationKind::copy) all_taken = backup_name_free(app, kind, archive);
    std::string list;
    // The name value in the command is the list file, which is deleted after the run. The marks
    // stay set, and reload_pending has the panel listed again.
    if (all_taken && write_list_file(app, names, list) == 0) {
        TemplateValues v;
        v.name = list;
        v.directory = panel.panel_directory;
        v.archive = op.kind == EntryOperationKind::add_to_archive ? app.new_archive_name : panel.archive_path;
        run_archiver(app, tmpl, v);
        app.platform.delete_file(list);
    }
    if (copy) restore_place(app, place);
    app.flags.reload_pending = true;
    show_status_message(app, "");
}

void per_entry_path(AppState& app, const EntryOperation& op, int& s, int& t) {
    PanelState& panel = app.panel;
    ScrollList& l = panel.panel_list;
    int m = count_marked(panel);
    for (int done = 0; done < m; ++done) {
        draw_clock(app);
        take_abort_keys(app);
        if (app.process.abort_requested) {
            if (app.tui) message_box(*app.tui, "", "operation aborted");
            app.process.abort_requested = false;
            break;
        }
        int i = first_marked(panel, l.selected);
        if (i < 0) i = first_marked(panel, 0);
        if (i < 0) break;
        select_entry(app, i);
        DirEntry& e = panel.entries[i];
        // The mark is cleared before the run, so a failing entry is not taken again.
        e.marked = 0;
        std::string name = entry_command_name(panel, e);
        if (op.run && op.run(app, name) != 0) {
            e.blank_line = true;
            draw_panel(app);
            // An entry that leaves before the saved selection moves it up one. With s = 10 and t =
            // 8, entry 3 leaving gives s = 9; with s = t = 8, both become 7.
            if (i < s && s > 0) {
                --s;
                if (s < t) --t;
            }
        } else if (app.tui) {
            draw_panel(app);
        }
    }
}

}  // namespace

void take_abort_keys(AppState& app) {
    if (!app.tui) return;
    Tui& t = *app.tui;
    // A Ctrl+Break is moved from the screen's flag to the process's. One waiting key is read and
    // only Esc counts, so any other key typed is dropped.
    if (poll_abort(t)) {
        t.abort_requested = false;
        app.process.abort_requested = true;
    }
    if (key_waiting(t) && read_key(t) == KEY_ESC) app.process.abort_requested = true;
}

std::string entry_command_name(const PanelState& panel, const DirEntry& entry) {
    if (panel.archive_kind == KIND_DIRECTORY || entry.stored_name().empty()) return std::string(entry.name());
    std::string name(entry.stored_name());
    // Backslashes and 0xFF bytes become '/', so "SUB\A.TXT" is named "SUB/A.TXT". An empty stored
    // name falls back to the entry's name.
    for (char& c : name)
        if (c == '\\' || static_cast<unsigned char>(c) == 0xFF) c = '/';
    return name;
}

void run_on_marked(AppState& app, const EntryOperation& operation, const std::string& status_text) {
    PanelState& panel = app.panel;
    ScrollList& l = panel.panel_list;
    app.process.abort_requested = false;
    show_status_message(app, status_text);
    int s = l.selected, t = l.top;
    int first = first_marked(panel, 0);
    if (first >= 0) select_entry(app, first);

    std::string tmpl = list_template(app, operation);
    if (!tmpl.empty() && names_fit_a_list(panel)) {
        list_file_path(app, operation, tmpl);
        // The list path returns here; it sets reload_pending instead of listing the panel itself.
        return;
    }
    per_entry_path(app, operation, s, t);

    load_listing(app);
    l.selected = s;
    l.top = t;
    // The saved place is clamped to the new listing: the selection is kept within 0 to last, top
    // is 0 when the listing is empty, and top is then moved until the selection shows.
    if (l.selected > l.last) l.selected = l.last;
    if (l.selected < 0) l.selected = 0;
    if (l.last < 0) l.top = 0;
    while (l.top + l.page < l.selected) ++l.top;
    if (l.top > l.selected) l.top = l.selected;
    draw_panel(app);
    draw_status_lines(app);
    show_status_message(app, "");
}

}  // namespace drav
