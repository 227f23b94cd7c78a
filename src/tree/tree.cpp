#include "tree/tree.h"

#include "listing/descriptions.h"
#include "listing/listing_line.h"
#include "platform/cp437.h"
#include "platform/platform.h"

namespace drav {

namespace {

// Connectors in code page 437: a vertical line, a tee and a corner, each
// followed by the two characters that lead to the name.
constexpr const char* CONTINUES = "\xB3  ";
constexpr const char* ENDED = "   ";
constexpr const char* TEE = "\xC3\xC4\xC4";
constexpr const char* CORNER = "\xC0\xC4\xC4";

std::string join(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '\\') return directory + name;
    return directory + '\\' + name;
}

// The path of node n when the parents are not built (walks back through the
// nodes before it).
std::string path_by_walk(const std::vector<TreeNode>& nodes, int n) {
    std::vector<const std::string*> names;
    int want = nodes[n].level;
    for (int i = n; i >= 0 && want >= 0; --i) {
        if (nodes[i].level != want) continue;
        names.push_back(&nodes[i].name);
        --want;
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path = path.empty() ? **it : join(path, **it);
    return path;
}

}  // namespace

std::string tree_full_path(const TreeState& tree, int n) {
    if (n < 0 || n >= tree.count()) return "";
    if (tree.parents.size() != tree.nodes.size()) return path_by_walk(tree.nodes, n);
    std::vector<int> chain;
    for (int i = n; i >= 0; i = tree.parents[i]) chain.push_back(i);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path = path.empty() ? tree.nodes[*it].name : join(path, tree.nodes[*it].name);
    return path;
}

int tree_find_path(const TreeState& tree, const std::string& path) {
    if (tree.nodes.empty()) return -1;
    const std::string& root = tree.nodes[0].name;
    if (path.compare(0, root.size(), root) != 0) return -1;
    if (path.size() == root.size()) return 0;
    // The components below the root; an empty one ("\\", a trailing "\")
    // is in no node's path.
    std::vector<std::string> parts;
    for (size_t start = root.size();;) {
        size_t end = path.find('\\', start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (parts.back().empty()) return -1;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // matched: the levels of the current node's ancestors (root included)
    // whose names follow the path.
    int matched = 1;
    for (int i = 1; i < tree.count(); ++i) {
        int level = tree.nodes[i].level;
        if (matched > level) matched = level;
        if (matched != level || level > static_cast<int>(parts.size())) continue;
        if (tree.nodes[i].name != parts[level - 1]) continue;
        if (level == static_cast<int>(parts.size())) return i;
        matched = level + 1;
    }
    return -1;
}

void tree_select_node(TreeState& tree, int n) {
    ScrollList& l = tree.list;
    if (n < 0 || n >= tree.count()) return;
    l.selected = n;
    if (l.selected > l.top + l.page) l.top = l.selected - l.page;
    if (l.selected < l.top) l.top = l.selected;
}

void tree_select_path(TreeState& tree, const std::string& path) { tree_select_node(tree, tree_find_path(tree, path)); }

void tree_clear(TreeState& tree) {
    tree.nodes.clear();
    tree.parents.clear();
    tree.lines.clear();
    tree.complete = true;
    tree.list.top = tree.list.selected = 0;
    tree.list.last = -1;
}

void tree_build_lines(TreeState& tree) {
    const int n = tree.count();
    // Backwards: a node is the last of its siblings when no node of its
    // level comes after it before a node of a lower level does.
    std::vector<char> last(static_cast<size_t>(n));
    std::vector<char> seen;  // seen[level], since the last node of a lower level
    int highest = -1;        // the highest level set in seen
    for (int i = n - 1; i >= 0; --i) {
        int level = tree.nodes[i].level;
        if (static_cast<int>(seen.size()) <= level) seen.resize(level + 1, 0);
        for (int k = level + 1; k <= highest; ++k) seen[k] = 0;
        last[i] = !seen[level];
        seen[level] = 1;
        highest = level;
    }

    tree.parents.assign(static_cast<size_t>(n), -1);
    tree.lines.assign(static_cast<size_t>(n), std::string());
    std::vector<int> ancestor;     // the node last seen at each level
    std::vector<char> ended;       // that node is the last of its siblings
    for (int i = 0; i < n; ++i) {
        const TreeNode& node = tree.nodes[i];
        int level = node.level;
        ancestor.resize(level + 1);
        ended.resize(level + 1);
        ancestor[level] = i;
        ended[level] = last[i];
        if (level > 0) tree.parents[i] = ancestor[level - 1];

        std::string& line = tree.lines[i];
        line.reserve(3 * level + node.name.size() + node.description.size() + 1);
        for (int k = 1; k < level; ++k) line += ended[k] ? ENDED : CONTINUES;
        if (level > 0) line += last[i] ? CORNER : TEE;
        line += utf8_to_cp437(node.name, UNSHOWN_CHARACTER);
        if (!node.description.empty()) {
            line += ' ';
            std::string from_dos;
            line += utf8_to_cp437(dos_text_as_utf8(node.description, from_dos), UNSHOWN_CHARACTER);
        }
    }
}

bool tree_scan_children(Platform& p, TreeState& tree, int n, const ScanProgress& progress) {
    if (n < 0 || n >= tree.count()) return false;
    std::vector<TreeNode>& nodes = tree.nodes;
    const int base_level = nodes[n].level;
    const std::string base = tree.parents.size() == nodes.size() ? tree_full_path(tree, n) : path_by_walk(nodes, n);

    // The old subtree goes; what follows it is put back after the new one.
    size_t end = static_cast<size_t>(n) + 1;
    while (end < nodes.size() && nodes[end].level > base_level) ++end;
    std::vector<TreeNode> after(std::make_move_iterator(nodes.begin() + end), std::make_move_iterator(nodes.end()));
    nodes.erase(nodes.begin() + n + 1, nodes.end());

    std::vector<std::string> paths;          // the directory being walked at each level
    std::vector<DescriptionTable> tables;    // its descriptions
    int found = 0;
    bool stopped = false;
    int rc = p.walk_directory_tree(base, [&](const WalkedDirectory& d) {
        std::string path = d.level == 0 ? base : join(paths[d.level - 1], d.name);
        if (d.level > 0) {
            nodes.push_back({d.name, find_description(d.name, tables[d.level - 1]), base_level + d.level});
            ++found;
        }
        paths.resize(d.level);
        tables.resize(d.level);
        tables.push_back(d.holds_descriptions ? load_description_table(p, join(path, "*")) : DescriptionTable{});
        paths.push_back(std::move(path));
        if (progress && d.level > 0 && found % 64 == 0 && !progress(found)) stopped = true;
        return !stopped;
    });

    nodes.insert(nodes.end(), std::make_move_iterator(after.begin()), std::make_move_iterator(after.end()));
    // A tree that lacks what could not be read is never taken for the whole.
    if (stopped || rc != 0) tree.complete = false;
    tree_build_lines(tree);
    return rc == 0 && !stopped;
}

bool tree_scan_drive(Platform& p, TreeState& tree, const std::string& root, const ScanProgress& progress) {
    tree_clear(tree);
    std::string label;
    int drive = root.empty() ? -1 : (root[0] & ~0x20) - 'A';
    if (drive < 0 || drive > 25 || p.volume_label(drive, label) != 0) label.clear();
    tree.nodes.push_back({root, label, 0});
    return tree_scan_children(p, tree, 0, progress);
}

}  // namespace drav
