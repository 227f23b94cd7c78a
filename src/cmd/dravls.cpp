// dravls: prints the panel of a directory or an archive as the 80-column
// screen shows it, without colours: the location line, one line per entry
// and the bottom line. With --tree, prints the directory tree of a drive (or
// of the subtree at a path) as the tree window draws its lines, read afresh
// from the disk.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <new>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "archives/archive_format.h"
#include "archives/wildcard.h"
#include "config/config_file.h"
#include "find/find_walk.h"
#include "listing/display_text.h"
#include "listing/listing.h"
#include "listing/listing_line.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/posix/posix_platform.h"
#include "shell/startup.h"
#include "shell/status_text.h"
#include "tree/tree.h"

using namespace drav;

namespace {

constexpr size_t SCREEN_WIDTH = 80;

// The text without the blanks at its end, looked at eight bytes at a time
// (a listing line ends in a field of blanks).
std::string_view without_trailing_blanks(std::string_view text) {
    constexpr uint64_t blanks = 0x2020202020202020u;
    size_t end = text.size();
    while (end >= 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + end - 8, 8);
        if (w != blanks) {
            // The last bytes of the text are the high bytes of the word.
            end -= static_cast<size_t>(__builtin_clzll(w ^ blanks)) / 8;
            return text.substr(0, end);
        }
        end -= 8;
    }
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end);
}

// Standard output, gathered in a buffer of its own and written 256 KiB at
// a time.
class Output {
public:
    // One screen row: at most width cells, trailing blanks dropped.
    void line(std::string_view cells, size_t width) {
        cells = without_trailing_blanks(cells.substr(0, width));
        char* to = room(3 * cells.size() + 2);
        to = write_cp437_as_utf8(to, cells);
        *to++ = '\n';
        used_ = static_cast<size_t>(to - buffer_.data());
    }
    // A line of host text (UTF-8). A control character in it (an escape or a
    // line break in a file name) or a byte that is not UTF-8 is written as
    // the panel shows it, "¿": a name never drives the terminal or splits a
    // line.
    void host_line(std::string_view text) {
        std::string shown;
        for (size_t pos = 0; pos < text.size();) {
            char32_t c = 0;
            if (!decode_utf8(text, pos, c) || c < 0x20 || c == 0x7F) c = U'\u00BF';
            append_utf8(shown, c);
        }
        char* to = room(shown.size() + 1);
        to = std::copy(shown.begin(), shown.end(), to);
        *to++ = '\n';
        used_ = static_cast<size_t>(to - buffer_.data());
    }
    void flush() {
        if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, stdout) != used_) failed_ = true;
        used_ = 0;
    }
    // Writes what is left; the status, or 1 after a message when the output
    // could not be written (a full disk, a closed pipe).
    int finish(int status) {
        flush();
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) failed_ = true;
        if (!failed_) return status;
        std::fprintf(stderr, "dravls: write error: %s\n", std::strerror(errno));
        return 1;
    }

private:
    static constexpr size_t FLUSH_AT = 256u << 10;
    // Where count more bytes go.
    char* room(size_t count) {
        if (used_ + count > FLUSH_AT) flush();
        if (buffer_.size() < used_ + count) buffer_.resize(std::max(FLUSH_AT, used_ + count));
        return buffer_.data() + used_;
    }
    std::vector<char> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
};

// What listing a path takes: the configuration, the readers' status and
// the names run by extension. Each path gets a panel of its own.
struct Lister {
    Platform& platform;
    ConfigStore config_store{};
    ReaderStatus readers{};
    std::string extension_patterns{};
    const ConfigBlock& config() const { return config_store.block; }
};

// Reports nothing while the listing loads: no status corner, no keys.
struct QuietFeedback : ListingFeedback {
    void status(const std::string&) override {}
    bool key_waiting() override { return false; }
};

