// Archive work through the archivers' command templates: extracting (one
// member, marked members, all members, encrypted members), adding files to
// an archive, deleting and commenting members, viewing a file or member;
// and the small pieces the file operations share (full paths, entering a
// target directory and coming back).
//
// The operations on one entry take the name its commands use
// (entry_command_name) and return nonzero when the entry has left the
// directory, as run_on_marked expects.
#pragma once

#include <string>
#include <vector>

#include "archives/find_block.h"
#include "config/config_block.h"
#include "external/run_on_marked.h"
#include "external/template_expansion.h"

namespace drav {

struct AppState;

// ---- paths --------------------------------------------------------------------------
// Turns a typed path into a full DOS path: the drive added, a relative
// directory put under the drive's current one, "." and ".." resolved; an
// existing directory gets "\*.*", a name without extension ".*", a missing
// name "*". A host path (beginning with "/") becomes the DOS path of its
// drive. 0, or -1 when the path is empty or its drive is invalid.
int normalize_path(AppState& app, std::string& path);

// The current drive and directory, to come back to.
struct SavedPlace {
    int drive = -1;
    std::string directory;
};
// Remembers the current place in saved and makes target (a directory,
// possibly with a trailing backslash) current. false when the drive or the
// directory cannot be entered.
bool enter_target_directory(AppState& app, const std::string& target, SavedPlace& saved);
void restore_place(AppState& app, const SavedPlace& saved);

// Creates a new list file TMP<n>.$$$ with one name per line: in the current
// directory, or in the temporary directory when the current one cannot be
// written. Never opens an existing file. 0 with the file's name (as a
// template's "%" takes it) in path, or -1 after an error box.
int write_list_file(AppState& app, const std::vector<std::string>& names, std::string& path);

// Runs an archiver template. An archiver that ends with an exit status other
// than 0 has failed (it said why on the user's screen): the error box tells
// the user so and where to read it, and abort_requested stops a run over
// marked entries, as a failed copy does. An empty template shows
// "function unavailable" and stops such a run too.
void run_archiver(AppState& app, const std::string& tmpl, const TemplateValues& values);
// Runs the kind's template in slot on one member of the open archive, named
// as the archiver takes it; nothing (after an error box) when the archiver
// cannot be given the member or the archive.
void run_member_template(AppState& app, ArchiverSlot slot, const std::string& member);

// ---- per-entry operations ----------------------------------------------------------
// Archive panel: extracts the member into the copy target. Directory panel:
// copies the file to the copy target.
int copy_entry(AppState& app, const std::string& name);
// Archive panel: extracts an encrypted member with unarchive_password, run
// in the copy target as copy_entry is (the template may also name it, "%d").
int extract_encrypted(AppState& app, const std::string& name);
// Archive panel: deletes the member (returns 1). Directory panel: deletes
// the file.
int delete_entry(AppState& app, const std::string& name);
// Archive panel: comments the member. Directory panel: edits the file's
// description.
int describe_entry(AppState& app, const std::string& name);
// Runs the viewer on the file, or the kind's view_file on the member.
int view_entry(AppState& app, const std::string& name);
// Directory panel: adds the file (or the directory, whole) to the archive
// new_archive_name with kind's archive_file. Nothing in an archive panel.
int add_to_archive(AppState& app, ArchiveKind kind, const std::string& name);

// The operations as run_on_marked takes them.
EntryOperation copy_operation();
EntryOperation delete_operation();
EntryOperation add_to_archive_operation(ArchiveKind kind);

// ---- whole archives --------------------------------------------------------------
// Extracts every member, or one member, of the archive file (a DOS path of
// the archive kind) into the target directory.
void extract_all(AppState& app, const std::string& archive_file, const std::string& target, ArchiveKind kind);
void extract_member_to(AppState& app, const std::string& archive_file, const std::string& target,
                       const std::string& member, ArchiveKind kind);

// The name that stands for every member in the kind's archiver commands,
// and the name under which a whole directory is added.
std::string all_members_name(ArchiveKind kind);
std::string whole_directory_name(ArchiveKind kind, const std::string& directory);
// A member's name as the kind's archivers take it on their command line and
// in their list files: a pattern that matches that member alone where they
// read names as patterns.
std::string member_argument(ArchiveKind kind, const std::string& member);
// The same for the name of a file to add to an archive of the kind.
std::string file_argument(ArchiveKind kind, const std::string& file);
// Whether the kind's archivers can be given the name of a member or file:
// not an empty name (a damaged archive's member), which would leave the
// command naming none, and so every member; and arc reads "*" and "?" as
// wildcards wherever they stand and has no escape, so such a name would
// reach other members or files too. When not, the
// error box says so and a run over marked entries stops, as after a
// failed archiver.
bool archiver_takes_name(AppState& app, ArchiveKind kind, const std::string& name);
// The same for a file to add, which jlha opens only by a UTF-8 name (it
// leaves any other out with exit status 0).
bool archiver_takes_file(AppState& app, ArchiveKind kind, const std::string& name);
// Whether the kind's archiver can be given the archive (a DOS path): arj
// reads an archive's name as a pattern too, and works on every archive it
// matches, so a name holding "*", "?" or "[" is not handed to it (its
// directories' names are taken as they are). When not,
// the error box says so and a run over marked entries stops.
bool archive_name_fits(AppState& app, ArchiveKind kind, const std::string& archive);
// Whether the kind's archiver may rewrite the archive (a DOS path): jlha
// keeps the old archive as NAME.bak, replacing a file of that name unasked.
// Such a file that is not an archive of the kind (an earlier backup) is the
// user's: the error box says so, and a run over marked entries stops.
bool backup_name_free(AppState& app, ArchiveKind kind, const std::string& archive);

}  // namespace drav
