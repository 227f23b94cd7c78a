#include "listing/descriptions.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "listing/dir_entry.h"
#include "listing/listing_line.h"
#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/platform.h"

namespace drav {

namespace {

// Compares names with a-z folded to A-Z, bytes unsigned; a prefix comes first.
int compare_folded(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(ascii_upper(a[i])), y = static_cast<unsigned char>(ascii_upper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return (a.size() > n) - (b.size() > n);
}

// Calls line(text) for every line of the text, without its end (CR LF, LF
// or a CR alone), until it returns false.
template <class LineFn>
void for_each_line(std::string_view text, LineFn line) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            line(text.substr(start));
            return;
        }
        if (!line(text.substr(start, end - start))) return;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

// One line of the file, split into its name and its description. The first
// blank ends the name, unless the name is in double quotes.
struct ParsedLine {
    std::string_view name;
    std::string_view description;
};

ParsedLine parse_line(std::string_view line) {
    ParsedLine r;
    size_t rest;
    size_t close = line.empty() || line[0] != '"' ? std::string_view::npos : line.find('"', 1);
    if (close != std::string_view::npos) {
        r.name = line.substr(1, close - 1);
        rest = close + 1;
    } else {
        size_t blank = line.find(' ');
        r.name = line.substr(0, blank);
        rest = blank == std::string_view::npos ? line.size() : blank;
    }
    if (rest < line.size()) r.description = line.substr(rest + 1);  // skip the separating blank
    return r;
}

// The bytes of the first n characters of a UTF-8 text.
size_t utf8_prefix(std::string_view text, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == n) return i;
            ++count;
        }
    }
    return text.size();
}

}  // namespace

DescriptionTable::DescriptionTable(std::string text) : text_(std::move(text)) {
    const std::string_view all(text_);
    for_each_line(all, [&](std::string_view line) {
        if (line.empty()) return true;
        ParsedLine parsed = parse_line(line);
        auto at = [&](std::string_view part) { return static_cast<uint32_t>(part.data() - all.data()); };
        uint32_t description_at = parsed.description.empty() ? 0 : at(parsed.description);
        entries_.push_back({at(parsed.name), static_cast<uint32_t>(parsed.name.size()), description_at,
                            static_cast<uint32_t>(utf8_prefix(parsed.description, DESCRIPTION_WRITE_LIMIT))});
        return entries_.size() < DESCRIPTION_ENTRIES_LIMIT;
    });
    entries_.shrink_to_fit();
}

DescriptionIndex::DescriptionIndex(const DescriptionTable& table) : table_(table), order_(table.size()) {
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Stable: among lines of one name, the first stays first.
    std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        return compare_folded(table_.name(a), table_.name(b)) < 0;
    });
}

std::string_view DescriptionIndex::find(std::string_view name) const {
    const uint32_t* line = locate(name);
    return line ? table_.description(*line) : std::string_view();
}

bool DescriptionIndex::contains(std::string_view name) const { return locate(name) != nullptr; }

const uint32_t* DescriptionIndex::locate(std::string_view name) const {
    auto it = std::lower_bound(order_.begin(), order_.end(), name, [&](uint32_t i, std::string_view key) {
        return compare_folded(table_.name(i), key) < 0;
    });
    if (it == order_.end() || !ascii_iequal(table_.name(*it), name)) return nullptr;
    return &*it;
}

