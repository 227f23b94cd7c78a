// The records of one listing: the entries of a directory or an archive, the
// arena their texts live in, and the panel state that holds them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archives/find_block.h"
#include "platform/dos_types.h"
#include "tui/scroll_list.h"

namespace drav {

// Where the texts of one listing live: blocks that never move and never
// change once written, so a view into them stays valid for the arena's
// life. Freed all at once. A copy shares the blocks written so far (what
// was given out stays valid through either) and writes into new ones.
class TextArena {
public:
    TextArena() = default;
    TextArena(TextArena&& other) noexcept { *this = std::move(other); }
    TextArena& operator=(TextArena&& other) noexcept {
        blocks_ = std::move(other.blocks_);
        next_ = std::exchange(other.next_, nullptr);
        room_ = std::exchange(other.room_, 0);
        other.blocks_.clear();
        return *this;
    }
    TextArena(const TextArena& other) : blocks_(other.blocks_) {}
    TextArena& operator=(const TextArena& other) {
        if (this != &other) *this = TextArena(other);
        return *this;
    }

    // Room for size bytes, valid until clear() or the arena's end.
    char* allocate(size_t size) {
        if (size > room_) return allocate_block(size);
        char* at = next_;
        next_ += size;
        room_ -= size;
        return at;
    }
    void clear();

private:
    char* allocate_block(size_t size);
    static constexpr size_t block_size = 64 * 1024;
    std::vector<std::shared_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    size_t room_ = 0;
};

// One listed file, directory or archive member. The texts are views into
// the arena the entry was given them from (set_entry_texts); copies of an
// entry share them.
struct DirEntry {
    // A listing holds many of these: 40 bytes each, the texts apart.
    uint64_t size = 0;               // bytes (archive members: the original size)
    uint16_t attributes = 0;         // DOS attribute bits
    uint16_t time = 0;               // DOS packed time
    uint16_t date = 0;               // DOS packed date
    uint16_t display_attribute = 0;  // text attribute of the entry's type class
    uint8_t marked = 0;              // 1 when marked
    uint8_t encrypted = 0;           // bit 0: encrypted member
    bool executable : 1 = false;     // directory panel: a regular file the user may run
    bool blank_line : 1 = false;     // the panel shows the entry's row blank (done by a command)

    static constexpr size_t MAX_DESCRIPTION_BYTES = 255;

    // The whole name as delivered (UTF-8 host bytes).
    std::string_view name() const { return {text_, name_size_}; }
    // From the name's first "." on, dot included; "" when none or a leading ".".
    std::string_view extension() const { return name().substr(extension_at_); }
    // At most 30 characters, never absent (possibly empty).
    std::string_view description() const { return {text_ + name_size_, description_size_}; }
    // Archive members: the stored path, as the archive holds it.
    std::string_view stored_name() const {
        if (!(stored_size_ & ENDS_WITH_NAME)) return {text_ + name_size_ + description_size_, stored_size_};
        uint32_t size = stored_size_ & ~ENDS_WITH_NAME;
        return {text_ + name_size_ - size, size};
    }

private:
    friend void set_entry_texts(DirEntry& entry, TextArena& arena, std::string_view name,
                                std::string_view description, std::string_view stored_name);
    // The texts lie together in the arena: the name, then the description,
    // then the stored name; or, when the stored name ends with the name (a
    // directory's entries, most archive members), the stored name's path
    // part, the name and the description, so the name is held only once.
    // That layout is marked in stored_size_.
    static constexpr uint32_t ENDS_WITH_NAME = 0x80000000u;
    uint8_t description_size_ = 0;
    uint32_t name_size_ = 0;
    uint32_t extension_at_ = 0;
    uint32_t stored_size_ = 0;
    const char* text_ = "";  // where the name begins
};

// Gives the entry its texts, copied into the arena (the extension follows
// from the name). The description keeps at most 255 bytes, the stored name
// less than 2 GiB. The old texts may be passed back in: they stay where
// they are.
void set_entry_texts(DirEntry& entry, TextArena& arena, std::string_view name, std::string_view description = {},
                     std::string_view stored_name = {});

// The "." and ".." entries. On the host a dotfile is an ordinary (hidden)
// file; only these two names get the special treatment of dot entries.
inline bool is_dot_entry(std::string_view name) { return name == "." || name == ".."; }

inline bool is_directory(const DirEntry& e) { return (e.attributes & ATTR_DIRECTORY) != 0; }

// The extension of a name: from its first "." on, dot included. A leading
// dot belongs to the name (".profile" has none, ".config.old" has ".old").
inline std::string_view name_extension(std::string_view name) {
    if (is_dot_entry(name)) return {};
    size_t dot = name.find('.', 1);
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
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
    std::vector<DirEntry> entries;  // in sorted order
    TextArena text;                 // the entries' texts
    int file_count = 0;
    int directory_count = 0;
    uint64_t archive_size = 0;
    // How the lines are shown, as the listing was loaded with.
    bool lower_case_names = false;
    CountryInfo country;
    ScrollList panel_list;

    int entry_count() const { return static_cast<int>(entries.size()); }
    // Adds an entry with these texts at the end.
    DirEntry& add_entry(const DirEntry& numbers, std::string_view name, std::string_view description = {},
                        std::string_view stored_name = {});
};

}  // namespace drav
