/*
 * Deletes single panel files and removes whole directory trees, asking before read-only files and
 * before a tree with files in it is removed. remove_tree resolves the entry, deletes a symbolic
 * link on its own, counts the tree's files with count_tree_files to word its two warnings, then
 * hands the directory to delete_tree_contents. That walk goes depth first through
 * for_each_tree_entry, deleting files and then each emptied directory. The count and the deletion
 * use the same entry filter and the same test for a subdirectory.
 */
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

// Read-only, hidden, system and directory entries are all asked for so the find skips none of
// them; volume labels come back too and are dropped in for_each_tree_entry.
constexpr uint8_t TREE_SEARCH = ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_SYSTEM | ATTR_VOLUME_LABEL | ATTR_DIRECTORY;

// Kind stays missing unless entry_kind sets it; its return code is not looked at.
EntryKind kind_of(Platform& p, const std::string& path) {
    EntryKind kind = EntryKind::missing;
    p.entry_kind(path, kind);
    return kind;
}

// The entries of a directory that the tree operations visit: everything but
// "." and ".." and volume labels.
template <typename Visit>
int for_each_tree_entry(Platform& p, const std::string& directory, Visit visit) {
    std::string dir = with_backslash(directory);
    DosFindRecord rec;
    // The first nonzero result of visit stops the walk and is returned; a find that fails on its
    // first call gives 0, as an empty directory does.
    for (int rc = p.find_first(dir + "*.*", TREE_SEARCH, rec); rc == DOS_OK; rc = p.find_next(rec)) {
        if (is_dot_entry(rec.name) || (rec.attribute & ATTR_VOLUME_LABEL)) continue;
        if (int stop = visit(dir + rec.name, rec)) return stop;
    }
    return 0;
}

// A directory of the tree itself; a link to one is removed as a file.
bool is_tree_directory(const DosFindRecord& rec) { return (rec.attribute & ATTR_DIRECTORY) && !rec.symbolic_link; }

// Paths such as "C:" or "C:\DIR", and ".", are emptied but not removed themselves.
bool keeps_itself(const std::string& directory) {
    return directory == "." || (directory.size() >= 2 && directory[1] == ':');
}

// A file of the tree: read-only ones only after a yes, with all their
// attributes cleared.
int delete_tree_file(AppState& app, const std::string& path, const DosFindRecord& rec) {
    Platform& p = app.platform;
    // A link is deleted without the read-only question.
    if (!rec.symbolic_link && (rec.attribute & ATTR_READ_ONLY)) {
        if (!ask_verify(app, format_message("%s is read only. Clear and continue", path.c_str()))) return -1;
        // Setting 0 clears every attribute, hidden and system as well as read-only.
        if (p.set_attributes(path, 0) != DOS_OK) {
            report_error(app, format_message("unable to change attributes of %s", path.c_str()));
            return -1;
        }
    }
    // Shown before each file of the walk; remove_tree clears it at the end.
    status_message(app, "deleting files");
    if (p.delete_file(path) != DOS_OK) {
        report_error(app, format_message("unable to delete %s", path.c_str()));
        return -1;
    }
    return 0;
}

}  // namespace

int delete_file_entry(AppState& app, const std::string& name) {
    Platform& p = app.platform;
    std::string path = usable_entry_path(app, name);
    if (path.empty()) return 0;
    uint8_t attributes = 0;
    // A symbolic link is removed itself; its target's bits are not its own.
    if (kind_of(p, path) != EntryKind::symbolic_link && p.get_attributes(path, attributes) == DOS_OK &&
        (attributes & ATTR_READ_ONLY)) {
        if (!ask_verify(app, format_message("%s is read only, delete anyway", name.c_str()))) return 0;
        // Only the read-only, directory and volume label bits are cleared, hidden and system stay;
        // a failure here is not checked and shows up at delete_file.
        p.set_attributes(path, attributes & ~(ATTR_READ_ONLY | ATTR_DIRECTORY | ATTR_VOLUME_LABEL));
    }
    int deleted = p.delete_file(path);
    // Called whether or not the delete worked.
    file_changed(p, path);
    if (deleted != DOS_OK) {
        report_error(app, format_message("Unable to delete %s", name.c_str()));
        return 0;
    }
    // Only after a successful delete, so a file that stays keeps its description.
    remove_description(p, path);
    return 1;
}

int count_tree_files(AppState& app, const std::string& directory) {
    Platform& p = app.platform;
    int count = 0;
    // Each subdirectory adds its own count; the visitor returns 0, so counting never stops early.
    for_each_tree_entry(p, directory, [&](const std::string& path, const DosFindRecord& rec) {
        if (is_tree_directory(rec))
            count += count_tree_files(app, path);
        else
            ++count;
        return 0;
    });
    return count;
}

int delete_tree_contents(AppState& app, const std::string& directory) {
    Platform& p = app.platform;
    int rc = for_each_tree_entry(p, directory, [&](const std::string& path, const DosFindRecord& rec) {
        // The clock is redrawn on every entry, keeping the screen current through a long delete.
        draw_clock(app);
        // A -1 from a subdirectory or file ends the walk at every level above it.
        if (is_tree_directory(rec)) return delete_tree_contents(app, path);
        return delete_tree_file(app, path, rec);
    });
    if (rc != 0) return -1;
    if (keeps_itself(directory)) return 0;
    if (p.remove_directory(directory) != DOS_OK) {
        report_error(app, format_message("unable to remove %s", directory.c_str()));
        return -1;
    }
    return 0;
}

int remove_tree(AppState& app, const std::string& name) {
    Platform& p = app.platform;
    std::string directory = usable_entry_path(app, name);
    if (directory.empty()) return -1;
    if (!ask_verify(app, format_message("remove %s", name.c_str()))) return -1;
    // The link itself is deleted, its target untouched, with no count and no warnings.
    if (kind_of(p, directory) == EntryKind::symbolic_link) {
        if (p.delete_file(directory) != DOS_OK) {
            report_error(app, format_message("unable to remove %s", directory.c_str()));
            return -1;
        }
        remove_description(p, directory);
        return 0;
    }
    int files = count_tree_files(app, directory);
    // A tree with no files, even with subdirectories, skips both warnings.
    if (files > 0) {
        if (!ask_always(app, format_message("you will delete %d files, are you sure", files))) return -1;
        if (!ask_always(app, "LAST CHANCE! Remove directory and contents")) return -1;
    }
    // Removed before the contents, so it stays removed even when the deletion fails partway.
    remove_description(p, directory);
    int rc = delete_tree_contents(app, directory);
    status_message(app, "");
    return rc;
}

}  // namespace drav
