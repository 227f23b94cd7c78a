#include "fileops/copy.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "external/archive_operations.h"
#include "fileops/delete.h"
#include "fileops/fileops_ui.h"
#include "fileops/paths.h"
#include "listing/descriptions.h"
#include "listing/dir_entry.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/panel.h"
#include "tui/boxes.h"

namespace drav {

namespace {

constexpr int DUP_NAME_LENGTH = 12;
constexpr uint32_t PROGRESS_INTERVAL_MS = 250;  // status corner updates, at most four a second

bool read_stamp(Platform& p, const std::string& path, uint32_t& stamp) {
    FileHandle h = no_file;
    if (p.open_file(path, OpenMode::read, h) != DOS_OK) return false;
    uint16_t time = 0, date = 0;
    bool ok = p.file_time(h, time, date) == DOS_OK;
    p.close_file(h);
    stamp = static_cast<uint32_t>(date) << 16 | time;
    return ok;
}

const char* overwrite_question(TimestampOrder order) {
    switch (order) {
        case TimestampOrder::source_newer: return "newer %s already exists, overwrite";
        case TimestampOrder::equal: return "%s already exists, overwrite";
        case TimestampOrder::source_older: return "older %s already exists, overwrite";
        default: return nullptr;
    }
}

// Shows the bytes copied in the status corner a few times a second, and
// stops the copy on Esc or Ctrl+Break: looked for after every block, or, in
// a tree copy (which looks before every file), when the bytes are shown.
struct CopyMeter {
    AppState& app;
    uint32_t last = 0;
    bool keys_every_block = true;
    bool shown = false;  // a byte count was shown

