#include "listing/descriptions.h"

#include <cstdarg>
#include <cstdio>

#include "listing/dir_entry.h"
#include "listing/listing_line.h"
#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/platform.h"

namespace drav {

namespace {


// One line of the file, split into its name and its description. The first
// blank ends the name, unless the name is in double quotes.
struct ParsedLine {
    std::string name;
    std::string description;
};

ParsedLine parse_line(const std::string& line) {
    ParsedLine r;
    size_t rest;
    if (!line.empty() && line[0] == '"' && line.find('"', 1) != std::string::npos) {
        size_t close = line.find('"', 1);
        r.name = line.substr(1, close - 1);
        rest = close + 1;
    } else {
        size_t blank = line.find(' ');
        r.name = line.substr(0, blank);
        rest = blank == std::string::npos ? line.size() : blank;
    }
    if (rest < line.size()) r.description = line.substr(rest + 1);  // skip the separating blank
    return r;
}

// The file's lines without their CR LF / LF ends.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t stop = end == std::string::npos ? text.size() : end;
        size_t len = stop - start;
        if (len > 0 && text[start + len - 1] == '\r') --len;
        lines.push_back(text.substr(start, len));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// A name with a line break cannot be written as one line of the file.
bool fits_one_line(const std::string& name) { return name.find_first_of("\r\n") == std::string::npos; }

std::string format_line(const std::string& name, const std::string& description) {
    std::string line = name.find(' ') != std::string::npos ? "\"" + name + "\"" : name;
    line += ' ';
    // A line break in the text would start a line for some other file.
    std::string text = cut_utf8(description, DESCRIPTION_WRITE_LIMIT);
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    line += text;
    line += "\r\n";
    return line;
}

// Rewrites the description file of path with the lines that do not name key,
// then appends addition (may be empty). Lines of other files are kept as
// they were. An emptied file is deleted; a written one gets the hidden bit.
int rewrite(Platform& p, const std::string& path, const std::string& key, const std::string& addition) {
    std::string file = description_file_path(path);
    std::string old_text;
    int rc = read_whole_file(p, file, old_text);
    bool exists = rc == DOS_OK;
    if (!exists && addition.empty()) return 0;  // nothing to remove
    // A file that is there but cannot be read is not rewritten: the new
    // file would lose every line it holds.
    if (!exists && rc != DOS_FILE_NOT_FOUND && rc != DOS_PATH_NOT_FOUND) return -1;

    std::string text;
    bool dropped = false;
    if (exists) {
        for (const std::string& line : split_lines(old_text)) {
            if (line.empty()) continue;
            if (ascii_iequal(parse_line(line).name, key)) {
                dropped = true;
                continue;
            }
            text += line;
            text += "\r\n";
        }
    }
    if (!dropped && addition.empty()) return 0;
    text += addition;

    // Write over the name the file already has, or a new lower-case one.
    std::string target = file;
    std::string existing;
    if (exists && p.full_path(file, existing) == DOS_OK) target = existing;

    if (text.empty()) return p.delete_file(target) == DOS_OK ? 0 : -1;
    uint8_t attributes = 0;
    if (exists) p.get_attributes(target, attributes);
    if (write_file_atomically(p, target, text) != DOS_OK) return -1;
    p.set_attributes(target, static_cast<uint8_t>((attributes & ~ATTR_DIRECTORY) | ATTR_HIDDEN));
    return 0;
}

const std::string empty_text;

}  // namespace

std::string description_file_path(const std::string& path) {
    return directory_part(path) + "descript.ion";
}

DescriptionTable load_description_table(Platform& p, const std::string& path) {
    DescriptionTable table;
    std::string text;
    if (read_whole_file(p, description_file_path(path), text) != DOS_OK) return table;
    for (const std::string& line : split_lines(text)) {
        if (line.empty()) continue;
        ParsedLine parsed = parse_line(line);
        table.push_back({std::move(parsed.name), cut_utf8(parsed.description, DESCRIPTION_WRITE_LIMIT)});
    }
    return table;
}

const std::string& find_description(const std::string& name, const DescriptionTable& table) {
    if (name.empty() || is_dot_entry(name)) return empty_text;
    for (const DescriptionEntry& e : table)
        if (ascii_iequal(e.name, name)) return e.description;
    return empty_text;
}

std::string get_description(Platform& p, const std::string& path) {
    std::string key = name_part(path);
    if (key.empty() || is_dot_entry(key)) return "";
    DescriptionTable table = load_description_table(p, path);
    return find_description(key, table);
}

int remove_description(Platform& p, const std::string& path) {
    std::string key = name_part(path);
    if (key.empty() || is_dot_entry(key)) return 0;
    return rewrite(p, path, key, "");
}

int set_description(Platform& p, const std::string& path, const std::string& text) {
    std::string key = name_part(path);
    if (key.empty() || is_dot_entry(key)) return 0;
    if (!fits_one_line(key)) return -1;
    if (text.empty()) return remove_description(p, path);
    return rewrite(p, path, key, format_line(ascii_lower(key), text));
}

int set_description_formatted(Platform& p, const std::string& path, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return set_description(p, path, text);
}

}  // namespace drav
