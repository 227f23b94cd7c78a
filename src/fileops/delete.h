// Deleting files and removing directory trees.
#pragma once

#include <string>

namespace drav {

struct AppState;

// Deletes one file of the directory panel, asking first when it is
// read-only; its description goes with it. 1 when deleted, else 0.
int delete_file_entry(AppState& app, const std::string& name);

// Removes a directory and everything in it, after "remove %s" and, when it
// holds files, two warnings that are asked even with verify mode off. A
// symbolic link to a directory is removed itself; nothing is followed out
// of the tree. 0 when removed, -1 when declined or a step failed (what was
// deleted up to then stays deleted).
int remove_tree(AppState& app, const std::string& directory);

// The number of files in the tree (directories are not counted; a symbolic
// link counts as one file and is not followed).
int count_tree_files(AppState& app, const std::string& directory);

// Deletes everything in the tree, then the directory itself (unless the path
// begins with a drive or is "."). 0, or -1 at the first failure.
int delete_tree_contents(AppState& app, const std::string& directory);

}  // namespace drav
