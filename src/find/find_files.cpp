// The Find command. The walks run with the search window open; at a hit (or
// an Esc between entries) the window closes, the panel shows the hit and the
// main loop runs nested until the user gives Find again. Giving the search
// up, or leaving the program from a hit, unwinds the walks in progress back
// to find_files with an exception, so nothing of them survives.
#include "find/find_files.h"

#include <algorithm>
#include <cstdlib>

#include "archives/wildcard.h"
#include "find/find_walk.h"
#include "listing/listing.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/main_loop.h"
#include "shell/panel_listing.h"
#include "shell/panel.h"
#include "tui/boxes.h"
#include "tui/keyboard_mouse.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

constexpr int FIND_PATTERN_LENGTH = 13;
constexpr int SEARCH_LEFT = 19, SEARCH_TOP = 9, SEARCH_RIGHT = 61, SEARCH_BOTTOM = 13;
// How often the terminal is brought up to date with the window's progress.
constexpr uint32_t PROGRESS_INTERVAL_MS = 100;

// The user gave a suspended search up: back to a fresh "find what?".
struct RestartSearch {};
// The user left the program from a hit.
struct LeaveProgram {};

void close_search_window(AppState& app) {
    FindState& f = app.find;
    if (!f.search_window.open) return;
    unframe_window(*app.tui);
    close_window(*app.tui, f.search_window);
}

void write_in(AppState& app, ColourSlot slot, const std::string& text) {
    set_attribute(*app.tui, colour(*app.tui, slot));
    put_text(*app.tui, text);
}

// "searching : " and the path, on a new row of the search window.
void show_searching(AppState& app, const std::string& path) {
    write_in(app, COLOUR_WINDOW_NORMAL, "\r\nsearching : ");
    write_in(app, COLOUR_WINDOW_HIGHLIGHT, path);
    clear_to_eol(*app.tui);
}

void show_found(AppState& app) {
    clear_window(*app.tui);
    write_in(app, COLOUR_WINDOW_HIGHLIGHT, "\r\n       Found It!");
}

// Brings the terminal up to date now and then, so a long walk shows where it is.
void show_progress(AppState& app) {
    Tui& t = *app.tui;
    uint32_t now = t.console.ticks_ms();
    if (now - app.find.last_flush_ms < PROGRESS_INTERVAL_MS) return;
    app.find.last_flush_ms = now;
    t.console.flush();
}

// An Esc waiting (any other key is dropped).
bool abort_key(AppState& app) {
    return key_waiting(*app.tui) && read_key(*app.tui) == KEY_ESC;
}

// Makes the directory of a hit current.
void enter_directory(AppState& app, const std::string& directory) {
    Platform& p = app.platform;
    p.set_current_drive((directory[0] & ~0x20) - 'A');
    p.change_directory(directory_without_backslash(directory));
}

// Runs the main loop nested while a hit (or the place of an Esc) is on show.
// Returns when the user goes on; throws when the search is given up or the
// program is left.
void suspend(AppState& app, const char* status) {
    Tui& t = *app.tui;
    if (main_loop(app) == LoopEnd::Left) throw LeaveProgram{};
    if (!verify_box(t, app.verify_mode, "continue search of " + app.find.find_pattern)) {
        app.find.find_in_progress = false;
        throw RestartSearch{};
    }
    show_status_message(app, status);
    open_search_window(app);
}

int visit_plain_file(AppState& app, const WalkVisit& v) {
    FindState& f = app.find;
    bool abort = abort_key(app);
    if (v.directory != f.last_shown_directory) {
        show_searching(app, v.directory);
        f.last_shown_directory = v.directory;
    }
    show_progress(app);
    if (!abort && !wildcard_match_shown(v.entry.name, f.find_pattern)) return 0;
    if (abort) {
        close_search_window(app);
        show_status_message(app, "");
    } else {
        show_found(app);
        app.panel.archive_kind = KIND_DIRECTORY;
        enter_directory(app, v.directory);
        load_listing(app);
        close_search_window(app);
        draw_status_lines(app);
        select_by_name(app.panel, v.entry.name);
        draw_panel(app);
    }
    suspend(app, "searching");
    return 1;
}

