/*
 * Menu commands of the shell, each acting on the shared AppState. Most of them only change state
 * and set a LoopFlags request (reload, repaint or advance), which the main loop carries out on its
 * next turn. Commands that need the screen return StayOpen without a Tui, as they do when the user
 * cancels a prompt, and Done once they have acted. Marks apply only to files, never directories,
 * and a panel reload always follows a reset of the saved position, so that the old selection is
 * not restored into a different listing.
 */
#include "shell/commands.h"

#include <optional>

#include "archives/wildcard.h"
#include "fileops/drive_checks.h"
#include "listing/listing.h"
#include "listing/listing_line.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/menus.h"
#include "shell/navigation.h"
#include "shell/panel.h"
#include "tree/tree.h"
#include "tree/tree_window.h"
#include "tui/boxes.h"
#include "tui/help_viewer.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

// The most characters the mark-pattern prompt accepts.
constexpr int MARK_PATTERN_LENGTH = 14;

}  // namespace

// Null when the listing is empty (selection -1) or the selection lies outside the entries; callers
// must check before use.
DirEntry* selected_entry(AppState& app) {
    PanelState& panel = app.panel;
    int s = panel.panel_list.selected;
    if (s < 0 || s >= panel.entry_count()) return nullptr;
    return &panel.entries[s];
}

MenuResult exit_command(AppState& app) {
    // Only the flag is set; the main loop acts on it.
    app.process.exit_requested = true;
    return MenuResult::Done;
}

MenuResult quit_command(AppState& app) {
    app.process.quit_requested = true;
    return MenuResult::Done;
}

MenuResult help_command(AppState& app) {
    if (app.tui) show_help(*app.tui, "main");
    return MenuResult::Done;
}

MenuResult drive_command(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    char letter = 0;
    if (!select_drive(*app.tui, letter, [&app](KeyCode k) { return main_menu_fallback(app, k); }))
        return MenuResult::StayOpen;
    // The letter is turned into a 1-based drive number, 'C' giving 3; when the check fails it has
    // already told the user, so the command closes without changing drive.
    if (check_drive(app, letter - 'A' + 1) != 0) return MenuResult::Done;  // it has told the user
    change_drive(app, letter);
    // The remembered selection belongs to the old listing, so it is dropped before the reload.
    reset_saved_position(app);
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult directory_command(AppState& app) {
    if (check_drive(app, 0) != 0) return MenuResult::Done;
    std::string before = app.panel.panel_directory;
    std::optional<std::string> pick = tree_window(app, before, "Change Directory To?");
    if (!pick) return MenuResult::StayOpen;
    // A directory that has gone since the tree was read: the tree is stale.
    if (change_directory(app, *pick) != 0) tree_invalidate_path(app, *pick);
    // Choosing the directory already shown needs no reload.
    if (*pick == before) return MenuResult::StayOpen;
    reset_saved_position(app);
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult mark_file(AppState& app) {
    DirEntry* e = selected_entry(app);
    // Directories are never marked, yet the selection still advances, so repeated presses walk
    // down the list.
    if (e && !is_directory(*e)) {
        e->marked = 1;
        draw_location_line(app);
    }
    app.flags.advance_pending = true;
    return MenuResult::Done;
}

MenuResult unmark_file(AppState& app) {
    // Unlike marking, this clears the mark on any entry, directories included.
    if (DirEntry* e = selected_entry(app)) e->marked = 0;
    app.flags.advance_pending = true;
    draw_location_line(app);
    return MenuResult::Done;
}

MenuResult toggle_mark(AppState& app) {
    DirEntry* e = selected_entry(app);
    if (e && !is_directory(*e)) {
        e->marked = e->marked ? 0 : 1;
        draw_location_line(app);
    }
    app.flags.advance_pending = true;
    return MenuResult::Done;
}

MenuResult mark_all(AppState& app) {
    for (DirEntry& e : app.panel.entries)
        if (!is_directory(e)) e.marked = 1;
    // Many rows may change, so the whole panel is repainted instead of just the location line.
    app.flags.repaint_pending = true;
    return MenuResult::Done;
}

MenuResult wildcard_mark(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    // The pattern lives in app.mark_pattern, so the next use offers the last one typed; any answer
    // but Enter leaves the menu open.
    if (input_prompt(*app.tui, "mark what?", app.mark_pattern, MARK_PATTERN_LENGTH) != PromptResult::Enter) return MenuResult::StayOpen;
    bool any = false;
    for (DirEntry& e : app.panel.entries) {
        if (is_directory(e) || !wildcard_match_shown(e.name(), app.mark_pattern)) continue;
        e.marked = 1;
        any = true;
    }
    // Asks for a repaint when any file matched, even one already marked.
    if (any) app.flags.repaint_pending = true;
    return MenuResult::Done;
}

MenuResult toggle_verify_mode(AppState& app) {
    app.verify_mode = !app.verify_mode;
    show_status_message(app, "");
    return MenuResult::Done;
}

bool swap_user_screen(AppState& app) {
    if (!app.tui) return false;
    Console& console = app.tui->console;
    bool show_user = !app.user_screen_shown;
    // The flag changes only when the console managed the swap, so a failure leaves both sides as
    // they were.
    if (!console.show_user_screen(show_user)) return false;
    app.user_screen_shown = show_user;
    // Coming back from the user's screen, the shell's cells are drawn again.
    if (!show_user) console.repaint();
    return true;
}

MenuResult show_dos_screen(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    Tui& t = *app.tui;
    TextState saved = save_text_state(t);
    full_screen_window(t);
    // If the user's screen cannot be shown, no key is awaited and the text state is restored at
    // once.
    if (swap_user_screen(app)) {
        wait_key_or_click(t);
        swap_user_screen(app);
    }
    restore_text_state(t, saved);
    return MenuResult::Done;
}

MenuResult open_as_archive(AppState& app, ArchiveKind kind) {
    PanelState& panel = app.panel;
    // Only works from a plain directory panel; an archive cannot be opened from inside another
    // one.
    if (panel.archive_kind != KIND_DIRECTORY) return MenuResult::StayOpen;
    DirEntry* e = selected_entry(app);
    // A directory (".", ".." included) is no archive of any kind: the ARC
    // reader, which reports nothing, would list it as an empty archive.
    if (!e || is_directory(*e)) return MenuResult::StayOpen;
    // Reads the drive's current directory into panel_directory so the archive path is built from
    // it.
    app.platform.current_directory(0, panel.panel_directory);
    std::string path = panel.panel_directory;
    // Adds a separator only when one is missing: "C:\" stays as it is, and "C:\DOCS" becomes
    // "C:\DOCS\".
    if (path.empty() || path.back() != '\\') path += '\\';
    panel.archive_kind = kind;
    panel.archive_path = path + std::string(e->name());
    panel.archive_size = e->size;
    reset_saved_position(app);
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult choose_sort_method(AppState& app, int method) {
    // Choosing the method already in use leaves the configuration unchanged, so it is not marked
    // as needing to be saved.
    if (app.config.sort_method == method) return MenuResult::Done;
    app.config.sort_method = static_cast<uint16_t>(method);
    app.config_store.changed = true;
    return MenuResult::Done;
}

}  // namespace drav
