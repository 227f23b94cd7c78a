// File descriptions: the DESCRIPT.ION file of a directory, one line per
// described file ("name description"; a name with blanks in double quotes).
// Lines end at CR LF, LF or a CR alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace drav {

class Platform;

constexpr size_t DESCRIPTION_WRITE_LIMIT = 40;  // characters the shell writes

// What one load of a directory's descriptions takes at most: the bytes read
// from the front of the file and the lines kept from them. The file itself
// may be longer; a rewrite keeps every line of it.
constexpr size_t DESCRIPTION_BYTES_LIMIT = 16u << 20;
constexpr size_t DESCRIPTION_ENTRIES_LIMIT = 1u << 20;

// The descriptions of one directory, in file order: the file's text in one
// buffer and the places of each line's name and description in it (at most
// 40 characters). Empty when there is no file (or it cannot be read).
class DescriptionTable {
public:
    DescriptionTable() = default;
    // The table of a file's text (at most the entries limit).
    explicit DescriptionTable(std::string text);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::string_view name(size_t i) const { return view(entries_[i].name_at, entries_[i].name_length); }
    std::string_view description(size_t i) const {
        return view(entries_[i].description_at, entries_[i].description_length);
    }

private:
    struct Entry {
        uint32_t name_at, name_length, description_at, description_length;
    };
    std::string_view view(uint32_t at, uint32_t length) const { return std::string_view(text_).substr(at, length); }
    std::string text_;
    std::vector<Entry> entries_;
};

// Looks names up in a table without regard to case (the first line of a
// name wins), for a directory's worth of names: positions sorted by name.
class DescriptionIndex {
public:
    explicit DescriptionIndex(const DescriptionTable& table);
    // "" when the table has no line for name.
    std::string_view find(std::string_view name) const;
    // Whether the table has a line for name (its description may be empty).
    bool contains(std::string_view name) const;

private:
    const uint32_t* locate(std::string_view name) const;
    const DescriptionTable& table_;
    std::vector<uint32_t> order_;
};

// While one lives, the description files that get_description and the
// changes below read are read once and kept, with an index of their names,
// so a command working through thousands of files of one directory does not
// read the whole file again for each of them. A change the shell writes
// drops the file's copy; whatever else writes a description file while one
// lives (a copy, move or delete of any file) calls file_changed.
class DescriptionBatch {
public:
    DescriptionBatch();
    ~DescriptionBatch();
    DescriptionBatch(const DescriptionBatch&) = delete;
    DescriptionBatch& operator=(const DescriptionBatch&) = delete;
};

// Drops the kept copy of the description file of the directory holding path.
void forget_descriptions(Platform& p, const std::string& path);

// Tells a batch that the file named by path was written, removed or renamed
// by other means: when it is a description file, its copy is dropped.
void file_changed(Platform& p, const std::string& path);

// The directory part of path followed by "descript.ion".
std::string description_file_path(const std::string& path);

// The table of the directory that holds path (path may name any file in it).
DescriptionTable load_description_table(Platform& p, const std::string& path);

// The description of name: "" when none, or when name begins with ".".
// Names are compared without regard to case; the first line of a name wins.
std::string find_description(const std::string& name, const DescriptionTable& table);

// The description of the file named by path (at most 40 characters).
std::string get_description(Platform& p, const std::string& path);

// Drops every line of the file named by path. 0, or -1 when the file
// cannot be rewritten.
int remove_description(Platform& p, const std::string& path);

// Sets the description of the file named by path; the line moves to the end
// of the file. An empty text only removes it. 0, or -1 on failure, also for
// a name that a line cannot give back (a line break; a double quote in a
// name with a blank or at its start).
int set_description(Platform& p, const std::string& path, const std::string& text);

// As set_description, with the text formatted printf-style.
int set_description_formatted(Platform& p, const std::string& path, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace drav
