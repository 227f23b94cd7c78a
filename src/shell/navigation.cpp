/*
 * Moves the panel between drives, directories, archives and their parents, and acts on Enter and
 * first-letter keys. Each move changes the platform's current drive or directory and resets
 * panel.archive_kind to KIND_DIRECTORY when it leaves an archive. It then either reloads through
 * load_listing and redraws at once, or sets flags.reload_pending and leaves the reload to the next
 * turn. remember_selection stores the selection in app.saved_selection before an event, and
 * reload_keeping_position puts it back by name after a reload. Errors go to app.ui.error_box only
 * when one is installed, so these paths also run with no screen.
 */
#include "shell/navigation.h"

#include "archives/archive_format.h"
#include "archives/wildcard.h"
#include "external/external_commands.h"
#include "fileops/drive_checks.h"
#include "fileops/fileops_ui.h"
#include "listing/listing.h"
#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "shell/panel.h"
#include "shell/panel_listing.h"
#include "tui/boxes.h"
#include "tui/menu.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

constexpr KeyCode KEY_ALT_V = 0x2F00;

// The last component of a DOS path ("D:\ARC\X.ZIP" gives "X.ZIP").
std::string last_component(const std::string& path) { return name_part(path); }

// Files that are extracted rather than viewed when Enter is pressed on an
// archive member.
constexpr const char* RUNNABLE_MEMBERS = "*.BAT *.BTM *.EXE *.COM";

// True when the name's aliases in the configuration give an archive kind, that is any kind other
// than KIND_DIRECTORY.
bool matches_any_alias_list(const AppState& app, const std::string& name) {
    return archive_kind_by_aliases(app.config, name) != KIND_DIRECTORY;
}

// Without an installed error box the message is dropped.
void error(AppState& app, const std::string& text) {
    if (app.ui.error_box) app.ui.error_box(text);
}

// Makes the drive current when it is usable; false when it is not.
bool try_change_drive(AppState& app, char letter) {
    Platform& p = app.platform;
    // Lower case is accepted: 'c' becomes 'C', drive index 2.
    letter = ascii_upper(letter);
    if (letter < 'A' || letter > 'Z') return false;
    int drive = letter - 'A';
    // The current drive, when it still exists, needs no check and keeps its archive state.
    if (drive == p.current_drive() && p.drive_exists(drive)) return true;
    // check_drive counts drives from 1, with 0 standing for the current one as draw_status_lines
    // uses it, hence drive + 1: 'C' is checked as 3. Moving to another drive also leaves any open
    // archive.
    if (check_drive(app, drive + 1) != 0 || p.set_current_drive(drive) != DOS_OK) return false;
    app.panel.archive_kind = KIND_DIRECTORY;
    return true;
}

// Reloads after a change of place, selects the wanted name and repaints.
void show_new_place(AppState& app, const std::string& wanted) {
    // The listing is loaded before the search, so wanted is looked up among the new entries.
    load_listing(app);
    PanelState& panel = app.panel;
    // With no match, or an empty wanted name, the first entry is selected.
    int found = 0;
    for (int i = 0; i < panel.entry_count(); ++i) {
        if (panel.entries[i].name() == wanted) {
            found = i;
            break;
        }
    }
    scroll_list_select(panel.panel_list, found);
    draw_status_lines(app);
    draw_panel(app);
}

}  // namespace

int change_directory(AppState& app, const std::string& path) {
    // An empty path fails at once, without the status message or the error box.
    if (path.empty()) return -1;
    Platform& p = app.platform;
    show_status_message(app, "changing directory");
    if (p.change_directory(path) != DOS_OK) {
        error(app, "Invalid directory");
        show_status_message(app, "");
        return -1;
    }
    // A path with a drive letter, such as "d:\work", also makes that drive current (index 3); a
    // path without one keeps the drive.
    if (path.size() >= 2 && path[1] == ':') {
        char letter = ascii_upper(path[0]);
        if (letter >= 'A' && letter <= 'Z') p.set_current_drive(letter - 'A');
    }
    // A successful change always leaves any archive the panel showed.
    app.panel.archive_kind = KIND_DIRECTORY;
    show_status_message(app, "");
    return 0;
}

void change_drive(AppState& app, char letter) {
    if (try_change_drive(app, letter)) return;
    error(app, "Invalid drive, please select new drive");
    choose_drive(app);
}

