// The tree cache file: plain text with DOS line ends. A first line names the
// host directory the drive stood for when the tree was read; then two lines
// per node in tree order:
//
//   # <host directory>      "# /home/ann"
//   <level> <name>          "0 C:\" for the root
//   <description>           the root's volume label; empty for none
//
// A cache written while the letter stood for another directory (DRAV_DRIVES
// changed since), or by a version that did not name it, is not taken.
//
// A file that is not a well-formed tree of its drive (a level that jumps by
// more than one, a second root, a cut-off last line, a name with a path
// separator) is refused as a whole, and the drive is scanned again.
#include <cctype>

#include "config/config_file.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "tree/tree.h"

namespace drav {

namespace {

bool holds_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Takes the next line (up to "\n", a "\r" before it dropped); false at the
// end, or for a last line without its line end.
bool next_line(const std::string& text, size_t& pos, std::string& line) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) return false;
    size_t stop = end > pos && text[end - 1] == '\r' ? end - 1 : end;
    line.assign(text, pos, stop - pos);
    pos = end + 1;
    return true;
}

// "<level> <name>": false when it is not that.
bool parse_head(const std::string& line, int& level, std::string& name) {
    size_t i = 0;
    level = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        level = level * 10 + (line[i] - '0');
        if (level > 100000) return false;
        ++i;
    }
    if (i == 0 || i >= line.size() || line[i] != ' ') return false;
    name = line.substr(i + 1);
    return !name.empty();
}

// The first line of the cache of a drive: the drive root's host path.
bool cache_header(Platform& p, char letter, std::string& out) {
    std::string host;
    if (p.host_path(std::string(1, static_cast<char>(std::toupper(letter))) + ":\\", host) != 0) return false;
    if (holds_line_break(host)) return false;
    out = "# " + host + "\r\n";
    return true;
}

bool plain_name(const std::string& name) {
    return name != "." && name != ".." && name.find_first_of("\\/") == std::string::npos;
}

}  // namespace

std::string tree_cache_name(Platform& p, char letter) {
    std::string config = config_path(p);
    return config.substr(0, config.rfind('/') + 1) + "drav.TR" + static_cast<char>(std::toupper(letter));
}

bool tree_cache_text(const TreeState& tree, std::string& out) {
    out.clear();
    for (const TreeNode& node : tree.nodes) {
        if (holds_line_break(node.name) || holds_line_break(node.description)) return false;
        out += std::to_string(node.level);
        out += ' ';
        out += node.name;
        out += "\r\n";
        out += node.description;
        out += "\r\n";
    }
    return true;
}

bool tree_cache_parse(const std::string& text, char letter, std::vector<TreeNode>& out) {
    out.clear();
    const std::string root = std::string(1, static_cast<char>(std::toupper(letter))) + ":\\";
    size_t pos = 0;
    std::string head, description, name;
    while (pos < text.size()) {
        int level = 0;
        if (!next_line(text, pos, head) || !next_line(text, pos, description)) return false;
        if (!parse_head(head, level, name)) return false;
        if (out.empty() ? (level != 0 || name != root) : (level < 1 || level > out.back().level + 1 || !plain_name(name)))
            return false;
        out.push_back({std::move(name), std::move(description), level});
    }
    return !out.empty();
}

int tree_cache_read(Platform& p, TreeState& tree, char letter) {
    tree_clear(tree);
    std::string text, header;
    if (!cache_header(p, letter, header)) return -1;
    if (read_whole_file(p, tree_cache_name(p, letter), text) != 0) return -1;
    if (text.compare(0, header.size(), header) != 0) return -1;
    if (!tree_cache_parse(text.substr(header.size()), letter, tree.nodes)) {
        tree.nodes.clear();
        return -1;
    }
    return 0;
}

int tree_cache_write(Platform& p, const TreeState& tree) {
    std::string text, header;
    if (tree.nodes.empty() || !tree_cache_text(tree, text)) return -1;
    char letter = tree.nodes[0].name[0];
    if (!cache_header(p, letter, header)) return -1;
    return write_file_atomically(p, tree_cache_name(p, letter), header + text) == 0 ? 0 : -1;
}

}  // namespace drav
