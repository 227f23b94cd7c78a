// The records of one listing: the entries of a directory or an archive, their
// panel lines, and the panel state that holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archives/find_block.h"
#include "tui/scroll_list.h"

namespace drav {

// One listed file, directory or archive member.
struct DirEntry {
    std::string name;         // whole name as delivered (UTF-8 host bytes)
    std::string extension;    // from the first "." on, dot included; "" when none or a leading "."
    uint16_t attributes = 0;  // DOS attribute bits
    uint64_t size = 0;        // bytes (archive members: the original size)
    uint16_t marked = 0;      // 1 when marked
    uint16_t time = 0;        // DOS packed time
    uint16_t date = 0;        // DOS packed date
    std::string description;  // at most 30 characters, never absent (possibly empty)
    uint8_t encrypted = 0;    // bit 0: encrypted member
    uint16_t display_attribute = 0;  // text attribute of the entry's type class
    std::string stored_name;  // archive members: the stored path, as the archive holds it
    bool executable = false;  // directory panel: a regular file the user may run
};

// The "." and ".." entries. On the host a dotfile is an ordinary (hidden)
// file; only these two names get the special treatment of dot entries.
inline bool is_dot_entry(const std::string& name) { return name == "." || name == ".."; }

// The extension of a name: from its first "." on, dot included. A leading
// dot belongs to the name (".profile" has none, ".config.old" has ".old").
inline std::string name_extension(const std::string& name) {
    if (is_dot_entry(name)) return "";
    size_t dot = name.find('.', 1);
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The text shown for one entry, without the mark column: code page 437
// cells, one byte per column.
using ListingLine = std::string;

// The one listing the panel shows.
struct PanelState {
    ArchiveKind archive_kind = KIND_DIRECTORY;
    std::string archive_path;     // full DOS path of the archive shown
    std::string panel_directory;  // full current directory
    std::string file_mask = "*.*";
    std::vector<DirEntry> entries;   // in sorted order
    std::vector<ListingLine> lines;  // line i belongs to entry i
    int file_count = 0;
    int directory_count = 0;
    uint64_t archive_size = 0;
    ScrollList panel_list;

    int entry_count() const { return static_cast<int>(entries.size()); }
};

}  // namespace drav