int show_member(AppState& app, const ArchiveFormat& format, const MemberHit& hit) {
    PanelState& panel = app.panel;
    panel.archive_kind = format.kind;
    enter_directory(app, hit.archive.directory);
    std::string here;
    app.platform.current_directory(0, here);
    if (here.empty() || here.back() != '\\') here += '\\';
    panel.archive_path = here + hit.archive.name;
    show_found(app);
    load_listing(app, format.find_interruptible_load);
    close_search_window(app);
    select_by_name(panel, hit.member.name);
    draw_status_lines(app);
    draw_panel(app);
    show_status_message(app, "");
    suspend(app, format.find_status);
    return 1;
}

int visit_archive_file(AppState& app, const ArchiveFormat& format, const ArchiveCandidate& archive) {
    draw_clock(app);
    if (abort_key(app)) {
        close_search_window(app);
        show_status_message(app, "");
        suspend(app, format.find_status);
        return 1;
    }
    std::string path = archive.directory + archive.name;
    show_searching(app, path);
    show_progress(app);
    ArchiveSearch result = search_archive(app.platform, app.readers, format, archive, app.find.find_pattern,
                                          [&](const MemberHit& hit) { return show_member(app, format, hit); });
    if (result.damaged && format.find_reports_damage)
        write_in(app, COLOUR_WINDOW_HIGHLIGHT, format_message("\r\n%s has errors!", path.c_str()));
    return result.count;
}

// One search, from the pattern prompt to the final message.
void search(AppState& app) {
    Tui& t = *app.tui;
    FindState& f = app.find;
    f.find_pattern.clear();
    app.panel.file_mask = "*.*";
    if (input_prompt(t, "find what?", f.find_pattern, FIND_PATTERN_LENGTH) != PromptResult::Enter || f.find_pattern.empty()) return;
    f.find_in_progress = true;
    std::transform(f.find_pattern.begin(), f.find_pattern.end(), f.find_pattern.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    open_search_window(app);
    show_status_message(app, "searching");

    std::string root = std::string(1, static_cast<char>('A' + app.platform.current_drive())) + ":\\";
    FindWalk walk(app.platform);
    take_aliases(walk, app.config);
    int count = std::max(0, walk_directories(walk, root, [&](const WalkVisit& v) { return visit_plain_file(app, v); }));

    for (const ArchiveFormat& format : archive_formats()) {
        walk.aliases[format.kind] = app.config.aliases(format.kind);
        if (walk.aliases[format.kind].empty() || !verify_box(t, app.verify_mode, format.find_question)) continue;
        show_status_message(app, format.find_status);
        for (const ArchiveCandidate& archive : walk.archives)
            if (candidate_of_kind(walk, archive, format.kind)) count += visit_archive_file(app, format, archive);
    }

    show_status_message(app, "");
    close_search_window(app);
    if (walk.too_long > 0)
        message_box(t, "", walk.too_long == 1 ? std::string("1 directory not searched: path too long")
                                              : format_message("%u directories not searched: path too long", walk.too_long));
    message_box(t, "", count == 0 ? "no files found" : "no more files found");
    f.find_in_progress = false;
}

}  // namespace

void open_search_window(AppState& app) {
    Tui& t = *app.tui;
    FindState& f = app.find;
    if (open_window(t, SEARCH_LEFT, SEARCH_TOP, SEARCH_RIGHT, SEARCH_BOTTOM, f.search_window) != 0) {
        if (app.ui.report_out_of_memory) app.ui.report_out_of_memory();
        if (t.end_program) t.end_program(1);
        std::exit(1);
    }
    frame_box(t, "Press <Esc> to abort search", 5);
}

void find_files(AppState& app) {
    if (!app.tui) return;
    for (;;) {
        try {
            search(app);
            return;
        } catch (const RestartSearch&) {
            // A fresh "find what?".
        } catch (const LeaveProgram&) {
            // The main loop sees exit_requested or quit_requested at its next
            // turn and ends the program the ordinary way, putting the
            // terminal back.
            close_search_window(app);
            app.find.find_in_progress = false;
            full_screen_window(*app.tui);
            return;
        }
    }
}

MenuResult find_command(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    if (app.find.find_in_progress) {
        app.flags.find_resume_requested = true;
        return MenuResult::Done;
    }
    app.flags.find_resume_requested = false;
    find_files(app);
    app.tui->menu_background_stale = true;
    draw_panel(app);
    return MenuResult::Done;
}

}  // namespace drav
