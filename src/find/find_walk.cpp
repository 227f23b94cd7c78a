/*
 * Walks a drive's directory tree for Find, visiting each directory's entries in name order before
 * entering its subdirectories, and collects files that look like archives for member searches
 * afterwards. take_aliases must run before a walk, since names_an_archive reads the alias lists
 * and last-byte table it fills. walk_directories reads the start directory and fixes the device;
 * walk_tree then recurses, building the DOS path and the host path side by side. find_everywhere
 * chains both steps, searching each format's candidates with search_archive and summing the hits.
 */
#include "find/find_walk.h"

#include <algorithm>
#include <climits>

#include "archives/wildcard.h"
#include "config/config_block.h"

namespace drav {

namespace {

bool enterable(const FindWalk& walk, const WalkEntry& e) {
    // Only a plain, visible, non-link directory on the walk's own device is entered; the rest are
    // still visited as entries.
    return e.kind == WalkKind::directory && !e.hidden && !e.link && e.device == walk.device;
}

unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

bool names_an_archive(const FindWalk& walk, const WalkEntry& e) {
    if (e.kind != WalkKind::file || e.name.empty()) return false;
    // This cheap table lookup rejects most names before any pattern matching. For example, with
    // aliases "*.ZIP", "report.doc" ends in 'C', which is unmarked.
    if (!walk.archive_endings[upper(static_cast<unsigned char>(e.name.back()))]) return false;
    for (const std::string& list : walk.aliases)
        if (!list.empty() && pattern_list_match(e.name, list)) return true;
    return false;
}

std::string host_child(const std::string& host, const std::string& name) {
    // Avoids a doubled slash under the root: "/" plus "usr" gives "/usr".
    return host.back() == '/' ? host + name : host + "/" + name;
}

// Visits the entries of one directory (already read), then walks its subdirectories.
int walk_tree(FindWalk& walk, const std::string& directory, const std::string& host, WalkListing& listing,
              const FindVisitor& visit) {
    std::vector<WalkEntry>& entries = listing.entries;
    // Sorting by byte value gives name order, with case mattering, so hits appear alphabetically
    // within a directory.
    std::sort(entries.begin(), entries.end(), [](const WalkEntry& a, const WalkEntry& b) { return a.name < b.name; });
    int sum = 0;
    std::vector<std::string> subdirectories;
    for (const WalkEntry& e : entries) {
        if (names_an_archive(walk, e)) walk.archives.push_back({directory, e.name});
        if (enterable(walk, e)) subdirectories.push_back(e.name);
        int r = visit(WalkVisit{e, directory});
        // Negative visitor results are ignored, not subtracted.
        if (r > 0) sum += r;
    }
    // The listing is freed before recursion, so each pending level keeps only its subdirectory
    // names.
    entries.clear();
    entries.shrink_to_fit();
    for (const std::string& name : subdirectories) {
        WalkListing sub;
        std::string sub_host = host_child(host, name);
        // A path this long cannot be opened by name, so the directory is counted rather than
        // walked.
        if (sub_host.size() >= PATH_MAX) {
            ++walk.too_long;
            continue;
        }
        // Unreadable, gone meanwhile, or turned into a mount point: left out.
        if (walk.platform.read_walk_directory(sub_host, sub) != 0 || sub.device != walk.device) continue;
        // The DOS path grows by name and "\" in step with the host path.
        sum += walk_tree(walk, directory + name + "\\", sub_host, sub, visit);
    }
    return sum;
}

}  // namespace

FindWalk::FindWalk(Platform& p) : platform(p) {
    for (const ArchiveFormat& f : archive_formats())
        if (f.kind >= aliases.size()) aliases.resize(f.kind + 1);
}

void take_aliases(FindWalk& walk, const ConfigBlock& config) {
    std::fill(std::begin(walk.archive_endings), std::end(walk.archive_endings), false);
    for (const ArchiveFormat& f : archive_formats()) {
        walk.aliases[f.kind] = config.aliases(f.kind);
        // A name matches a pattern only when its last character matches the
        // pattern's last one: a letter the same letter in either case, "#" a
        // digit or "#"; "?" and "*" take anything.
        const std::string& list = walk.aliases[f.kind];
        for (size_t i = 0; i < list.size(); ++i) {
            // A pattern ends at the list's end, a blank or ';'. With "*.ZIP;*.JAR", only 'P' and
            // 'R' get marked.
            bool last_of_pattern = i + 1 == list.size() || list[i + 1] == ' ' || list[i + 1] == ';';
            unsigned char c = upper(static_cast<unsigned char>(list[i]));
            if (!last_of_pattern || c == ' ' || c == ';') continue;
            if (c == '?' || c == '*') {
                // A trailing wildcard can match any last byte, so every entry is set.
                std::fill(std::begin(walk.archive_endings), std::end(walk.archive_endings), true);
            } else if (c == '#') {
                for (char d : std::string("0123456789#")) walk.archive_endings[static_cast<unsigned char>(d)] = true;
            } else {
                walk.archive_endings[c] = true;
            }
        }
    }
}

int walk_directories(FindWalk& walk, const std::string& directory, const FindVisitor& visit) {
    std::string host;
    WalkListing listing;
    if (walk.platform.host_path(directory, host) != 0) return -1;
    if (walk.platform.read_walk_directory(host, listing) != 0) return -1;
    // Every later directory must share this device to be entered.
    walk.device = listing.device;
    return walk_tree(walk, directory, host, listing, visit);
}

ArchiveSearch search_archive(Platform& p, ReaderStatus& status, const ArchiveFormat& format,
                             const ArchiveCandidate& archive, const std::string& pattern, const MemberVisitor& hit) {
    ArchiveSearch result;
    const ReaderPair& pair = format.reader;
    FindBlock block;
    int rc = pair.find_first(p, status, archive.directory + archive.name, pattern, block, 0xFF);
    while (rc == 0) {
        // Members the reader returns are filtered again with the shown-name match.
        if (wildcard_match_shown(block.member.name, pattern)) {
            int r = hit(MemberHit{archive, block.member});
            if (r > 0) result.count += r;
        }
        rc = pair.find_next(p, status, block);
    }
    uint16_t s = status.*pair.status;
    // Any nonzero status other than the reader's normal end status marks the archive as damaged.
    result.damaged = s != 0 && s != pair.contract.end_status;
    return result;
}

bool candidate_of_kind(const FindWalk& walk, const ArchiveCandidate& archive, ArchiveKind kind) {
    const std::string& aliases = walk.aliases[kind];
    return !aliases.empty() && pattern_list_match(archive.name, aliases);
}

int find_everywhere(Platform& p, ReaderStatus& status, const ConfigBlock& config, const std::string& pattern,
                    const std::string& directory, const FoundFn& found, unsigned* too_long) {
    FindWalk walk(p);
    take_aliases(walk, config);
    int count = walk_directories(walk, directory, [&](const WalkVisit& v) {
        if (!wildcard_match_shown(v.entry.name, pattern)) return 0;
        found(v.directory + v.entry.name, nullptr);
        return 1;
    });
    if (too_long) *too_long = walk.too_long;
    // too_long is reported even when the start directory fails to read.
    if (count < 0) return -1;
    // Formats form the outer loop, so all archives of one kind are searched before the next. A
    // name in two alias lists is searched once for each kind.
    for (const ArchiveFormat& format : archive_formats()) {
        for (const ArchiveCandidate& archive : walk.archives) {
            if (!candidate_of_kind(walk, archive, format.kind)) continue;
            count += search_archive(p, status, format, archive, pattern, [&](const MemberHit& h) {
                found(archive.directory + archive.name, &h.member);
                return 1;
            }).count;
        }
    }
    return count;
}

std::string directory_without_backslash(const std::string& directory) {
    // "C:\DOS\" becomes "C:\DOS", while "C:\" (three characters) stays as it is.
    if (directory.size() <= 3 || directory.back() != '\\') return directory;
    return directory.substr(0, directory.size() - 1);
}

}  // namespace drav