int usage() {
    std::string kinds;
    for (const ArchiveFormat& f : archive_formats()) {
        if (!kinds.empty()) kinds += '|';
        kinds += f.name;
    }
    std::fprintf(stderr,
                 "usage: dravls [--kind %s] PATH...\n"
                 "       dravls --tree [PATH]\n"
                 "       dravls --find PATTERN [PATH]\n",
                 kinds.c_str());
    return 2;
}

ArchiveKind kind_by_name(const char* name) {
    for (const ArchiveFormat& f : archive_formats())
        if (std::strcmp(name, f.name) == 0) return f.kind;
    return KIND_DIRECTORY;
}

// Lists one path; 0, or 1 after a message on standard error.
int list_path(Lister& lister, const std::string& path, ArchiveKind forced, Output& out) {
    Platform& p = lister.platform;
    std::string full;
    DosFindRecord found;
    if (p.full_path(path, full) != DOS_OK) {
        std::fprintf(stderr, "dravls: %s: no such file or directory\n", path.c_str());
        return 1;
    }
    bool root = full.size() == 3;  // "D:\" has no entry of its own
    if (root) {
        found.attribute = ATTR_DIRECTORY;
    } else if (p.find_first(full, ATTR_DIRECTORY | ATTR_HIDDEN | ATTR_SYSTEM, found) != DOS_OK) {
        std::fprintf(stderr, "dravls: %s: no such file or directory\n", path.c_str());
        return 1;
    }
    p.set_current_drive((full[0] & ~0x20) - 'A');
    PanelState panel;
    if (found.attribute & ATTR_DIRECTORY) {
        if (p.change_directory(full) != DOS_OK) {
            std::fprintf(stderr, "dravls: %s: Invalid directory\n", path.c_str());
            return 1;
        }
        panel.archive_kind = KIND_DIRECTORY;
    } else {
        ArchiveKind kind = forced != KIND_DIRECTORY ? forced : archive_kind_by_aliases(lister.config(), found.name);
        if (kind == KIND_DIRECTORY) {
            std::fprintf(stderr, "dravls: %s: not a directory or a known archive\n", path.c_str());
            return 1;
        }
        std::string dir = full.substr(0, full.find_last_of('\\') + 1);
        if (p.change_directory(dir.size() > 3 ? dir.substr(0, dir.size() - 1) : dir) != DOS_OK) {
            std::fprintf(stderr, "dravls: %s: Invalid directory\n", path.c_str());
            return 1;
        }
        panel.archive_kind = kind;
        panel.archive_path = full;
    }

    QuietFeedback quiet;
    const ListingSource source{p, lister.readers, lister.config(), lister.extension_patterns};
    ListingResult result;
    try {
        result = load_listing(source, panel, quiet);
    } catch (const std::bad_alloc&) {
        result.out_of_memory = true;
    }
    if (result.out_of_memory || result.fell_back) {
        std::fprintf(stderr, "dravls: %s: %s\n", path.c_str(),
                     result.out_of_memory ? "Out Of Memory" : result.problem.c_str());
        return 1;
    }

    p.current_directory(0, panel.panel_directory);
    out.line(plain_text(location_line(panel)), SCREEN_WIDTH);
    std::vector<char> row(1 + listing_line_room(panel.country), ' ');  // the mark column, then the line
    for (const DirEntry& entry : panel.entries) {
        char* end = write_listing_line(row.data() + 1, entry, panel.lower_case_names, panel.country);
        out.line(std::string_view(row.data(), static_cast<size_t>(end - row.data())), SCREEN_WIDTH - 1);
    }
    std::string bottom = plain_text(bottom_line(panel, free_bytes(p, 0)));
    bottom.resize(STATUS_CORNER_COLUMN - 1, ' ');
    out.line(bottom + status_corner_text(""), SCREEN_WIDTH);
    return 0;
}

