#include "listing/dir_entry.h"

#include <cstring>

namespace drav {

static_assert(sizeof(DirEntry) <= 40, "a listing holds many records: keep each small");

char* TextArena::allocate_block(size_t size) {
    // A text too big to share a block gets one of its own; the block being
    // filled stays the one to fill.
    if (size > block_size / 4) {
        std::shared_ptr<char[]> own(new char[size]);
        blocks_.push_back(own);
        return own.get();
    }
    std::shared_ptr<char[]> block(new char[block_size]);
    blocks_.push_back(block);
    next_ = block.get() + size;
    room_ = block_size - size;
    return block.get();
}

void TextArena::clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    next_ = nullptr;
    room_ = 0;
}

namespace {

// At most MAX_DESCRIPTION_BYTES, not ending inside a UTF-8 sequence.
std::string_view cut_to_byte_count(std::string_view text) {
    if (text.size() <= DirEntry::MAX_DESCRIPTION_BYTES) return text;
    size_t n = DirEntry::MAX_DESCRIPTION_BYTES;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

}  // namespace

void set_entry_texts(DirEntry& entry, TextArena& arena, std::string_view name, std::string_view description,
                     std::string_view stored_name) {
    description = cut_to_byte_count(description);
    stored_name = stored_name.substr(0, DirEntry::ENDS_WITH_NAME - 1);
    const bool ends_with_name = !stored_name.empty() && stored_name.ends_with(name);
    // Either the stored name (its path part, then the name) and the
    // description, or the name, the description and the stored name.
    const std::string_view first = ends_with_name ? stored_name : name;
    const std::string_view last = ends_with_name ? std::string_view() : stored_name;
    const size_t size = first.size() + description.size() + last.size();
    // The new texts are copied before anything of the entry changes, so
    // they may be the entry's own.
    char* at = size ? arena.allocate(size) : nullptr;
    const char* name_at = at ? at + (first.size() - name.size()) : "";
    if (!first.empty()) std::memcpy(at, first.data(), first.size());
    if (!description.empty()) std::memcpy(at + first.size(), description.data(), description.size());
    if (!last.empty()) std::memcpy(at + first.size() + description.size(), last.data(), last.size());
    entry.text_ = name_at;
    entry.name_size_ = static_cast<uint32_t>(name.size());
    entry.extension_at_ = static_cast<uint32_t>(name.size() - name_extension(name).size());
    entry.description_size_ = static_cast<uint8_t>(description.size());
    entry.stored_size_ = static_cast<uint32_t>(stored_name.size()) | (ends_with_name ? DirEntry::ENDS_WITH_NAME : 0);
}

DirEntry& PanelState::add_entry(const DirEntry& numbers, std::string_view name, std::string_view description,
                                std::string_view stored_name) {
    DirEntry& e = entries.emplace_back(numbers);
    set_entry_texts(e, text, name, description, stored_name);
    return e;
}

}  // namespace drav
