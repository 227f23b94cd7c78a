// Copying files and directory trees, and moving files.
//
// Paths are DOS paths. A target ending in a backslash (or a colon) is a
// directory into which the source's name is copied; any other target is the
// complete path of the copy.
#pragma once

#include <string>

namespace drav {

struct AppState;

// The target of an existing file compared with its source, by their DOS
// date and time stamps (two-second steps).
enum class TimestampOrder { target_missing, source_missing, source_newer, equal, source_older };
TimestampOrder compare_timestamps(AppState& app, const std::string& source, const std::string& target);

// Copies one file, asking before an existing target is overwritten, showing
// the bytes copied in the status corner, carrying the date, time and
// description over. 0, or -1 when it failed (after its message; a failure of
// the data sets abort_requested) or the user declined.
int copy_file(AppState& app, const std::string& source, const std::string& target);

// Copies the contents of source_directory into target_directory, recursively
// (directories are made as needed; DESCRIPT.ION files are not copied, the
// descriptions come with the files). Esc stops it. A target inside the
// source tree is refused.
void copy_tree(AppState& app, const std::string& target_directory, const std::string& source_directory);

// The copy of one entry of a directory panel to the copy target; a target
// that is the panel's own directory asks for a new name ("dup file").
// Always 0: the entry stays in the panel.
int copy_to_target(AppState& app, const std::string& name);

// Moves one file of the directory panel to the copy target: renamed on the
// same drive, else copied and deleted. Nonzero when the file left the
// panel's directory.
int move_entry(AppState& app, const std::string& name);

// Whether a picked target names a directory that exists.
bool is_valid_directory(AppState& app, const std::string& path);

}  // namespace drav
