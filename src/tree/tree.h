// The directory tree of one drive: its nodes in pre-order, their display
// lines with the line-drawing connectors, the scan that builds it, and the
// cache file that spares the scan next time.
//
// One tree is held at a time (TreeState, owned by AppState). It stays while
// the tree window is closed and opened again on the same drive, and goes
// when another drive is asked for or tree_invalidate drops it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tui/menu.h"
#include "tui/scroll_list.h"

namespace drav {

struct AppState;
class Platform;

struct TreeNode {
    std::string name;         // host name; the root's is the drive root ("C:\")
    std::string description;  // the directory's description, the root's volume label; "" for none
    int level = 0;            // 0 for the root, 1 for its subdirectories, ...
};

struct TreeState {
    std::vector<TreeNode> nodes;    // pre-order: every node is followed by its subtree
    std::vector<int> parents;       // the parent of each node (-1 for the root)
    std::vector<std::string> lines; // display lines, code page 437 cells
    ScrollList list;                // the tree window's list over the lines
    // False after a scan the user stopped or one whose directory could not
    // be read: the tree shows what was read, is never cached, and the next
    // load scans again.
    bool complete = true;
    Menu menu;  // the tree window's menu bar; its current item survives the window

    int count() const { return static_cast<int>(nodes.size()); }
    // The drive letter of the tree (the root line begins with it); 0 for none.
    char drive() const { return lines.empty() || lines[0].empty() ? 0 : lines[0][0]; }
};

// How a scan reports its progress: called now and then with the number of
// directories found; answers false to stop the scan.
using ScanProgress = std::function<bool(int directories)>;

// ---- the model ---------------------------------------------------------------------

// The full DOS path of node n: "C:\", "C:\TOOLS", "C:\TOOLS\BIN".
std::string tree_full_path(const TreeState& tree, int n);
// The first node whose full path equals path (exact comparison), or -1.
int tree_find_path(const TreeState& tree, const std::string& path);
// Selects that node and scrolls the list so that it is visible; when no node
// matches, the selection stays.
void tree_select_path(TreeState& tree, const std::string& path);
// Selects node n, moving the top of the list by the least amount that shows it.
void tree_select_node(TreeState& tree, int n);
// The parents and the display lines from the nodes, in one pass each.
void tree_build_lines(TreeState& tree);
// Drops the tree.
void tree_clear(TreeState& tree);

// ---- scanning ----------------------------------------------------------------------

// Reads every directory below node n (an existing node, whose subtree is
// replaced), with the descriptions, then builds the lines. false when the
// directory cannot be read (the node keeps no children) or progress stopped
// the scan (the tree holds what was read and is marked incomplete).
bool tree_scan_children(Platform& p, TreeState& tree, int n, const ScanProgress& progress = nullptr);
// A fresh tree of the drive whose root is given ("C:\"): the root node with
// the volume label, then tree_scan_children of it.
bool tree_scan_drive(Platform& p, TreeState& tree, const std::string& root, const ScanProgress& progress = nullptr);

// ---- the cache file ------------------------------------------------------------------

// The host path of the cache file of a drive: drav.TR<letter> in the
// configuration directory.
std::string tree_cache_name(Platform& p, char letter);
// Reads the cache of drive letter into tree (nodes only). 0, or -1 when the
// file is missing, not a tree of that drive, or was written while the letter
// stood for another host directory (then tree is left empty).
int tree_cache_read(Platform& p, TreeState& tree, char letter);
// Writes the nodes to the cache of their drive, headed by the drive's host
// directory, replacing the old file in one step. 0, or -1 (nothing written, or a tree the file cannot hold).
int tree_cache_write(Platform& p, const TreeState& tree);
// The text of the cache file for the nodes; false when a name or a
// description holds a line break (the file could not give it back).
bool tree_cache_text(const TreeState& tree, std::string& out);
// The nodes of a cache text; false when it is not a well-formed tree of that drive.
bool tree_cache_parse(const std::string& text, char letter, std::vector<TreeNode>& out);

// ---- loading, as the window and the commands use it -----------------------------------

// Makes the tree of drive letter current: kept, read from the cache, or
// scanned (with the "wait - reading directories" window and its progress,
// Esc stopping it); a fixed drive's cache is written after a full scan.
// A fresh tree's list starts at the root.
void tree_load(AppState& app, char letter);
// Drops the tree of that drive and deletes the drive's cache file (fixed
// drives), so the next opening scans again. For every command that creates,
// removes, copies or moves directories.
void tree_invalidate(AppState& app, char letter);
// The same for the drive of a DOS path (nothing for a path without one).
void tree_invalidate_path(AppState& app, const std::string& path);

}  // namespace drav
