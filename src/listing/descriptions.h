// File descriptions: the DESCRIPT.ION file of a directory, one line per
// described file ("name description"; a name with blanks in double quotes).
#pragma once

#include <string>
#include <vector>

namespace drav {

class Platform;

constexpr size_t DESCRIPTION_WRITE_LIMIT = 40;  // characters the shell writes

struct DescriptionEntry {
    std::string name;
    std::string description;  // at most 40 characters
};

// The descriptions of one directory, in file order; empty when there is no
// file (or it cannot be read).
using DescriptionTable = std::vector<DescriptionEntry>;

// The directory part of path followed by "descript.ion".
std::string description_file_path(const std::string& path);

// The table of the directory that holds path (path may name any file in it).
DescriptionTable load_description_table(Platform& p, const std::string& path);

// The description of name: "" when none, or when name begins with ".".
// Names are compared without regard to case; the first line of a name wins.
const std::string& find_description(const std::string& name, const DescriptionTable& table);

// The description of the file named by path (at most 40 characters).
std::string get_description(Platform& p, const std::string& path);

// Drops every line of the file named by path. 0, or -1 when the file
// cannot be rewritten.
int remove_description(Platform& p, const std::string& path);

// Sets the description of the file named by path; the line moves to the end
// of the file. An empty text only removes it. 0, or -1 on failure.
int set_description(Platform& p, const std::string& path, const std::string& text);

// As set_description, with the text formatted printf-style.
int set_description_formatted(Platform& p, const std::string& path, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace drav