void choose_drive(AppState& app) {
    if (!app.tui) return;
    // Asked again until a usable drive is chosen: the shell cannot go on
    // without one. Exit and Quit always work, even when no drive is left.
    auto keys = [&app](KeyCode k) {
        // Alt+X and Alt+Q end the loop through the process flags checked below; other keys go to
        // the main menu's hot keys.
        if (k == alt_letter('X')) return exit_command(app);
        if (k == alt_letter('Q')) return quit_command(app);
        return main_menu_fallback(app, k);
    };
    for (;;) {
        char letter = 0;
        // letter stays 0 when the dialog ends without a choice; try_change_drive refuses 0, so the
        // question comes again unless the program is ending.
        select_drive(*app.tui, letter, keys);
        if (app.process.exit_requested || app.process.quit_requested) return;
        if (try_change_drive(app, letter)) return;
        error(app, "Invalid drive, please select new drive");
    }
}

bool leave_vanished_directory(AppState& app) {
    Platform& p = app.platform;
    std::string here;
    // A path of three characters or fewer, such as "C:\", is a root and is never left; a failing
    // query also gives false.
    if (p.current_directory(0, here) != DOS_OK || here.size() <= 3) return false;
    uint8_t attributes = 0;
    // A directory that still answers with the directory attribute is in place, so nothing moves.
    if (p.get_attributes(here, attributes) == DOS_OK && (attributes & ATTR_DIRECTORY)) return false;
    std::string parent = here;
    // Walks up one component at a time: from "C:\A\B\C" with B gone it tries "C:\A\B", then
    // "C:\A", and stops at the first that is a directory.
    for (;;) {
        size_t cut = parent.rfind('\\');
        // No backslash is left past the root's own at index 2, so the drive root "C:\" is taken.
        if (cut == std::string::npos || cut <= 2) {
            parent = parent.substr(0, 3);  // "X:\"
            break;
        }
        parent.resize(cut);
        if (p.get_attributes(parent, attributes) == DOS_OK && (attributes & ATTR_DIRECTORY)) break;
    }
    if (p.change_directory(parent) != DOS_OK) return false;
    app.panel.archive_kind = KIND_DIRECTORY;
    // here was read before the move, so the message names the vanished path.
    error(app, "Directory " + here + " no longer exists; moved to " + parent);
    return true;
}

void go_up(AppState& app) {
    PanelState& panel = app.panel;
    std::string wanted;
    // Inside an archive, Esc only leaves it: the disk directory is unchanged and the archive
    // file's own name is selected.
    if (panel.archive_kind != KIND_DIRECTORY) {
        panel.archive_kind = KIND_DIRECTORY;
        wanted = last_component(panel.archive_path);
    } else {
        std::string here;
        app.platform.current_directory(0, here);
        // An empty answer, or one ending in a backslash as "C:\" does, means there is nothing
        // above.
        if (here.empty() || here.back() == '\\') return;  // a drive root
        if (app.platform.change_directory("..") != DOS_OK) {
            // A failing ".." may mean the directory vanished; the panel is redrawn only when it
            // moved to a parent.
            if (leave_vanished_directory(app)) show_new_place(app, "");
            return;
        }
        // The directory just left is selected in its parent: from "C:\WORK\SRC" the name "SRC".
        wanted = last_component(here);
    }
    show_new_place(app, wanted);
}

void go_root(AppState& app) {
    app.platform.change_directory("\\");
    app.panel.archive_kind = KIND_DIRECTORY;
    show_new_place(app, "");
}

KeyCode open_selected(AppState& app) {
    PanelState& panel = app.panel;
    int s = panel.panel_list.selected;
    if (s < 0 || s >= panel.entry_count()) return 0;
    const DirEntry e = panel.entries[s];
    const std::string name(e.name());  // the listing may be reloaded under it
    if (is_directory(e)) {
        // A directory stored in an archive is only a name in the archive's
        // directory: the name must not move the panel about the disk.
        if (panel.archive_kind != KIND_DIRECTORY) return 0;
        // The reload is left to the next turn through reload_pending, and the saved position is
        // zeroed so the new directory opens at its top.
        change_directory(app, usable_entry_path(app, name));
        reset_saved_position(app);
        app.flags.reload_pending = true;
        return 0;
    }
    if (panel.archive_kind == KIND_DIRECTORY) {
        // An archive file hands back its format's force_key, so the turn goes on as if that key
        // had been pressed on it.
        if (const ArchiveFormat* f = archive_format(archive_kind_by_aliases(app.config, name))) return f->force_key;
        // Programs are recognised by the executable flag or the program patterns; running one may
        // change the directory, hence the pending reload.
        if (e.executable || pattern_list_match(name, program_patterns())) {
            run_program_file(app, name);
            app.flags.reload_pending = true;
            return 0;
        }
        if (pattern_list_match(name, app.process.extension_patterns)) {
            run_extension_command(app, name);
            app.flags.reload_pending = true;
            return 0;
        }
        // Anything else is viewed: KEY_ALT_V is handed back for the turn to act on.
        return KEY_ALT_V;
    }
    // Inside an archive, members with an extension command, the runnable patterns or an archive
    // alias are extracted instead of viewed.
    if (pattern_list_match(name, app.process.extension_patterns) || pattern_list_match(name, RUNNABLE_MEMBERS) ||
        matches_any_alias_list(app, name)) {
        extract_member_dialog(app);
        return 0;
    }
    return KEY_ALT_V;
}