namespace {

// Whether one line of the file can hold the name and give it back: not with
// a line break, nor with a double quote where quotes delimit the name (one
// with a blank is written in quotes; a line beginning with one is read so).
bool fits_one_line(const std::string& name) {
    if (name.find_first_of("\r\n") != std::string::npos) return false;
    bool delimited = name.find(' ') != std::string::npos || (!name.empty() && name[0] == '"');
    return !delimited || name.find('"') == std::string::npos;
}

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

// The description files read during a batch (see DescriptionBatch), each
// with an index of its names; a file that could not be read whole (an error
// other than its absence, or longer than a table holds) has no table and is
// read afresh each time.
struct CachedDescriptions {
    std::string file;
    std::unique_ptr<DescriptionTable> table;
    std::unique_ptr<DescriptionIndex> index;
};
int batch_depth = 0;
std::vector<CachedDescriptions> batch_files;

// The name a batch knows the description file of path's directory by: its
// full path, however path was written.
std::string batch_key(Platform& p, const std::string& path) {
    std::string file = description_file_path(path), full;
    return p.full_path(file, full) == DOS_OK ? full : file;
}

// The cached descriptions of path's directory, read on first use; null outside a batch
// and for a file without a table.
const CachedDescriptions* cached_descriptions(Platform& p, const std::string& path) {
    if (batch_depth == 0) return nullptr;
    std::string file = batch_key(p, path);
    for (const CachedDescriptions& c : batch_files)
        if (c.file == file) return c.table ? &c : nullptr;
    CachedDescriptions c;
    c.file = file;
    std::string text;
    bool whole = false;
    int rc = read_file_head(p, description_file_path(path), text, DESCRIPTION_BYTES_LIMIT, whole);
    if (rc == DOS_FILE_NOT_FOUND || rc == DOS_PATH_NOT_FOUND) {
        text.clear();
        rc = DOS_OK;
        whole = true;
    }
    if (rc == DOS_OK && whole) {
        c.table = std::make_unique<DescriptionTable>(std::move(text));
        if (c.table->size() >= DESCRIPTION_ENTRIES_LIMIT)
            c.table.reset();
        else
            c.index = std::make_unique<DescriptionIndex>(*c.table);
    }
    batch_files.push_back(std::move(c));
    return batch_files.back().table ? &batch_files.back() : nullptr;
}

// Rewrites the description file of path with the lines that do not name key,
// then appends addition (may be empty). Lines of other files are kept as
// they were (each ended by CR LF). An emptied file is deleted; a written one
// gets the hidden bit.
int rewrite(Platform& p, const std::string& path, const std::string& key, const std::string& addition) {
    std::string file = description_file_path(path);
    // Nothing to drop and nothing to add: the file stays as it is.
    const CachedDescriptions* cached = cached_descriptions(p, path);
    if (cached && addition.empty() && !cached->index->contains(key)) return 0;
    forget_descriptions(p, path);
    std::string old_text;
    int rc = read_whole_file(p, file, old_text);
    bool exists = rc == DOS_OK;
    if (!exists && addition.empty()) return 0;  // nothing to remove
    // A file that is there but cannot be read is not rewritten: the new
    // file would lose every line it holds.
    if (!exists && rc != DOS_FILE_NOT_FOUND && rc != DOS_PATH_NOT_FOUND) return -1;

    std::string text;
    bool dropped = false;
    for_each_line(old_text, [&](std::string_view line) {
        if (line.empty()) return true;
        if (ascii_iequal(parse_line(line).name, key)) {
            dropped = true;
            return true;
        }
        text += line;
        text += "\r\n";
        return true;
    });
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

}  // namespace

std::string description_file_path(const std::string& path) {
    return directory_part(path) + "descript.ion";
}

DescriptionTable load_description_table(Platform& p, const std::string& path) {
    std::string text;
    bool whole = false;
    if (read_file_head(p, description_file_path(path), text, DESCRIPTION_BYTES_LIMIT, whole) != DOS_OK) return {};
    // A file longer than the limit: its last line read may be cut short.
    if (!whole) text.erase(std::min(text.size(), text.find_last_of("\r\n") + 1));
    return DescriptionTable(std::move(text));
}

std::string find_description(const std::string& name, const DescriptionTable& table) {
    if (name.empty() || is_dot_entry(name)) return "";
    for (size_t i = 0; i < table.size(); ++i)
        if (ascii_iequal(table.name(i), name)) return std::string(table.description(i));
    return "";
}

DescriptionBatch::DescriptionBatch() { ++batch_depth; }

DescriptionBatch::~DescriptionBatch() {
    if (--batch_depth == 0) batch_files.clear();
}

void file_changed(Platform& p, const std::string& path) {
    if (ascii_iequal(name_part(path), "descript.ion")) forget_descriptions(p, path);
}

void forget_descriptions(Platform& p, const std::string& path) {
    if (batch_files.empty()) return;
    std::string file = batch_key(p, path);
    auto gone = std::remove_if(batch_files.begin(), batch_files.end(),
                               [&](const CachedDescriptions& c) { return c.file == file; });
    batch_files.erase(gone, batch_files.end());
}

std::string get_description(Platform& p, const std::string& path) {
    std::string key = name_part(path);
    if (key.empty() || is_dot_entry(key)) return "";
    if (const CachedDescriptions* cached = cached_descriptions(p, path))
        return std::string(cached->index->find(key));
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