    bool operator()(uint64_t copied) {
        uint32_t now = app.platform.ticks_ms();
        bool due = now - last >= PROGRESS_INTERVAL_MS;
        if (due) {
            last = now;
            draw_clock(app);
            status_message(app, format_message("copying file %" PRIu64 " bytes", copied));
            shown = true;
            show_progress_now(app);
        }
        if (keys_every_block || due) return !stop_wanted(app);
        return !app.process.abort_requested;
    }
};

// The error box of a failed copy, after the status corner is cleared. A
// failure of the data itself stops a run over marked files.
void report_copy_failure(AppState& app, const CopyFailure& failure, const std::string& source,
                         const std::string& target) {
    status_message(app, "");
    switch (failure.step) {
        case CopyStep::open_source:
            report_error(app, format_message("Unable to open %s", source.c_str()));
            break;
        case CopyStep::special_source:
            report_error(app, format_message("Unable to copy %s: not a regular file", source.c_str()));
            break;
        case CopyStep::same_file:
            report_error(app, format_message("Unable to copy %s onto itself", target.c_str()));
            break;
        case CopyStep::create_target:
            report_error(app, "Unable to create " + target);
            break;
        case CopyStep::read:
            report_error(app, format_message("Unable to copy: %s", std::strerror(failure.host_error)));
            app.process.abort_requested = true;
            break;
        case CopyStep::write:
            report_error(app, "Unable to copy: Disk full?");
            app.process.abort_requested = true;
            break;
        case CopyStep::aborted:
            app.process.abort_requested = true;
            break;
        case CopyStep::declined:
        case CopyStep::none:
            break;
    }
}

// How a tree copy copies its files: with the source directory's description
// table, read once per directory, and with "copying file" shown once for the
// whole tree (a text per file, thousands of times a second, would only keep
// the terminal busy; the bytes of a long copy are still shown).
struct TreeFileCopy {
    const DescriptionTable& descriptions;
};

// The copy of one file; tree: how a tree copy has it done, or null.
int copy_one_file(AppState& app, const std::string& source, const std::string& target, const TreeFileCopy* tree) {
    Platform& p = app.platform;
    std::string target_path = target;
    if (!target.empty() && (target.back() == '\\' || target.back() == ':')) target_path += last_component(source);

    // The platform checks the source (a regular file, not the target itself)
    // and asks here before it replaces an existing target.
    bool replaced = false;
    CopyMeter meter{app, p.ticks_ms(), !tree};
    CopyCallbacks callbacks;
    callbacks.progress = std::ref(meter);
    callbacks.replace_existing = [&] {
        // Asked only for a target that is there: one whose time cannot be
        // read (a dangling link, a file without read permission) is asked
        // about without the word older or newer, not replaced unasked.
        const char* question = overwrite_question(compare_timestamps(app, source, target_path));
        if (!question) question = overwrite_question(TimestampOrder::equal);
        replaced = ask_verify(app, format_message(question, target_path.c_str()));
        return replaced;
    };
    if (!tree) status_message(app, "copying file");
    CopyFailure failure;
    int copied = p.copy_file(source, target_path, callbacks, failure);
    file_changed(p, target_path);
    if (copied != DOS_OK) {
        report_copy_failure(app, failure, source, target_path);
        return -1;
    }
    std::string description = tree ? find_description(last_component(source), tree->descriptions)
                                   : get_description(p, source);
    if (!description.empty() || replaced) set_description(p, target_path, description);
    if (!tree) status_message(app, "");
    else if (meter.shown) status_message(app, "copying file");  // no byte count left standing
    return 0;
}

bool is_description_file(const std::string& name) { return same_name_ignoring_case(name, "DESCRIPT.ION"); }

void copy_tree_level(AppState& app, const std::string& target_directory, const std::string& source_directory) {
    Platform& p = app.platform;
    std::string source_dir = with_backslash(source_directory);
    std::string target_dir = with_backslash(target_directory);
    // Every entry, hidden and system ones too, with its kind from the
    // directory itself: a copy needs no more of each entry than that.
    WalkListing listing;
    if (p.read_walk_directory(source_directory, listing) != DOS_OK) {
        // Said, not skipped in silence: the copy would look complete.
        report_error(app, format_message("Unable to read directory %s", source_directory.c_str()));
        return;
    }
    // The description file is read only where the listing shows one.
    DescriptionTable descriptions;
    auto description_file = std::find_if(listing.entries.begin(), listing.entries.end(),
                                         [](const WalkEntry& e) { return is_description_file(e.name); });
    if (description_file != listing.entries.end()) descriptions = load_description_table(p, source_dir + "*.*");
    for (const WalkEntry& entry : listing.entries) {
        stop_wanted(app);
        if (app.process.abort_requested) return;
        std::string from = source_dir + entry.name;
        if (entry.link) {
            // A link is made again as a link; what it points to is not copied.
            if (p.copy_symbolic_link(from, target_dir + entry.name) != DOS_OK)
                report_error(app, "Unable to create " + target_dir + entry.name);
        } else if (entry.kind == WalkKind::directory) {
            p.make_directory(target_dir + entry.name);  // it may exist already
            copy_tree_level(app, target_dir + entry.name, from);
        } else if (!is_description_file(entry.name)) {
            TreeFileCopy how{descriptions};
            copy_one_file(app, from, target_dir, &how);
        }
    }
}

// Whether directory lies inside the tree of root (or is root itself), by
// file identity, so another drive letter or a link to it counts too.
bool inside_tree(Platform& p, const std::string& directory, const std::string& root) {
    std::string path;
    if (p.full_path(directory, path) != DOS_OK) return false;
    for (;;) {
        if (p.same_file(path, root)) return true;
        size_t cut = path.find_last_of('\\');
        if (cut == std::string::npos || cut + 1 == path.size()) return false;
        path = cut <= 2 ? path.substr(0, 3) : path.substr(0, cut);  // "C:\" is the top
    }
}

}  // namespace

TimestampOrder compare_timestamps(AppState& app, const std::string& source, const std::string& target) {
    uint32_t target_stamp = 0, source_stamp = 0;
    if (!read_stamp(app.platform, target, target_stamp)) return TimestampOrder::target_missing;
    if (!read_stamp(app.platform, source, source_stamp)) return TimestampOrder::source_missing;
    if (source_stamp > target_stamp) return TimestampOrder::source_newer;
    if (source_stamp == target_stamp) return TimestampOrder::equal;
    return TimestampOrder::source_older;
}

int copy_file(AppState& app, const std::string& source, const std::string& target) {
    return copy_one_file(app, source, target, nullptr);
}

void copy_tree(AppState& app, const std::string& target_directory, const std::string& source_directory) {
    app.process.abort_requested = false;
    if (inside_tree(app.platform, target_directory, source_directory)) {
        report_error(app, format_message("Unable to copy %s into itself", source_directory.c_str()));
        return;
    }
    status_message(app, "copying file");
    copy_tree_level(app, target_directory, source_directory);
    status_message(app, "");
}

int copy_to_target(AppState& app, const std::string& name) {
    std::string source = usable_entry_path(app, name);
    if (source.empty()) return 0;
    std::string& target = app.copy_target;
    if (target.empty()) target.push_back('.');
    if (target.back() != '\\' && target.back() != ':') target += '\\';
    std::string this_target = target;
    if (app.platform.same_file(target, app.panel.panel_directory)) {
        std::string new_name;
        if (ask_text(app, "dup file", new_name, DUP_NAME_LENGTH) != PromptResult::Enter) return 0;
        this_target = target + new_name;
    }
    copy_file(app, source, this_target);
    return 0;
}

int move_entry(AppState& app, const std::string& name) {
    Platform& p = app.platform;
    std::string target_dir = app.copy_target;
    if (!target_dir.empty() && target_dir.back() != '\\' && target_dir.back() != ':') target_dir += '\\';
    if (app.copy_target.empty() || app.copy_target.back() != '\\') app.copy_target += '\\';

    if (app.panel.archive_kind != KIND_DIRECTORY) {
        copy_entry(app, name);  // the member is extracted and stays in the archive
        return 0;
    }

    if (p.same_file(app.copy_target, app.panel.panel_directory)) {
        report_error(app, "Can't move to current directory!");
        app.process.abort_requested = true;
        return 0;
    }
    std::string source = usable_entry_path(app, name);
    if (source.empty()) return 0;
    std::string moved = target_dir + name;
    int renamed = p.rename_file(source, moved);
    file_changed(p, source);
    file_changed(p, moved);
    if (renamed == DOS_OK) {
        std::string description = get_description(p, source);
        if (!description.empty()) {
            set_description(p, moved, description);
            remove_description(p, source);
        }
        return 1;
    }
    if (copy_file(app, source, app.copy_target) != 0) return 0;
    EntryKind arrived = EntryKind::missing;
    if (p.entry_kind(moved, arrived) == DOS_OK && arrived != EntryKind::missing) delete_file_entry(app, name);
    return 1;
}

bool is_valid_directory(AppState& app, const std::string& path) {
    Platform& p = app.platform;
    if (path.empty() || path == "\\") return true;
    if (path.size() >= 2 && path[1] == ':') {
        char letter = static_cast<char>(path[0] & ~0x20);
        if (letter < 'A' || letter > 'Z') return false;
        std::string current;
        if (p.current_directory(letter - 'A' + 1, current) != DOS_OK) return false;
        if (path.size() == 2 || (path.size() == 3 && path[2] == '\\')) return true;
    }
    std::string directory = path;
    if (directory.size() > 1 && directory.back() == '\\') directory.pop_back();
    EntryKind kind = EntryKind::missing;
    return p.entry_kind(directory, kind, true) == DOS_OK && kind == EntryKind::directory;
}

}  // namespace drav