// Prints the tree of the current drive, or of the directory at path; 0, or
// 1 after a message on standard error.
int print_tree(Platform& p, const std::string& path, Output& out) {
    std::string root;
    if (path.empty()) {
        root = std::string(1, static_cast<char>('A' + p.current_drive())) + ":\\";
    } else if (p.full_path(path, root) != DOS_OK) {
        std::fprintf(stderr, "dravls: %s: no such directory\n", path.c_str());
        return 1;
    }
    TreeState tree;
    bool read = false;
    if (root.size() == 3) {
        read = tree_scan_drive(p, tree, root);
    } else {
        tree.nodes.push_back({root, "", 0});
        read = tree_scan_children(p, tree, 0);
    }
    if (!read) {
        std::fprintf(stderr, "dravls: %s: cannot read the directory\n", path.empty() ? root.c_str() : path.c_str());
        return 1;
    }
    for (const std::string& line : tree.lines) out.line(line, line.size());
    return 0;
}

// The Find command's search from path (default: the current drive's root):
// the DOS path of each hit, and the member's name after a blank for a hit
// inside an archive. 0, or 1 after a message on standard error.
int find_from(Lister& lister, const std::string& pattern, const std::string& path, Output& out) {
    Platform& p = lister.platform;
    std::string directory = std::string(1, static_cast<char>('A' + p.current_drive())) + ":\\";
    if (!path.empty() && p.full_path(path, directory) != DOS_OK) directory.clear();
    if (!directory.empty() && directory.back() != '\\') directory += '\\';
    unsigned too_long = 0;
    int found = directory.empty() ? -1
                                  : find_everywhere(p, lister.readers, lister.config(), pattern, directory,
                                                    [&](const std::string& hit, const MemberData* member) {
                                                        out.host_line(member ? hit + " " + member->name : hit);
                                                    }, &too_long);
    if (found < 0) {
        std::fprintf(stderr, "dravls: %s: cannot read the directory\n", path.empty() ? directory.c_str() : path.c_str());
        return 1;
    }
    if (too_long > 0) {
        std::fprintf(stderr, "dravls: %u %s not searched: path too long\n", too_long,
                     too_long == 1 ? "directory" : "directories");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ArchiveKind forced = KIND_DIRECTORY;
    std::vector<std::string> paths;
    bool tree = false;
    const char* find_pattern = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tree") == 0) {
            tree = true;
        } else if (std::strcmp(argv[i], "--find") == 0) {
            if (++i >= argc || !*argv[i]) return usage();
            find_pattern = argv[i];
        } else if (std::strcmp(argv[i], "--kind") == 0) {
            if (++i >= argc || (forced = kind_by_name(argv[i])) == KIND_DIRECTORY) return usage();
        } else if (std::strcmp(argv[i], "--help") == 0) {
            usage();
            return 0;
        } else {
            paths.emplace_back(argv[i]);
        }
    }
    if ((tree || find_pattern) && paths.size() > 1) return usage();
    if (paths.empty() && !tree && !find_pattern) paths.emplace_back(".");

    auto platform = make_posix_platform();
    if (tree) {
        Output out;
        return out.finish(print_tree(*platform, paths.empty() ? "" : paths[0], out));
    }
    Lister lister{*platform};
    lister.extension_patterns = build_extension_patterns(platform->environment());
    bool config_failed = false;
    auto config_error = [&](const std::string& message) {
        std::fprintf(stderr, "dravls: %s\n", message.c_str());
        config_failed = true;
    };
    if (load_config(*platform, lister.config_store, config_error, false) != 0 || config_failed) return 1;

    Output out;
    int status = 0;
    if (find_pattern) {
        // The pattern is typed as the Find command's is: in screen characters.
        return out.finish(find_from(lister, utf8_to_cp437(find_pattern, '?'), paths.empty() ? "" : paths.front(), out));
    }
    for (const std::string& path : paths) {
        status |= list_path(lister, path, forced, out);
    }
    return out.finish(status);
}
