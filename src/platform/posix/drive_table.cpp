// DRAV_DRIVES parsing: "C=/;D=/mnt/data;A=/media/floppy:removable".
#include <cctype>

#include "platform/posix/posix_platform.h"

namespace drav {

namespace {

// "/a/b/" -> "/a/b"; "/" stays "/"; "//x" -> "/x".
std::string tidy_root(const std::string& path) {
    std::string out;
    for (char c : path) {
        // A slash directly after a kept slash is dropped, so a run of slashes collapses to one:
        // "//x" keeps the first '/' and skips the second.
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

const std::string removable_suffix = ":removable";

}  // namespace

std::vector<DriveMapping> parse_drive_table(const std::string& text, const std::string& home) {
    std::vector<DriveMapping> table;
    // A repeated letter overwrites the earlier entry in place, so the table keeps the position of
    // the letter's first entry.
    auto put = [&table](DriveMapping m) {
        for (auto& old : table) {
            if (old.drive == m.drive) {  // a later entry for a letter replaces the earlier one
                old = m;
                return;
            }
        }
        table.push_back(m);
    };

    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(pos, end - pos);
        // Skips the ';'. After the last item end equals the text size, so pos passes it and the
        // loop ends.
        pos = end + 1;
        // Entries that do not have the form "X=/absolute" are ignored.
        if (item.size() < 3 || item[1] != '=' || !std::isalpha(static_cast<unsigned char>(item[0])))
            continue;
        DriveMapping m;
        // The letter becomes an index 0 to 25: "d" or "D" gives 3.
        m.drive = std::toupper(static_cast<unsigned char>(item[0])) - 'A';
        std::string root = item.substr(2);
        // The root must be longer than the suffix, so "X=:removable" keeps ":removable" as its
        // root and is then dropped for not starting with '/'.
        if (root.size() > removable_suffix.size() &&
            root.compare(root.size() - removable_suffix.size(), removable_suffix.size(),
                         removable_suffix) == 0) {
            m.removable = true;
            root.resize(root.size() - removable_suffix.size());
        }
        if (root.empty() || root[0] != '/') continue;
        m.root = tidy_root(root);
        put(m);
    }
    // Without a single valid entry, C (2) maps to HOME, or to "/" when HOME is empty or relative,
    // and Z (25) maps to "/".
    if (!table.empty()) return table;

    std::string h = home.empty() || home[0] != '/' ? std::string("/") : tidy_root(home);
    table.push_back(DriveMapping{2, h, false});
    table.push_back(DriveMapping{25, "/", false});
    return table;
}

}  // namespace drav