void quick_search(AppState& app, KeyCode key) {
    PanelState& panel = app.panel;
    ScrollList& l = panel.panel_list;
    int count = panel.entry_count();
    // Only single-byte codes are searched; a zero key, a key above 0xFF, an empty list or a
    // selection out of range does nothing.
    if (key == 0 || key > 0xFF || count == 0 || l.selected < 0 || l.selected >= count) return;
    // The key is a CP437 code; a name is UTF-8. The name's first character
    // is taken as the cell the panel shows for it, and letters match in
    // either case (archive members too, whatever case their archiver kept).
    const uint8_t wanted = cp437_upper(static_cast<uint8_t>(key));
    auto begins_with_key = [&](std::string_view name) {
        size_t pos = 0;
        char32_t first = 0;
        if (name.empty() || !decode_utf8(name, pos, first)) return false;
        uint8_t cell = unicode_to_cp437(first);
        return cell != 0 && cp437_upper(cell) == wanted;
    };
    // The search starts after the selection and wraps: with 5 entries and entry 3 selected it
    // tries 4, 0, 1, 2, and stops back at 3 when none matches.
    int i = l.selected;
    do {
        i = i + 1 < count ? i + 1 : 0;
    } while (i != l.selected && !begins_with_key(panel.entries[i].name()));
    if (i == l.selected) return;

    // top is kept to tell afterwards whether the new selection scrolled the list.
    int top = l.top;
    if (!app.tui) {
        select_by_name(panel, panel.entries[i].name());
        return;
    }
    Tui& t = *app.tui;
    TextState saved = save_text_state(t);
    set_panel_window(t);
    // The old bar is drawn plain before the selection moves; when the list did not scroll, only
    // the new bar is drawn, otherwise the whole panel.
    scroll_list_draw_selected(t, l, false);
    select_by_name(panel, panel.entries[i].name());
    if (l.top == top) {
        scroll_list_draw_selected(t, l, true);
        restore_text_state(t, saved);
    } else {
        // The caller's text state goes back first, because draw_panel saves and sets the panel
        // window by itself.
        restore_text_state(t, saved);
        draw_panel(app);
    }
}

void reload_keeping_position(AppState& app) {
    // reload_pending is cleared only by a complete load; an interrupted one keeps it set for the
    // next turn.
    if (load_listing(app) == ListingOutcome::Loaded) app.flags.reload_pending = false;
    draw_status_lines(app);
    PanelState& panel = app.panel;
    ScrollList& l = panel.panel_list;
    const SavedSelection& saved = app.saved_selection;
    // An empty list has last below 0, so selection and top start at 0.
    if (l.last < 0) {
        l.top = l.selected = 0;
    } else {
        // The old index and top are put back, then the name is looked for; when it is gone the old
        // position is pulled into the new list: with last 9, top 12 and selected 15, both top and
        // selected become 9.
        l.selected = saved.index;
        l.top = saved.top;
        if (!select_by_name(panel, saved.name)) {
            while (l.top > l.last) --l.top;
            while (l.selected > l.last) --l.selected;
            while (l.selected < l.top) ++l.selected;
        }
    }
    draw_panel(app);
}

void remember_selection(AppState& app) {
    const PanelState& panel = app.panel;
    const ScrollList& l = panel.panel_list;
    SavedSelection& saved = app.saved_selection;
    saved.index = l.selected;
    saved.top = l.top;
    // An out-of-range selection stores an empty name; index and top are stored as they are.
    saved.name = l.selected >= 0 && l.selected < panel.entry_count() ? panel.entries[l.selected].name() : "";
}

void reset_saved_position(AppState& app) {
    // The remembered name stays; only index and top are zeroed.
    app.saved_selection.index = 0;
    app.saved_selection.top = 0;
}

MenuResult function_unavailable(AppState& app) {
    // Without a screen nothing is shown; the menus stay open either way.
    if (!app.tui) return MenuResult::StayOpen;
    Tui& t = *app.tui;
    TextState saved = save_text_state(t);
    // The message box is placed in the whole-screen window, and the caller's text state comes back
    // after it.
    full_screen_window(t);
    show_function_unavailable(t, 27, 11, colour(t, COLOUR_WINDOW_BORDER), colour(t, COLOUR_WINDOW_NORMAL));
    restore_text_state(t, saved);
    return MenuResult::StayOpen;
}


}  // namespace drav
